#include "packet/output_files.h"

#include <cerrno>

#include "app/dos_path.h"
#include "console/prompts.h"
#include "platform/run_end.h"

namespace {

constexpr std::size_t kTwinBaseKept = 7;

// The question about an existing output file; a refusal ends the run.
void confirmOverwrite(const PathText& name) {
  std::string question =
      formatText("WARNING! The file you requested output to, \"%s\", exists.  Overwrite?", name.c_str());
  if (!askYesNo(question)) endRun(1);
}

}  // namespace

void openOutputFile(const RunSettings& settings, ReportOutput& output) {
  if (!settings.toFile()) return;
  const PathText& name = settings.outputFileName;
  // The file created is the one of exactly this name, so that is the one asked about.
  if (exactFileExists(name.view()) && !settings.autoDeleteOutput) confirmOverwrite(name);
  if (!output.reportFile.open(name.view(), TextOutputFile::Mode::Truncate)) {
    int error = errno;
    failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
  }
}

std::string ansiTwinNameFor(std::string_view outputName) {
  DosPath parts = splitPath(outputName);
  std::string base(parts.name.view().substr(0, kTwinBaseKept));
  base.push_back('G');
  return joinPath(parts.drive.view(), parts.directory.view(), base, parts.extension.view());
}

void makeAnsiTwinName(const RunSettings& settings, ReportOutput& output) {
  if (!settings.asciiAndAnsi || !settings.toFile()) return;
  output.ansiTwinFileName = ansiTwinNameFor(settings.outputFileName.view());
}
