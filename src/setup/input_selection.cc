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
void deriveNames(std::string_view name, InputKind kind, Input& input) {
  DosPath parts = splitPath(name);
  std::string directory = joinPath(parts.drive.view(), parts.directory.view(), "", "");
  switch (kind) {
    case InputKind::QwkPacket: input.messageFiles[0] = "messages.dat"; break;
    case InputKind::ReplyPacket: input.messageFiles[0] = joinPath("", "", parts.name.view(), ".msg"); break;
    case InputKind::DatFile: input.messageFiles[0] = joinPath("", directory, "messages", ".dat"); break;
    case InputKind::MsgFile: input.messageFiles[0] = joinPath("", directory, parts.name.view(), ".msg"); break;
    default: return;
  }
  // Packets are unpacked into the current directory; message files are read where they lie.
  bool packet = kind == InputKind::QwkPacket || kind == InputKind::ReplyPacket;
  std::string home = packet ? std::string() : directory;
  input.controlPath = home + "control.dat";
  input.qwikmailCfgPath = home + "qwikmail.cfg";
}

// Names beside the input are formed from its directory: cut to the 65
// characters a split keeps, they would name files in another directory.
void refuseCutDirectory(std::string_view input) {
  if (directoryFits(input)) return;
  failRun(formatText("Directory longer than %zu characters \"%.*s\"\n", DosPath::kMaxDirectory,
                     static_cast<int>(input.size()), input.data()));
}

[[noreturn]] void failInvalidNumber(const Input& input) {
  failRun(formatText("\t*** Invalid conference number in \"%s\" ***\n", input.listFilePath.c_str()));
}

// One taken line: the path into the entry, its name and the number into the row.
void takeListLine(std::string_view line, const Input& input, PathText& entry, ConferenceRecord& row) {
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
  if (digits.empty() || digits.size() > kNumberDigits) failInvalidNumber(input);
  row.number = digits;
  if (numberValue(row.number.view()) > kHighestConference) failInvalidNumber(input);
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

void selectInput(std::string_view name, Options& options, Input& input) {
  InputKind kind = classifyInput(name);
  if (kind == InputKind::NotAnInput) return;
  if (kind == InputKind::ListFile) {
    readListFile(name, options, input);
    return;
  }
  if (kind == InputKind::DatFile || kind == InputKind::MsgFile) refuseCutDirectory(name);
  input.name = name;
  input.extension = splitPath(name).extension.view();
  deriveNames(name, kind, input);
}

void readListFile(std::string_view name, Options& options, Input& input) {
  refuseCutDirectory(name);
  input.listMode = true;
  options.readQwikmailCfg = false;
  options.qNetPacket = false;
  input.listFilePath = listFilePathOf(name);
  std::string directory = directoryOf(name);
  input.controlPath = directory + "control.dat";
  input.qwikmailCfgPath = directory + "qwikmail.cfg";
  input.extension = ".dat";

  DosTextReader list;
  if (!list.open(input.listFilePath.view())) {
    failRunWithSystemError(formatText("Unable to open \"%s\"", input.listFilePath.c_str()), errno);
  }
  LinePiece line;
  std::size_t taken = 0;
  while (!list.atEnd() && taken < kMaxListLines && list.readPiece(line)) {
    if (!isAsciiLetterOrDigit(static_cast<unsigned char>(line.bytes[0]))) continue;
    takeListLine(line.text(), input, input.messageFiles[taken], input.conferences.row(taken));
    ++taken;
  }
  list.close();

  // The row after the last taken one ends the table; the entry after it ends
  // the list, so a packet named before the list leaves no entry behind.
  input.conferences.endAfter(taken);
  if (taken < kMaxListLines) input.messageFiles[taken].clear();
  input.listCount = static_cast<std::int16_t>(taken);
}

void refuseDirectoryInput(const Input& input) {
  if (input.listMode || input.name.empty() || !directoryExists(input.name.view())) return;
  failRun(formatText("\"%s\" is a directory\n", input.name.c_str()));
}

void placeQwikmailCfg(const Options& options, Input& input) {
  if (!options.qwkCfgPath.empty()) {
    DosPath parts = splitPath(input.qwikmailCfgPath.view());
    std::string placed = joinPath("", options.qwkCfgPath.view(), parts.name.view(), parts.extension.view());
    // A name cut to the field would be another file: refuse it instead.
    if (placed.size() > PathText::kMaxLength) {
      failRunWithSystemError(formatText("Could not find \"%s\"", placed.c_str()), ENAMETOOLONG);
    }
    input.qwikmailCfgPath = placed;
  }
  if (!fileExists(input.qwikmailCfgPath.view())) {
    int error = errno ? errno : ENOENT;
    failRunWithSystemError(formatText("Could not find \"%s\"", input.qwikmailCfgPath.c_str()), error);
  }
}
