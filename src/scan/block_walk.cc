/*
 * Steps from header to header, puts each due header or damaged place into one of four figures, and
 * passes counted messages to the mark recognition and, when set, the census. walkStretch leads:
 * blockCountOf gives the distance to the next header, findConference the row, and walkMessage
 * fills the caller's tally. The table and the store change only in mergeWalkTally. The lookup's
 * cursor is state that lasts between calls, so it travels in WalkPosition::row.
 */
#include "scan/block_walk.h"

#include <new>

#include "marks/mark_recognition.h"
#include "platform/ascii.h"
#include "platform/text_format.h"

namespace {
constexpr unsigned char kActive = 0xE1;
constexpr unsigned char kInactive = 0xE2;
constexpr std::size_t kCountAt = 116;
constexpr std::size_t kCountWidth = 6;
constexpr std::size_t kFlagAt = 122;
}  // namespace

bool looksLikeHeader(const unsigned char* block) {
  return (block[kFlagAt] == kActive || block[kFlagAt] == kInactive) && blockCountOf(block).has_value();
}

std::optional<std::uint32_t> blockCountOf(const unsigned char* header) {
  const unsigned char* field = header + kCountAt;
  std::size_t i = 0;
  while (i < kCountWidth && field[i] == ' ') ++i;
  if (i == kCountWidth || !isAsciiDigit(field[i])) return std::nullopt;
  // Six digits give at most 999,999, so the 32-bit sum cannot overflow.
  std::uint32_t count = 0;
  while (i < kCountWidth && isAsciiDigit(field[i])) count = count * 10 + static_cast<std::uint32_t>(field[i++] - '0');
  while (i < kCountWidth && field[i] == ' ') ++i;
  // Refuses anything but spaces behind the digits: "12 3  " stops at the 3 with i at 3.
  if (i != kCountWidth) return std::nullopt;
  return count;
}

WalkFigures& WalkFigures::operator+=(const WalkFigures& other) {
  counted += other.counted;
  inactive += other.inactive;
  unlisted += other.unlisted;
  damaged += other.damaged;
  return *this;
}

std::string walkClosingLine(const WalkFigures& figures) {
  return groupedDecimal(figures.counted) + " Messages Counted, " + groupedDecimal(figures.inactive) + " Inactive, " +
         groupedDecimal(figures.unlisted) + " in Unlisted Conferences, " + groupedDecimal(figures.damaged) +
         " Damaged Places";
}

