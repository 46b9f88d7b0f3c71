#include "analysis/quiplet_store.h"

#include <algorithm>

void QuipletStore::limitBytesForTest(std::size_t bytes) {
  byteLimit_ = bytes;
  arena_.limitBytes(bytes);
}

void QuipletStore::insertQuiplet(std::string_view text) {
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  insertHashed(text, TextTable::hashOf(text));
}

void QuipletStore::insertQuiplets(const std::string_view* texts, std::size_t count) {
  constexpr std::size_t kGroup = 16;
  std::uint64_t hashes[kGroup];
  for (std::size_t first = 0; first < count; first += kGroup) {
    std::size_t n = std::min(kGroup, count - first);
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = TextTable::hashOf(texts[first + i].substr(0, kMaxTextLength));
      table_.askFor(hashes[i]);
    }
    for (std::size_t i = 0; i < n; ++i) insertHashed(texts[first + i].substr(0, kMaxTextLength), hashes[i]);
  }
}

void QuipletStore::insertHashed(std::string_view text, std::uint64_t hash) {
  if (!table_.insert(arena_, count_, text, hash, byteLimit_)) return;
  ++count_;
  if (sorted_) {
    // The listing's order no longer holds every text.
    sorted_ = false;
    sorter_.clear();
  }
}

void QuipletStore::startListing() {
  if (sorted_) return;  // nothing new since the last listing: its order stands
  // The table is given up for the sorted list, and built again should texts arrive after it.
  table_.release();
  sorter_.start(arena_, count_);
}
