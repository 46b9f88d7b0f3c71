#include "analysis/quiplet_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/system.h"

namespace {
// Each stored text: four bytes of hash, one byte of length, the bytes.
constexpr std::size_t kEntryHead = 5;
constexpr std::uint32_t kMeasureInterval = 1024;
constexpr std::size_t kFirstTableSize = 1024;

std::uint32_t hashText(std::string_view text) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  if (i < text.size()) std::memcpy(&tail, text.data() + i, text.size() - i);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

QuipletStore::QuipletStore() = default;
QuipletStore::~QuipletStore() = default;

const unsigned char* QuipletStore::entryAt(Ref ref) const {
  std::size_t position = ref - 1;
  return blocks_[position / kBlockSize].get() + position % kBlockSize;
}

std::string_view QuipletStore::textAt(Ref ref) const {
  const unsigned char* entry = entryAt(ref);
  return std::string_view(reinterpret_cast<const char*>(entry + kEntryHead), entry[4]);
}

std::uint32_t QuipletStore::hashAt(Ref ref) const {
  std::uint32_t hash;
  std::memcpy(&hash, entryAt(ref), 4);
  return hash;
}

QuipletStore::Ref QuipletStore::storeText(std::string_view text, std::uint32_t hash) {
  std::size_t need = kEntryHead + text.size();
  if (blockUsed_ + need > kBlockSize) {
    // A reference is 32 bits, so the arena holds at most 4096 blocks.
    if (blocks_.size() >= (std::size_t{1} << 32) / kBlockSize - 1) throw std::bad_alloc();
    if (bytesHeld_ + kBlockSize > byteLimit_) throw std::bad_alloc();
    std::unique_ptr<unsigned char[]> block(new unsigned char[kBlockSize]);  // not zeroed: pages are touched as texts arrive
    blocks_.push_back(std::move(block));
    bytesHeld_ += kBlockSize;
    blockUsed_ = 0;
    roomKnown_ = false;
  }
  std::size_t position = (blocks_.size() - 1) * kBlockSize + blockUsed_;
  unsigned char* entry = blocks_.back().get() + blockUsed_;
  std::memcpy(entry, &hash, 4);
  entry[4] = static_cast<unsigned char>(text.size());
  if (!text.empty()) std::memcpy(entry + kEntryHead, text.data(), text.size());
  blockUsed_ += need;
  return static_cast<Ref>(position + 1);
}

void QuipletStore::placeInTable(Ref ref, std::uint32_t hash) {
  std::size_t mask = table_.size() - 1;
  std::size_t slot = hash & mask;
  while (table_[slot] != 0) slot = (slot + 1) & mask;
  table_[slot] = ref;
}

void QuipletStore::growTable() {
  std::vector<Ref> old;
  old.swap(table_);
  std::size_t size = kFirstTableSize;
  while (size < 2 * (static_cast<std::size_t>(count_) + 1)) size *= 2;
  if (size <= old.size() && !sorted_) size = old.size() * 2;
  table_.assign(size, 0);
  if (sorted_) {
    // After a listing the table holds the sorted references at its front.
    for (std::uint32_t i = 0; i < count_; ++i) placeInTable(old[i], hashAt(old[i]));
    sorted_ = false;
  } else {
    for (Ref ref : old) {
      if (ref != 0) placeInTable(ref, hashAt(ref));
    }
  }
  roomKnown_ = false;
}

void QuipletStore::insertQuiplet(std::string_view text) {
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  if (sorted_ || table_.empty()) growTable();
  std::uint32_t hash = hashText(text);
  std::size_t mask = table_.size() - 1;
  std::size_t slot = hash & mask;
  while (Ref ref = table_[slot]) {
    if (hashAt(ref) == hash && textAt(ref) == text) return;
    slot = (slot + 1) & mask;
  }
  // Keep the table at most half full, so probe runs stay short.
  if (2 * (static_cast<std::size_t>(count_) + 1) > table_.size()) {
    if (bytesHeld_ + table_.size() * 2 * sizeof(Ref) > byteLimit_) throw std::bad_alloc();
    growTable();
    Ref ref = storeText(text, hash);
    placeInTable(ref, hash);
  } else {
    table_[slot] = storeText(text, hash);
  }
  ++count_;
}

namespace {
constexpr std::size_t kKeyBytes = 8;

// Eight bytes of a text from `offset`, big-endian, zero past its end: texts
// that agree before `offset` and differ in these keys are ordered by them.
std::uint64_t keyAt(std::string_view text, std::size_t offset) {
  std::uint64_t key = 0;
  for (std::size_t i = offset; i < offset + kKeyBytes; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return key;
}

struct KeyedRef {
  std::uint64_t key;
  std::uint32_t ref;
};
}  // namespace

void QuipletStore::sortForListing() {
  if (sorted_) return;
  // Sorted eight bytes at a time on keys, so comparisons stay inside the
  // keyed references; runs of equal keys are sorted again on the next eight
  // bytes, with an explicit list of runs instead of recursion. The hash table
  // is given up for the sorted list.
  std::vector<KeyedRef> keyed;
  keyed.reserve(count_);
  for (Ref ref : table_) {
    if (ref != 0) keyed.push_back({0, ref});
  }
  std::vector<Ref>().swap(table_);
  struct Run {
    std::size_t begin, end, offset;
  };
  std::vector<Run> runs{{0, keyed.size(), 0}};
  while (!runs.empty()) {
    Run run = runs.back();
    runs.pop_back();
    auto first = keyed.begin() + static_cast<std::ptrdiff_t>(run.begin);
    auto last = keyed.begin() + static_cast<std::ptrdiff_t>(run.end);
    bool longer = false;
    for (auto it = first; it != last; ++it) {
      // The texts lie scattered in the arena: ask for one a few places ahead.
      if (last - it > 16) __builtin_prefetch(entryAt(it[16].ref));
      std::string_view text = textAt(it->ref);
      longer = longer || text.size() > run.offset + kKeyBytes;
      it->key = keyAt(text, run.offset);
    }
    std::sort(first, last, [](const KeyedRef& a, const KeyedRef& b) { return a.key < b.key; });
    for (std::size_t i = run.begin; i < run.end;) {
      std::size_t j = i + 1;
      while (j < run.end && keyed[j].key == keyed[i].key) ++j;
      if (j - i > 1) {
        if (longer) {
          runs.push_back({i, j, run.offset + kKeyBytes});
        } else {
          // Equal up to every text's end: the shorter text is the lower.
          std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(i), keyed.begin() + static_cast<std::ptrdiff_t>(j),
                    [this](const KeyedRef& a, const KeyedRef& b) {
                      return textAt(a.ref).size() < textAt(b.ref).size();
                    });
        }
      }
      i = j;
    }
  }
  table_.resize(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) table_[i] = keyed[i].ref;
  sorted_ = true;
}

bool QuipletStore::measureMemory() {
  room_ = availableMemory() > kMemoryReserve;
  roomKnown_ = true;
  callsSinceMeasure_ = 0;
  return room_;
}

bool QuipletStore::hasRoom() {
  if (!roomKnown_ || ++callsSinceMeasure_ >= kMeasureInterval) return measureMemory();
  return room_;
}
