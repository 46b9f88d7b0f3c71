#include "reports/report_dispatch.h"

#include <cerrno>

#include "console/console.h"
#include "console/prompts.h"
#include "platform/run_end.h"
#include "reports/bar_charts.h"
#include "reports/mail_programs.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"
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

// The twin drawing: ansiOutput is on only while it is drawn.
void drawTwin(RunSettings& settings, const PathText& twinName, TextOutputFile::Mode mode,
              const ReportDrawing& drawing) {
  TextOutputFile twin;
  openReport(settings, twin, twinName, mode);
  settings.ansiOutput = true;
  drawing(twin, settings.ansiOutput);
  settings.ansiOutput = false;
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
  // Each report is drawn against a sink: the file it is given, or the screen.
  auto drawing = [&settings, &context](void (*print)(const ReportContext&, ReportSink&)) -> ReportDrawing {
    return [&settings, &context, print](TextOutputFile& file, bool ansiOutput) {
      ReportSink sink = settings.toFile() ? ReportSink::toFile(file, ansiOutput, reportCharsetOf(settings))
                                          : ReportSink::toScreen(settings.screenColor);
      print(context, sink);
    };
  };
  ReportDrawing mailPrograms;
  if (census.taken) {
    mailPrograms = [&settings, &context, &census](TextOutputFile& file, bool ansiOutput) {
      ReportSink sink = settings.toFile() ? ReportSink::toFile(file, ansiOutput, reportCharsetOf(settings))
                                          : ReportSink::toScreen(settings.screenColor);
      printMailPrograms(context, census, sink);
    };
  }
  dispatchReports(settings, output, drawing(printUsageTable), drawing(printBarCharts), mailPrograms);
}

void dispatchReports(RunSettings& settings, ReportOutput& output, const ReportDrawing& usageTable,
                     const ReportDrawing& barCharts, const ReportDrawing& mailPrograms) {
  bool toFile = settings.toFile();
  bool withTwin = settings.asciiAndAnsi && toFile;
  bool twinWritten = false;

  if (!settings.quipletsOnly && !settings.barChartOnly) {
    usageTable(output.reportFile, settings.ansiOutput);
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
    barCharts(output.reportFile, settings.ansiOutput);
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
    mailPrograms(output.reportFile, settings.ansiOutput);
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
