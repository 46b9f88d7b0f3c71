#include "analysis/text_sorter.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/system.h"

namespace {
constexpr std::size_t kKeyBytes = 16;
constexpr std::uint32_t kFewTexts = 4096;
constexpr std::uint32_t kPublishEvery = 4096;
constexpr std::uint32_t kSortFailed = UINT32_MAX;  // more texts than a store can hold
constexpr std::size_t kBuckets = 65536;
constexpr std::ptrdiff_t kAhead = 96;  // texts asked for ahead of their reading

std::size_t bucketOf(std::string_view text) {
  unsigned b0 = !text.empty() ? static_cast<unsigned char>(text[0]) : 0u;
  unsigned b1 = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0u;
  return (b0 << 8) | b1;
}

template <typename Item>
void keyAt(Item& item, std::string_view text, std::size_t offset) {
  unsigned char bytes[kKeyBytes] = {};
  if (offset < text.size()) std::memcpy(bytes, text.data() + offset, std::min(kKeyBytes, text.size() - offset));
  std::uint64_t high;
  std::uint64_t low;
  std::memcpy(&high, bytes, 8);
  std::memcpy(&low, bytes + 8, 8);
  item.high = __builtin_bswap64(high);
  item.low = __builtin_bswap64(low);
}

template <typename Item>
bool keyLess(const Item& a, const Item& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}
template <typename Item>
bool keyEqual(const Item& a, const Item& b) {
  return a.high == b.high && a.low == b.low;
}

// Sorts items on their keys: a least-significant-digit radix sort on the high
// eight bytes, eleven bits a pass (a pass whose digit is the same for every
// item is left out), then each run of equal high bytes on the low eight.
// Short ranges go to std::sort.
template <typename Item>
void sortOnKeys(Item* items, std::size_t n, std::vector<Item>& scratch) {
  constexpr std::size_t kSmall = 64;
  constexpr unsigned kDigitBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  if (n < kSmall) {
    std::sort(items, items + n, keyLess<Item>);
    return;
  }
  if (scratch.size() < n) scratch.resize(n);
  Item* from = items;
  Item* to = scratch.data();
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
    if (j - i > 1) std::sort(items + i, items + j, keyLess<Item>);
    i = j;
  }
}
}  // namespace

TextSorter::~TextSorter() { stop(); }

