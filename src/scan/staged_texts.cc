/*
 * Hashes the staged texts, sorts their indexes by shard with a counting sort, and stores each
 * shard's run under one hold of its lock. Runs whose lock is busy are left for a later pass, until
 * none remain.
 */
#include "scan/staged_texts.h"

#include <new>

void StagedTexts::store(QuipletStore& store, ShardLocks& locks) {
  const std::size_t n = texts_.size();
  hashes_.resize(n);
  order_.resize(n);
  shardStart_.assign(store.shardCount() + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // The kept form replaces the staged one before hashing, so that hash and stored text belong
    // together.
    texts_[i] = QuipletStore::kept(texts_[i]);
    hashes_[i] = store.hashOf(texts_[i]);
    ++shardStart_[store.shardOf(hashes_[i]) + 1];
  }
  // Counts of 2, 0 and 3 stand as 0, 2, 0, 3 and become the starts 0, 2, 2, 5; the last is the end
  // of the last shard.
  for (std::size_t k = 0; k + 1 < shardStart_.size(); ++k) shardStart_[k + 1] += shardStart_[k];
  placed_.assign(shardStart_.begin(), shardStart_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) order_[placed_[store.shardOf(hashes_[i])]++] = static_cast<std::uint32_t>(i);
  runs_.clear();
  for (std::size_t shard = 0; shard + 1 < shardStart_.size(); ++shard) {
    if (shardStart_[shard + 1] > shardStart_[shard])
      runs_.push_back({shard, shardStart_[shard], shardStart_[shard + 1]});
  }
  std::size_t left = runs_.size();
  for (std::size_t pass = 0; left > 0; ++pass) {
    for (Run& run : runs_) {
      if (run.begin == run.end) continue;
      std::unique_lock<std::mutex> hold(locks[run.shard], std::defer_lock);
      // Two passes only try the locks; from the third on the thread waits, so each pass then
      // finishes what is left.
      if (pass < 2) {
        if (!hold.try_lock()) continue;
      } else {
        hold.lock();
      }
      constexpr std::size_t kAhead = 8;  // places asked for ahead of their storing
      for (std::size_t k = run.begin; k < run.end && k < run.begin + kAhead; ++k) {
        store.askForPlace(run.shard, hashes_[order_[k]]);
      }
      for (std::size_t k = run.begin; k < run.end; ++k) {
        if (k + kAhead < run.end) store.askForPlace(run.shard, hashes_[order_[k + kAhead]]);
        try {
          store.insertIntoShard(run.shard, texts_[order_[k]], hashes_[order_[k]]);
        } catch (const std::bad_alloc&) {
          // order_ leads back to the index in add() order; texts inserted before the failure stay
          // in the store.
          failedAt_ = order_[k];
          texts_.clear();
          throw;
        }
      }
      run.begin = run.end;
      --left;
    }
  }
  texts_.clear();
}
