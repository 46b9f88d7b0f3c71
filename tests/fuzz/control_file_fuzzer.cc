// The control file reader over any bytes: the BBS name within its 50
// characters, the rows within the table and their fields, and a number on
// every used row made of digits only.
#include <cstddef>
#include <cstdint>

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
  return 0;
}
