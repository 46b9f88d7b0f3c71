#pragma once
// The settings of one run: built from the defaults, the configuration file
// and the command line, read by every later phase.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

/// The title line of the program: name, version and the maker's notice.
extern const char* const titleBanner;

using PathText = FixedText<80>;  // a path of at most 79 characters
/// A path formed from the program's own directory, which an installed program
/// may have deeper than 79 characters; room for any path the system takes.
using ProgramPathText = FixedText<4097>;

constexpr std::size_t kMessageFileEntries = 256;

/// All option flags, names and counts of the run.
struct RunSettings {
  bool quipletsOnly = false;
  bool usageOnly = false;
  bool barChartOnly = false;
  bool tableOnly = false;
  bool totalBarOnly = false;
  bool confOnly = false;
  bool ansiOutput = false;
  bool asciiAndAnsi = false;
  bool cumulativeData = false;
  bool readQwikmailCfg = false;
  bool qNetPacket = false;
  bool extractControlDat = true;
  bool screenColor = true;
  bool autoDeleteOutput = false;
  bool directScreenWrite = true;
  std::int32_t scale = 1;
  bool autoScale = true;
  FixedText<51> bbsName;
  bool bbsNameSet = false;
  PathText qwkCfgPath;
  PathText archiverName;
  ProgramPathText saveFileName;  // the default lies in programDirectory
  bool saveFileSet = false;
  PathText outputFileName;
  bool listMode = false;
  PathText inputName;
  FixedText<5> inputExt;
  std::array<PathText, kMessageFileEntries> messageFiles{};
  PathText controlPath;
  PathText qwikmailCfgPath;
  PathText listFilePath;
  std::int16_t listCount = 0;
  std::int16_t inputArgCount = 0;
  std::int16_t fileArgCount = 0;
  ProgramPathText programDirectory;
  ProgramPathText configPath;

  /// Reports go to the output file (an input and an output were named).
  bool toFile() const { return fileArgCount == 2; }
  /// The number of entries of messageFiles in use (up to the first empty one).
  std::size_t messageFileCount() const;
  /// inputExt compared without regard to case, e.g. isInputExt(".qwk").
  bool isInputExt(std::string_view ext) const;
  /// A .qwk or .rep packet.
  bool isPacketInput() const { return isInputExt(".qwk") || isInputExt(".rep"); }
};
