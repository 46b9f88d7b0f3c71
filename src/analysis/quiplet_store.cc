#include "analysis/quiplet_store.h"

#include <algorithm>

QuipletStore::QuipletStore() { shards_.push_back(std::make_unique<Shard>(arena_)); }

QuipletStore::~QuipletStore() { sorter_.stop(); }

void QuipletStore::useShards(std::size_t shards) {
  shards_.clear();
  for (std::size_t i = 0; i < std::max<std::size_t>(1, shards); ++i) shards_.push_back(std::make_unique<Shard>(arena_));
}

void QuipletStore::limitBytesForTest(std::size_t bytes) {
  byteLimit_ = bytes;
  arena_.limitBytes(bytes);
}

std::uint32_t QuipletStore::size() const {
  std::uint32_t count = 0;
  for (const auto& shard : shards_) count += shard->texts;
  return count;
}

void QuipletStore::buildTablesAgain() {
  // After a listing gave the tables up: every text of the arena is placed
  // again in its shard's table.
  released_ = false;
  arena_.forEach([&](TextArena::Ref ref, std::string_view text) {
    std::uint64_t hash = hash_(text);
    shards_[shardOf(hash)]->table.adopt(arena_, ref, hash, hash_, byteLimit_);
  });
  std::size_t bytes = 0;
  for (const auto& shard : shards_) bytes += shard->table.bytesHeld();
  tableBytes_.store(bytes, std::memory_order_relaxed);
}

void QuipletStore::insertIntoShard(std::size_t shard, std::string_view keptText, std::uint64_t hash) {
  if (released_) buildTablesAgain();
  Shard& s = *shards_[shard];
  std::size_t before = s.table.bytesHeld();
  bool isNew = s.table.insert(arena_, s.writer, keptText, hash, hash_, byteLimit_);
  std::size_t after = s.table.bytesHeld();
  if (after != before) tableBytes_.fetch_add(after - before, std::memory_order_relaxed);
  if (!isNew) return;
  ++s.texts;
  if (sorted_) {
    // The listing's order no longer holds every text.
    sorted_ = false;
    sorter_.clear();
  }
}

void QuipletStore::insertQuiplet(std::string_view text) { insertQuiplets(&text, 1); }

void QuipletStore::insertQuiplets(const std::string_view* texts, std::size_t count) {
  constexpr std::size_t kGroup = 16;
  std::uint64_t hashes[kGroup];
  for (std::size_t first = 0; first < count; first += kGroup) {
    std::size_t n = std::min(kGroup, count - first);
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = hash_(kept(texts[first + i]));
      shards_[shardOf(hashes[i])]->table.askFor(hashes[i]);
    }
    for (std::size_t i = 0; i < n; ++i) insertIntoShard(shardOf(hashes[i]), kept(texts[first + i]), hashes[i]);
  }
}

void QuipletStore::startListing() {
  if (sorted_) return;  // nothing new since the last listing: its order stands
  // The tables are given up for the sorted list, and built again should texts arrive after it.
  for (auto& shard : shards_) shard->table.release();
  tableBytes_.store(0, std::memory_order_relaxed);
  released_ = true;
  sorter_.start(arena_, size());
}
