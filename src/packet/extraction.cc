#include "packet/extraction.h"

#include <cerrno>

#include "console/prompts.h"
#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/system.h"
#include "platform/user_directories.h"

namespace {

// The packet's first two bytes; the run ends when the packet cannot be opened.
std::string readFirstBytes(const Input& input) {
  RawFile packet;
  if (!packet.open(input.name.view())) {
    failRunWithSystemError(formatText("Unable to open \"%s\"", input.name.c_str()), errno);
  }
  char bytes[2] = {};
  std::size_t got = packet.read(bytes, sizeof bytes);
  packet.close();
  return std::string(bytes, got);
}

// The question about an unpacked file that is already there (in any letter
// case); a refusal ends the run.
void confirmOverwrite(std::string_view unpackedFile) {
  if (!fileExists(unpackedFile)) return;
  std::string question = "WARNING! \"";
  question.append(unpackedFile);
  question.append("\" exists.  Overwrite?");
  if (!askYesNo(question, "\n")) endRun(1);
}

// The name shown when the archiver cannot be started.
std::string startFailureName(ArchiverForm form, std::string_view baseName) {
  if (form == ArchiverForm::Pak) return "PAK";
  std::string upper(baseName);
  for (char& c : upper) c = asciiUpper(c);
  return upper;
}

// A name of the packet's within the private directory; one too long for its
// field would be another file, and ends the run.
std::string privateName(const std::string& directory, std::string_view name) {
  std::string placed = directory + "/" + std::string(fileNamePart(name));
  if (placed.size() > PathText::kMaxLength) {
    failRunWithSystemError(formatText("Unable to create \"%s\"", placed.c_str()), ENAMETOOLONG);
  }
  return placed;
}

// The current directory cannot take the unpacked files: a private directory
// of the run's own takes them, and the input reads them from there.
void unpackPrivately(const Options& options, Input& input) {
  std::string directory = makePrivateDirectory();
  if (directory.empty()) {
    int error = errno;
    failRunWithSystemError("Unable to create \"" + temporaryDirectory() + "quiplets-XXXXXX\"", error);
  }
  input.unpackDirectory = directory;
  input.unpacked = true;
  input.messageFiles[0] = privateName(directory, input.messageFiles[0].view());
  if (options.extractControlDat) input.controlPath = privateName(directory, input.controlPath.view());
}

// The member name the archiver is asked for: a name without its directory.
std::string memberName(std::string_view file) { return std::string(fileNamePart(file)); }

}  // namespace

std::string archiverForFirstBytes(std::string_view firstBytes) {
  if (!firstBytes.empty() && static_cast<unsigned char>(firstBytes[0]) == 0x1A) return "pkunpak";
  if (firstBytes.size() >= 2 && firstBytes[0] == 'P' && firstBytes[1] == 'K') return "pkunzip";
  return "";
}

FixedText<9> archiverBaseName(std::string_view archiverName) { return splitPath(archiverName).name; }

ArchiverForm archiverFormOf(std::string_view baseName) {
  if (equalsIgnoringCase(baseName, "pkunzip")) return ArchiverForm::Pkunzip;
  for (std::string_view name : {"pkunpak", "pkunpakj", "pkxarc", "pkxarcjr", "arce"}) {
    if (equalsIgnoringCase(baseName, name)) return ArchiverForm::Repair;
  }
  if (equalsIgnoringCase(baseName, "pak")) return ArchiverForm::Pak;
  return ArchiverForm::Unknown;
}

std::vector<std::string> archiverArguments(const Options& options, const Input& input, ArchiverForm form) {
  std::vector<std::string> arguments = {input.archiverName.str()};
  switch (form) {
    case ArchiverForm::Pkunzip: arguments.push_back("-o"); break;
    case ArchiverForm::Repair: arguments.push_back("-r"); break;
    case ArchiverForm::Pak:
      arguments.push_back("e");
      arguments.push_back("/wa");
      break;
    case ArchiverForm::Unknown: return {};
  }
  arguments.push_back(input.unpackDirectory.empty() ? input.name.str() : absolutePath(input.name.view()));
  arguments.push_back(memberName(input.messageFiles[0].view()));
  if (options.extractControlDat) arguments.push_back(memberName(input.controlPath.view()));
  return arguments;
}

void extractPacket(const Options& options, Input& input) {
  if (!input.isPacket()) return;
  input.archiverName = options.archiverName.view();
  if (input.archiverName.empty()) input.archiverName = archiverForFirstBytes(readFirstBytes(input));
  FixedText<9> baseName = archiverBaseName(input.archiverName.view());
  bool inPlace = !input.unpackPrivately && directoryWritable("");
  if (inPlace) {
    confirmOverwrite(input.messageFiles[0].view());
    if (controlFileDeletedAfterRun(options, input)) confirmOverwrite(input.controlPath.view());
  }

  ArchiverForm form = archiverFormOf(baseName.view());
  if (form == ArchiverForm::Unknown) {
    failRun(formatText("\t ***Unknown archiver %s ***", input.archiverName.c_str()));
  }
  std::string cwdControlPath = input.controlPath.str();
  if (!inPlace) unpackPrivately(options, input);
  ProgramResult result =
      runProgram(input.archiverName.str(), archiverArguments(options, input, form), input.unpackDirectory);
  // Once the archiver ran, what the names stand for is the run's own, whatever ends it.
  if (result.started) input.unpacked = true;
  // Ctrl-C reaches the archiver too; the break, not its status, decides how the run ends.
  checkBreak();
  if (!result.started) {
    failRunWithSystemError("\t" + startFailureName(form, baseName.view()), result.errorNumber);
  }
  // A non-zero status: the archiver has said what went wrong.
  if (result.exitStatus != 0) failRunSilently(formatText("the archiver ended with status %d", result.exitStatus));
  // A packet without a control file is read with the board's beside it, as in place.
  if (!inPlace && !fileExists(input.controlPath.view())) input.controlPath = cwdControlPath;
}

bool controlFileDeletedAfterRun(const Options& options, const Input& input) {
  return input.hasExtension(".qwk") && options.extractControlDat && !options.readQwikmailCfg;
}

void removeExtractedFiles(const Options& options, Input& input) {
  if (!input.isPacket() || !input.unpacked) return;
  input.unpacked = false;
  if (!input.unpackDirectory.empty()) {
    // Nothing in it is the user's: it goes whole, whatever the switches keep in place.
    removeDirectoryTree(input.unpackDirectory);
    return;
  }
  removeFile(input.messageFiles[0].view());
  if (controlFileDeletedAfterRun(options, input)) removeFile(input.controlPath.view());
}
