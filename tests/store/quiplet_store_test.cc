/*
 * Checks a store that keeps distinct byte strings and lists them in unsigned byte order. A test
 * typically fills a store by inserts, then compares its size or listing with an expectation built
 * apart from it, often a vector that is sorted and stripped of repeats. Input sizes matter: a
 * handful of texts is sorted whole, while large sets go through buckets. Other tests reach the
 * same order through shards, formatted runs or a listing broken off by an exception. The random
 * generators have fixed seeds, so a failure comes back with the same texts.
 */
#include "store/quiplet_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"

namespace {
// Makes an owned string of each view, so the result does not depend on how long the views last and
// can be compared after later inserts.
std::vector<std::string> listed(QuipletStore& store) {
  std::vector<std::string> out;
  store.forEachInOrder([&](std::string_view t) { out.emplace_back(t); });
  return out;
}
}  // namespace

TEST(QuipletStore, KeepsDistinctTextsInUnsignedByteOrder) {
  QuipletStore store;
  // Ten inserts with "abc" and "" repeated leave eight texts. "\x80high" must come after "~tilde"
  // (0x7E); compared as signed char, 0x80 would be negative and come first.
  for (const char* t : {"abc", "Abc", "abc ", "abc", "", "\x80high", "Zed", "ab", "", "~tilde"}) store.insertQuiplet(t);
  EXPECT_EQ(store.size(), 8u);
  EXPECT_EQ(listed(store), (std::vector<std::string>{"", "Abc", "Zed", "ab", "abc", "abc ", "~tilde", "\x80high"}));
}

TEST(QuipletStore, CountsHowOftenEachTextCameWhenAsked) {
  for (std::size_t copies : {1, 3000}) {  // whole, and through the buckets
    QuipletStore store;
    store.countOccurrences();
    for (std::size_t i = 0; i < copies; ++i) {
      store.insertQuiplet("Text " + std::to_string(i));
      // Every third text goes in twice, so "Text 0" counts 2 and "Text 2" counts 1.
      if (i % 3 == 0) store.insertQuiplet("Text " + std::to_string(i));
      store.insertQuiplet(std::string(90, 'y'));  // counted as its first 80 characters
    }
    // Equals what the 90-character texts are cut to, so it joins their entry: 2 occurrences in the
    // round of one copy, 3001 in the round of 3000.
    store.insertQuiplet(std::string(80, 'y'));
    std::map<std::string, std::uint32_t> seen;
    store.forEachInOrder(
        [&](std::string_view text, std::uint32_t occurrences) { seen[std::string(text)] = occurrences; });
    // The size is compared before the lookups below, because operator[] adds a zero entry to the
    // map for a text that is absent.
    EXPECT_EQ(seen.size(), copies + 1);
    EXPECT_EQ(seen[std::string(80, 'y')], copies + 1);
    EXPECT_EQ(seen["Text 0"], 2u);
    if (copies > 2) {
      EXPECT_EQ(seen["Text 2"], 1u);
    }
  }
}

TEST(QuipletStore, AnEmptyStoreListsNothing) {
  QuipletStore store;
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(listed(store).empty());
}

TEST(QuipletStore, AnEmptyTextIsAQuipletOfItsOwn) {
  QuipletStore store;
  // A default string_view has a null data pointer and length 0, the literal a real pointer and
  // length 0; both must end up as one entry.
  store.insertQuiplet(std::string_view());
  store.insertQuiplet("");
  EXPECT_EQ(listed(store), std::vector<std::string>{""});
}

TEST(QuipletStore, SortedAndShuffledArrivalGiveTheSameStore) {
  std::vector<std::string> texts;
  // Starting at 1000000 gives every number seven digits, so byte order equals numeric order and
  // texts is already the expected listing.
  for (int i = 0; i < 200000; ++i) texts.push_back("Quiplet number " + std::to_string(1000000 + i));
  QuipletStore ascending;
  for (const std::string& t : texts) ascending.insertQuiplet(t);
  std::vector<std::string> shuffled = texts;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  QuipletStore mixed;
  for (const std::string& t : shuffled) mixed.insertQuiplet(t);
  for (const std::string& t : shuffled) mixed.insertQuiplet(t);  // all repeats
  EXPECT_EQ(ascending.size(), texts.size());
  EXPECT_EQ(mixed.size(), texts.size());
  EXPECT_EQ(listed(ascending), texts);
  EXPECT_EQ(listed(mixed), texts);
}

