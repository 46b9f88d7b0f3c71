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

/// Reads every line of the message's text (lines end with 0xE3). Defined in
/// program_tally_impl.h and compiled by the scan for its message view.
template <MessageTextView View>
MessagePrograms readMessagePrograms(const View& text, const MarkLineReader& reader);

/// The census's counts by name while the scan runs: per scan row, for the
/// run and for the relay tags. Names are compared without regard to ASCII
/// letter case; the spelling met first is the one kept. At most kMostNames
/// distinct names are kept; messages of further names count as "(others)".
class ProgramTally {
 public:
  static constexpr std::size_t kMostNames = 1024;

  /// Counts one message of the row at scan place `scanRow`.
  void countMessage(std::size_t scanRow, const MessagePrograms& message);

  /// Adds a tally gathered later in the file (stretches merge in file order,
  /// so the spelling met first stays first).
  void add(const ProgramTally& later);

  /// The messages counted.
  std::int64_t messages() const { return messages_; }

  /// Calls `visit(name, count)` for every name counted in the scan row / the
  /// run / the relay tags, in the order the names were first met.
  template <typename Visit>
  void forEachInRow(std::size_t scanRow, Visit&& visit) const;
  template <typename Visit>
  void forEachInRun(Visit&& visit) const;
  template <typename Visit>
  void forEachRelayTag(Visit&& visit) const;

 private:
  std::uint16_t idOf(std::string_view name);
  void addCount(std::vector<std::int64_t>& counts, std::uint16_t id, std::int64_t count);

  std::vector<ProgramName> names_;                                 // by id
  std::unordered_map<std::string, std::uint16_t> ids_;             // by name in small letters
  std::string key_;                                                // the look-up's key, kept to spare its allocation
  std::array<std::vector<std::int64_t>, kConferenceRows> rows_{};  // by scan row, then id
  std::vector<std::int64_t> run_;
  std::vector<std::int64_t> tags_;
  std::int64_t messages_ = 0;
};

/// The record of the census, each conference found through its row's scanRow
/// in the table as it stands (renumbered and sorted, as the reports show it).
ProgramCensus programCensusOf(const ConferenceTable& table, const ProgramTally& tally);

template <typename Visit>
void ProgramTally::forEachInRow(std::size_t scanRow, Visit&& visit) const {
  if (scanRow >= rows_.size()) return;
  const std::vector<std::int64_t>& counts = rows_[scanRow];
  for (std::size_t id = 0; id < counts.size(); ++id) {
    if (counts[id] != 0) visit(names_[id].view(), counts[id]);
  }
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
