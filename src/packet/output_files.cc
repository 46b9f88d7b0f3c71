#include "packet/output_files.h"

#include <cerrno>

#include "console/prompts.h"
#include "model/dos_path.h"
#include "platform/run_end.h"

namespace {

constexpr std::size_t kTwinBaseKept = 7;

// The question about an existing output file; a refusal ends the run.
void confirmOverwrite(const PathText& name) {
  std::string question =
      formatText("WARNING! The file you requested output to, \"%s\", exists.  Overwrite?", name.c_str());
  if (!askYesNo(question)) endRun(1);
}

// The twin is created later without a question, so it is asked about here,
// before anything is created: also a link of its name, which the twin would
// be written through.
void confirmTwinOverwrite(const Plan& plan) {
  if (!plan.drawsTwin || plan.replacesReportFile) return;
  const PathText& twin = plan.twinFileName;
  if (twin.view() == plan.reportFileName.view() || !exactNameTaken(twin.view())) return;
  confirmOverwrite(twin);
}

// The staged file of a report name; one that cannot be made ends the run.
void stage(const PathText& name, StagedFile& file) {
  if (file.create(name.view())) return;
  int error = errno;
  failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
}

}  // namespace

void openOutputFile(const Plan& plan, ReportOutput& output) {
  if (!plan.toFile) return;
  const PathText& name = plan.reportFileName;
  // The file created is the one of exactly this name, so that is the one asked about.
  if (exactFileExists(name.view()) && !plan.replacesReportFile) confirmOverwrite(name);
  confirmTwinOverwrite(plan);
  stage(name, output.report);
  // The twin is made only where a report is drawn into it (not with /t).
  output.twinIsReport = plan.drawsTwin && plan.twinFileName.view() == name.view();
  if (plan.drawsTwin && !output.twinIsReport) stage(plan.twinFileName, output.twin);
  if (!output.reportFile.open(output.report, TextOutputFile::Mode::Truncate, reportLineEnds(plan.reportForm.charset))) {
    int error = errno;
    failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
  }
}

void putOutputsInPlace(ReportOutput& output) {
  auto put = [](StagedFile& file) {
    if (file.isOpen() && !file.commit()) {
      int error = errno;
      failRunWithSystemError(formatText("Unable to write \"%s\"", file.name().c_str()), error);
    }
  };
  put(output.report);
  put(output.twin);
  for (StagedFile& file : output.exportFiles) put(file);
}

std::string ansiTwinNameFor(std::string_view outputName) {
  // Drive and directory are kept whole, as the report file has them: cut to
  // the 65 characters of a split, they would put the twin somewhere else.
  std::string_view file = fileNamePart(outputName);
  std::size_t leadingSpaces = outputName.find_first_not_of(' ');
  std::size_t fileStart = static_cast<std::size_t>(file.data() - outputName.data());
  std::string_view location;
  if (leadingSpaces != std::string_view::npos && leadingSpaces < fileStart) {
    location = outputName.substr(leadingSpaces, fileStart - leadingSpaces);
  }
  DosPath parts = splitPath(file);
  std::string base(parts.name.view().substr(0, kTwinBaseKept));
  base.push_back('G');
  return joinPath("", location, base, parts.extension.view());
}
