#include "setup/config_file.h"

#include <cerrno>
#include <cstdint>

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/wrapping.h"
#include "setup/input_selection.h"
#include "setup/program_mark_key.h"

namespace {

bool isYes(std::string_view value) { return equalsIgnoringCase(value, "YES"); }
bool beginsWithLetter(std::string_view value) {
  return !value.empty() && isAsciiLetter(static_cast<unsigned char>(value[0]));
}
bool beginsWithDigit(std::string_view value) {
  return !value.empty() && isAsciiDigit(static_cast<unsigned char>(value[0]));
}
bool beginsBelow0x80(std::string_view value) { return !value.empty() && static_cast<unsigned char>(value[0]) < 0x80; }

// The leading digits as a number, wrapped to 16 bits the way the DOS program kept it.
std::int32_t scaleValue(std::string_view value) {
  std::uint32_t number = 0;
  for (char c : value) {
    if (!isAsciiDigit(static_cast<unsigned char>(c))) break;
    number = (number * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFFu;
  }
  return wrapTo16(number);
}

// The plain flag keys: the field they set.
struct FlagKey {
  const char* key;
  bool RunSettings::*field;
};
constexpr FlagKey kPlainFlags[] = {
    {"QuipletsOnly", &RunSettings::quipletsOnly},
    {"UsageOnly", &RunSettings::usageOnly},
    {"BarChartOnly", &RunSettings::barChartOnly},
    {"TableOnly", &RunSettings::tableOnly},
    {"CumulativeData", &RunSettings::cumulativeData},
    {"InterlinkSysOp", &RunSettings::readQwikmailCfg},
    {"ExtractControlDatFile", &RunSettings::extractControlDat},
    {"ScreenColor", &RunSettings::screenColor},
    {"AutoDeleteOutput", &RunSettings::autoDeleteOutput},
    {"DirectScreenWrite", &RunSettings::directScreenWrite},
    {"ScanBlocks", &RunSettings::scanBlocks},
    {"ProgramCensus", &RunSettings::programCensus},
    {"AssumeYes", &RunSettings::assumeYes},
};

// The keys that name a new output file: the file name they set.
struct FileKey {
  const char* key;
  ProgramPathText RunSettings::*field;
};
constexpr FileKey kFileKeys[] = {
    {"JsonFile", &RunSettings::jsonFileName},
    {"CsvFile", &RunSettings::csvFileName},
    {"HtmlFile", &RunSettings::htmlFileName},
};

// ReportCharset: UTF-8 (or UTF8) writes the report files in UTF-8, CP437 (or
// 437) in code page 437; any other value is ignored.
void applyReportCharset(std::string_view value, RunSettings& s) {
  if (equalsIgnoringCase(value, "UTF-8") || equalsIgnoringCase(value, "UTF8")) s.utf8Reports = true;
  if (equalsIgnoringCase(value, "CP437") || value == "437") s.utf8Reports = false;
}

// The flag keys with side effects; false when the key is none of them.
bool applyLinkedFlag(std::string_view key, std::string_view value, RunSettings& s) {
  bool letter = beginsWithLetter(value);
  bool on = isYes(value);
  if (equalsIgnoringCase(key, "TotalBarOnly")) {
    if (letter && !s.confOnly) s.totalBarOnly = on;
  } else if (equalsIgnoringCase(key, "ConfOnly")) {
    if (letter) s.confOnly = on;
    if (s.confOnly) s.totalBarOnly = false;
  } else if (equalsIgnoringCase(key, "ANSI")) {
    if (s.asciiAndAnsi) {
      s.ansiOutput = false;
    } else if (letter) {
      s.ansiOutput = on;
      if (on) s.screenColor = false;
    }
  } else if (equalsIgnoringCase(key, "ASCIIandANSI")) {
    if (letter) s.asciiAndAnsi = on;
    if (s.asciiAndAnsi) s.ansiOutput = false;
  } else if (equalsIgnoringCase(key, "QNetPacket")) {
    if (letter) s.qNetPacket = on;
    if (letter && on) s.readQwikmailCfg = true;
  } else {
    return false;
  }
  return true;
}

// The text and number keys; false when the key is none of them.
bool applyTextKey(std::string_view key, std::string_view value, RunSettings& s, ConferenceTable& table) {
  if (equalsIgnoringCase(key, "Scale")) {
    if (beginsWithDigit(value)) {
      s.autoScale = false;
      s.scale = scaleValue(value);
    }
    return true;
  }
  bool isText = equalsIgnoringCase(key, "BBSName") || equalsIgnoringCase(key, "QwkCfgPath") ||
                equalsIgnoringCase(key, "QuipletsSaveFile") || equalsIgnoringCase(key, "Archive") ||
                equalsIgnoringCase(key, "InputFile") || equalsIgnoringCase(key, "OutputFile");
  if (!isText) return false;
  if (!beginsBelow0x80(value)) return true;

  if (equalsIgnoringCase(key, "BBSName")) {
    s.bbsName = value;  // the field keeps the first 50 bytes
    s.bbsNameSet = true;
  } else if (equalsIgnoringCase(key, "QwkCfgPath")) {
    s.qwkCfgPath = value;
    char last = s.qwkCfgPath.back();
    if (last != '\\' && last != '/') s.qwkCfgPath.push_back('\\');
  } else if (equalsIgnoringCase(key, "QuipletsSaveFile")) {
    s.saveFileName = value;
    s.saveFileSet = true;
  } else if (equalsIgnoringCase(key, "Archive")) {
    s.archiverName = value;
  } else if (equalsIgnoringCase(key, "InputFile")) {
    if (classifyInput(value) == InputKind::NotAnInput) return true;
    selectInput(value, s, table);
    ++s.inputArgCount;
    ++s.fileArgCount;
  } else {
    s.outputFileName = value;
    ++s.fileArgCount;
  }
  return true;
}

void applySetting(std::string_view key, std::string_view value, RunSettings& s, ConferenceTable& table) {
  for (const FlagKey& flag : kPlainFlags) {
    if (!equalsIgnoringCase(key, flag.key)) continue;
    if (beginsWithLetter(value)) s.*flag.field = isYes(value);
    return;
  }
  if (applyLinkedFlag(key, value, s)) return;
  if (equalsIgnoringCase(key, "ReportCharset")) {
    applyReportCharset(value, s);
    return;
  }
  if (equalsIgnoringCase(key, "ProgramMark")) {
    addProgramMark(value, s);
    return;
  }
  for (const FileKey& file : kFileKeys) {
    if (!equalsIgnoringCase(key, file.key)) continue;
    if (beginsBelow0x80(value)) s.*file.field = value;
    return;
  }
  applyTextKey(key, value, s, table);  // any other key is ignored
}

}  // namespace

void applyConfigurationLine(std::string_view line, RunSettings& settings, ConferenceTable& table) {
  std::size_t lineEnd = line.find('\n');
  if (lineEnd != std::string_view::npos) line = line.substr(0, lineEnd);
  if (line.empty() || line[0] == '#') return;

  // The first '#' or letter: a '#' makes the line a comment, a letter starts the key.
  std::size_t start = 0;
  while (start < line.size() && line[start] != '#' && !isAsciiLetter(static_cast<unsigned char>(line[start]))) {
    ++start;
  }
  if (start == line.size() || line[start] == '#') return;

  std::size_t equals = line.find('=', start);
  if (equals == std::string_view::npos) return;
  std::string_view key = line.substr(start, equals - start);
  std::string_view value = line.substr(equals + 1);
  // A BBS name and a ProgramMark form may hold spaces; other values end at one.
  if (!equalsIgnoringCase(key, "BBSName") && !equalsIgnoringCase(key, "ProgramMark")) {
    value = value.substr(0, value.find(' '));
  }
  if (value.empty()) return;
  applySetting(key, value, settings, table);
}

void readConfigurationFile(RunSettings& settings, ConferenceTable& table) {
  if (!fileExists(settings.configPath.view())) return;
  DosTextReader file;
  if (!file.open(settings.configPath.view())) {
    failRunWithSystemError(formatText("Unable to open \"%s\"", settings.configPath.c_str()), errno);
  }
  LinePiece line;
  while (!file.atEnd() && file.readPiece(line)) applyConfigurationLine(line.text(), settings, table);
  file.close();
}
