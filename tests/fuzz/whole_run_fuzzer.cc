// A whole run of the program over a board's files made of any bytes: the
// input holds the switch letters, control.dat, qwikmail.cfg and an old
// quiplets.sav, each after its length (one byte, or two for control.dat and
// the history, low byte first), and the rest is messages.dat. The run takes the
// message file, a report file and the switches (from a fixed alphabet, so no
// name reaches outside the scratch directory) and goes through every phase.
// Afterwards: a status of 0 or 1, the settings and the table within their
// fields, and the history never left half written.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kSwitchLetters = "tubnwxaghiqocds123456789";

// The next part of the input after its length of `lengthBytes` bytes; cut
// short at the end of the input.
std::string_view nextPart(std::string_view& rest, std::size_t lengthBytes) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < lengthBytes && !rest.empty(); ++i) {
    length |= static_cast<std::size_t>(static_cast<unsigned char>(rest[0])) << (8 * i);
    rest.remove_prefix(1);
  }
  std::string_view part = rest.substr(0, std::min(length, rest.size()));
  rest.remove_prefix(part.size());
  return part;
}

std::string switchGroup(std::string_view bytes) {
  std::string group = "/";
  for (char c : bytes.substr(0, 12))
    group.push_back(kSwitchLetters[static_cast<unsigned char>(c) % kSwitchLetters.size()]);
  return group;
}

void writePart(const char* name, std::string_view bytes) {
  fuzz::writeInput(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  // Every name the run forms itself lands in the scratch directory.
  static bool moved = [] { return ::chdir(fuzz::scratch().path().c_str()) == 0; }();
  fuzz::require(moved, "cannot work in the scratch directory");

  std::string_view rest = fuzz::bytes(data, size);
  std::string group = switchGroup(nextPart(rest, 1));
  writePart("control.dat", nextPart(rest, 2));
  writePart("qwikmail.cfg", nextPart(rest, 1));
  std::string_view history = nextPart(rest, 2);
  writePart("messages.dat", rest);
  std::filesystem::remove("quiplets.sav");
  if (!history.empty()) {
    // Older than the messages, so its counts are added and it is written anew.
    writePart("quiplets.sav", history);
    std::filesystem::last_write_time("quiplets.sav",
                                     std::filesystem::last_write_time("messages.dat") - std::chrono::hours(24));
  }

  std::vector<std::string> arguments = {"quiplets", "messages.dat", "REPORT.TXT", "/o", group, "/fquiplets.sav"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  auto state = std::make_unique<RunState>();
  int status = -1;
  try {
    status = runQuiplets(static_cast<int>(arguments.size()), argv.data(), *state);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  closeAllOpenFiles();
  fuzz::require(status == 0 || status == 1, "an exit status other than 0 or 1");
  fuzz::checkSettings(state->options, state->inputs.front());
  fuzz::checkTable(state->scanned.table);
  // The atomic replacement leaves no temporary file behind.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    fuzz::require(entry.path().filename().string().rfind(".quiplets.sav.", 0) != 0,
                  "a temporary history file left behind");
  }
  return 0;
}
