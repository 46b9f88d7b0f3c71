#include "packet/extraction.h"

#include <cerrno>

#include "console/prompts.h"
#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/system.h"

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
  arguments.push_back(input.name.str());
  arguments.push_back(input.messageFiles[0].str());
  if (options.extractControlDat) arguments.push_back(input.controlPath.str());
  return arguments;
}

void extractPacket(const Options& options, Input& input) {
  if (!input.isPacket()) return;
  input.archiverName = options.archiverName.view();
  if (input.archiverName.empty()) input.archiverName = archiverForFirstBytes(readFirstBytes(input));
  FixedText<9> baseName = archiverBaseName(input.archiverName.view());
  confirmOverwrite(input.messageFiles[0].view());
  if (controlFileDeletedAfterRun(options, input)) confirmOverwrite(input.controlPath.view());

  ArchiverForm form = archiverFormOf(baseName.view());
  if (form == ArchiverForm::Unknown) {
    failRun(formatText("\t ***Unknown archiver %s ***", input.archiverName.c_str()));
  }
  ProgramResult result = runProgram(input.archiverName.str(), archiverArguments(options, input, form));
  // Ctrl-C reaches the archiver too; the break, not its status, decides how the run ends.
  checkBreak();
  if (!result.started) {
    failRunWithSystemError("\t" + startFailureName(form, baseName.view()), result.errorNumber);
  }
  // A non-zero status: the archiver has said what went wrong.
  if (result.exitStatus != 0) endRun(1);
}

bool controlFileDeletedAfterRun(const Options& options, const Input& input) {
  return input.hasExtension(".qwk") && options.extractControlDat && !options.readQwikmailCfg;
}

void removeExtractedFiles(const Options& options, const Input& input) {
  if (!input.isPacket()) return;
  removeFile(input.messageFiles[0].view());
  if (controlFileDeletedAfterRun(options, input)) removeFile(input.controlPath.view());
}
