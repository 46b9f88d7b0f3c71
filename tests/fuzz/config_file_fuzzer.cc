// The configuration file over any bytes: every setting within its field, the
// flag pairs that exclude each other never both on, and the table within its
// rows (an InputFile line may name a list file, which is read too).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "setup/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  static Options settings;
  static Input input;
  settings = Options{};
  input = Input{};
  settings.configPath = fuzz::writeInput("quiplets.cfg", data, size);

  fuzz::runPhase([&] { readConfigurationFile(settings, input); });

  fuzz::checkSettings(settings, input);
  fuzz::checkTable(input.conferences);
  return 0;
}
