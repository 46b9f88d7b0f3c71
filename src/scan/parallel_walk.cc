// The block walk on every processor (walkInParallel of parallel_scan.h).
//
// The file is cut into stretches. A worker walks a stretch from its first
// block that can start the walk there: one that looks like a header, counts
// a message that lies inside the file, and does not run more than
// kMostOverrun past the stretch's end (a block of a message's text may look
// like a header and claim a message of 128 MB; a guessed walk never follows
// it). Messages further on that run that far are left to the taker. So the
// work of a guess that fails is bounded by its stretch.
//
// The taker holds the true walk: where the next header is due. At a
// stretch, it walks on in its own thread up to the worker's start and takes
// the worker's tally when it arrives there; a walk that passes over the
// worker's start is done again in the taker's thread, and stretches that a
// long message covers are passed (their workers, when they have not begun,
// give them up). Where two of the last four guesses fail, the taker walks the
// rest alone.
//
// Texts are stored by the threads that took them, once the taker says their
// stretch's walk holds, so that the store's work is shared out as the chunk
// scan's is; the census and the counts are added in file order by the taker.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "platform/break_signal.h"
#include "platform/ordered_pipeline.h"
#include "scan/message_source.h"
#include "scan/message_view.h"
#include "scan/parallel_scan.h"
#include "scan/staged_texts.h"

namespace {

constexpr std::uint64_t kWalkStretch = 200 * kChunkSize;
// How far past its stretch a guessed walk reads a message's text.
constexpr std::uint64_t kMostOverrun = kWalkStretch / 2;
constexpr std::size_t kResultsAheadPerThread = 2;
constexpr std::size_t kFewestResultsAhead = 8;
constexpr std::uint64_t kNoBlock = UINT64_MAX;

// What a thread found in a stretch of the walk.
struct WalkResult {
  WalkTally tally;  // its texts stay with the thread until the taker decides
  std::exception_ptr failure;
  bool given = false;          // not walked: the taker walks the stretch, or passes it
  std::uint64_t start = 0;     // where the thread's walk began, or the stretch's end
  std::uint64_t lastLook = 0;  // the last block before `start` that looks like a header, or kNoBlock
  WalkPosition end;            // where the stretch after it starts, or the header of a message left
};

// The taker's word on each stretch's texts.
enum Decision : std::uint32_t { kUndecided = 0, kKeep = 1, kDrop = 2 };

// The first block at or after `from`, before `end`, that looks like a header.
std::uint64_t nextLook(MessageWindow& window, std::uint64_t from, std::uint64_t end) {
  while (from + kBlockSize <= end && !looksLikeHeader(window.bytes(from, kBlockSize))) from += kBlockSize;
  return from + kBlockSize <= end ? from : end;
}

// True for a block a guessed walk may begin at: a header of a message inside
// the file that ends by `limit`.
bool startsAGuess(const unsigned char* block, std::uint64_t at, std::uint64_t size, std::uint64_t limit) {
  std::optional<std::uint32_t> count = blockCountOf(block);
  if (!count || *count == 0 || *count > (size - at) / kBlockSize) return false;
  return at + std::uint64_t{*count} * kBlockSize <= limit;
}

// The texts of stretches a thread walked, kept until the taker decides them.
struct PendingTexts {
  std::size_t stretch;
  TakenTexts texts;
};

// A store that failed in a thread beside the taker, for the taker to rethrow.
class StoreFailure {
 public:
  void set(std::exception_ptr failure) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!failure_) failure_ = failure;
    failed_.store(true, std::memory_order_release);
  }
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  void rethrowIfFailed() {
    if (!failed()) return;
    std::lock_guard<std::mutex> hold(lock_);
    std::rethrow_exception(failure_);
  }

 private:
  std::mutex lock_;
  std::exception_ptr failure_;
  std::atomic<bool> failed_{false};
};

// Stores a tally's texts into the store's shards (beside other threads).
void storeTaken(const TakenTexts& texts, QuipletStore& store, ShardLocks& locks, StagedTexts& staged) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!store.hasRoom()) throw std::bad_alloc();
    staged.add(texts[i]);
  }
  staged.store(store, locks);
}

// One thread of the walk: its window onto the file, its walk, and the texts
// of its stretches the taker has not decided yet.
struct WalkThread {
  WalkThread(RawFile& file, const ConferenceTable& table, const WalkRules& rules)
      : source(FileSource::quiet(file)), window(source), walk(table, rules) {}
  FileSource source;
  MessageWindow window;
  BlockWalk walk;
  std::deque<PendingTexts> pending;
  StagedTexts staged;
};

// What every thread of one walk shares.
class SharedWalk {
 public:
  SharedWalk(RawFile& file, const ConferenceTable& table, const WalkRules& rules, QuipletStore& store,
             std::size_t stretches, unsigned threads)
      : file_(file),
        table_(table),
        rules_(rules),
        store_(store),
        size_(FileSource(file).size()),
        locks_(store.shardCount()),
        decisions_(stretches),
        threads_(threads) {}

  std::uint64_t size() const { return size_; }

