#include "reports/export_files.h"

#include <cerrno>

#include "platform/run_end.h"
#include "reports/csv_report.h"
#include "reports/html_report.h"
#include "reports/json_report.h"

namespace {

/// Writes one format's file from the run.
using ExportWriter = void (*)(const RunRecord& run, TextOutputFile& file);

/// The writer of each format of kExportFormats.
struct FormatWriter {
  ExportFormat format;
  ExportWriter write;
};

constexpr std::array<FormatWriter, kExportFormatCount> kWriters{{
    {ExportFormat::Json, writeJsonReport},
    {ExportFormat::Csv, [](const RunRecord& run, TextOutputFile& file) { writeCsvReport(run.report, file); }},
    {ExportFormat::Html, writeHtmlReport},
}};

constexpr bool everyFormatHasItsWriter() {
  for (std::size_t i = 0; i < kWriters.size(); ++i) {
    if (indexOf(kWriters[i].format) != i) return false;
  }
  return true;
}
static_assert(everyFormatHasItsWriter(), "kWriters gives each format its writer, in the order of kExportFormats");

void openExport(const ProgramPathText& name, TextOutputFile& file, TextOutputFile::LineEnds lineEnds) {
  if (name.empty()) return;
  if (file.open(name.view(), TextOutputFile::Mode::ReplaceAtomically, lineEnds)) return;
  int error = errno;
  failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
}

}  // namespace

void openExportFiles(const Plan& plan, ReportOutput& output) {
  for (const ExportFormatRow& row : kExportFormats) {
    std::size_t at = indexOf(row.format);
    openExport(plan.exportFiles[at], output.exportFiles[at], row.lineEnds);
  }
}

void writeExportFiles(const RunRecord& run, ReportOutput& output) {
  for (const FormatWriter& writer : kWriters) {
    TextOutputFile& file = output.exportFiles[indexOf(writer.format)];
    if (file.isOpen()) writer.write(run, file);
  }
  // Put in place only once all are written out, so a full disk leaves none of them new.
  for (TextOutputFile& file : output.exportFiles) file.flush();
  for (TextOutputFile& file : output.exportFiles) file.close();
}
