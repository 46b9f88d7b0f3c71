#include "setup/command_line.h"

#include <cerrno>

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "setup/batch_inputs.h"
#include "setup/help_screen.h"
#include "setup/input_selection.h"
#include "setup/long_options.h"

namespace {

// A name that does not fit its 79-character field is refused: cut, it would
// name another file (and the output file would be created under that name).
void refuseOverlongName(std::string_view name) {
  if (name.size() <= PathText::kMaxLength) return;
  failRun(formatText("Name longer than %zu characters \"%.*s\"\n", PathText::kMaxLength, static_cast<int>(name.size()),
                     name.data()));
}

void toggle(bool& flag) { flag = !flag; }

// A character of the switch table other than f: it toggles or sets something,
// or ('?') shows the help screen.
bool isSwitchCharacter(char c) {
  // Keep in step with the cases of applySwitch: a letter missing here makes an argument with a
  // second slash count as a file name.
  constexpr std::string_view kLetters = "abcdghinoqstuwx";
  if (c >= '1' && c <= '9') return true;
  return c == '?' || kLetters.find(asciiLower(c)) != std::string_view::npos;
}

// One switch character other than f.
void applySwitch(char letter, Options& s) {
  switch (asciiLower(letter)) {
    case 'a':
      if (s.asciiAndAnsi) break;
      toggle(s.ansiOutput);
      if (s.ansiOutput) s.screenColor = false;
      break;
    case 'b': toggle(s.barChartOnly); break;
    case 'c': toggle(s.screenColor); break;
    case 'd': toggle(s.extractControlDat); break;
    case 'g':
      toggle(s.asciiAndAnsi);
      s.ansiOutput = false;
      break;
    case 'h': toggle(s.cumulativeData); break;
    case 'i': toggle(s.readQwikmailCfg); break;
    case 'n': toggle(s.tableOnly); break;
    case 'o': toggle(s.autoDeleteOutput); break;
    case 'q':
      toggle(s.qNetPacket);
      if (s.qNetPacket) s.readQwikmailCfg = true;
      break;
    case 's': toggle(s.directScreenWrite); break;
    case 't': toggle(s.quipletsOnly); break;
    case 'u': toggle(s.usageOnly); break;
    case 'w':
      toggle(s.confOnly);
      if (s.confOnly) s.totalBarOnly = false;
      break;
    case 'x':
      if (!s.confOnly) toggle(s.totalBarOnly);
      break;
    default:
      if (letter >= '1' && letter <= '9') {
        s.autoScale = false;
        s.scale = letter - '0';
        break;
      }
      showHelpScreen(s.screenColor);  // '?' and every character not in the table
  }
}

// A packet or message file named on the command line: it must exist.
void takeInput(std::string_view argument, Options& s, Input& input) {
  if (!fileExists(argument)) {
    int error = errno ? errno : ENOENT;
    failRunWithSystemError(formatText("Could not find \"%.*s\"", static_cast<int>(argument.size()), argument.data()),
                           error);
  }
  if (!input.name.empty()) {
    --s.inputArgCount;
    --s.fileArgCount;
  }
  selectInput(argument, s, input);
  ++s.inputArgCount;
  ++s.fileArgCount;
}

}  // namespace

void applySwitchGroup(std::string_view group, Options& options) {
  for (std::size_t i = 1; i < group.size(); ++i) {
    if (asciiLower(group[i]) == 'f') {
      std::string_view name = group.substr(i + 1);
      refuseOverlongName(name);
      options.saveFileName = name;
      options.saveFileSet = true;
      options.cumulativeData = true;
      return;
    }
    applySwitch(group[i], options);
  }
}

void applyFileArgument(std::string_view argument, Options& options, Input& input) {
  refuseOverlongName(argument);
  switch (classifyInput(argument)) {
    case InputKind::ListFile:
      // The list replaces a single input named before it.
      if (!input.name.empty()) {
        --options.inputArgCount;
        --options.fileArgCount;
      }
      readListFile(argument, options, input);
      ++options.inputArgCount;
      ++options.fileArgCount;
      break;
    case InputKind::NotAnInput:
      if (!options.outputFileName.empty()) --options.fileArgCount;
      options.outputFileName = argument;
      ++options.fileArgCount;
      break;
    default: takeInput(argument, options, input);
  }
}

bool isValidSwitchGroup(std::string_view argument) {
  if (argument.empty() || (argument[0] != '/' && argument[0] != '-')) return false;
  for (char c : argument.substr(1)) {
    if (asciiLower(c) == 'f') return true;  // the rest is its file name
    if (c != '/' && !isSwitchCharacter(c)) return false;
  }
  return true;
}

// A leading '-' is enough, but '/' may also start a path. With a second slash the characters
// decide: "/home/x.qwk" is a file because m is no switch, whereas "/tmp" is taken as a group.
bool isSwitchGroupArgument(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  return argument.find('/', 1) == std::string_view::npos || isValidSwitchGroup(argument);
}

void walkCommandLine(int argc, char** argv, Options& options, Input& input) {
  bool optionsEnded = false;
  // A batch's file arguments are its inputs, wherever --batch stands.
  const bool batch = options.batch || asksForBatch(argc, argv);
  auto takeFile = [&](std::string_view argument) {
    if (batch) {
      refuseOverlongName(argument);
      takeBatchArgument(argument, options);
    } else {
      applyFileArgument(argument, options, input);
    }
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i] ? argv[i] : "";
    if (optionsEnded) {
      takeFile(argument);
    } else if (endsOptions(argument)) {
      optionsEnded = true;
    } else if (isLongOption(argument)) {
      i = applyLongOption(argc, argv, i, options);
    } else if (isSwitchGroupArgument(argument)) {
      applySwitchGroup(argument, options);
    } else {
      takeFile(argument);
    }
  }
}
