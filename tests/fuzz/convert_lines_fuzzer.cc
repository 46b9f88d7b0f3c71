// qwikmail.cfg's CONVERT lines over any bytes, against rows read from a
// control file: the input is split at its first NUL into control.dat and
// qwikmail.cfg. The mapping keeps every row (only numbers change), leaves the
// rows in number order, and keeps each field within 3 characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "packet/control_file.h"
#include "packet/network_mapping.h"

namespace {

void checkParsedLine(std::string_view line) {
  std::optional<ConvertLine> convert = parseConvertLine(line);
  if (!convert) return;
  fuzz::require(line.substr(0, 7) == "CONVERT", "a CONVERT line without the word");
  fuzz::require(convert->localNumber.size() <= 3 && convert->packetNumber.size() <= 3, "a field past 3 characters");
}

std::vector<std::string> usedNames(const ConferenceTable& table) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < table.usedCount(); ++i) names.push_back(table.row(i).name.str());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  std::string_view input = fuzz::bytes(data, size);
  std::size_t split = std::min(input.find('\0'), input.size());
  std::string_view control = input.substr(0, split);
  std::string_view config = input.substr(std::min(split + 1, input.size()));
  checkParsedLine(config);

  static Options settings;
  static Input named;
  static ConferenceTable table;
  settings = Options{};
  named = Input{};
  table.clear();
  settings.readQwikmailCfg = true;
  named.controlPath = fuzz::writeInput("control.dat", data, control.size());
  named.qwikmailCfgPath = fuzz::writeInput("qwikmail.cfg", data + input.size() - config.size(), config.size());

  DosTextReader file;
  fuzz::runPhase([&] {
    openControlFile(named, file);
    readControlHeader(file, settings, named);
    readControlFile(file, table);
  });
  // Every other row has messages, so both kinds of unmapped row occur.
  for (std::size_t i = 0; i < table.usedCount(); i += 2) table.row(i).counts[Counter::Messages] = 1;
  std::size_t usedBefore = table.usedCount();
  std::vector<std::string> namesBefore = usedNames(table);

  fuzz::runPhase([&] { applyNetworkMapping(settings, named, table); });

  fuzz::checkTable(table);
  fuzz::require(table.usedCount() == usedBefore, "the mapping changed the number of rows");
  fuzz::require(usedNames(table) == namesBefore, "the mapping lost or doubled a row");
  for (std::size_t i = 1; i < usedBefore; ++i) {
    fuzz::require(compareConferenceNumbers(table.form(), table.row(i - 1), table.row(i)) <= 0,
                  "rows out of number order");
  }
  return 0;
}
