#include "store/quiplet_store.h"

#include <algorithm>
#include <exception>

#include "platform/ordered_pipeline.h"
#include "platform/threads.h"

namespace {
constexpr std::uint32_t kPlacesPerRun = 1024;
constexpr unsigned kMostFormatters = 8;
constexpr std::size_t kRunsAheadPerFormatter = 4;

// A run formatted, or what ended its formatting.
struct FormattedRun {
  std::string bytes;
  bool sortEnded = false;  // the sort ended without the run's places
  std::exception_ptr failure;
};
}  // namespace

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
    shards_[shardOf(hash)]->table.adopt(arena_, ref, hash, byteLimit_);
  });
  std::size_t bytes = 0;
  for (const auto& shard : shards_) bytes += shard->table.bytesHeld();
  tableBytes_.store(bytes, std::memory_order_relaxed);
}

void QuipletStore::insertIntoShard(std::size_t shard, std::string_view keptText, std::uint64_t hash) {
  if (released_) buildTablesAgain();
  Shard& s = *shards_[shard];
  std::size_t before = s.table.bytesHeld();
  bool isNew = s.table.insert(arena_, s.writer, keptText, hash, byteLimit_);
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

void QuipletStore::absorb(const QuipletStore& other) {
  const bool counted = other.arena_.keepsCounts() && arena_.keepsCounts();
  other.arena_.forEach([&](TextArena::Ref ref, std::string_view text) {
    std::uint32_t times = counted ? other.arena_.countAt(ref) : 1;
    for (std::uint32_t i = 0; i < times; ++i) insertQuiplet(text);
  });
}

void QuipletStore::startListing() {
  if (sorted_) return;  // nothing new since the last listing: its order stands
  // The tables are given up for the sorted list, and built again should texts arrive after it.
  for (auto& shard : shards_) shard->table.release();
  tableBytes_.store(0, std::memory_order_relaxed);
  released_ = true;
  sorter_.start(arena_, size());
}

void QuipletStore::forEachRunInOrder(const RunFormat& format, const RunWrite& write) {
  startListing();
  const std::uint32_t count = size();
  const std::size_t runs = (std::size_t{count} + kPlacesPerRun - 1) / kPlacesPerRun;
  // Few runs, or one processor: the runs are formatted here, in turn.
  unsigned processors = availableProcessors();
  unsigned formatters = processors > 1 && runs > 2 ? std::min(kMostFormatters, processors) : 0;
  OrderedPipeline<FormattedRun> pipeline(runs, formatters, kRunsAheadPerFormatter * std::max(formatters, 1u),
                                         [this, count, &format](unsigned, std::size_t index, FormattedRun& run) {
                                           auto begin = static_cast<std::uint32_t>(index * kPlacesPerRun);
                                           std::uint32_t end = std::min(count, begin + kPlacesPerRun);
                                           if (!sorter_.waitUntilFinal(begin, end)) {
                                             run.sortEnded = true;
                                             return;
                                           }
                                           format(OrderedRun(*this, begin, end), run.bytes);
                                         });
  // Leaving early (an exception, a break) stops the sort first, so that the
  // formatters waiting for it end too; the next listing sorts again.
  struct StopOnLeaving {
    QuipletStore& store;
    ~StopOnLeaving() {
      if (!store.sorted_) store.sorter_.stop();
    }
  } stopOnLeaving{*this};
  for (std::size_t index = 0; index < runs; ++index) {
    FormattedRun& run = pipeline.next();
    if (run.sortEnded) sorter_.waitForSorted(static_cast<std::uint32_t>(index * kPlacesPerRun));  // rethrows
    if (run.failure) std::rethrow_exception(run.failure);
    write(run.bytes);
    pipeline.release();
  }
  pipeline.stop();
  sorter_.finish();
  sorted_ = true;
}
