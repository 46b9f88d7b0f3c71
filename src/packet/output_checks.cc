/*
 * Takes the identity of every file once, then goes through the outputs: each is tested for its
 * place and compared with the inputs and with the outputs listed before it. The first fault goes
 * to refuse, which does not return.
 */
#include "packet/output_checks.h"

#include "platform/file_paths.h"
#include "platform/run_end.h"

namespace {

[[noreturn]] void refuse(const RunFile& output, std::string_view reason) {
  std::string message = formatText("Unable to create \"%s\": ", output.name.c_str());
  message.append(reason);
  message.append("\n");
  failRun(message);
}

FileIdentity identityIn(const RunFile& file) {
  return identityOf(file.use == FileUse::Input ? resolveExistingName(file.name) : toSystemPath(file.name));
}

}  // namespace

void refuseUnsafeOutputs(const std::vector<RunFile>& files) {
  std::vector<FileIdentity> identities;
  identities.reserve(files.size());
  for (const RunFile& file : files) identities.push_back(identityIn(file));

  for (std::size_t i = 0; i < files.size(); ++i) {
    const RunFile& output = files[i];
    if (output.use != FileUse::Output) continue;
    if (outputPlaceOf(output.name) == OutputPlace::NotRegular) refuse(output, "not a regular file");
    // Every input, and the outputs named before this one.
    for (std::size_t j = 0; j < files.size(); ++j) {
      const RunFile& other = files[j];
      // Leaving out later outputs means a clash of two outputs is named at the later one: with
      // files 1 and 2 the same, i = 1 passes over j = 2, and i = 2 then meets j = 1.
      if (j == i || (other.use == FileUse::Output && j > i)) continue;
      if (identities[j] == identities[i]) {
        refuse(output, formatText("it is also %.*s \"%s\"", static_cast<int>(other.called.size()), other.called.data(),
                                  other.name.c_str()));
      }
    }
  }
}
