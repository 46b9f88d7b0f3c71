#pragma once
// The options of the run: what setup reads from the defaults, the
// configuration file and the command line. Built once, before anything is
// opened, and from then on read by every phase and written by none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/export_formats.h"
#include "model/path_text.h"
#include "platform/fixed_text.h"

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

/// Every switch, key and long option of the run, as setup left them.
struct Options {
  // The DOS switches, each also a configuration key.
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
  FixedText<51> bbsName;  // BBSName: the heading's name in place of the control file's
  bool bbsNameSet = false;
  PathText qwkCfgPath;
  PathText archiverName;         // Archive: the unpacker of every packet; empty: by its first bytes
  ProgramPathText saveFileName;  // /f or QuipletsSaveFile: the history file named (saveFileSet)
  bool saveFileSet = false;
  PathText outputFileName;
  std::int16_t inputArgCount = 0;
  std::int16_t fileArgCount = 0;
  ProgramPathText programDirectory;
  ProgramPathText configPath;

  // Beyond the DOS program: each a long option and a configuration key, off by default.
  bool scanBlocks = false;      // --blocks, ScanBlocks: walk QWK message files by their block counts
  bool programCensus = false;   // --programs, ProgramCensus: name each message's mail program
  bool utf8Reports = false;     // --utf8, ReportCharset=UTF-8: report files in UTF-8 with line feeds
  ExportFileNames exportFiles;  // --json FILE (JsonFile) and the others of kExportFormats
  bool assumeYes = false;       // --yes, AssumeYes: every overwrite question answered yes
  bool quiet = false;           // --quiet, Quiet: nothing on standard output, no pause, no key read
  bool batch = false;           // --batch, Batch: every file argument an input, all counted into one set of reports
  std::vector<std::string> batchInputs;  // a batch's packets and message files, in the order named
  std::array<ProgramMarkForm, kProgramMarkForms> programMarks{};  // ProgramMark lines, in the order written
  std::size_t programMarkCount = 0;

  /// Reports go to the output file (an input and an output were named; in
  /// a batch, a report file named).
  bool toFile() const { return batch ? !outputFileName.empty() : fileArgCount == 2; }
};
