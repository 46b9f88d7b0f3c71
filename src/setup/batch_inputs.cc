/*
 * Turns the file arguments of a batch run into a list of inputs without duplicates. Arguments are
 * checked and collected as names in the options while the command line is walked; after that the
 * configuration file's input is put in front. Only then does batchInputsOf make an Input of each
 * name and drop those that lead to a file already taken. An argument that cannot be used ends the
 * run at once.
 */
#include "setup/batch_inputs.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/file_paths.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "setup/input_selection.h"

namespace {

[[noreturn]] void refuseList(std::string_view name) {
  failRun(formatText("\"%.*s\" is a list file; a batch run reads packets, message files and directories\n",
                     static_cast<int>(name.size()), name.data()));
}

// A name of the batch, refused when it does not fit a name's field (cut, it
// would name another file).
void addInput(std::string name, Options& options) {
  if (name.size() > PathText::kMaxLength) {
    failRun(formatText("Name longer than %zu characters \"%s\"\n", PathText::kMaxLength, name.c_str()));
  }
  options.batchInputs.push_back(std::move(name));
}

// The file a batch input reads first: the packet, or the message file.
FileIdentity identityOfInput(const Input& input) {
  std::string_view file = input.isPacket() ? input.name.view() : input.messageFiles[0].view();
  return identityOf(resolveExistingName(file));
}

}  // namespace

bool isBatchFileName(std::string_view name) {
  if (equalsIgnoringCase(name, "messages.dat")) return true;
  InputKind kind = classifyInput(name);
  return kind == InputKind::QwkPacket || kind == InputKind::ReplyPacket || kind == InputKind::MsgFile;
}

void takeBatchArgument(std::string_view argument, Options& options) {
  // Directories are tested first, so one called mail.qwk is searched and not taken for a packet.
  if (directoryExists(argument)) {
    std::string directory(argument);
    if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
    for (const std::string& name : regularFilesIn(argument)) {
      // The length is checked on the joined name: a directory that fits the field can still hold a
      // file whose full name does not. A directory with no matching file adds nothing and the run
      // goes on.
      if (isBatchFileName(name)) addInput(directory + name, options);
    }
    return;
  }
  switch (classifyInput(argument)) {
    case InputKind::ListFile: refuseList(argument);
    case InputKind::NotAnInput:
      failRun(formatText("\"%.*s\" is no packet or message file; name the report with --report\n",
                         static_cast<int>(argument.size()), argument.data()));
    default: break;
  }
  if (!fileExists(argument)) {
    // errno may be 0 here, and the message needs an error to report, so ENOENT stands in.
    int error = errno ? errno : ENOENT;
    failRunWithSystemError(formatText("Could not find \"%.*s\"", static_cast<int>(argument.size()), argument.data()),
                           error);
  }
  addInput(std::string(argument), options);
}

void checkBatchOptions(Options& options, const Input& configured) {
  if (configured.listMode) refuseList(configured.listFilePath.view());
  if (!configured.name.empty()) {
    // The configuration file's input first.
    std::vector<std::string>& inputs = options.batchInputs;
    inputs.push_back(configured.name.str());
    // Moves the name just added from the end to the front, the others keeping their order: a, b,
    // cfg becomes cfg, a, b.
    std::rotate(inputs.begin(), inputs.end() - 1, inputs.end());
  }
  if (options.cumulativeData) {
    failRun("A batch run keeps no history file; turn off /h, /f and CumulativeData\n");
  }
}

std::vector<Input> batchInputsOf(Options& options) {
  std::vector<Input> inputs;
  std::vector<FileIdentity> seen;
  for (const std::string& name : options.batchInputs) {
    Input input;
    selectInput(name, options, input);
    FileIdentity identity = identityOfInput(input);
    bool again = false;
    // Files are compared by identity and not by spelling, so A.QWK and ./A.QWK count as one. A
    // file whose identity does not exist is never taken for a duplicate and stays in the list.
    for (const FileIdentity& other : seen) again = again || (identity.exists && other == identity);
    if (again) continue;
    seen.push_back(identity);
    input.unpackPrivately = true;
    inputs.push_back(std::move(input));
  }
  return inputs;
}
