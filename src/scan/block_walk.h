#pragma once
// The block walk (--blocks): a QWK message file read the way QWK readers read
// it. The file is a sequence of 128-byte blocks; block 0 is the packet's
// header; from block 1 on, each message is a header block and its text
// blocks. The header's bytes 116-121 give the number of blocks of the whole
// message, the header included (digits, with spaces on either side), so the
// next header stands that many blocks further on.
//
// A message whose byte 122 is 0xE1 is counted in the row of its conference
// (the 16-bit number of bytes 123-124, or in network mode the id of bytes
// 1-3 when byte 8 is a digit; a message of a conference that no used row
// stands for is unlisted, also where the table's search would take it into
// the end row of a table without rows), and the mark recognition and the census run on
// its text alone: from the first byte of its first text block to the end of
// its last block, zero before and after it. A message flagged 0xE2 is
// inactive and skipped. A damaged place is a block where a header is due but
// none stands (its count is no number, is 0 or runs past the end of the file,
// or its byte 122 is neither 0xE1 nor 0xE2; a last block shorter than 128
// bytes too): it is not counted, and the walk looks on from the next block for
// one whose byte 122 is 0xE1 or 0xE2 and whose count is a number.
//
// A file can be walked in stretches: the walk of a stretch starts where the
// last one said the next header is due, gathers its counts, texts and census
// in a tally of its own, and says where the next stretch must start. Tallies
// are merged in file order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marks/program_marks.h"
#include "marks/program_tally.h"
#include "model/conference_table.h"
#include "model/counts.h"
#include "scan/conference_lookup.h"
#include "scan/message_view.h"
#include "scan/row_tallies.h"
#include "store/quiplet_store.h"

/// The unit of a QWK message file.
constexpr std::size_t kBlockSize = 128;

/// The block count of a header (bytes 116-121): digits with spaces on either
/// side, left- or right-aligned; nothing when the six bytes are no number.
std::optional<std::uint32_t> blockCountOf(const unsigned char* header);

/// True for a block that can stand where a header is due: 0xE1 or 0xE2 in
/// byte 122 and a block count that is a number (what a resync looks for).
bool looksLikeHeader(const unsigned char* block);

/// What the walk met, for its closing line. Every header block the walk met
/// and every damaged place is one of the four.
struct WalkFigures {
  std::int64_t counted = 0;   // messages counted in a row of the table
  std::int64_t inactive = 0;  // messages flagged 0xE2, skipped
  std::int64_t unlisted = 0;  // active messages of a conference no used row stands for
  std::int64_t damaged = 0;   // damaged places passed

  std::int64_t met() const { return counted + inactive + unlisted + damaged; }
  WalkFigures& operator+=(const WalkFigures& other);
};

/// The closing line of a walk, in the words of the program's reports:
/// "1,234 Messages Counted, 5 Inactive, 2 in Unlisted Conferences, 0 Damaged Places".
std::string walkClosingLine(const WalkFigures& figures);

/// The quiplet texts a stretch took, in the order met (copies: the window
/// they were read through moves on).
class TakenTexts {
 public:
  void add(std::string_view text);
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const;
  void clear();

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
};

/// What the walk of a stretch gathers.
struct WalkTally {
  WalkFigures figures;
  RowTallies rows;  // by the rows' places during the scan
  TakenTexts texts;
  ProgramTally programs{ProgramTally::kEveryName};  // when the census runs
};

/// Where a walk stands between stretches.
struct WalkPosition {
  std::uint64_t offset = kBlockSize;  // where the next header is due (block 1 of the file)
  bool resyncing = false;             // after a damaged place: looking for a header from `offset`
  std::size_t row = 0;                // the conference search's cursor
};

/// The rules of a walk, fixed before the first file.
struct WalkRules {
  bool networkMode = false;                // qNetPacket: the conference is the id of header bytes 1-3
  bool takeTexts = true;                   // off with usageOnly, barChartOnly or tableOnly
  const MarkLineReader* census = nullptr;  // the program census, when it runs
};

/// The walk of the messages of one table's conferences.
class BlockWalk {
 public:
  /// The table's rows must not change while the walk is used (their counters
  /// are not touched: the tallies hold the counts).
  BlockWalk(const ConferenceTable& table, WalkRules rules)
      : lookup_(table), usedRows_(table.usedCount()), rules_(rules) {}

  /// Walks the file through `window` from `from` while the next header is
  /// due before `end` (a message that starts before `end` is walked whole),
  /// adding what it finds to `tally`; returns where the next stretch starts
  /// (at or after `end`, or at the end of the file). A message whose blocks
  /// run past `limit` is left to a walk without one: the walk stops at its
  /// header and returns that (before `end`).
  WalkPosition walkStretch(MessageWindow& window, WalkPosition from, std::uint64_t end, WalkTally& tally,
                           std::uint64_t limit = UINT64_MAX);

 private:
  // The row of the header's conference, or false.
  bool findConference(const unsigned char* header, std::size_t& row);
  void walkMessage(MessageWindow& window, std::uint64_t text, std::size_t length, std::size_t row, WalkTally& tally);

  ConferenceLookup lookup_;
  std::size_t usedRows_;
  WalkRules rules_;
  MarkLineMemo memo_;         // the census's mark lines met lately
  MessagePrograms programs_;  // the census of the message walked
};

/// Adds a stretch's counts to the table's rows and its texts to the store,
/// and empties the tally's texts. Throws std::bad_alloc when the store cannot
/// get memory or its memory guard says there is no room.
void mergeWalkTally(WalkTally& tally, ConferenceTable& table, QuipletStore& store);