  // Works stretch `stretch` on thread `t` into `result`.
  void walk(unsigned t, std::size_t stretch, WalkResult& result) {
    if (!threads_[t]) threads_[t] = std::make_unique<WalkThread>(file_, table_, rules_);
    WalkThread& thread = *threads_[t];
    storeDecided(thread, false);
    if (stretch < givenBefore_.load(std::memory_order_acquire)) {
      result.given = true;
      return;
    }
    const std::uint64_t begin = stretch * kWalkStretch;
    const std::uint64_t end = std::min(begin + kWalkStretch, size_);
    const std::uint64_t limit = end + kMostOverrun;
    // The first stretch starts at block 1; any other at its first block that
    // can begin a guess.
    result.lastLook = kNoBlock;
    std::uint64_t start = stretch == 0 ? kBlockSize : nextLook(thread.window, begin, end);
    while (stretch != 0 && start < end && !startsAGuess(thread.window.bytes(start, kBlockSize), start, size_, limit)) {
      result.lastLook = start;
      start = nextLook(thread.window, start + kBlockSize, end);
    }
    result.start = start;
    if (start >= end) return;
    WalkPosition from;
    from.offset = start;
    result.end = thread.walk.walkStretch(thread.window, from, begin + kWalkStretch, result.tally, limit);
    if (result.tally.texts.size() > 0) thread.pending.push_back({stretch, std::move(result.tally.texts)});
    result.tally.texts.clear();
  }

  // Stores the texts of the thread's stretches the taker kept, in turn, up
  // to the first it has not decided (waiting for each when `wait`).
  void storeDecided(WalkThread& thread, bool wait) {
    while (!thread.pending.empty()) {
      std::atomic<std::uint32_t>& decision = decisions_[thread.pending.front().stretch];
      std::uint32_t word = decision.load(std::memory_order_acquire);
      if (word == kUndecided && !wait) return;
      for (; word == kUndecided; word = decision.load(std::memory_order_acquire)) decision.wait(kUndecided);
      if (word == kKeep && !failure_.failed()) {
        try {
          storeTaken(thread.pending.front().texts, store_, locks_, thread.staged);
        } catch (const std::bad_alloc&) {
          failure_.set(std::current_exception());
        }
      }
      thread.pending.pop_front();
    }
  }

  // A worker with no stretch left stores what it still holds.
  void endThread(unsigned t) {
    if (threads_[t]) storeDecided(*threads_[t], true);
  }

  void decide(std::size_t stretch, Decision decision) {
    decisions_[stretch].store(decision, std::memory_order_release);
    decisions_[stretch].notify_all();
  }
  // Every stretch not decided yet is dropped (the walk ends early).
  void dropUndecided() {
    for (std::size_t s = 0; s < decisions_.size(); ++s) {
      std::uint32_t undecided = kUndecided;
      if (decisions_[s].compare_exchange_strong(undecided, kDrop)) decisions_[s].notify_all();
    }
  }
  // Stretches before `stretch` need no worker any more.
  void giveUpBefore(std::size_t stretch) {
    if (stretch > givenBefore_.load(std::memory_order_relaxed)) givenBefore_.store(stretch, std::memory_order_release);
  }

  // Texts the taker's own walks took, stored beside the workers.
  void storeHere(const TakenTexts& texts, StagedTexts& staged) { storeTaken(texts, store_, locks_, staged); }
  StoreFailure& failure() { return failure_; }
  WalkThread& threadOf(unsigned t) {
    if (!threads_[t]) threads_[t] = std::make_unique<WalkThread>(file_, table_, rules_);
    return *threads_[t];
  }

 private:
  RawFile& file_;
  const ConferenceTable& table_;
  const WalkRules& rules_;
  QuipletStore& store_;
  std::uint64_t size_;
  ShardLocks locks_;
  std::vector<std::atomic<std::uint32_t>> decisions_;
  std::vector<std::unique_ptr<WalkThread>> threads_;
  std::atomic<std::size_t> givenBefore_{0};
  StoreFailure failure_;
};

// The taker's side: the true walk, the tallies added in file order.
class WalkTaker {
 public:
  WalkTaker(SharedWalk& shared, RawFile& file, const WalkRules& rules, ConferenceTable& table, WalkFigures& figures,
            ProgramTally& programs)
      : shared_(shared),
        source_(file),
        window_(source_),
        walk_(table, rules),
        table_(table),
        figures_(figures),
        programs_(programs) {
    at_.offset = kBlockSize;
  }

  const WalkPosition& at() const { return at_; }

  enum class Taken { Held, Passed, WalkedHere };

