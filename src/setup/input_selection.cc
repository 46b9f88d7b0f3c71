#include "setup/input_selection.h"

#include <cerrno>

#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

constexpr std::size_t kNumberDigits = 4;  // a row's number holds 4 digits
constexpr int kHighestConference = 255;

// The names of a packet or message file, by the table of input kinds.
void deriveNames(std::string_view input, InputKind kind, RunSettings& settings) {
  DosPath parts = splitPath(input);
  std::string directory = joinPath(parts.drive.view(), parts.directory.view(), "", "");
  switch (kind) {
    case InputKind::QwkPacket: settings.messageFiles[0] = "messages.dat"; break;
    case InputKind::ReplyPacket: settings.messageFiles[0] = joinPath("", "", parts.name.view(), ".msg"); break;
    case InputKind::DatFile: settings.messageFiles[0] = joinPath("", directory, "messages", ".dat"); break;
    case InputKind::MsgFile: settings.messageFiles[0] = joinPath("", directory, parts.name.view(), ".msg"); break;
    default: return;
  }
  // Packets are unpacked into the current directory; message files are read where they lie.
  bool packet = kind == InputKind::QwkPacket || kind == InputKind::ReplyPacket;
  std::string home = packet ? std::string() : directory;
  settings.controlPath = home + "control.dat";
  settings.qwikmailCfgPath = home + "qwikmail.cfg";
}

// Names beside the input are formed from its directory: cut to the 65
// characters a split keeps, they would name files in another directory.
void refuseCutDirectory(std::string_view input) {
  if (directoryFits(input)) return;
  failRun(formatText("Directory longer than %zu characters \"%.*s\"\n", DosPath::kMaxDirectory,
                     static_cast<int>(input.size()), input.data()));
}

[[noreturn]] void failInvalidNumber(const RunSettings& settings) {
  failRun(formatText("\t*** Invalid conference number in \"%s\" ***\n", settings.listFilePath.c_str()));
}

// One taken line: the path into the entry, its name and the number into the row.
void takeListLine(std::string_view line, const RunSettings& settings, PathText& entry, ConferenceRecord& row) {
  std::size_t end = 0;
  while (end < line.size() && !isAsciiSpace(static_cast<unsigned char>(line[end]))) ++end;
  std::string_view path = line.substr(0, end);
  entry = path;
  row.name = splitPath(path).name.view();

  std::size_t start = end;
  while (start < line.size() && isAsciiSpace(static_cast<unsigned char>(line[start]))) ++start;
  std::size_t digitsEnd = start;
  while (digitsEnd < line.size() && isAsciiDigit(static_cast<unsigned char>(line[digitsEnd]))) ++digitsEnd;
  std::string_view digits = line.substr(start, digitsEnd - start);
  // More digits than a row holds is refused rather than cut to another number.
  if (digits.empty() || digits.size() > kNumberDigits) failInvalidNumber(settings);
  row.number = digits;
  if (numberValue(row.number.view()) > kHighestConference) failInvalidNumber(settings);
}

}  // namespace

InputKind classifyInput(std::string_view name) {
  std::string_view file = fileNamePart(name);
  if (!file.empty() && file[0] == '@') return InputKind::ListFile;
  DosPath parts = splitPath(name);
  std::string_view ext = parts.extension.view();
  if (equalsIgnoringCase(ext, ".qwk")) return InputKind::QwkPacket;
  if (equalsIgnoringCase(ext, ".rep")) return InputKind::ReplyPacket;
  if (equalsIgnoringCase(ext, ".dat")) return InputKind::DatFile;
  if (equalsIgnoringCase(ext, ".msg")) return InputKind::MsgFile;
  return InputKind::NotAnInput;
}

std::string listFilePathOf(std::string_view input) {
  std::string_view file = fileNamePart(input);
  if (!file.empty() && file[0] == '@') file.remove_prefix(1);
  return directoryOf(input) + std::string(file);
}

void selectInput(std::string_view input, RunSettings& settings, ConferenceTable& table) {
  InputKind kind = classifyInput(input);
  if (kind == InputKind::NotAnInput) return;
  if (kind == InputKind::ListFile) {
    readListFile(input, settings, table);
    return;
  }
  if (kind == InputKind::DatFile || kind == InputKind::MsgFile) refuseCutDirectory(input);
  settings.inputName = input;
  settings.inputExt = splitPath(input).extension.view();
  deriveNames(input, kind, settings);
}

void readListFile(std::string_view input, RunSettings& settings, ConferenceTable& table) {
  refuseCutDirectory(input);
  settings.listMode = true;
  settings.readQwikmailCfg = false;
  settings.qNetPacket = false;
  settings.listFilePath = listFilePathOf(input);
  std::string directory = directoryOf(input);
  settings.controlPath = directory + "control.dat";
  settings.qwikmailCfgPath = directory + "qwikmail.cfg";
  settings.inputExt = ".dat";

  DosTextReader list;
  if (!list.open(settings.listFilePath.view())) {
    failRunWithSystemError(formatText("Unable to open \"%s\"", settings.listFilePath.c_str()), errno);
  }
  LinePiece line;
  std::size_t taken = 0;
  while (!list.atEnd() && taken < kMaxListLines && list.readPiece(line)) {
    if (!isAsciiLetterOrDigit(static_cast<unsigned char>(line.bytes[0]))) continue;
    takeListLine(line.text(), settings, settings.messageFiles[taken], table.row(taken));
    ++taken;
  }
  list.close();

  // The row after the last taken one ends the table; the entry after it ends
  // the list, so a packet named before the list leaves no entry behind.
  table.endAfter(taken);
  if (taken < kMaxListLines) settings.messageFiles[taken].clear();
  settings.listCount = static_cast<std::int16_t>(taken);
}

void placeQwikmailCfg(RunSettings& settings) {
  if (!settings.qwkCfgPath.empty()) {
    DosPath parts = splitPath(settings.qwikmailCfgPath.view());
    std::string placed = joinPath("", settings.qwkCfgPath.view(), parts.name.view(), parts.extension.view());
    // A name cut to the field would be another file: refuse it instead.
    if (placed.size() > PathText::kMaxLength) {
      failRunWithSystemError(formatText("Could not find \"%s\"", placed.c_str()), ENAMETOOLONG);
    }
    settings.qwikmailCfgPath = placed;
  }
  if (!fileExists(settings.qwikmailCfgPath.view())) {
    int error = errno ? errno : ENOENT;
    failRunWithSystemError(formatText("Could not find \"%s\"", settings.qwikmailCfgPath.c_str()), error);
  }
}
