#include "packet/control_file.h"

#include <cerrno>

#include "platform/ascii.h"
#include "platform/run_end.h"

namespace {

constexpr std::size_t kHeaderLinesIgnored = 10;
constexpr std::size_t kNumberPositions = 5;
constexpr std::size_t kNamePositions = 20;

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

}  // namespace

FixedText<5> numberOfLine(std::string_view line) {
  std::size_t position = 0;
  while (position < kNumberPositions && !isAsciiDigit(at(line, position))) ++position;
  FixedText<5> number;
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
  while (position < kNamePositions &&
         (isAsciiLetterOrDigit(at(line, position)) || isAsciiLetterOrDigit(at(line, position + 1)))) {
    name.push_back(static_cast<char>(at(line, position)));
    ++position;
  }
  return name;
}

void openControlFile(const Input& input, DosTextReader& file) {
  if (input.listMode) return;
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
  for (std::size_t i = 0; i < kHeaderLinesIgnored; ++i) readLine(file);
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
