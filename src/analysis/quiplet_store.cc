#include "analysis/quiplet_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/system.h"

namespace {
constexpr std::uint32_t kMeasureInterval = 1024;
constexpr std::size_t kFirstTableSize = 1024;
constexpr std::size_t kSlotBytes = sizeof(std::uint8_t) + sizeof(std::uint32_t);

std::uint64_t hashText(std::string_view text) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (text.size() * 0xFF51AFD7ED558CCDull);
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
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Seven bits of the hash, kept in the slot so that most probes end without a text read.
std::uint8_t tagOf(std::uint64_t hash) { return static_cast<std::uint8_t>(0x80u | (hash & 0x7Fu)); }
std::size_t homeSlot(std::uint64_t hash, std::size_t slots) {
  return static_cast<std::size_t>(hash >> 7) & (slots - 1);
}

// At most seven eighths of the slots in use keeps the probe runs short.
bool fits(std::size_t texts, std::size_t slots) { return texts * 8 <= slots * 7; }
}  // namespace

QuipletStore::QuipletStore() = default;
QuipletStore::~QuipletStore() { stopSorting(); }

const unsigned char* QuipletStore::entryAt(Ref ref) const {
  std::size_t position = ref - 1;
  return blocks_[position / kBlockSize].get() + position % kBlockSize;
}

std::string_view QuipletStore::textAt(Ref ref) const {
  const unsigned char* entry = entryAt(ref);
  return std::string_view(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

void QuipletStore::askForText(Ref ref) const {
  // An entry of up to 81 bytes may reach into a second cache line.
  const unsigned char* entry = entryAt(ref);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + 64);
}

template <typename Visit>
void QuipletStore::forEachStored(Visit&& visit) const {
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const unsigned char* block = blocks_[b].get();
    for (std::size_t p = 0; p < blockEnds_[b]; p += 1u + block[p]) {
      visit(static_cast<Ref>(b * kBlockSize + p + 1),
            std::string_view(reinterpret_cast<const char*>(block + p + 1), block[p]));
    }
  }
}

QuipletStore::Ref QuipletStore::storeText(std::string_view text) {
  std::size_t need = 1 + text.size();
  if (blocks_.empty() || blockEnds_.back() + need > lastBlockSize_) {
    // A reference is 32 bits, so the arena holds at most 2047 blocks.
    if (blocks_.size() >= (std::size_t{1} << 32) / kBlockSize - 1) throw std::bad_alloc();
    std::size_t size = blocks_.empty() ? kFirstBlockSize : kBlockSize;
    if (bytesHeld_ + size > byteLimit_) throw std::bad_alloc();
    blocks_.reserve(blocks_.size() + 1);
    blockEnds_.reserve(blockEnds_.size() + 1);
    // Not zeroed: pages are touched as texts arrive.
    blocks_.push_back(blocks_.empty() ? allocateSmallBlock(size) : allocateLargeBlock(size));
    blockEnds_.push_back(0);
    lastBlockSize_ = size;
    bytesHeld_ += size;
    roomKnown_ = false;
  }
  std::size_t used = blockEnds_.back();
  unsigned char* entry = blocks_.back().get() + used;
  entry[0] = static_cast<unsigned char>(text.size());
  if (!text.empty()) std::memcpy(entry + 1, text.data(), text.size());
  blockEnds_.back() = static_cast<std::uint32_t>(used + need);
  return static_cast<Ref>((blocks_.size() - 1) * kBlockSize + used + 1);
}

void QuipletStore::placeInTable(Ref ref, std::uint64_t hash) {
  std::size_t mask = slots_ - 1;
  std::size_t slot = homeSlot(hash, slots_);
  while (tags_[slot] != 0) slot = (slot + 1) & mask;
  tags_[slot] = tagOf(hash);
  refs_[slot] = ref;
}