  // Takes stretch `stretch` into the run from the worker's `result`: its
  // walk (or its word that no header stands in the stretch) held, or the
  // stretch was passed (a message before it covers it), or the taker walked
  // it.
  Taken take(std::size_t stretch, WalkResult& result) {
    const std::uint64_t begin = stretch * kWalkStretch;
    const std::uint64_t end = begin + kWalkStretch;
    if (at_.offset >= end || at_.offset >= shared_.size()) return Taken::Passed;
    bool walkedHere = false;
    if (!result.given && at_.offset < result.start) {
      if (result.lastLook == kNoBlock || result.lastLook < at_.offset) {
        // No block from here to the worker's start looks like a header: the
        // walk passes them, a damaged place first when one is due here.
        if (!at_.resyncing) ++own_.figures.damaged;
        ownUsed_ = true;
        at_.offset = std::min(result.start, shared_.size());
        at_.resyncing = true;
      } else {
        at_ = walk_.walkStretch(window_, at_, result.start, own_);
        ownUsed_ = true;
        walkedHere = true;
      }
    }
    bool holds = !result.given && at_.offset == result.start && result.start < std::min(end, shared_.size());
    if (holds) {
      addOwn();
      addTally(result.tally);
      at_ = result.end;
    }
    // The rest of the stretch in this thread: a message the worker left, or
    // the whole walk when the worker's did not hold.
    if (at_.offset < end && at_.offset < shared_.size()) {
      at_ = walk_.walkStretch(window_, at_, end, own_);
      ownUsed_ = true;
      walkedHere = walkedHere || !holds;
    }
    addOwn();
    // A stretch where the worker found no header to begin at is passed on
    // its word, as its walk would be taken.
    return holds || !walkedHere ? Taken::Held : Taken::WalkedHere;
  }

 private:
  void addTally(WalkTally& tally) {
    addRowTallies(tally.rows, table_);
    figures_ += tally.figures;
    programs_.add(tally.programs);
  }
  // Adds what this thread walked since the last time, if anything.
  void addOwn() {
    if (!ownUsed_) return;
    ownUsed_ = false;
    addTally(own_);
    if (own_.texts.size() > 0) shared_.storeHere(own_.texts, staged_);
    own_ = WalkTally{};
  }

  SharedWalk& shared_;
  FileSource source_;
  MessageWindow window_;
  BlockWalk walk_;
  ConferenceTable& table_;
  WalkFigures& figures_;
  ProgramTally& programs_;
  WalkPosition at_;
  WalkTally own_;
  bool ownUsed_ = false;
  StagedTexts staged_;
};

}  // namespace

void walkInParallel(const WalkRules& rules, ConferenceTable& table, RawFile& file, QuipletStore& store,
                    WalkFigures& figures, ProgramTally& programs, ProgressMarks& marks) {
  const std::uint64_t size = FileSource(file).size();
  const std::size_t stretches = static_cast<std::size_t>((size + kWalkStretch - 1) / kWalkStretch);
  const unsigned threads = threadsForScan();
  SharedWalk shared(file, table, rules, store, stretches, threads);
  WalkTaker taker(shared, file, rules, table, figures, programs);
  // The taker helps: with it, as many threads as processors.
  OrderedPipeline<WalkResult> pipeline(
      stretches, threads - 1, std::max(kFewestResultsAhead, kResultsAheadPerThread * threads),
      [&](unsigned t, std::size_t stretch, WalkResult& result) { shared.walk(t, stretch, result); }, TakerWork::Helps,
      [&](unsigned t) { shared.endThread(t); });
  // Leaving early, no thread waits for the taker's word.
  struct DropOnLeaving {
    SharedWalk& shared;
    ~DropOnLeaving() { shared.dropUndecided(); }
  } dropOnLeaving{shared};

  std::uint64_t chunksPassed = 0;
  auto owePassed = [&](std::uint64_t offset) {
    std::uint64_t chunks = (std::min(offset, size) + kChunkSize - 1) / kChunkSize;
    if (chunks > chunksPassed) marks.owe(static_cast<std::size_t>(chunks - chunksPassed));
    chunksPassed = std::max(chunksPassed, chunks);
  };
  // The last four guesses taken, one bit each for those that failed.
  unsigned failedOfLastFour = 0;
  bool guessing = true;
  WalkThread& own = shared.threadOf(threads - 1);
  for (std::size_t stretch = 0; stretch < stretches; ++stretch) {
    checkBreak();
    WalkResult& result = pipeline.next();
    if (result.failure) std::rethrow_exception(result.failure);
    const bool guessed = !result.given;
    WalkTaker::Taken taken = taker.take(stretch, result);
    shared.decide(stretch, taken == WalkTaker::Taken::Held ? kKeep : kDrop);
    if (guessed && taken != WalkTaker::Taken::Passed) {
      failedOfLastFour = (failedOfLastFour << 1 | (taken == WalkTaker::Taken::WalkedHere ? 1u : 0u)) & 0xF;
      if (std::popcount(failedOfLastFour) >= 2) guessing = false;
    }
    // Where the walk now stands, the stretches before need no worker; where
    // two of the last four guesses failed, none does: this thread walks on alone.
    shared.giveUpBefore(guessing ? static_cast<std::size_t>(std::min(taker.at().offset, size) / kWalkStretch)
                                 : stretches);
    owePassed(taker.at().offset);
    shared.storeDecided(own, false);
    shared.failure().rethrowIfFailed();
    pipeline.release();
  }
  shared.storeDecided(own, true);
  pipeline.stop();
  shared.failure().rethrowIfFailed();
  owePassed(size);
  marks.owe();
  marks.write();
}
