/*
 * Runs the byte searches over one whole chunk, with kChunkSize as the end, so a result of
 * kChunkSize means nothing was found.
 */
#include "analysis/chunk_view.h"

#include "analysis/byte_search.h"

std::size_t nextMarkCandidate(const ChunkView& chunk, std::size_t from) {
  return findMarkPattern(chunk.data, from, kChunkSize, MarkStarts::WithFlag);
}

std::size_t nextTextEnd(const ChunkView& chunk, std::size_t from) { return findTextEnd(chunk.data, from, kChunkSize); }

std::size_t searchHeaderFlag(const ChunkView& chunk, std::size_t from) {
  return findHeaderFlag(chunk.data, from, kChunkSize);
}