void QuipletStore::rebuildTable(std::size_t slots) {
  // Built from the arena, which holds every text once: the old table can go first.
  if (bytesHeld_ + slots * kSlotBytes > byteLimit_) throw std::bad_alloc();
  tags_.reset();
  refs_.reset();
  slots_ = 0;
  tags_.reset(new std::uint8_t[slots]());
  refs_.reset(new Ref[slots]);
  slots_ = slots;
  // The slots are asked for a few texts ahead of their placing, so that the
  // placings do not wait for memory one after another.
  constexpr std::size_t kAhead = 16;
  struct Pending {
    Ref ref;
    std::uint64_t hash;
  } pending[kAhead];
  std::size_t waiting = 0;
  forEachStored([&](Ref ref, std::string_view text) {
    std::uint64_t hash = hashText(text);
    std::size_t home = homeSlot(hash, slots_);
    __builtin_prefetch(&tags_[home], 1);
    __builtin_prefetch(&refs_[home], 1);
    Pending& next = pending[waiting % kAhead];
    if (waiting >= kAhead) placeInTable(next.ref, next.hash);
    next = {ref, hash};
    ++waiting;
  });
  for (std::size_t i = waiting > kAhead ? waiting - kAhead : 0; i < waiting; ++i) {
    placeInTable(pending[i % kAhead].ref, pending[i % kAhead].hash);
  }
  roomKnown_ = false;
}

void QuipletStore::insertQuiplet(std::string_view text) {
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  insertHashed(text, hashText(text));
}

void QuipletStore::insertQuiplets(const std::string_view* texts, std::size_t count) {
  constexpr std::size_t kGroup = 16;
  std::uint64_t hashes[kGroup];
  for (std::size_t first = 0; first < count; first += kGroup) {
    std::size_t n = std::min(kGroup, count - first);
    for (std::size_t i = 0; i < n; ++i) {
      std::string_view text = texts[first + i].substr(0, kMaxTextLength);
      hashes[i] = hashText(text);
      if (slots_ != 0) __builtin_prefetch(&tags_[homeSlot(hashes[i], slots_)]);
    }
    for (std::size_t i = 0; i < n; ++i) insertHashed(texts[first + i].substr(0, kMaxTextLength), hashes[i]);
  }
}

void QuipletStore::insertHashed(std::string_view text, std::uint64_t hash) {
  if (slots_ == 0) {
    // The first text, or the first after a listing gave the table up.
    std::size_t slots = kFirstTableSize;
    while (!fits(static_cast<std::size_t>(count_) + 1, slots)) slots *= 2;
    rebuildTable(slots);
    listed_ = false;
    std::vector<Ref>().swap(order_);
  }
  std::uint8_t tag = tagOf(hash);
  std::size_t mask = slots_ - 1;
  std::size_t slot = homeSlot(hash, slots_);
  for (std::uint8_t seen; (seen = tags_[slot]) != 0; slot = (slot + 1) & mask) {
    if (seen == tag && textAt(refs_[slot]) == text) return;
  }
  Ref ref = storeText(text);
  ++count_;
  if (fits(count_, slots_)) {
    tags_[slot] = tag;
    refs_[slot] = ref;
  } else {
    rebuildTable(slots_ * 2);  // places the new text with the others
  }
}

