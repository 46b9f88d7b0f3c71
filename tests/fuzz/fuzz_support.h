#pragma once
// What every harness shares: a silent console, a private scratch directory
// for the files it feeds the readers, the run's normal way out (a RunEnd)
// taken as an ordinary outcome, and the invariant checks, which abort so that
// libFuzzer records the input.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "console/console.h"
#include "model/conference_table.h"
#include "model/input.h"
#include "model/options.h"
#include "platform/run_end.h"

namespace fuzz {

/// Stops the harness with a message; libFuzzer keeps the input as a crash.
[[noreturn]] inline void violated(const char* what) {
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) violated(what);
}

/// A directory of this process alone, removed when the harness exits.
class ScratchArea {
 public:
  ScratchArea() {
    const char* base = std::getenv("TMPDIR");
    std::string root = std::filesystem::exists("/dev/shm") ? "/dev/shm" : (base ? base : "/tmp");
    std::string pattern = root + "/quiplets-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) violated("no scratch directory");
    path_ = pattern;
  }
  ~ScratchArea() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The scratch area of this process, made on first use.
inline const ScratchArea& scratch() {
  static ScratchArea area;
  return area;
}

/// Writes the bytes as a file in the scratch area and returns its path.
inline std::string writeInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  std::string path = scratch().file(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) violated("cannot write the input file");
  return path;
}

/// Installs a console that draws nothing and has no keys (a question is no).
inline void silenceConsole() {
  static bool installed = false;
  if (installed) return;
  installConsole(makeTestConsole());
  installed = true;
}

/// Runs a phase; a run ended by its error path is a normal outcome. Returns
/// the exit status (0, 1, or 2 for a wrong long option), or -1 when the phase
/// returned.
template <typename Phase>
int runPhase(Phase&& phase) {
  try {
    phase();
  } catch (const RunEnd& end) {
    if (end.status < 0 || end.status > 2) violated("an exit status other than 0, 1 or 2");
    return end.status;
  }
  return -1;
}

/// The table's invariants: every text within its field (a DOS table's 4
/// digits and 19 bytes in its 256 rows, a whole table's 5 digits and 64
/// bytes, its end row last).
inline void checkTable(const ConferenceTable& table) {
  const bool dos = table.form() == TableForm::Dos;
  for (std::size_t i = 0; i < table.rowCount(); ++i) {
    const ConferenceRecord& row = table.row(i);
    require(row.number.size() <= (dos ? 4u : 5u), "number past its field");
    require(row.mappedNumber.size() <= 4, "mapped number past its field");
    require(row.name.size() <= (dos ? kDosNameLength : kWholeNameLength), "name past its field");
    require(std::string_view(row.number.c_str()).size() == row.number.size(), "number terminator lost");
    require(std::string_view(row.name.c_str()).size() == row.name.size(), "name terminator lost");
  }
  if (dos) {
    require(table.rowCount() == kConferenceRows, "a DOS table of other than 256 rows");
  } else {
    require(table.usedCount() + 1 == table.rowCount(), "a whole table whose end row is not its last");
  }
}

/// A text whose terminator stands where its length says, within capacity.
template <std::size_t Capacity>
void checkText(const FixedText<Capacity>& text, const char* what) {
  require(text.size() <= Capacity - 1, what);
  require(std::string_view(text.c_str()).size() == text.size(), what);
}

/// The invariants of the options and the input after any reader: the flag
/// pairs that exclude each other, every text within its field, the list
/// within its 256 entries.
inline void checkSettings(const Options& s, const Input& input) {
  require(!(s.ansiOutput && s.asciiAndAnsi), "ansiOutput and asciiAndAnsi both on");
  require(!(s.totalBarOnly && s.confOnly), "totalBarOnly on with confOnly");
  checkText(s.bbsName, "bbsName past its field");
  for (const PathText* text : {&s.qwkCfgPath, &s.archiverName, &s.outputFileName, &input.name, &input.controlPath,
                               &input.qwikmailCfgPath, &input.listFilePath}) {
    checkText(*text, "a path past its field");
  }
  checkText(s.saveFileName, "the history path past its field");
  checkText(s.programDirectory, "the program directory past its field");
  checkText(s.configPath, "the configuration path past its field");
  checkText(input.extension, "the input's extension past its field");
  for (const PathText& entry : input.messageFiles) checkText(entry, "a message file entry past its field");
  require(input.messageFileCount() <= kMessageFileEntries, "more than 256 message files");
  require(input.listCount >= 0 && static_cast<std::size_t>(input.listCount) <= kMessageFileEntries,
          "listCount outside 0..256");
  if (!s.qwkCfgPath.empty())
    require(s.qwkCfgPath.back() == '\\' || s.qwkCfgPath.back() == '/', "qwkCfgPath without its separator");
}

/// The bytes of the input as a view.
inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
