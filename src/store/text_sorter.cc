#include "store/text_sorter.h"

#include <algorithm>
#include <array>
#include <barrier>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/threads.h"

namespace {
constexpr std::uint32_t kFewTexts = 4096;     // sorted whole, without buckets
constexpr std::uint32_t kSortedByTexts = 16;  // ranges this short are sorted on their texts
constexpr std::uint32_t kKeySortMost = 8192;  // ranges up to this are sorted on keys by one thread
constexpr std::size_t kBuckets = 65536;
constexpr std::uint32_t kKeyBytes = 8;
constexpr std::uint32_t kAhead = 16;  // texts asked for ahead of their reading
constexpr unsigned kMostHelpers = 16;
constexpr unsigned kBucketingParts = 4;      // each part counts in tables of its own
constexpr std::uint32_t kAnswerSpan = 4096;  // how far waitForSorted looks past the place asked

// A text's bucket: its first two bytes, zero past its end.
std::size_t bucketOf(std::string_view text) {
  unsigned b0 = !text.empty() ? static_cast<unsigned char>(text[0]) : 0u;
  unsigned b1 = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0u;
  return (b0 << 8) | b1;
}

// Eight bytes of a text at `offset` as one big-endian number, zero past its end.
std::uint64_t keyAt(std::string_view text, std::size_t offset) {
  unsigned char bytes[kKeyBytes] = {};
  if (offset < text.size())
    std::memcpy(bytes, text.data() + offset, std::min<std::size_t>(kKeyBytes, text.size() - offset));
  std::uint64_t key;
  std::memcpy(&key, bytes, sizeof key);
  return __builtin_bswap64(key);
}

// A text's place in a key sort: twelve bytes, so a bucket's items take three
// times its references.
struct KeyItem {
  std::uint32_t high;
  std::uint32_t low;
  TextArena::Ref ref;
  std::uint64_t key() const { return (static_cast<std::uint64_t>(high) << 32) | low; }
};

bool laterTask(const auto& a, const auto& b) { return a.begin > b.begin; }

// The key's highest byte.
unsigned topByte(std::uint64_t key) { return static_cast<unsigned>(key >> 56); }
}  // namespace

/// The bucketing by the first two bytes, shared out among the helpers: each
/// counts its slabs' texts per bucket and keeps each bucket's first text and
/// how far the bucket's texts agree with it; the counts become the places
/// where each helper puts its texts.
struct TextSorter::Bucketing {
  Bucketing(unsigned helperCount, std::size_t slabCount)
      : parts(helperCount),
        slabs(slabCount),
        placed(static_cast<std::ptrdiff_t>(helperCount)),
        counted(static_cast<std::ptrdiff_t>(helperCount)) {
    counts.assign(parts, std::vector<std::uint32_t>(kBuckets, 0));
    models.assign(parts, std::vector<TextArena::Ref>(kBuckets, 0));
    shared.assign(parts, std::vector<std::uint8_t>(kBuckets, 0));
  }
  std::size_t firstSlab(unsigned part) const { return slabs * part / parts; }
  // Where the sort of a bucket goes on: past the bytes all its texts share.
  std::uint32_t offsetOf(std::size_t bucket) const { return std::max<std::uint32_t>(2, bucketShared[bucket]); }

  unsigned parts;
  std::size_t slabs;
  std::vector<std::vector<std::uint32_t>> counts;  // then: where the part puts its next text
  std::vector<std::vector<TextArena::Ref>> models;
  std::vector<std::vector<std::uint8_t>> shared;
  std::vector<std::uint32_t> bucketStart;
  std::vector<std::uint8_t> bucketShared;
  std::barrier<> placed;
  std::barrier<> counted;
};

TextSorter::TextSorter() = default;
TextSorter::~TextSorter() { stop(); }

