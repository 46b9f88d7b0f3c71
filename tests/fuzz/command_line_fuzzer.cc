// The command line over any bytes: the input split at NULs into arguments.
// Every setting stays within its field and the flag pairs that exclude each
// other are never both on, whatever the switches and names; the help screen
// and the errors end the run with status 1, a wrong long option with 2, and
// only --help or --version with 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "setup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  std::vector<std::string> arguments = {"quiplets"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) arguments.push_back(current);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  static Options settings;
  static Input input;
  settings = Options{};
  input = Input{};
  int status =
      fuzz::runPhase([&] { walkCommandLine(static_cast<int>(arguments.size()), argv.data(), settings, input); });

  bool longOption = false;
  bool information = false;
  for (const std::string& argument : arguments) {
    longOption = longOption || argument.rfind("--", 0) == 0;
    information = information || argument == "--help" || argument == "--version";
  }
  fuzz::require(status == -1 || status == 1 || (status == 2 && longOption) || (status == 0 && information),
                "the command line ended the run with a status its arguments do not explain");
  fuzz::checkSettings(settings, input);
  fuzz::checkTable(input.conferences);
  return 0;
}