TEST(QuipletStore, ListsInByteOrderTextsWithLongCommonStartsAndZeroBytes) {
  // A few texts are sorted whole; many go through the buckets.
  for (int draws : {5000, 60000}) {
    SCOPED_TRACE(draws);
    std::mt19937 random(11);
    // The length 4 is needed: built from the pointer alone, the string would end before the zero
    // byte and hold only "ab".
    const std::string alphabet("ab\0\xFF", 4);
    std::vector<std::string> texts;
    QuipletStore store;
    for (int i = 0; i < draws; ++i) {
      // About a third of the texts begin with 40 equal bytes. Tails of 0 to 11 bytes from four
      // characters add many repeats and many texts that are the start of another.
      std::string t = std::string(random() % 3 == 0 ? 40 : 0, 'x');
      for (std::size_t n = random() % 12; n > 0; --n) t.push_back(alphabet[random() % alphabet.size()]);
      texts.push_back(t);
      store.insertQuiplet(t);
    }
    // The casts matter where plain char is signed: there 0xFF would compare as -1 and come before
    // 'a'.
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
      });
    });
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    EXPECT_EQ(store.size(), texts.size());
    EXPECT_EQ(listed(store), texts);
  }
}

TEST(QuipletStore, TextsThatAgreeLongPastTheirBucketsSharedStartListInByteOrder) {
  // Enough texts for the buckets. In the bucket "AB" the texts share only
  // those two bytes, in "Ne" a long frame; past that start each text agrees
  // with many others for more than the sixteen bytes of a sort key, and
  // differs only in a tail further on.
  std::mt19937 random(5);
  // "ABq" is what limits the shared start of "AB" to two bytes, since the other three agree for
  // 21. The two "Never trust a " openings agree for 31 bytes, 14 of words and 17 dashes.
  const std::vector<std::string> openings = {
      "AB" + std::string(20, 'x'),  "AB" + std::string(20, 'x') + "y",       "AB" + std::string(19, 'x') + "z",
      "ABq" + std::string(30, 'w'), "Never trust a " + std::string(17, '-'), "Never trust a " + std::string(40, '-')};
  std::vector<std::string> texts;
  for (int i = 0; i < 12000; ++i) {
    std::string text = openings[random() % openings.size()];
    // The index runs from 0 to 4, over the five written bytes, so the literal's closing zero is
    // not picked.
    for (std::size_t n = random() % 8; n > 0; --n) text.push_back("ab-x\xFF"[random() % 5]);
    texts.push_back(text);
  }
  QuipletStore store;
  for (const std::string& text : texts) store.insertQuiplet(text);
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::string_view(a) < std::string_view(b);  // as unsigned bytes
  });
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  // Repeats shrink the 12000 draws, so this makes sure that enough distinct texts remain for the
  // case the test is about, and ends the test if not.
  ASSERT_GT(texts.size(), 4096u);
  EXPECT_EQ(listed(store), texts);
}