void TextSorter::start(const TextArena& arena, std::uint32_t count) {
  stop();
  arena_ = &arena;
  count_ = count;
  stopHelpers_.store(false, std::memory_order_relaxed);
  failed_.store(false, std::memory_order_relaxed);
  failure_ = nullptr;
  order_.assign(count_, 0);
  finalInRun_.reset(new std::atomic<std::uint32_t>[count_ / kRunPlaces + 1]());
  finalEvents_.store(0, std::memory_order_relaxed);
  splitTasks_.clear();
  bucketTasks_.clear();
  nextBucket_ = 0;
  tasksUnderWay_ = 0;

  if (count_ <= kFewTexts) {
    // Few texts: the buckets would cost more than they save.
    std::uint32_t n = 0;
    arena.forEach([&](TextArena::Ref ref, std::string_view) { order_[n++] = ref; });
    sortByTexts(0, count_);
    markFinal(0, count_);
    return;
  }
  // Helpers on every processor (the listing mostly waits for them); they
  // wait until it is known how many could be started, and the bucketing is
  // shared out among at most four of them.
  unsigned processors = availableProcessors();
  unsigned wanted = std::min(kMostHelpers, processors > 1 ? processors : 0u);
  bucketed_.store(false, std::memory_order_relaxed);
  go_.store(false, std::memory_order_relaxed);
  for (unsigned h = 0; h < wanted; ++h) {
    try {
      helpers_.push_back(startQuietThread([this, h] {
        go_.wait(false, std::memory_order_acquire);
        runHelper(h);
      }));
    } catch (const std::system_error&) {
      break;  // fewer threads: the ones there do the work
    }
  }
  unsigned helpers = static_cast<unsigned>(helpers_.size());
  helpersLeft_.store(std::max(helpers, 1u), std::memory_order_relaxed);
  try {
    keys_.reset(new std::uint64_t[count_]);
    bucketing_ = std::make_unique<Bucketing>(std::min(std::max(helpers, 1u), kBucketingParts), arena.slabCount());
  } catch (...) {
    stopHelpers_.store(true, std::memory_order_relaxed);
    go_.store(true, std::memory_order_release);
    go_.notify_all();
    finish();
    throw;
  }
  if (helpers == 0) {
    runHelper(0);
    return;
  }
  go_.store(true, std::memory_order_release);
  go_.notify_all();
}

void TextSorter::runHelper(unsigned helper) {
  if (stopHelpers_.load(std::memory_order_relaxed)) return;  // stopped before it began
  if (helper < bucketing_->parts) {
    bucket(helper);
  } else {
    bucketed_.wait(false, std::memory_order_acquire);
  }
  Task task{};
  try {
    while (nextTask(task)) {
      sortTask(task);
      taskDone();
    }
  } catch (...) {
    fail(std::current_exception());
  }
  if (helpersLeft_.fetch_sub(1, std::memory_order_acq_rel) == 1) keys_.reset();
}

void TextSorter::bucket(unsigned helper) {
  Bucketing& b = *bucketing_;
  std::vector<std::uint32_t>& counts = b.counts[helper];
  std::vector<TextArena::Ref>& models = b.models[helper];
  std::vector<std::uint8_t>& shared = b.shared[helper];
  std::size_t first = b.firstSlab(helper);
  std::size_t last = b.firstSlab(helper + 1);
  arena_->forEachInSlabs(first, last, [&](TextArena::Ref ref, std::string_view text) {
    std::size_t bucket = bucketOf(text);
    ++counts[bucket];
    if (models[bucket] == 0) {
      models[bucket] = ref;
      shared[bucket] = static_cast<std::uint8_t>(text.size());
      return;
    }
    std::string_view model = arena_->textAt(models[bucket]);
    std::size_t k = 2;  // a bucket's texts agree on two bytes, zero past their ends
    std::size_t limit = std::min<std::size_t>(shared[bucket], text.size());
    while (k < limit && text[k] == model[k]) ++k;
    shared[bucket] = static_cast<std::uint8_t>(k);
  });
  b.counted.arrive_and_wait();

  if (helper == 0) {
    // Where each bucket starts, where each part puts its texts, and how far
    // each bucket's texts agree over all parts.
    b.bucketStart.assign(kBuckets + 1, 0);
    b.bucketShared.assign(kBuckets, 0);
    std::uint32_t at = 0;
    for (std::size_t k = 0; k < kBuckets; ++k) {
      b.bucketStart[k] = at;
      TextArena::Ref model = 0;
      std::size_t agree = 0;
      for (unsigned p = 0; p < b.parts; ++p) {
        std::uint32_t n = b.counts[p][k];
        b.counts[p][k] = at;
        at += n;
        if (n == 0) continue;
        if (model == 0) {
          model = b.models[p][k];
          agree = b.shared[p][k];
          continue;
        }
        std::string_view modelText = arena_->textAt(model);
        std::string_view other = arena_->textAt(b.models[p][k]);
        std::size_t limit = std::min<std::size_t>({agree, b.shared[p][k], other.size()});
        std::size_t j = 2;
        while (j < limit && other[j] == modelText[j]) ++j;
        agree = j;
      }
      b.bucketShared[k] = static_cast<std::uint8_t>(agree);
    }
    b.bucketStart[kBuckets] = at;
    for (std::size_t k = 0; k < kBuckets; ++k) {
      std::uint32_t begin = b.bucketStart[k];
      std::uint32_t end = b.bucketStart[k + 1];
      if (end > begin) bucketTasks_.push_back({begin, end, b.offsetOf(k), kKeyBytes});
    }
  }
  b.placed.arrive_and_wait();

  // Each text to its bucket's next place, with its key past what the
  // bucket's texts share.
  arena_->forEachInSlabs(first, last, [&](TextArena::Ref ref, std::string_view text) {
    std::size_t k = bucketOf(text);
    std::uint32_t place = counts[k]++;
    order_[place] = ref;
    keys_[place] = keyAt(text, b.offsetOf(k));
  });
  b.counted.arrive_and_wait();  // every text in its bucket before any bucket is sorted
  if (helper == 0) {
    bucketed_.store(true, std::memory_order_release);
    bucketed_.notify_all();
  }
}

