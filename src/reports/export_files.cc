/*
 * Makes a run's export files in two steps that share output.exportFiles, one slot per format.
 * openExportFiles stages a file for each format the plan names, and writeExportFiles later fills
 * the ones that are open. Names, staged files and line ends are all found by indexOf(format), so
 * the format tables have to keep one order.
 */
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

// The CSV writer takes only the report part of the run, so a lambda fits it to ExportWriter.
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

void stageExport(const ProgramPathText& name, StagedFile& file) {
  // An empty name means the format was not asked for; its slot is left as it is.
  if (name.empty()) return;
  if (file.create(name.view())) return;
  // Taken before formatText runs, as later calls may change errno.
  int error = errno;
  failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
}

}  // namespace

void openExportFiles(const Plan& plan, ReportOutput& output) {
  for (const ExportFormatRow& row : kExportFormats) {
    std::size_t at = indexOf(row.format);
    stageExport(plan.exportFiles[at], output.exportFiles[at]);
  }
}

void writeExportFiles(const RunRecord& run, ReportOutput& output) {
  for (const FormatWriter& writer : kWriters) {
    std::size_t at = indexOf(writer.format);
    StagedFile& staged = output.exportFiles[at];
    if (!staged.isOpen()) continue;
    TextOutputFile file;
    // Opens the file that was staged earlier, so the final name is not touched here.
    if (!file.open(staged, TextOutputFile::Mode::Truncate, kExportFormats[at].lineEnds)) {
      int error = errno;
      failRunWithSystemError(formatText("Unable to write \"%s\"", staged.name().c_str()), error);
    }
    writer.write(run, file);
    file.close();
  }
}