namespace {
constexpr std::size_t kKeyBytes = 16;
constexpr std::uint32_t kFewTexts = 4096;
constexpr std::uint32_t kPublishEvery = 4096;
constexpr std::uint32_t kSortFailed = UINT32_MAX;  // more texts than a store can hold
constexpr std::size_t kBuckets = 65536;
constexpr std::ptrdiff_t kAhead = 96;  // texts asked for ahead of their reading

// A text's place in a sort: sixteen of its bytes from some offset as two
// big-endian numbers, zero past its end.
struct SortItem {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t ref;
  std::uint32_t length;
};

void keyAt(SortItem& item, std::string_view text, std::size_t offset) {
  unsigned char bytes[kKeyBytes] = {};
  if (offset < text.size()) std::memcpy(bytes, text.data() + offset, std::min(kKeyBytes, text.size() - offset));
  std::uint64_t high;
  std::uint64_t low;
  std::memcpy(&high, bytes, 8);
  std::memcpy(&low, bytes + 8, 8);
  item.high = __builtin_bswap64(high);
  item.low = __builtin_bswap64(low);
}

std::size_t bucketOf(std::string_view text) {
  unsigned b0 = !text.empty() ? static_cast<unsigned char>(text[0]) : 0u;
  unsigned b1 = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0u;
  return (b0 << 8) | b1;
}

bool keyLess(const SortItem& a, const SortItem& b) { return a.high < b.high || (a.high == b.high && a.low < b.low); }
bool keyEqual(const SortItem& a, const SortItem& b) { return a.high == b.high && a.low == b.low; }

// Sorts items on their keys: a least-significant-digit radix sort on the high
// eight bytes, eleven bits a pass (a pass whose digit is the same for every
// item is left out), then each run of equal high bytes on the low eight.
// Short ranges go to std::sort.
void sortOnKeys(SortItem* items, std::size_t n, std::vector<SortItem>& scratch) {
  constexpr std::size_t kSmall = 64;
  constexpr unsigned kDigitBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  if (n < kSmall) {
    std::sort(items, items + n, keyLess);
    return;
  }
  if (scratch.size() < n) scratch.resize(n);
  SortItem* from = items;
  SortItem* to = scratch.data();
  std::uint32_t count[kDigits];
  for (unsigned shift = 0; shift < 64; shift += kDigitBits) {
    std::fill(count, count + kDigits, 0u);
    for (std::size_t i = 0; i < n; ++i) ++count[(from[i].high >> shift) & (kDigits - 1)];
    if (count[(from[0].high >> shift) & (kDigits - 1)] == n) continue;
    std::uint32_t sum = 0;
    for (std::size_t d = 0; d < kDigits; ++d) {
      std::uint32_t c = count[d];
      count[d] = sum;
      sum += c;
    }
    for (std::size_t i = 0; i < n; ++i) to[count[(from[i].high >> shift) & (kDigits - 1)]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + n, items);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && items[j].high == items[i].high) ++j;
    if (j - i > 1) std::sort(items + i, items + j, keyLess);
    i = j;
  }
}
}  // namespace

void QuipletStore::sortFewTexts() {
  // Few texts: the buckets would cost more than they save.
  order_.clear();
  order_.reserve(count_);
  forEachStored([&](Ref ref, std::string_view) { order_.push_back(ref); });
  // string_view compares as unsigned char, a shorter text before the longer one it starts.
  std::sort(order_.begin(), order_.end(), [&](Ref a, Ref b) { return textAt(a) < textAt(b); });
}