void TakenTexts::add(std::string_view text) {
  bytes_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

// Text i runs from the end of the one before it: after adding "ab" and "cde", ends_ is {2, 5} and
// text 1 is 3 bytes from 2. The view holds only until the next add or clear.
std::string_view TakenTexts::operator[](std::size_t i) const {
  std::size_t start = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(bytes_).substr(start, ends_[i] - start);
}

void TakenTexts::clear() {
  bytes_.clear();
  ends_.clear();
}

bool BlockWalk::findConference(const unsigned char* header, std::size_t& row) {
  bool found = false;
  if (rules_.networkMode) {
    // The id of bytes 1 to 3; a header whose byte 8 is no digit holds no message.
    if (!isAsciiDigit(header[8])) return false;
    char id[3] = {static_cast<char>(header[1]), static_cast<char>(header[2]), static_cast<char>(header[3])};
    found = lookup_.findByValue(numberValue(FixedText<4>(std::string_view(id, 3)).view()));
  } else {
    found = lookup_.findByValue(conferenceNumber(header[123], header[124]));
  }
  row = lookup_.currentRow();
  // The search compares the first row of a table without rows: that end row
  // stands for no conference.
  return found && row < usedRows_;
}

void BlockWalk::walkMessage(MessageWindow& window, std::uint64_t text, std::size_t length, std::size_t row,
                            WalkTally& tally) {
  Counts& counts = tally.rows.of(row);
  counts.raise(Counter::Messages);
  ++tally.figures.counted;
  MessageView view(window, text, length);
  MarkFinding finding = findMark(view, 0, counts);
  // The text is a view of the window: copied before anything reads again.
  if (finding.taken && rules_.takeTexts) tally.texts.add(finding.text);
  if (rules_.census) {
    readMessagePrograms(view, *rules_.census, memo_, programs_);
    tally.programs.countMessage(row, programs_);
  }
}

WalkPosition BlockWalk::walkStretch(MessageWindow& window, WalkPosition from, std::uint64_t end, WalkTally& tally,
                                    std::uint64_t limit) {
  const std::uint64_t size = window.fileSize();
  WalkPosition at = from;
  lookup_.moveTo(at.row);
  while (at.offset < end && at.offset < size) {
    // A last block shorter than a block holds no header.
    if (size - at.offset < kBlockSize) {
      // A short tail met while resyncing belongs to a damaged place already counted.
      if (!at.resyncing) ++tally.figures.damaged;
      at.offset = size;
      break;
    }
    const unsigned char* header = window.bytes(at.offset, kBlockSize);
    if (at.resyncing) {
      if (!looksLikeHeader(header)) {
        at.offset += kBlockSize;
        continue;
      }
      // looksLikeHeader lets a count of 0 or one past the end of the file through, so the block
      // still faces the full test below and may count as a new damaged place.
      at.resyncing = false;
    }
    std::optional<std::uint32_t> count = blockCountOf(header);
    unsigned char flag = header[kFlagAt];
    bool flagged = flag == kActive || flag == kInactive;
    // The division keeps a short last block out: with 1,300 bytes left, 10 blocks fit and a count
    // of 11 is damaged.
    if (!count || *count == 0 || !flagged || *count > (size - at.offset) / kBlockSize) {
      ++tally.figures.damaged;
      at.resyncing = true;
      at.offset += kBlockSize;
      continue;
    }
    std::uint64_t next = at.offset + std::uint64_t{*count} * kBlockSize;
    std::size_t row = 0;
    // Saved before findConference can move it, so that a stop at the limit returns the cursor as
    // it was when this header was met.
    std::size_t cursor = lookup_.currentRow();
    // Inactive and unlisted messages are passed even beyond the limit, since their text is never
    // read.
    if (flag == kInactive) {
      ++tally.figures.inactive;
    } else if (!findConference(header, row)) {
      ++tally.figures.unlisted;
    } else if (next > limit) {
      // Its text is read by the walk that takes it whole.
      lookup_.moveTo(cursor);
      break;
    } else {
      // The count includes the header: 3 blocks leave 256 bytes of text, and 1 block leaves an
      // empty text that is still counted.
      walkMessage(window, at.offset + kBlockSize, static_cast<std::size_t>(next - at.offset - kBlockSize), row, tally);
    }
    at.offset = next;
  }
  at.row = lookup_.currentRow();
  return at;
}

// The rows go in first, so a throw for lack of room leaves them added and the texts still in the
// tally. The figures and the census stay for the caller.
void mergeWalkTally(WalkTally& tally, ConferenceTable& table, QuipletStore& store) {
  addRowTallies(tally.rows, table);
  tally.rows.clear();
  constexpr std::size_t kBatch = 64;
  std::string_view batch[kBatch];
  std::size_t held = 0;
  for (std::size_t i = 0; i < tally.texts.size(); ++i) {
    // Short of memory the run ends as when an allocation fails (the chunk
    // scan's rule), with its own message.
    if (!store.hasRoom()) throw std::bad_alloc();
    batch[held++] = tally.texts[i];
    if (held == kBatch) {
      store.insertQuiplets(batch, held);
      held = 0;
    }
  }
  // Hands over the remainder, which may be none: 130 texts go as 64, 64 and 2. The batch holds
  // views into the tally, so the texts are cleared only afterwards.
  store.insertQuiplets(batch, held);
  tally.texts.clear();
}
