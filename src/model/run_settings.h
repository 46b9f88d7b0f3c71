#pragma once
// The settings of one run: built from the defaults, the configuration file
// and the command line, read by every later phase.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

/// The title line of the program: name, version and the maker's notice,
/// short enough that the break line "\tUser Break in " and it fit 80 columns.
extern const char* const titleBanner;
/// The program's version, as the banner shows it: the one the build names.
extern const char* const programVersion;

using PathText = FixedText<80>;  // a path of at most 79 characters
/// A path formed from the program's own directory, which an installed program
/// may have deeper than 79 characters; room for any path the system takes.
using ProgramPathText = FixedText<4097>;

constexpr std::size_t kMessageFileEntries = 256;

/// The longest name of a mail program that the census keeps.
constexpr std::size_t kProgramNameLength = 24;
using ProgramName = FixedText<kProgramNameLength + 1>;

/// A form of mark line named by a ProgramMark= line: a message line that
/// begins, after spaces, with `start` names the program `name`; an empty name
/// says such lines name no program. A relay form counts in the table of relay
/// and network tags.
struct ProgramMarkForm {
  static constexpr std::size_t kStartLength = 40;
  FixedText<kStartLength + 1> start;
  ProgramName name;
  bool relayTag = false;
};
constexpr std::size_t kProgramMarkForms = 32;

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

  // Beyond the DOS program: each a long option and a configuration key, off by default.
  bool scanBlocks = false;       // --blocks, ScanBlocks: walk QWK message files by their block counts
  bool programCensus = false;    // --programs, ProgramCensus: name each message's mail program
  bool utf8Reports = false;      // --utf8, ReportCharset=UTF-8: report files in UTF-8 with line feeds
  ProgramPathText jsonFileName;  // --json FILE, JsonFile: the run as one JSON document
  ProgramPathText csvFileName;   // --csv FILE, CsvFile: the usage table as CSV
  ProgramPathText htmlFileName;  // --html FILE, HtmlFile: a web page of the reports
  bool assumeYes = false;        // --yes, AssumeYes: every overwrite question answered yes
  std::array<ProgramMarkForm, kProgramMarkForms> programMarks{};  // ProgramMark lines, in the order written
  std::size_t programMarkCount = 0;

  /// Reports go to the output file (an input and an output were named).
  bool toFile() const { return fileArgCount == 2; }
  /// The run writes the ANSI twin: plain and ANSI reports into a file, and a
  /// usage table or bar chart to write.
  bool writesAnsiTwin() const { return asciiAndAnsi && toFile() && !quipletsOnly && !(barChartOnly && tableOnly); }
  /// A JSON document or a web page is asked for: both list the quiplets,
  /// whichever reports the switches choose.
  bool exportsQuiplets() const { return !jsonFileName.empty() || !htmlFileName.empty(); }
  /// The number of entries of messageFiles in use (up to the first empty one).
  std::size_t messageFileCount() const;
  /// inputExt compared without regard to case, e.g. isInputExt(".qwk").
  bool isInputExt(std::string_view ext) const;
  /// A .qwk or .rep packet.
  bool isPacketInput() const { return isInputExt(".qwk") || isInputExt(".rep"); }
  /// QWK message files are walked by their block counts: --blocks, or
  /// --programs, which implies it; a list's files keep the chunk scan.
  bool walksBlocks() const { return (scanBlocks || programCensus) && !listMode; }
  /// The program census runs (--programs, on a walk).
  bool takesProgramCensus() const { return programCensus && !listMode; }
};