bool TextSorter::nextTask(Task& task) {
  std::unique_lock<std::mutex> hold(tasksLock_);
  for (;;) {
    if (stopHelpers_.load(std::memory_order_relaxed) || failed_.load(std::memory_order_relaxed)) return false;
    bool haveSplit = !splitTasks_.empty();
    bool haveBucket = nextBucket_ < bucketTasks_.size();
    if (haveSplit || haveBucket) {
      // The lowest places first: the listing waits for them.
      if (haveSplit && (!haveBucket || splitTasks_.front().begin < bucketTasks_[nextBucket_].begin)) {
        std::pop_heap(splitTasks_.begin(), splitTasks_.end(), laterTask<Task, Task>);
        task = splitTasks_.back();
        splitTasks_.pop_back();
      } else {
        task = bucketTasks_[nextBucket_++];
      }
      ++tasksUnderWay_;
      return true;
    }
    // A bucket being split gives pieces for every helper: wait for them.
    if (tasksUnderWay_ == 0) return false;
    tasksChanged_.wait(hold);
  }
}

void TextSorter::taskDone() {
  {
    std::lock_guard<std::mutex> hold(tasksLock_);
    --tasksUnderWay_;
  }
  tasksChanged_.notify_all();
}

void TextSorter::sortTask(const Task& task) {
  std::uint32_t n = task.end - task.begin;
  if (n <= kSortedByTexts) {
    sortByTexts(task.begin, task.end);
  } else if (n <= kKeySortMost) {
    sortOnKeys(task);
  } else if (task.keyBytes > 0) {
    splitByKeyByte(task);
    return;  // its pieces are tasks of their own
  } else {
    // The keys are used up: new ones past the start all its texts share
    // (a frame such as "Never trust a ").
    Task keyed{task.begin, task.end, sharedPast(task.begin, task.end, task.offset), kKeyBytes};
    takeKeys(keyed);
    splitByKeyByte(keyed);
    return;
  }
  markFinal(task.begin, task.end);
}

void TextSorter::sortByTexts(std::uint32_t begin, std::uint32_t end) {
  // string_view compares as unsigned char, a shorter text before the longer one it starts.
  std::sort(order_.begin() + begin, order_.begin() + end,
            [this](TextArena::Ref a, TextArena::Ref b) { return arena_->textAt(a) < arena_->textAt(b); });
}