void QuipletStore::putInBuckets() {
  // The texts are put in buckets by their first two bytes (zero past the
  // end); sortBuckets sorts each bucket on sixteen bytes at a time, and runs
  // of equal keys again on the next sixteen, with an explicit list of runs
  // instead of recursion.
  // While counting, each bucket keeps its first text and how far all its
  // texts agree with it: the start they share (a frame such as "Never trust
  // a ") is then passed over by the keys.
  bucketStart_.assign(kBuckets + 1, 0);
  std::vector<Ref> model(kBuckets, 0);
  bucketShared_.assign(kBuckets, 0);
  forEachStored([&](Ref ref, std::string_view text) {
    std::size_t b = bucketOf(text);
    ++bucketStart_[b + 1];
    if (model[b] == 0) {
      model[b] = ref;
      bucketShared_[b] = static_cast<std::uint8_t>(text.size());
      return;
    }
    std::string_view first = textAt(model[b]);
    std::size_t k = 2;  // a bucket's texts agree on two bytes, zero past their ends
    std::size_t limit = std::min<std::size_t>(bucketShared_[b], text.size());
    while (k < limit && text[k] == first[k]) ++k;
    bucketShared_[b] = static_cast<std::uint8_t>(k);
  });
  for (std::size_t b = 0; b < kBuckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  order_.assign(count_, 0);
  {
    std::vector<std::uint32_t> next(bucketStart_.begin(), bucketStart_.end() - 1);
    forEachStored([&](Ref ref, std::string_view text) { order_[next[bucketOf(text)]++] = ref; });
  }
}

void QuipletStore::sortBuckets() {
  std::vector<SortItem> items;
  std::vector<SortItem> scratch;
  struct Run {
    std::size_t begin, end, offset;
  };
  std::vector<Run> runs;
  std::uint32_t published = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    if (stopSorter_.load(std::memory_order_relaxed)) return;
    // The listing is told of sorted texts a few thousand at a time.
    if (bucketStart_[b] - published >= kPublishEvery) {
      published = bucketStart_[b];
      sortedUpTo_.store(published, std::memory_order_release);
      sortedUpTo_.notify_one();
    }
    std::size_t first = bucketStart_[b];
    std::size_t n = bucketStart_[b + 1] - first;
    if (n < 2) continue;
    items.resize(n);
    for (std::size_t i = 0; i < n; ++i) items[i].ref = order_[first + i];
    runs.push_back({0, n, std::max<std::size_t>(2, bucketShared_[b])});
    bool firstRun = true;
    while (!runs.empty()) {
      Run run = runs.back();
      runs.pop_back();
      auto begin = items.begin() + static_cast<std::ptrdiff_t>(run.begin);
      auto end = items.begin() + static_cast<std::ptrdiff_t>(run.end);
      if (!firstRun) {
        // A run of equal keys: its keys too are taken past the start its texts share.
        std::string_view modelText = textAt(begin->ref);
        std::size_t common = modelText.size();
        for (auto it = begin; it != end && common > run.offset; ++it) {
          if (end - it > kAhead) askForText(it[kAhead].ref);
          std::string_view text = textAt(it->ref);
          std::size_t k = run.offset;
          std::size_t limit = std::min(common, text.size());
          while (k < limit && text[k] == modelText[k]) ++k;
          common = k;
        }
        run.offset = std::max(run.offset, common);
      }
      firstRun = false;
      for (auto it = begin; it != end; ++it) {
        if (end - it > kAhead) askForText(it[kAhead].ref);
        std::string_view text = textAt(it->ref);
        it->length = static_cast<std::uint32_t>(text.size());
        keyAt(*it, text, run.offset);
      }
      sortOnKeys(&*begin, static_cast<std::size_t>(end - begin), scratch);
      for (auto i = begin; i != end;) {
        auto j = i + 1;
        bool longer = i->length > run.offset + kKeyBytes;
        for (; j != end && keyEqual(*j, *i); ++j) longer = longer || j->length > run.offset + kKeyBytes;
        if (j - i > 1) {
          if (longer) {
            runs.push_back({static_cast<std::size_t>(i - items.begin()), static_cast<std::size_t>(j - items.begin()),
                            run.offset + kKeyBytes});
          } else {
            // Equal up to every text's end: the shorter text is the lower.
            std::sort(i, j, [](const SortItem& x, const SortItem& y) { return x.length < y.length; });
          }
        }
        i = j;
      }
    }
    for (std::size_t i = 0; i < n; ++i) order_[first + i] = items[i].ref;
  }
  sortedUpTo_.store(count_, std::memory_order_release);
  sortedUpTo_.notify_one();
}

void QuipletStore::startSorting() {
  stopSorting();
  if (listed_) {
    sortedUpTo_.store(count_, std::memory_order_relaxed);
    return;
  }
  // The table is given up for the sorted list.
  tags_.reset();
  refs_.reset();
  slots_ = 0;
  sortedUpTo_.store(0, std::memory_order_relaxed);
  stopSorter_.store(false, std::memory_order_relaxed);
  sorterFailure_ = nullptr;
  if (count_ <= kFewTexts) {
    sortFewTexts();
    sortedUpTo_.store(count_, std::memory_order_relaxed);
    return;
  }
  putInBuckets();
  if (std::thread::hardware_concurrency() >= 2) {
    try {
      sorter_ = startQuietThread([this] {
        try {
          sortBuckets();
        } catch (...) {
          sorterFailure_ = std::current_exception();
          sortedUpTo_.store(kSortFailed, std::memory_order_release);
          sortedUpTo_.notify_one();
        }
      });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: the sort is done here, before the listing.
    }
  }
  sortBuckets();
}

std::uint32_t QuipletStore::waitForSorted(std::uint32_t position) {
  for (;;) {
    std::uint32_t sorted = sortedUpTo_.load(std::memory_order_acquire);
    if (sorted == kSortFailed) {
      sorter_.join();
      std::rethrow_exception(sorterFailure_);
    }
    if (sorted > position) return sorted;
    sortedUpTo_.wait(sorted, std::memory_order_acquire);
  }
}

void QuipletStore::finishSorting() {
  if (sorter_.joinable()) sorter_.join();
  listed_ = true;
  std::vector<std::uint32_t>().swap(bucketStart_);
  std::vector<std::uint8_t>().swap(bucketShared_);
}

void QuipletStore::stopSorting() {
  if (!sorter_.joinable()) return;
  stopSorter_.store(true, std::memory_order_relaxed);
  sorter_.join();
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
