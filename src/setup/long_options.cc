#include "setup/long_options.h"

#include <array>
#include <iterator>
#include <string>

#include "platform/run_end.h"
#include "setup/usage_text.h"

namespace {

// What a long option does.
enum class OptionKind { Flag, FileName, ReportFile, Help, Version };

struct LongOption {
  std::string_view name;
  OptionKind kind = OptionKind::Flag;
  bool Options::*flag = nullptr;             // a Flag: set on by the option
  ExportFormat format = ExportFormat::Json;  // a FileName: the export file it names
};

// The options of their own; each export format adds its FileName option.
constexpr LongOption kOwnOptions[] = {
    {"blocks", OptionKind::Flag, &Options::scanBlocks},
    {"programs", OptionKind::Flag, &Options::programCensus},
    {"utf8", OptionKind::Flag, &Options::utf8Reports},
    {"yes", OptionKind::Flag, &Options::assumeYes},
    {"quiet", OptionKind::Flag, &Options::quiet},
    {"batch", OptionKind::Flag, &Options::batch},
    {"report", OptionKind::ReportFile},
    {"help", OptionKind::Help},
    {"version", OptionKind::Version},
};

constexpr std::array<LongOption, std::size(kOwnOptions) + kExportFormatCount> kLongOptions = [] {
  std::array<LongOption, std::size(kOwnOptions) + kExportFormatCount> all{};
  std::size_t n = 0;
  for (const LongOption& option : kOwnOptions) all[n++] = option;
  for (const ExportFormatRow& row : kExportFormats)
    all[n++] = {row.longOption, OptionKind::FileName, nullptr, row.format};
  return all;
}();

// One long option as written: the option and its value.
struct ParsedOption {
  const LongOption* option;
  std::string_view value;
  int lastIndex;  // the argument that held the value, or the option's own
};

// The run ends with status 2 and a message in the form of Linux programs.
[[noreturn]] void refuse(std::string_view message) {
  writeStandardError("quiplets: " + std::string(message) + "; try --help\n");
  endRun(2);
}

const LongOption* findLongOption(std::string_view name) {
  for (const LongOption& option : kLongOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Reads the option at argv[index] and its value; refuses what is wrong.
ParsedOption parseLongOption(int argc, char** argv, int index) {
  std::string_view argument = argv[index];
  std::string_view name = argument.substr(2);
  std::size_t equals = name.find('=');
  bool hasValue = equals != std::string_view::npos;
  std::string_view value = hasValue ? name.substr(equals + 1) : std::string_view();
  if (hasValue) name = name.substr(0, equals);

  const LongOption* option = findLongOption(name);
  if (!option) refuse("unknown option --" + std::string(name));
  if (option->kind != OptionKind::FileName && option->kind != OptionKind::ReportFile) {
    if (hasValue) refuse("option --" + std::string(name) + " takes no value");
    return {option, {}, index};
  }
  if (!hasValue) {
    if (index + 1 >= argc || !argv[index + 1]) refuse("option --" + std::string(name) + " needs a file name");
    value = argv[++index];
  }
  if (value.empty()) refuse("option --" + std::string(name) + " needs a file name");
  std::size_t longest = option->kind == OptionKind::ReportFile ? PathText::kMaxLength : ProgramPathText::kMaxLength;
  if (value.size() > longest) refuse("the file name of --" + std::string(name) + " is too long");
  return {option, value, index};
}

// --help and --version answer on standard output and end the run.
void answerIfInformation(const LongOption& option) {
  if (option.kind == OptionKind::Help) {
    writeStandardOutput(usageText());
    endRun(0);
  }
  if (option.kind == OptionKind::Version) {
    writeStandardOutput(versionText());
    endRun(0);
  }
}

}  // namespace

bool isLongOption(std::string_view argument) { return argument.size() > 2 && argument.substr(0, 2) == "--"; }

bool endsOptions(std::string_view argument) { return argument == "--"; }

void answerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view argument = argv[i];
    if (endsOptions(argument)) return;
    if (!isLongOption(argument)) continue;
    ParsedOption parsed = parseLongOption(argc, argv, i);
    answerIfInformation(*parsed.option);
    i = parsed.lastIndex;
  }
}

namespace {
// True when a long option before a bare "--" sets the flag.
bool asksFor(int argc, char** argv, bool Options::*flag) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view argument = argv[i];
    if (endsOptions(argument)) return false;
    if (!isLongOption(argument)) continue;
    ParsedOption parsed = parseLongOption(argc, argv, i);
    if (parsed.option->flag == flag) return true;
    i = parsed.lastIndex;
  }
  return false;
}
}  // namespace

bool asksForQuiet(int argc, char** argv) { return asksFor(argc, argv, &Options::quiet); }

bool asksForBatch(int argc, char** argv) { return asksFor(argc, argv, &Options::batch); }

int applyLongOption(int argc, char** argv, int index, Options& options) {
  ParsedOption parsed = parseLongOption(argc, argv, index);
  const LongOption& option = *parsed.option;
  answerIfInformation(option);
  if (option.kind == OptionKind::Flag) options.*option.flag = true;
  if (option.kind == OptionKind::FileName) options.exportFiles[indexOf(option.format)] = parsed.value;
  // As an output file argument: a later name replaces an earlier one.
  if (option.kind == OptionKind::ReportFile) {
    if (options.outputFileName.empty()) ++options.fileArgCount;
    options.outputFileName = parsed.value;
  }
  return parsed.lastIndex;
}

std::vector<std::string_view> longOptionNames() {
  std::vector<std::string_view> names;
  for (const LongOption& option : kLongOptions) names.push_back(option.name);
  return names;
}