std::uint32_t TextSorter::sharedPast(std::uint32_t begin, std::uint32_t end, std::uint32_t offset) const {
  // How far past `offset` all texts of the places agree with the first one.
  std::string_view model = arena_->textAt(order_[begin]);
  std::size_t common = model.size();
  for (std::uint32_t i = begin; i < end && common > offset; ++i) {
    if (i + kAhead < end) arena_->askFor(order_[i + kAhead]);
    std::string_view text = arena_->textAt(order_[i]);
    std::size_t k = offset;
    std::size_t limit = std::min(common, text.size());
    while (k < limit && text[k] == model[k]) ++k;
    common = k;
  }
  return static_cast<std::uint32_t>(std::max<std::size_t>(offset, common));
}

void TextSorter::sortOnKeys(const Task& task) {
  // Runs of equal keys whose texts go on are sorted again on the next eight
  // bytes, from a list of runs instead of recursion.
  // The first round takes the task's keys where it has them.
  thread_local std::vector<KeyItem> items;
  struct Run {
    std::uint32_t begin, end, offset;  // places in order_
    std::uint32_t width;               // the key's bytes
  };
  thread_local std::vector<Run> runs;
  runs.clear();
  const bool keyed = task.keyBytes > 0;
  runs.push_back({task.begin, task.end, task.offset, keyed ? task.keyBytes : kKeyBytes});
  bool wholeTask = true;
  while (!runs.empty()) {
    Run run = runs.back();
    runs.pop_back();
    const bool fromKeys = wholeTask && keyed;
    if (!wholeTask) run.offset = sharedPast(run.begin, run.end, run.offset);
    wholeTask = false;
    std::uint32_t n = run.end - run.begin;
    if (n <= kSortedByTexts) {
      sortByTexts(run.begin, run.end);
      continue;
    }
    items.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      TextArena::Ref ref = order_[run.begin + i];
      std::uint64_t key = 0;
      if (fromKeys) {
        key = keys_[run.begin + i];
      } else {
        if (i + kAhead < n) arena_->askFor(order_[run.begin + i + kAhead]);
        key = keyAt(arena_->textAt(ref), run.offset);
      }
      items[i] = {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), ref};
    }
    std::sort(items.begin(), items.end(), [](const KeyItem& a, const KeyItem& b) { return a.key() < b.key(); });
    for (std::uint32_t i = 0; i < n; ++i) order_[run.begin + i] = items[i].ref;
    for (std::uint32_t i = 0; i < n;) {
      std::uint32_t j = i + 1;
      while (j < n && items[j].key() == items[i].key()) ++j;
      if (j - i > 1) {
        bool goesOn = false;
        for (std::uint32_t k = i; k < j && !goesOn; ++k) {
          goesOn = arena_->textAt(items[k].ref).size() > run.offset + run.width;
        }
        if (goesOn) {
          runs.push_back({run.begin + i, run.begin + j, run.offset + run.width, kKeyBytes});
        } else {
          // Equal up to every text's end: the texts themselves decide.
          sortByTexts(run.begin + i, run.begin + j);
        }
      }
      i = j;
    }
  }
}

void TextSorter::takeKeys(const Task& task) {
  for (std::uint32_t i = task.begin; i < task.end; ++i) {
    if (i + kAhead < task.end) arena_->askFor(order_[i + kAhead]);
    keys_[i] = keyAt(arena_->textAt(order_[i]), task.offset);
  }
}

void TextSorter::splitByKeyByte(const Task& task) {
  // By the key's highest byte, in place: each place taken to its piece in
  // exchange for one that is not yet in its own (keys and texts together),
  // then the pieces' keys go on a byte. No text is read.
  std::array<std::uint32_t, 257> start{};
  for (std::uint32_t i = task.begin; i < task.end; ++i) ++start[topByte(keys_[i]) + 1];
  for (std::size_t k = 0; k < 256; ++k) start[k + 1] += start[k];
  std::array<std::uint32_t, 256> next;
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (unsigned piece = 0; piece < 256; ++piece) {
    while (next[piece] < start[piece + 1]) {
      std::uint32_t at = task.begin + next[piece];
      unsigned home = topByte(keys_[at]);
      if (home == piece) {
        ++next[piece];
        continue;
      }
      std::uint32_t other = task.begin + next[home]++;
      std::swap(keys_[at], keys_[other]);
      std::swap(order_[at], order_[other]);
    }
  }
  for (std::uint32_t i = task.begin; i < task.end; ++i) keys_[i] <<= 8;
  std::vector<Task> pieces;
  for (std::size_t k = 0; k < 256; ++k) {
    if (start[k + 1] > start[k]) {
      pieces.push_back({task.begin + start[k], task.begin + start[k + 1], task.offset + 1, task.keyBytes - 1});
    }
  }
  addPieces(pieces);
}

