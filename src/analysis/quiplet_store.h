#pragma once
// The store of distinct quiplet texts. Texts are kept once each in an arena of
// large blocks and found again through an open-addressing hash table, so an
// insertion costs the same whatever the order of arrival; the listing sorts
// the distinct texts once, in unsigned byte order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// Distinct quiplet texts, listed in unsigned byte order.
class QuipletStore {
 public:
  /// The longest text kept; longer texts are cut to it.
  static constexpr std::size_t kMaxTextLength = 80;
  /// The free memory at or below which texts are no longer stored.
  static constexpr std::uint64_t kMemoryReserve = 4000;

  QuipletStore();
  ~QuipletStore();
  QuipletStore(const QuipletStore&) = delete;
  QuipletStore& operator=(const QuipletStore&) = delete;

  /// Stores the text when it is not there yet. Throws std::bad_alloc when
  /// memory for it cannot be had (the caller aborts the run).
  void insertQuiplet(std::string_view text);

  /// The memory guard: true while the free memory exceeds 4000 bytes. The
  /// measure is taken on the first call, after each growth of the store and
  /// every 1024 calls in between, because measuring is slow.
  bool hasRoom();

  /// The number of distinct texts (a 32-bit count).
  std::uint32_t size() const { return count_; }

  /// Calls `visit` with every text in ascending unsigned byte order.
  template <typename Visit>
  void forEachInOrder(Visit&& visit);

  /// Tests: the arena refuses to grow past this many bytes (std::bad_alloc).
  void limitBytesForTest(std::size_t bytes) { byteLimit_ = bytes; }

  /// Listing state, kept for the whole run.
  std::int32_t lineCounter = 1;
  std::int32_t nodeCount = 0;

 private:
  using Ref = std::uint32_t;  // position of a text in the arena, plus one (0: empty slot)
  static constexpr std::size_t kBlockSize = 1u << 20;

  const unsigned char* entryAt(Ref ref) const;
  std::string_view textAt(Ref ref) const;
  std::uint32_t hashAt(Ref ref) const;
  Ref storeText(std::string_view text, std::uint32_t hash);
  void growTable();
  void placeInTable(Ref ref, std::uint32_t hash);
  void sortForListing();
  bool measureMemory();

  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t blockUsed_ = kBlockSize;  // bytes used in the last block
  std::vector<Ref> table_;              // power-of-two size, or sorted refs once listed
  std::uint32_t count_ = 0;
  bool sorted_ = false;
  std::size_t byteLimit_ = SIZE_MAX;
  std::size_t bytesHeld_ = 0;
  bool roomKnown_ = false;
  bool room_ = true;
  std::uint32_t callsSinceMeasure_ = 0;
};

/// The store under the name the run's records give it.
using QuipletTree = QuipletStore;

template <typename Visit>
void QuipletStore::forEachInOrder(Visit&& visit) {
  sortForListing();
  for (std::uint32_t i = 0; i < count_; ++i) visit(textAt(table_[i]));
}