TEST(QuipletStore, ThreadsStoringIntoTheirOwnShardsGiveTheStoreOfOneThread) {
  std::vector<std::string> texts;
  // 50000 texts from 37000 numbers: the last 13000 repeat earlier ones, and must be found again by
  // the thread that owns their shard.
  for (int i = 0; i < 50000; ++i) texts.push_back("Shard text " + std::to_string(i % 37000));
  QuipletStore alone;
  for (const std::string& text : texts) alone.insertQuiplet(text);
  QuipletStore shared;
  // The shards are set up before the first thread starts, so the threads share a fixed division.
  shared.useShards(6);
  std::vector<std::thread> threads;
  for (std::size_t owner = 0; owner < 3; ++owner) {
    // Each thread takes two shards and stores every text of them, in order.
    threads.emplace_back([&, owner] {
      for (const std::string& text : texts) {
        std::string_view kept = QuipletStore::kept(text);
        std::uint64_t hash = shared.hashOf(kept);
        std::size_t shard = shared.shardOf(hash);
        // Shards 0 and 1 go to owner 0, 2 and 3 to owner 1, 4 and 5 to owner 2. No two threads
        // insert into the same shard, which is why the test takes no lock.
        if (shard / 2 == owner) shared.insertIntoShard(shard, kept, hash);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.size(), 37000u);
  EXPECT_EQ(listed(shared), listed(alone));
}

TEST(QuipletStore, ABucketTooLargeForOneThreadIsSplitAndListsInByteOrder) {
  // 100,000 distinct texts in the bucket "Ab", most with a long frame, some
  // with zero bytes and some ending early.
  std::mt19937 random(9);
  std::vector<std::string> texts;
  QuipletStore store;
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 4 == 0 ? "Ab" : "Ab frame of thirty bytes or so ";
    for (std::size_t n = random() % 10; n > 0; --n) text.push_back("xyz\0\xFE"[random() % 5]);
    text += std::to_string(random() % 50000);
    texts.push_back(text);
    store.insertQuiplet(text);
  }
  // No comparator is needed: std::string compares through char_traits, which treats bytes as
  // unsigned and does not stop at a zero byte.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  EXPECT_EQ(listed(store), texts);
}

TEST(QuipletStore, RunsFormattedOnSeveralThreadsAreWrittenInTheListingsOrder) {
  // Many runs of places, made by the formatters as the sort finishes them.
  std::mt19937 random(13);
  QuipletStore store;
  for (int i = 0; i < 60000; ++i) store.insertQuiplet("Run " + std::to_string(random() % 200000));
  std::string lines;
  for (const std::string& text : listed(store)) lines += text + "\n";
  // Gets the texts distinct and already in order, unlike the first store, and must still write the
  // same lines.
  QuipletStore again;
  for (const std::string& text : listed(store)) again.insertQuiplet(text);
  std::string written;
  std::size_t writes = 0;
  // The first callback turns a run into bytes in the buffer it is handed and touches nothing
  // shared. The second appends to written and writes without a lock, so the test relies on its
  // calls coming one at a time and in order.
  again.forEachRunInOrder(
      [](const QuipletStore::OrderedRun& run, std::string& bytes) {
        run.forEach([&](std::string_view text) { bytes.append(text).append("\n"); });
      },
      [&](std::string_view bytes) {
        written += bytes;
        ++writes;
      });
  EXPECT_EQ(written, lines);
  // More than ten writes show that the listing really was cut into many runs; a single run would
  // give the right bytes too.
  EXPECT_GT(writes, 10u);
}

TEST(QuipletStore, AListingLeftByAnExceptionCanBeMadeAgain) {
  std::vector<std::string> texts;
  // Numbers fall from 500000 to 200003, all of six digits, so the texts arrive in exactly the
  // reverse of their byte order.
  for (int i = 0; i < 100000; ++i) texts.push_back("Left " + std::to_string(500000 - 3 * i));
  QuipletStore store;
  for (const std::string& t : texts) store.insertQuiplet(t);
  std::sort(texts.begin(), texts.end());
  std::size_t visited = 0;
  EXPECT_THROW(store.forEachInOrder([&](std::string_view) {
    if (++visited == 10) throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(listed(store), texts);
  // Sorts before the lowest text, "Left 200003", so it belongs at the front; the insert shows that
  // the store still takes texts after the broken listing.
  store.insertQuiplet("Left 0");
  texts.insert(texts.begin(), "Left 0");
  EXPECT_EQ(listed(store), texts);
}

TEST(QuipletStore, InsertingAfterAListingKeepsEveryText) {
  QuipletStore store;
  store.insertQuiplet("b");
  store.insertQuiplet("a");
  EXPECT_EQ(listed(store), (std::vector<std::string>{"a", "b"}));
  store.insertQuiplet("c");
  // A text that was already listed must still be recognized as a repeat.
  store.insertQuiplet("a");
  EXPECT_EQ(listed(store), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(QuipletStore, TextsAreCutTo80Characters) {
  QuipletStore store;
  std::string longText(200, 'x');
  store.insertQuiplet(longText);
  store.insertQuiplet(longText.substr(0, 80));
  EXPECT_EQ(listed(store), std::vector<std::string>{longText.substr(0, 80)});
}

TEST(QuipletStore, AStoreThatCannotGrowThrowsBadAlloc) {
  QuipletStore store;
  // Set before the first insert, so that already the first text finds no space.
  store.limitBytesForTest(0);
  EXPECT_THROW(store.insertQuiplet("first"), std::bad_alloc);
}

TEST(QuipletStore, TheMemoryGuardIsMeasuredAgainAtIntervals) {
  // 1 GiB at the start keeps a reserve of an eighth: 128 MiB.
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  std::uint64_t free = 1024 * kMiB;
  int measures = 0;
  // The comma expression counts the measure and returns the current value of free. Both are
  // captured by reference, so later assignments to free change what the store sees.
  setMemoryProbe([&] { return ++measures, free; });
  QuipletStore store;
  EXPECT_TRUE(store.hasRoom());
  free = 128 * kMiB;
  // The bound of 5000 in both loops ends them when the answer does not change, so the test fails
  // instead of hanging.
  int calls = 1;
  while (store.hasRoom() && calls < 5000) ++calls;
  // The fall is seen within the interval (the reserve stays what the start
  // made it), and the measure is not taken on every call.
  EXPECT_LE(calls, 1024);
  EXPECT_LT(measures, 5);
  // Tests the edge of the reserve: exactly 128 MiB free means no room, one byte more means room
  // again.
  free = 128 * kMiB + 1;
  calls = 0;
  while (!store.hasRoom() && calls < 5000) ++calls;
  EXPECT_LE(calls, 1024);
  // Replaces the probe, which refers to local variables of this test and must not be called after
  // they are gone.
  setMemoryProbe({});
}
