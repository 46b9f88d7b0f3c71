#include "packet/control_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/run_end.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t kHeaderLinesIgnored = 10;
constexpr std::size_t kNumberPositions = 5;
constexpr std::size_t kNamePositions = 20;
// A line read whole keeps this much: a number and a name need far less.
constexpr std::size_t kWholeLineKept = 4096;

// One piece of a line as read from the file (empty at the end of the file).
LinePiece readLine(DosTextReader& file) {
  LinePiece line;
  file.readPiece(line);
  return line;
}

// The byte at a position; past the end of the line it is a zero, neither digit nor letter.
unsigned char at(std::string_view line, std::size_t position) {
  return position < line.size() ? static_cast<unsigned char>(line[position]) : 0;
}

// The next line read whole into `line` (empty at the end of the file).
const std::string& readWholeLine(DosTextReader& file, std::string& line) {
  file.readLine(line, kWholeLineKept);
  return line;
}

std::string_view withoutSpacesAtEnds(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lines 5 and 6 of the header: the BBS id and the packet's date.
void noteHeaderLine(std::size_t number, std::string_view line, Input& input) {
  if (number == 5) input.bbsId = bbsIdOfLine(line);
  if (number == 6) input.packetDate = packetDateOfLine(line);
}

}  // namespace

std::string bbsIdOfLine(std::string_view line) {
  std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return {};
  std::string_view id = withoutSpacesAtEnds(line.substr(comma + 1));
  std::string kept;
  for (char c : id.substr(0, 8)) kept.push_back(isAsciiLetterOrDigit(static_cast<unsigned char>(c)) ? c : '?');
  return kept;
}

