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

// A flag key without side effects: on for YES, off for any other value that
// begins with a letter; other values leave it.
template <bool Options::*Field>
void plainFlag(std::string_view value, Options& s, Input&) {
  if (beginsWithLetter(value)) s.*Field = isYes(value);
}

// A key that names an export file; a value from byte 0x80 up is ignored.
void exportFileKey(const ExportFormatRow& row, std::string_view value, Options& s) {
  if (beginsBelow0x80(value)) s.exportFiles[indexOf(row.format)] = value;
}

void totalBarOnlyKey(std::string_view value, Options& s, Input&) {
  if (beginsWithLetter(value) && !s.confOnly) s.totalBarOnly = isYes(value);
}

void confOnlyKey(std::string_view value, Options& s, Input&) {
  if (beginsWithLetter(value)) s.confOnly = isYes(value);
  if (s.confOnly) s.totalBarOnly = false;
}

void ansiKey(std::string_view value, Options& s, Input&) {
  if (s.asciiAndAnsi) {
    s.ansiOutput = false;
  } else if (beginsWithLetter(value)) {
    s.ansiOutput = isYes(value);
    if (s.ansiOutput) s.screenColor = false;
  }
}

void asciiAndAnsiKey(std::string_view value, Options& s, Input&) {
  if (beginsWithLetter(value)) s.asciiAndAnsi = isYes(value);
  if (s.asciiAndAnsi) s.ansiOutput = false;
}

void qNetPacketKey(std::string_view value, Options& s, Input&) {
  if (!beginsWithLetter(value)) return;
  s.qNetPacket = isYes(value);
  if (s.qNetPacket) s.readQwikmailCfg = true;
}

void scaleKey(std::string_view value, Options& s, Input&) {
  if (!beginsWithDigit(value)) return;
  s.autoScale = false;
  s.scale = scaleValue(value);
}

// ReportCharset: UTF-8 (or UTF8) writes the report files in UTF-8, CP437 (or
// 437) in code page 437, in any letter case; any other value is ignored.
void reportCharsetKey(std::string_view value, Options& s, Input&) {
  if (equalsIgnoringCase(value, "UTF-8") || equalsIgnoringCase(value, "UTF8")) s.utf8Reports = true;
  if (equalsIgnoringCase(value, "CP437") || value == "437") s.utf8Reports = false;
}

// The text keys act only on a value whose first byte is below 0x80.
void bbsNameKey(std::string_view value, Options& s, Input&) {
  if (!beginsBelow0x80(value)) return;
  s.bbsName = value;  // the field keeps the first 50 bytes
  s.bbsNameSet = true;
}

void qwkCfgPathKey(std::string_view value, Options& s, Input&) {
  if (!beginsBelow0x80(value)) return;
  s.qwkCfgPath = value;
  char last = s.qwkCfgPath.back();
  if (last != '\\' && last != '/') s.qwkCfgPath.push_back('\\');
}

void saveFileKey(std::string_view value, Options& s, Input&) {
  if (!beginsBelow0x80(value)) return;
  s.saveFileName = value;
  s.saveFileSet = true;
}

void archiveKey(std::string_view value, Options& s, Input&) {
  if (beginsBelow0x80(value)) s.archiverName = value;
}

void inputFileKey(std::string_view value, Options& s, Input& input) {
  if (!beginsBelow0x80(value) || classifyInput(value) == InputKind::NotAnInput) return;
  selectInput(value, s, input);
  ++s.inputArgCount;
  ++s.fileArgCount;
}

void outputFileNameKey(std::string_view value, Options& s, Input&) {
  if (!beginsBelow0x80(value)) return;
  s.outputFileName = value;
  ++s.fileArgCount;
}

// A form of mark line for the census; several lines add several. Its value
// may begin with a byte of 0x80 or above (0xFE, the square of a mark).
void programMarkKey(std::string_view value, Options& s, Input&) { addProgramMark(value, s); }

// The key table: every key the reader knows and what its value does.
struct ConfigurationKey {
  std::string_view name;
  void (*apply)(std::string_view value, Options& options, Input& input);
};

constexpr ConfigurationKey kKeys[] = {
    {"QuipletsOnly", plainFlag<&Options::quipletsOnly>},
    {"UsageOnly", plainFlag<&Options::usageOnly>},
    {"BarChartOnly", plainFlag<&Options::barChartOnly>},
    {"TableOnly", plainFlag<&Options::tableOnly>},
    {"TotalBarOnly", totalBarOnlyKey},
    {"ConfOnly", confOnlyKey},
    {"ANSI", ansiKey},
    {"ASCIIandANSI", asciiAndAnsiKey},
    {"CumulativeData", plainFlag<&Options::cumulativeData>},
    {"InterlinkSysOp", plainFlag<&Options::readQwikmailCfg>},
    {"QNetPacket", qNetPacketKey},
    {"ExtractControlDatFile", plainFlag<&Options::extractControlDat>},
    {"ScreenColor", plainFlag<&Options::screenColor>},
    {"AutoDeleteOutput", plainFlag<&Options::autoDeleteOutput>},
    {"DirectScreenWrite", plainFlag<&Options::directScreenWrite>},
    {"Scale", scaleKey},
    {"BBSName", bbsNameKey},
    {"QwkCfgPath", qwkCfgPathKey},
    {"QuipletsSaveFile", saveFileKey},
    {"Archive", archiveKey},
    {"InputFile", inputFileKey},
    {"OutputFile", outputFileNameKey},
    // Beyond the DOS program: each also a long option, off by default.
    {"ScanBlocks", plainFlag<&Options::scanBlocks>},
    {"ProgramCensus", plainFlag<&Options::programCensus>},
    {"ProgramMark", programMarkKey},
    {"AssumeYes", plainFlag<&Options::assumeYes>},
    {"Quiet", plainFlag<&Options::quiet>},
    {"Batch", plainFlag<&Options::batch>},
    {"ReportCharset", reportCharsetKey},
    // The export files' keys follow, from kExportFormats.
};

void applySetting(std::string_view key, std::string_view value, Options& options, Input& input) {
  for (const ConfigurationKey& known : kKeys) {
    if (equalsIgnoringCase(key, known.name)) {
      known.apply(value, options, input);
      return;
    }
  }
  for (const ExportFormatRow& row : kExportFormats) {
    if (equalsIgnoringCase(key, row.configurationKey)) {
      exportFileKey(row, value, options);
      return;
    }
  }
  // Any other key is ignored.
}

}  // namespace

void applyConfigurationLine(std::string_view line, Options& options, Input& input) {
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
  applySetting(key, value, options, input);
}

std::vector<std::string_view> configurationKeys() {
  std::vector<std::string_view> names;
  for (const ConfigurationKey& key : kKeys) names.push_back(key.name);
  for (const ExportFormatRow& row : kExportFormats) names.push_back(row.configurationKey);
  return names;
}

void readConfigurationFile(Options& options, Input& input) {
  if (!fileExists(options.configPath.view())) return;
  DosTextReader file;
  if (!file.open(options.configPath.view())) {
    failRunWithSystemError(formatText("Unable to open \"%s\"", options.configPath.c_str()), errno);
  }
  LinePiece line;
  while (!file.atEnd() && file.readPiece(line)) applyConfigurationLine(line.text(), options, input);
  file.close();
}
