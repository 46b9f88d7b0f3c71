#include "setup/long_options.h"

#include <string>

#include "platform/run_end.h"

namespace {

// A long option: its name and what it does with its value (null for a flag).
struct LongOption {
  std::string_view name;
  bool RunSettings::*flag;             // set on by the option, or null
  ProgramPathText RunSettings::*file;  // the option's file name, or null
};

constexpr LongOption kLongOptions[] = {
    {"blocks", &RunSettings::scanBlocks, nullptr}, {"programs", &RunSettings::programCensus, nullptr},
    {"utf8", &RunSettings::utf8Reports, nullptr},  {"yes", &RunSettings::assumeYes, nullptr},
    {"json", nullptr, &RunSettings::jsonFileName}, {"csv", nullptr, &RunSettings::csvFileName},
    {"html", nullptr, &RunSettings::htmlFileName},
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

}  // namespace

bool isLongOption(std::string_view argument) { return argument.size() >= 2 && argument.substr(0, 2) == "--"; }

int applyLongOption(int argc, char** argv, int index, RunSettings& settings) {
  std::string_view argument = argv[index];
  std::string_view name = argument.substr(2);
  std::size_t equals = name.find('=');
  bool hasValue = equals != std::string_view::npos;
  std::string_view value = hasValue ? name.substr(equals + 1) : std::string_view();
  if (hasValue) name = name.substr(0, equals);

  if (name == "help" && !hasValue) {
    writeStandardOutput(usageText());
    endRun(0);
  }
  if (name == "version" && !hasValue) {
    writeStandardOutput(versionText());
    endRun(0);
  }
  const LongOption* option = findLongOption(name);
  if (!option) refuse("unknown option " + std::string(argument.substr(0, hasValue ? equals + 2 : argument.size())));
  if (option->flag) {
    if (hasValue) refuse("option --" + std::string(name) + " takes no value");
    settings.*option->flag = true;
    return index;
  }
  if (!hasValue) {
    if (index + 1 >= argc || !argv[index + 1]) refuse("option --" + std::string(name) + " needs a file name");
    value = argv[++index];
  }
  if (value.empty()) refuse("option --" + std::string(name) + " needs a file name");
  if (value.size() > ProgramPathText::kMaxLength) refuse("the file name of --" + std::string(name) + " is too long");
  settings.*option->file = value;
  return index;
}

std::string_view usageText() {
  return "Usage: quiplets [d:][path]filename [output] [switches] [long options]\n"
         "\n"
         "Long options:\n"
         "  --blocks       walk QWK message files by their block counts\n"
         "  --programs     name the mail program of each message (implies --blocks)\n"
         "  --utf8         write the report files in UTF-8 with line feeds\n"
         "  --json FILE    write the run as one JSON document\n"
         "  --csv FILE     write the usage table as CSV\n"
         "  --html FILE    write a web page of the reports\n"
         "  --yes          answer every overwrite question yes\n"
         "  --help         show this text\n"
         "  --version      show the version\n";
}

std::string versionText() { return "quiplets 1.08\n"; }
