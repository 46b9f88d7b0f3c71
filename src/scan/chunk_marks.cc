/*
 * Runs the mark recognition on a chunk, counts into the given row and passes a taken text to the
 * store, either at once or through the intake's buffer. A full buffer is flushed before the next
 * text enters; whatever remains at the end needs a call of flushQuiplets.
 */
#include "scan/chunk_marks.h"

#include <new>

#include "marks/mark_recognition_impl.h"

// The recognition compiled for chunks.
template MarkClass classifyMarkIn<ChunkView>(const ChunkView&, std::size_t);
template MarkFinding findMark<ChunkView>(const ChunkView&, std::size_t, Counts&);

// The store keeps every byte of the texts the recognition gives.
static_assert(kQuipletTextLength <= QuipletStore::kMaxTextLength);

namespace {

void offerQuiplet(QuipletIntake& intake, std::string_view text) {
  if (!intake.heldBack) {
    intake.store.insertQuiplet(text);
    return;
  }
  if (intake.heldCount == intake.held.size()) flushQuiplets(intake);
  // Only the view is kept, so its bytes must stay in place until the flush.
  intake.held[intake.heldCount++] = text;
}

}  // namespace

void flushQuiplets(QuipletIntake& intake) {
  std::size_t count = intake.heldCount;
  intake.heldCount = 0;
  intake.store.insertQuiplets(intake.held.data(), count);
}

void takeQuiplet(QuipletIntake& intake, std::string_view text) {
  if (!intake.storeTexts) return;
  if (!intake.store.hasRoom()) throw std::bad_alloc();
  offerQuiplet(intake, text);
}

MarkAnswer recognizeMark(const ChunkView& chunk, std::size_t start, ConferenceRecord& row, QuipletIntake& intake) {
  MarkFinding finding = findMark(chunk, start, row.counts);
  if (finding.taken) takeQuiplet(intake, finding.text);
  return finding.answer;
}