std::optional<CalendarDate> packetDateOfLine(std::string_view line) {
  // MM-DD-YYYY (or MM-DD-YY), the time after a comma.
  auto number = [&](std::size_t from, std::size_t digits) -> int {
    int value = 0;
    for (std::size_t i = from; i < from + digits; ++i) {
      if (i >= line.size() || !isAsciiDigit(static_cast<unsigned char>(line[i]))) return -1;
      value = value * 10 + (line[i] - '0');
    }
    return value;
  };
  if (line.size() < 8 || line[2] != '-' || line[5] != '-') return std::nullopt;
  int month = number(0, 2);
  int day = number(3, 2);
  int year = number(6, 4);
  if (year < 0) {
    // Two digits: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
    year = number(6, 2);
    if (year < 0 || (line.size() > 8 && isAsciiDigit(static_cast<unsigned char>(line[8])))) return std::nullopt;
    year += year >= 80 ? 1900 : 2000;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return CalendarDate{month, day, year};
}

FixedText<5> numberOfLine(std::string_view line) {
  std::size_t position = 0;
  while (position < kNumberPositions && !isAsciiDigit(at(line, position))) ++position;
  FixedText<5> number;
  // The limit counts positions, not digits: with two leading spaces, "  1234" gives "123", since
  // position 5 is not looked at.
  while (position < kNumberPositions && isAsciiDigit(at(line, position))) {
    number.push_back(static_cast<char>(at(line, position)));
    ++position;
  }
  return number;
}

FixedText<20> nameOfLine(std::string_view line) {
  std::size_t position = 0;
  while (position < kNamePositions && !isAsciiLetterOrDigit(at(line, position))) ++position;
  FixedText<20> name;
  // Looking one character ahead keeps single separators inside a name: "Q&A - Misc" gives "Q&A",
  // because the space after it is followed by a dash.
  while (position < kNamePositions &&
         (isAsciiLetterOrDigit(at(line, position)) || isAsciiLetterOrDigit(at(line, position + 1)))) {
    name.push_back(static_cast<char>(at(line, position)));
    ++position;
  }
  return name;
}

void openControlFile(const Input& input, DosTextReader& file) {
  if (input.listMode) return;
  if (input.controlInMemory) {
    file.openBytes(input.controlBytes);
    return;
  }
  if (!file.open(input.controlPath.view())) {
    int error = errno;
    failRunWithSystemError(formatText("Could not find \"%s\"", input.controlPath.c_str()), error);
  }
}

void readControlHeader(DosTextReader& file, const Options& options, Input& input) {
  LinePiece first = readLine(file);
  if (options.bbsNameSet) {
    input.bbsName = options.bbsName.view();
  } else {
    std::string_view text = first.text();
    input.bbsName = text.substr(0, text.find('\n'));
  }
  for (std::size_t i = 0; i < kHeaderLinesIgnored; ++i) noteHeaderLine(i + 2, readLine(file).withoutLineFeed(), input);
}

void readControlFile(DosTextReader& file, ConferenceTable& table) {
  std::size_t filled = 0;
  while (filled < kConferenceRows && !file.atEnd()) {
    ConferenceRecord& row = table.row(filled);
    row.number = numberOfLine(readLine(file).text()).view();
    if (row.number.empty()) break;  // this row ends the table
    row.name = nameOfLine(readLine(file).text()).view();
    ++filled;
  }
  table.endAfter(filled);
  file.close();
}

std::optional<std::uint32_t> wholeNumberOfLine(std::string_view line) {
  std::size_t position = 0;
  while (position < kNumberPositions && !isAsciiDigit(at(line, position))) ++position;
  if (position == kNumberPositions) return std::nullopt;
  std::uint32_t value = 0;
  for (; isAsciiDigit(at(line, position)); ++position) {
    value = value * 10 + static_cast<std::uint32_t>(at(line, position) - '0');
    if (value > kHighestConferenceNumber) value = kHighestConferenceNumber + 1;
  }
  return value;
}

bool endsWholeList(std::string_view line) {
  for (char c : line) {
    auto byte = static_cast<unsigned char>(c);
    if (isAsciiLetterOrDigit(byte) || byte >= 0x80) return false;
  }
  return true;
}

ConferenceNameText wholeNameOfLine(std::string_view line) {
  std::string_view name = withoutSpacesAtEnds(line);
  // A name cut inside ends with what stood before the cut.
  if (name.size() > kWholeNameLength) name = withoutSpacesAtEnds(cutAtCharacter(name, kWholeNameLength));
  return ConferenceNameText(name);
}

void readWholeControlFile(DosTextReader& file, const Options& options, Input& input) {
  std::string line;
  readWholeLine(file, line);
  input.bbsName = options.bbsNameSet ? options.bbsName.view() : std::string_view(line);
  for (std::size_t i = 0; i < kHeaderLinesIgnored; ++i) noteHeaderLine(i + 2, readWholeLine(file, line), input);

  // The last header line gives the number of conferences less one: room
  // for them (and the end row) is made at once, a hub's 65,536 rows copied
  // no more than once.
  std::vector<ConferenceRecord> rows;
  std::optional<std::uint32_t> highest = wholeNumberOfLine(line);
  rows.reserve(highest ? std::min<std::size_t>(*highest, kHighestConferenceNumber) + 2 : 0);
  input.conferencesSkipped = 0;
  std::string nameLine;
  while (!file.atEnd()) {
    std::optional<std::uint32_t> number = wholeNumberOfLine(readWholeLine(file, line));
    if (!number) break;  // the end of the list
    readWholeLine(file, nameLine);
    if (*number > kHighestConferenceNumber) {
      ++input.conferencesSkipped;
      continue;
    }
    if (endsWholeList(nameLine)) break;
    ConferenceRecord& row = rows.emplace_back();
    row.number = std::to_string(*number);
    row.name = wholeNameOfLine(nameLine);
  }
  input.conferences = ConferenceTable::whole(std::move(rows));
  file.close();
}

std::string skippedConferencesLine(const Input& input) {
  if (input.conferencesSkipped == 0) return {};
  // A packet's control file by its name in the packet, wherever it was unpacked.
  std::string name(input.isPacket() ? fileNamePart(input.controlPath.view()) : input.controlPath.view());
  return formatText("%zu conferences of \"%s\" skipped: numbers over 65535", input.conferencesSkipped, name.c_str());
}
