#include "reports/export_files.h"

#include <cerrno>

#include "platform/run_end.h"
#include "reports/csv_report.h"
#include "reports/html_report.h"
#include "reports/json_report.h"

namespace {

void openExport(const ProgramPathText& name, TextOutputFile& file, TextOutputFile::LineEnds lineEnds) {
  if (name.empty()) return;
  if (file.open(name.view(), TextOutputFile::Mode::ReplaceAtomically, lineEnds)) return;
  int error = errno;
  failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
}

}  // namespace

void openExportFiles(const Plan& plan, ReportOutput& output) {
  openExport(plan.jsonFileName, output.jsonFile, TextOutputFile::LineEnds::Lf);
  // RFC 4180 ends each record with CR LF.
  openExport(plan.csvFileName, output.csvFile, TextOutputFile::LineEnds::CrLf);
  openExport(plan.htmlFileName, output.htmlFile, TextOutputFile::LineEnds::Lf);
}

void writeExportFiles(const RunRecord& run, ReportOutput& output) {
  if (output.jsonFile.isOpen()) writeJsonReport(run, output.jsonFile);
  if (output.csvFile.isOpen()) writeCsvReport(run.report, output.csvFile);
  if (output.htmlFile.isOpen()) writeHtmlReport(run, output.htmlFile);
  // Put in place only once all are written out, so a full disk leaves none of them new.
  output.jsonFile.flush();
  output.csvFile.flush();
  output.htmlFile.flush();
  output.jsonFile.close();
  output.csvFile.close();
  output.htmlFile.close();
}
