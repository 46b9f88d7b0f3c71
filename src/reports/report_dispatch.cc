#include "reports/report_dispatch.h"

#include <cerrno>
#include <memory>

#include "console/console.h"
#include "console/prompts.h"
#include "platform/run_end.h"
#include "reports/bar_charts.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "reports/mail_programs.h"
#include "reports/report_context.h"
#include "reports/usage_table.h"

namespace {

// Opens a report file or the twin; a failure ends the run.
void openReport(const RunSettings& settings, TextOutputFile& file, const PathText& name, TextOutputFile::Mode mode) {
  if (file.open(name.view(), mode, reportLineEnds(settings))) return;
  int error = errno;
  failRunWithSystemError(formatText("Unable to create \"%s\"", name.c_str()), error);
}

// "w" starts a file afresh, "a" appends to it.
TextOutputFile::Mode freshOrAppend(bool fresh) {
  return fresh ? TextOutputFile::Mode::Truncate : TextOutputFile::Mode::Append;
}

// A drawing into the report file, or on the screen when reports go there.
void drawReport(const RunSettings& settings, ReportOutput& output, const ReportDrawing& drawing) {
  std::unique_ptr<ReportSink> sink =
      settings.toFile() ? makeFileSink(output.reportFile, ReportForm{settings.ansiOutput, reportCharsetOf(settings)})
                        : makeConsoleSink(settings.screenColor);
  drawing(*sink);
}

// The twin drawing: the ANSI form of the report file.
void drawTwin(const RunSettings& settings, const PathText& twinName, TextOutputFile::Mode mode,
              const ReportDrawing& drawing) {
  TextOutputFile twin;
  openReport(settings, twin, twinName, mode);
  std::unique_ptr<ReportSink> sink = makeFileSink(twin, ReportForm{true, reportCharsetOf(settings)});
  drawing(*sink);
  twin.close();
}

// The screen pause between reports; its line is deleted afterwards.
void pauseOnScreen() {
  keyPause();
  console().deleteLine();
}

}  // namespace

std::int32_t readerScale(const RunSettings& settings, const ConferenceTable& table) {
  if (!settings.autoScale) return settings.scale;
  return barScale(largestReaderCount(table), 60);
}

void runReports(RunSettings& settings, ConferenceTable& table, const GrandTotals& totals, const ReportDates& dates,
                ReportOutput& output, const ProgramCensus& census) {
  settings.scale = readerScale(settings, table);
  const ReportContext context = reportContextOf(settings, table, totals, dates, settings.scale);
  auto drawing = [&context](void (*print)(const ReportContext&, ReportSink&)) -> ReportDrawing {
    return [&context, print](ReportSink& sink) { print(context, sink); };
  };
  ReportDrawing mailPrograms;
  if (census.taken) {
    mailPrograms = [&context, &census](ReportSink& sink) { printMailPrograms(context, census, sink); };
  }
  dispatchReports(settings, output, drawing(printUsageTable), drawing(printBarCharts), mailPrograms);
}

void dispatchReports(const RunSettings& settings, ReportOutput& output, const ReportDrawing& usageTable,
                     const ReportDrawing& barCharts, const ReportDrawing& mailPrograms) {
  bool toFile = settings.toFile();
  bool withTwin = settings.asciiAndAnsi && toFile;
  bool twinWritten = false;

  if (!settings.quipletsOnly && !settings.barChartOnly) {
    drawReport(settings, output, usageTable);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(settings, output.ansiTwinFileName, TextOutputFile::Mode::Truncate, usageTable);
      twinWritten = true;
    }
    if (!toFile) pauseOnScreen();
  }

  const bool programsFollow = mailPrograms && !settings.quipletsOnly;
  if (!settings.quipletsOnly && !settings.tableOnly) {
    // Without the table the files start afresh; after it the charts follow it.
    TextOutputFile::Mode mode = freshOrAppend(settings.barChartOnly);
    if (withTwin) {
      output.reportFile.close();
      openReport(settings, output.reportFile, settings.outputFileName, mode);
    }
    drawReport(settings, output, barCharts);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(settings, output.ansiTwinFileName, mode, barCharts);
      twinWritten = true;
    }
    if (!toFile && (programsFollow || settings.isInputExt(".dat"))) pauseOnScreen();
  }

  if (programsFollow) {
    // After whatever the files hold; the twin starts afresh when nothing came before.
    if (withTwin) {
      output.reportFile.close();
      openReport(settings, output.reportFile, settings.outputFileName, TextOutputFile::Mode::Append);
    }
    drawReport(settings, output, mailPrograms);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(settings, output.ansiTwinFileName, freshOrAppend(!twinWritten), mailPrograms);
      twinWritten = true;
    }
    if (!toFile && settings.isInputExt(".dat")) pauseOnScreen();
  }

  Console& screen = console();
  if (twinWritten) screen.print("\r\nSaving output to \"%s\"", output.ansiTwinFileName.c_str());
  if (settings.screenColor) screen.normalVideo();
  screen.gotoXY(1, 24);
  // Closed here rather than at the exit, so that a full disk is reported.
  output.reportFile.close();
}
