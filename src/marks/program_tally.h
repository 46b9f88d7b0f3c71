#pragma once
// The program census (--programs): each message walked is searched for its
// mark lines (program_marks.h). It counts under the program of its first mark
// line that names one and is no relay tag, or under "(no mark)"; the relay
// and network tags among its lines, and the mark lines after its program's,
// count in a table of their own, once per message and name.
//
// The counts are kept by the rows' places during the scan. The rows may be
// renumbered and sorted afterwards (network mapping, list order); each row
// carries its scan place (ConferenceRecord::scanRow) along, and the record of
// the census is built from the table as it stands for the reports, so every
// conference's counts follow their row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "marks/mark_view.h"
#include "marks/program_marks.h"
#include "model/conference_table.h"
#include "model/options.h"
#include "model/program_census.h"

/// The name counted for a message without any mark line that names a program.
inline constexpr std::string_view kNoMark = "(no mark)";
/// The name counted for names past the census's room for distinct names.
inline constexpr std::string_view kOtherPrograms = "(others)";

/// The census of one message.
struct MessagePrograms {
  static constexpr std::size_t kMostTags = 8;
  ProgramName program;  // empty: no mark line names one
  std::array<ProgramName, kMostTags> tags{};
  std::size_t tagCount = 0;  // distinct names, in the order met; more are dropped

  /// Adds a relay tag or a later mark line's name, unless the message has it
  /// already (compared without regard to case) or has no room left.
  void addTag(const ProgramName& name);
};

/// Reads every line of the message's text (lines end with 0xE3) into
/// `message` (emptied first), through the thread's `memo` of the lines met
/// lately. Defined in program_tally_impl.h and compiled by the scan for its
/// message view.
template <MessageTextView View>
void readMessagePrograms(const View& text, const MarkLineReader& reader, MarkLineMemo& memo, MessagePrograms& message);

/// The census of one message's text.
template <MessageTextView View>
MessagePrograms readMessagePrograms(const View& text, const MarkLineReader& reader) {
  MarkLineMemo memo;
  MessagePrograms message;
  readMessagePrograms(text, reader, memo, message);
  return message;
}

/// The census's counts by name while the scan runs: per scan row, for the
/// run and for the relay tags. Names are compared without regard to ASCII
/// letter case; the spelling met first is the one kept. A tally keeps at most
/// its room of distinct names (kMostNames for the run's census); messages of
/// further names count as "(others)". A stretch's tally keeps every name
/// (kEveryName), so that the room is met only where the stretches' tallies
/// are added in file order, as one tally of the whole file would meet it.
class ProgramTally {
 public:
  static constexpr std::size_t kMostNames = 1024;
  static constexpr std::size_t kEveryName = SIZE_MAX;

  explicit ProgramTally(std::size_t room = kMostNames) : room_(room) {}

  /// Counts one message of the row at scan place `scanRow`.
  void countMessage(std::size_t scanRow, const MessagePrograms& message);

  /// Adds a tally gathered later in the file (stretches merge in file order,
  /// so the spelling met first stays first, and names past the room count
  /// as "(others)" just as they would in one tally).
  void add(const ProgramTally& later);

  /// Forgets every count and name; the room stays.
  void clear() { *this = ProgramTally(room_); }

  /// The messages counted.
  std::int64_t messages() const { return messages_; }

  /// Calls `visit(scanRow, name, count)` for every name counted in a scan
  /// row, `visit(name, count)` for every name counted in the run / among the
  /// relay tags (those in the order the names were first met).
  template <typename Visit>
  void forEachInRows(Visit&& visit) const;
  template <typename Visit>
  void forEachInRun(Visit&& visit) const;
  template <typename Visit>
  void forEachRelayTag(Visit&& visit) const;

 private:
  // Counts by scan row and name id: a table of open addressing, whose room
  // grows with the pairs met, however many rows and names there are.
  class RowCounts {
   public:
    void add(std::size_t row, std::uint32_t id, std::int64_t count);
    template <typename Visit>
    void forEach(Visit&& visit) const;

   private:
    static constexpr std::uint64_t kFree = UINT64_MAX;
    struct Entry {
      std::uint64_t key = kFree;  // the row in the high 32 bits, the id in the low
      std::int64_t count = 0;
    };
    void grow();
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
  };
  // A name looked up lately and its id, compared byte for byte.
  struct Recent {
    ProgramName name;
    std::uint32_t id = 0;
    bool known = false;
  };

  std::uint32_t idOf(std::string_view name);
  std::uint32_t idLookedUp(std::string_view name);
  static void addCount(std::vector<std::int64_t>& counts, std::uint32_t id, std::int64_t count);

  std::size_t room_;
  std::vector<ProgramName> names_;                      // by id
  std::unordered_map<std::string, std::uint32_t> ids_;  // by name in small letters
  std::string key_;                                     // the look-up's key, kept to spare its allocation
  std::array<Recent, 16> recent_{};
  RowCounts rows_;
  std::vector<std::int64_t> run_;
  std::vector<std::int64_t> tags_;
  std::int64_t messages_ = 0;
};

/// A table of the census in its order: the highest count first, equal
/// counts by name in unsigned byte order.
ProgramCounts sortedProgramCounts(ProgramCounts counts);

/// The record of the census, each conference found through its row's scanRow
/// in the table as it stands (renumbered and sorted, as the reports show it).
ProgramCensus programCensusOf(const ConferenceTable& table, const ProgramTally& tally);

template <typename Visit>
void ProgramTally::RowCounts::forEach(Visit&& visit) const {
  for (const Entry& entry : entries_) {
    if (entry.key != kFree)
      visit(static_cast<std::size_t>(entry.key >> 32), static_cast<std::uint32_t>(entry.key), entry.count);
  }
}

template <typename Visit>
void ProgramTally::forEachInRows(Visit&& visit) const {
  rows_.forEach([&](std::size_t row, std::uint32_t id, std::int64_t count) {
    if (count != 0) visit(row, names_[id].view(), count);
  });
}

template <typename Visit>
void ProgramTally::forEachInRun(Visit&& visit) const {
  for (std::size_t id = 0; id < run_.size(); ++id) {
    if (run_[id] != 0) visit(names_[id].view(), run_[id]);
  }
}

template <typename Visit>
void ProgramTally::forEachRelayTag(Visit&& visit) const {
  for (std::size_t id = 0; id < tags_.size(); ++id) {
    if (tags_[id] != 0) visit(names_[id].view(), tags_[id]);
  }
}
