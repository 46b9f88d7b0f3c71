#pragma once
// Quiplet texts stored by several threads at once into the store's shards: a
// thread stages the texts it took, then stores them shard by shard, each
// shard under its lock, passing over a shard another thread holds and coming
// back to it, so that threads do not queue at one lock.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "store/quiplet_store.h"

/// The locks of the store's shards, one per shard.
using ShardLocks = std::vector<std::mutex>;

/// The texts one thread has taken and not yet stored.
class StagedTexts {
 public:
  /// Stages a text; its bytes must stay where they are until store().
  void add(std::string_view text) { texts_.push_back(text); }
  std::size_t size() const { return texts_.size(); }

  /// Stores the staged texts, each shard's under its lock, and empties the
  /// stage. Throws std::bad_alloc when the store cannot grow; failedAt()
  /// then tells which staged text it could not store.
  void store(QuipletStore& store, ShardLocks& locks);
  std::size_t failedAt() const { return failedAt_; }

 private:
  std::vector<std::string_view> texts_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> order_;     // the texts by shard, in the order they came within each
  std::vector<std::size_t> shardStart_;  // where each shard's texts start in order_
  std::vector<std::size_t> placed_;
  struct Run {
    std::size_t shard, begin, end;
  };
  std::vector<Run> runs_;
  std::size_t failedAt_ = 0;
};