void TextSorter::addPieces(const std::vector<Task>& pieces) {
  {
    std::lock_guard<std::mutex> hold(tasksLock_);
    for (const Task& piece : pieces) {
      splitTasks_.push_back(piece);
      std::push_heap(splitTasks_.begin(), splitTasks_.end(), laterTask<Task, Task>);
    }
  }
  tasksChanged_.notify_all();
}

void TextSorter::markFinal(std::uint32_t begin, std::uint32_t end) {
  bool runEnded = false;
  for (std::uint32_t place = begin; place < end;) {
    std::uint32_t run = place / kRunPlaces;
    std::uint32_t runEnd = std::min(end, (run + 1) * kRunPlaces);
    std::uint32_t places = runEnd - place;
    std::uint32_t before = finalInRun_[run].fetch_add(places, std::memory_order_acq_rel);
    runEnded = runEnded || before + places == std::min(count_, (run + 1) * kRunPlaces) - run * kRunPlaces;
    place = runEnd;
  }
  if (!runEnded) return;
  finalEvents_.fetch_add(1, std::memory_order_release);
  finalEvents_.notify_all();
}

bool TextSorter::runIsFinal(std::uint32_t run) const {
  std::uint32_t places = std::min(count_, (run + 1) * kRunPlaces) - run * kRunPlaces;
  return finalInRun_[run].load(std::memory_order_acquire) == places;
}

void TextSorter::fail(std::exception_ptr failure) {
  {
    std::lock_guard<std::mutex> hold(failureLock_);
    if (!failure_) failure_ = failure;
  }
  {
    std::lock_guard<std::mutex> hold(tasksLock_);
    failed_.store(true, std::memory_order_release);
  }
  tasksChanged_.notify_all();
  finalEvents_.fetch_add(1, std::memory_order_release);
  finalEvents_.notify_all();
}

std::uint32_t TextSorter::waitForSorted(std::uint32_t position) {
  std::uint32_t run = position / kRunPlaces;
  for (;;) {
    std::uint32_t events = finalEvents_.load(std::memory_order_acquire);
    if (runIsFinal(run)) break;
    if (failed_.load(std::memory_order_acquire)) {
      stop();
      std::rethrow_exception(failure_);
    }
    finalEvents_.wait(events, std::memory_order_acquire);
  }
  std::uint32_t lastRun = std::min(count_ - 1, position + kAnswerSpan) / kRunPlaces;
  while (run < lastRun && runIsFinal(run + 1)) ++run;
  return std::min(count_, (run + 1) * kRunPlaces);
}

bool TextSorter::waitUntilFinal(std::uint32_t begin, std::uint32_t end) {
  for (std::uint32_t run = begin / kRunPlaces; begin < end && run <= (end - 1) / kRunPlaces;) {
    std::uint32_t events = finalEvents_.load(std::memory_order_acquire);
    if (runIsFinal(run)) {
      ++run;
      continue;
    }
    if (failed_.load(std::memory_order_acquire) || stopHelpers_.load(std::memory_order_acquire)) return false;
    finalEvents_.wait(events, std::memory_order_acquire);
  }
  return true;
}

void TextSorter::finish() {
  for (std::thread& helper : helpers_) {
    if (helper.joinable()) helper.join();
  }
  helpers_.clear();
  bucketing_.reset();
  keys_.reset();
  std::vector<Task>().swap(splitTasks_);
  std::vector<Task>().swap(bucketTasks_);
}

void TextSorter::stop() {
  {
    std::lock_guard<std::mutex> hold(tasksLock_);
    stopHelpers_.store(true, std::memory_order_release);
  }
  tasksChanged_.notify_all();
  // Wakes whoever waits for places that will not become final now.
  finalEvents_.fetch_add(1, std::memory_order_release);
  finalEvents_.notify_all();
  finish();
}

void TextSorter::clear() {
  stop();
  std::vector<TextArena::Ref>().swap(order_);
  finalInRun_.reset();
  count_ = 0;
}
