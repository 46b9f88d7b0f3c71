// A list file over any bytes: at most 256 lines taken, one entry and one row
// each, every entry and row text within its field, each taken number a value
// of 0 to 255, and the entry after the last taken one empty.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "setup/input_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  static Options settings;
  static Input read;
  settings = Options{};
  read = Input{};
  fuzz::writeInput("confs.lst", data, size);
  std::string input = fuzz::scratch().file("@confs.lst");

  int status = fuzz::runPhase([&] { readListFile(input, settings, read); });

  fuzz::checkSettings(settings, read);
  fuzz::checkTable(read.conferences);
  if (status == 1) return 0;  // an invalid number ends the run
  fuzz::require(read.listMode, "a list read without list mode");
  std::size_t taken = static_cast<std::size_t>(read.listCount);
  fuzz::require(taken <= kMaxListLines, "more than 256 list lines taken");
  fuzz::require(read.messageFileCount() == taken, "entries and taken lines differ");
  for (std::size_t i = 0; i < taken; ++i) {
    const ConferenceRecord& row = read.conferences.row(i);
    fuzz::require(!row.number.empty(), "a taken line without a number");
    std::int16_t value = numberValue(row.number.view());
    fuzz::require(value >= 0 && value <= 255, "a conference number outside 0 to 255");
  }
  return 0;
}