void TextSorter::start(const TextArena& arena, std::uint32_t count) {
  stop();
  arena_ = &arena;
  count_ = count;
  sortedUpTo_.store(0, std::memory_order_relaxed);
  stopHelper_.store(false, std::memory_order_relaxed);
  helperFailure_ = nullptr;
  if (count_ <= kFewTexts) {
    sortWhole();
    sortedUpTo_.store(count_, std::memory_order_relaxed);
    return;
  }
  putInBuckets();
  if (std::thread::hardware_concurrency() >= 2) {
    try {
      helper_ = startQuietThread([this] {
        try {
          sortBuckets();
        } catch (...) {
          helperFailure_ = std::current_exception();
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

std::uint32_t TextSorter::waitForSorted(std::uint32_t position) {
  for (;;) {
    std::uint32_t sorted = sortedUpTo_.load(std::memory_order_acquire);
    if (sorted == kSortFailed) {
      helper_.join();
      std::rethrow_exception(helperFailure_);
    }
    if (sorted > position) return sorted;
    sortedUpTo_.wait(sorted, std::memory_order_acquire);
  }
}

void TextSorter::finish() {
  if (helper_.joinable()) helper_.join();
  std::vector<std::uint32_t>().swap(bucketStart_);
  std::vector<std::uint8_t>().swap(bucketShared_);
  std::vector<SortItem>().swap(items_);
  std::vector<SortItem>().swap(scratch_);
}

void TextSorter::stop() {
  if (!helper_.joinable()) return;
  stopHelper_.store(true, std::memory_order_relaxed);
  helper_.join();
}

void TextSorter::clear() {
  stop();
  std::vector<TextArena::Ref>().swap(order_);
  count_ = 0;
}

void TextSorter::sortWhole() {
  // Few texts: the buckets would cost more than they save.
  order_.clear();
  order_.reserve(count_);
  arena_->forEach([&](TextArena::Ref ref, std::string_view) { order_.push_back(ref); });
  // string_view compares as unsigned char, a shorter text before the longer one it starts.
  std::sort(order_.begin(), order_.end(),
            [&](TextArena::Ref a, TextArena::Ref b) { return arena_->textAt(a) < arena_->textAt(b); });
}

void TextSorter::putInBuckets() {
  // While counting, each bucket keeps its first text and how far all its
  // texts agree with it: the start they share (a frame such as "Never trust
  // a ") is then passed over by the keys.
  bucketStart_.assign(kBuckets + 1, 0);
  std::vector<TextArena::Ref> model(kBuckets, 0);
  bucketShared_.assign(kBuckets, 0);
  arena_->forEach([&](TextArena::Ref ref, std::string_view text) {
    std::size_t b = bucketOf(text);
    ++bucketStart_[b + 1];
    if (model[b] == 0) {
      model[b] = ref;
      bucketShared_[b] = static_cast<std::uint8_t>(text.size());
      return;
    }
    std::string_view first = arena_->textAt(model[b]);
    std::size_t k = 2;  // a bucket's texts agree on two bytes, zero past their ends
    std::size_t limit = std::min<std::size_t>(bucketShared_[b], text.size());
    while (k < limit && text[k] == first[k]) ++k;
    bucketShared_[b] = static_cast<std::uint8_t>(k);
  });
  for (std::size_t b = 0; b < kBuckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  order_.assign(count_, 0);
  std::vector<std::uint32_t> next(bucketStart_.begin(), bucketStart_.end() - 1);
  arena_->forEach([&](TextArena::Ref ref, std::string_view text) { order_[next[bucketOf(text)]++] = ref; });
}

void TextSorter::publish(std::uint32_t sorted) {
  sortedUpTo_.store(sorted, std::memory_order_release);
  sortedUpTo_.notify_one();
}

void TextSorter::sortBuckets() {
  std::uint32_t published = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    if (stopHelper_.load(std::memory_order_relaxed)) return;
    // The listing is told of sorted texts a few thousand at a time.
    if (bucketStart_[b] - published >= kPublishEvery) {
      published = bucketStart_[b];
      publish(published);
    }
    std::size_t first = bucketStart_[b];
    std::size_t count = bucketStart_[b + 1] - first;
    if (count >= 2) sortBucket(first, count, std::max<std::size_t>(2, bucketShared_[b]));
  }
  publish(count_);
}

void TextSorter::sortBucket(std::size_t first, std::size_t count, std::size_t shared) {
  items_.resize(count);
  for (std::size_t i = 0; i < count; ++i) items_[i].ref = order_[first + i];
  // The bucket is one run past the start all its texts share; a run of equal
  // keys whose texts go on is sorted again past the start they share.
  runs_.push_back({0, count, shared});
  bool wholeBucket = true;
  while (!runs_.empty()) {
    Run run = runs_.back();
    runs_.pop_back();
    if (!wholeBucket) run.offset = sharedOffset(run);
    wholeBucket = false;
    sortRun(run);
    splitEqualKeys(run);
  }
  for (std::size_t i = 0; i < count; ++i) order_[first + i] = items_[i].ref;
}

std::size_t TextSorter::sharedOffset(const Run& run) const {
  // How far past the run's offset all its texts agree with its first one.
  const SortItem* begin = items_.data() + run.begin;
  const SortItem* end = items_.data() + run.end;
  std::string_view modelText = arena_->textAt(begin->ref);
  std::size_t common = modelText.size();
  for (const SortItem* it = begin; it != end && common > run.offset; ++it) {
    if (end - it > kAhead) arena_->askFor(it[kAhead].ref);
    std::string_view text = arena_->textAt(it->ref);
    std::size_t k = run.offset;
    std::size_t limit = std::min(common, text.size());
    while (k < limit && text[k] == modelText[k]) ++k;
    common = k;
  }
  return std::max(run.offset, common);
}

void TextSorter::sortRun(const Run& run) {
  SortItem* begin = items_.data() + run.begin;
  SortItem* end = items_.data() + run.end;
  for (SortItem* it = begin; it != end; ++it) {
    if (end - it > kAhead) arena_->askFor(it[kAhead].ref);
    std::string_view text = arena_->textAt(it->ref);
    it->length = static_cast<std::uint32_t>(text.size());
    keyAt(*it, text, run.offset);
  }
  sortOnKeys(begin, static_cast<std::size_t>(end - begin), scratch_);
}

void TextSorter::splitEqualKeys(const Run& run) {
  SortItem* items = items_.data();
  for (std::size_t i = run.begin; i != run.end;) {
    std::size_t j = i + 1;
    bool goesOn = items[i].length > run.offset + kKeyBytes;
    for (; j != run.end && keyEqual(items[j], items[i]); ++j)
      goesOn = goesOn || items[j].length > run.offset + kKeyBytes;
    if (j - i > 1) {
      if (goesOn) {
        runs_.push_back({i, j, run.offset + kKeyBytes});
      } else {
        // Equal up to every text's end: the shorter text is the lower.
        std::sort(items + i, items + j, [](const SortItem& x, const SortItem& y) { return x.length < y.length; });
      }
    }
    i = j;
  }
}
