/*
 * Lists the files a run writes and reads, each with its use, a wording for messages and its name.
 * Outputs come first, as the plan decided them; inputs follow, from the options and the prepared
 * input. Input names are not compared with each other, so a repeated one is listed again.
 */
#include "model/run_files.h"

namespace {

void addOutputs(const Plan& plan, std::vector<RunFile>& files) {
  if (plan.toFile) files.push_back({FileUse::Output, "the report file", plan.reportFileName.str()});
  // A twin sharing the report's name is the same file and gets no entry of its own.
  if (plan.drawsTwin && plan.twinFileName.view() != plan.reportFileName.view()) {
    files.push_back({FileUse::Output, "the ANSI twin", plan.twinFileName.str()});
  }
  for (const ExportFormatRow& row : kExportFormats) {
    const ProgramPathText& name = plan.exportFiles[indexOf(row.format)];
    if (!name.empty()) files.push_back({FileUse::Output, row.called, name.str()});
  }
  if (plan.keepsHistory) files.push_back({FileUse::Output, "the history file", plan.historyPath.str()});
}

void addInput(std::string_view name, std::vector<RunFile>& files) {
  // An empty name means there is no such file, so callers need not test for it.
  if (!name.empty()) files.push_back({FileUse::Input, "the input", std::string(name)});
}

void addInputs(const Options& options, const Input& input, std::vector<RunFile>& files) {
  // In list mode the list file takes the place of the packet and its control file.
  if (input.listMode) {
    addInput(input.listFilePath.view(), files);
  } else {
    addInput(input.name.view(), files);
    addInput(input.controlPath.view(), files);
  }
  for (std::size_t i = 0; i < input.messageFileCount(); ++i) addInput(input.messageFiles[i].view(), files);
  if (options.readQwikmailCfg) addInput(input.qwikmailCfgPath.view(), files);
  addInput(options.configPath.view(), files);
}

}  // namespace

std::vector<RunFile> runFilesOf(const Plan& plan, const Options& options, const Input& input) {
  std::vector<RunFile> files;
  addOutputs(plan, files);
  addInputs(options, input, files);
  return files;
}
