// The control file reader over any bytes, read as by default and as the
// walk modes read it: the BBS name within its 50 characters, the rows within
// the table and their fields, a number on every used row made of digits only
// (in the walk modes' reading at most 65535, written as the reports show it),
// and a name that starts with what a name holds (in the walk modes' reading:
// a name, without spaces at its ends).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "packet/control_file.h"
#include "platform/ascii.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  static Options settings;
  static Input named;
  static ConferenceTable table;
  settings = Options{};
  named = Input{};
  table.clear();
  named.controlPath = fuzz::writeInput("control.dat", data, size);

  DosTextReader file;
  fuzz::runPhase([&] {
    openControlFile(named, file);
    readControlHeader(file, settings, named);
    readControlFile(file, table);
  });

  fuzz::require(named.bbsName.size() <= 50, "BBS name past 50 characters");
  fuzz::require(named.bbsName.view().find('\n') == std::string_view::npos, "line feed in the BBS name");
  fuzz::require(!file.isOpen(), "control file left open");
  fuzz::checkTable(table);
  for (std::size_t i = 0; i < table.usedCount(); ++i) {
    const ConferenceRecord& row = table.row(i);
    fuzz::require(!row.number.empty(), "a used row without a number");
    for (char c : row.number.view())
      fuzz::require(isAsciiDigit(static_cast<unsigned char>(c)), "a number byte that is no digit");
    fuzz::require(isAsciiLetterOrDigit(static_cast<unsigned char>(row.name[0])),
                  "a name that starts with no letter or digit");
  }

  static Input whole;
  whole = Input{};
  whole.controlPath = named.controlPath;
  fuzz::runPhase([&] {
    openControlFile(whole, file);
    readWholeControlFile(file, settings, whole);
  });
  fuzz::require(!file.isOpen(), "control file left open");
  const ConferenceTable& rows = whole.conferences;
  fuzz::require(rows.form() == TableForm::Whole, "the walk modes' reading gave a DOS table");
  fuzz::checkTable(rows);
  for (std::size_t i = 0; i < rows.usedCount(); ++i) {
    const ConferenceRecord& row = rows.row(i);
    fuzz::require(!row.number.empty() && (row.number.size() == 1 || row.number[0] != '0'), "a number not as shown");
    for (char c : row.number.view())
      fuzz::require(isAsciiDigit(static_cast<unsigned char>(c)), "a number byte that is no digit");
    fuzz::require(std::stoul(row.number.str()) <= kHighestConferenceNumber, "a number over 65535");
    fuzz::require(std::to_string(shownNumber(rows, row)) == row.number.str(), "a number shown otherwise");
    fuzz::require(row.name.view().front() != ' ' && row.name.view().back() != ' ', "spaces at a name's end");
    fuzz::require(!row.name.empty(), "an empty name before the end row");
  }
  return 0;
}
