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
#include "reports/packets_report.h"
#include "reports/report_context.h"
#include "reports/usage_table.h"

namespace {

// Opens the staged report file or twin in `mode`; a failure ends the run.
void openReport(StagedFile& staged, TextOutputFile::Mode mode, ReportForm form, TextOutputFile& file) {
  if (file.open(staged, mode, reportLineEnds(form.charset))) return;
  int error = errno;
  failRunWithSystemError(formatText("Unable to create \"%s\"", staged.name().c_str()), error);
}

// "w" starts a file afresh, "a" appends to it.
TextOutputFile::Mode freshOrAppend(bool fresh) {
  return fresh ? TextOutputFile::Mode::Truncate : TextOutputFile::Mode::Append;
}

// A drawing into the report file, or on the screen when reports go there.
void drawReport(const Plan& plan, ReportOutput& output, const ReportDrawing& drawing) {
  std::unique_ptr<ReportSink> sink = plan.toFile ? makeFileSink(output.reportFile, plan.reportForm)
                                                 : makeConsoleSink(plan.screenColor, plan.screenTexts);
  drawing(*sink);
}

// The twin drawing: the twin's file (the report's under its name), in its ANSI form.
void drawTwin(const Plan& plan, ReportOutput& output, TextOutputFile::Mode mode, const ReportDrawing& drawing) {
  TextOutputFile twin;
  openReport(output.twinFile(), mode, plan.twinForm, twin);
  std::unique_ptr<ReportSink> sink = makeFileSink(twin, plan.twinForm);
  drawing(*sink);
  twin.close();
}

// The screen pause between reports; its line is deleted afterwards.
void pauseOnScreen() {
  keyPause();
  console().deleteLine();
}

}  // namespace

void runReports(const Plan& plan, const Input& input, const ReportContext& context, ReportOutput& output,
                const ProgramCensus& census, const PacketList& packets) {
  auto drawing = [&context](void (*print)(const ReportContext&, ReportSink&)) -> ReportDrawing {
    return [&context, print](ReportSink& sink) { print(context, sink); };
  };
  ReportDrawing mailPrograms;
  if (census.taken) {
    mailPrograms = [&context, &census](ReportSink& sink) { printMailPrograms(context, census, sink); };
  }
  ReportDrawing packetLines;
  if (packets.batch) {
    packetLines = [&context, &packets](ReportSink& sink) { printPackets(context, packets, sink); };
  }
  dispatchReports(plan, input, output, drawing(printUsageTable), drawing(printBarCharts), mailPrograms, packetLines);
}

void dispatchReports(const Plan& plan, const Input& input, ReportOutput& output, const ReportDrawing& usageTable,
                     const ReportDrawing& barCharts, const ReportDrawing& mailPrograms, const ReportDrawing& packets) {
  const bool toFile = plan.toFile;
  const bool withTwin = plan.withTwin;
  // A .dat input (or a list) pauses after the last report on the screen.
  const bool datInput = input.hasExtension(".dat");
  bool twinWritten = false;

  if (plan.drawsUsageTable) {
    drawReport(plan, output, usageTable);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(plan, output, TextOutputFile::Mode::Truncate, usageTable);
      twinWritten = true;
    }
    if (!toFile) pauseOnScreen();
  }

  const bool programsFollow = mailPrograms && plan.drawsMailPrograms;
  const bool packetsFollow = packets && !plan.quipletsOnly;
  if (plan.drawsBarCharts) {
    // Without the table the files start afresh; after it the charts follow it.
    TextOutputFile::Mode mode = freshOrAppend(!plan.drawsUsageTable);
    if (withTwin) {
      output.reportFile.close();
      openReport(output.report, mode, plan.reportForm, output.reportFile);
    }
    drawReport(plan, output, barCharts);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(plan, output, mode, barCharts);
      twinWritten = true;
    }
    if (!toFile && (programsFollow || packetsFollow || datInput)) pauseOnScreen();
  }

  if (programsFollow) {
    // After whatever the files hold; the twin starts afresh when nothing came before.
    if (withTwin) {
      output.reportFile.close();
      openReport(output.report, TextOutputFile::Mode::Append, plan.reportForm, output.reportFile);
    }
    drawReport(plan, output, mailPrograms);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(plan, output, freshOrAppend(!twinWritten), mailPrograms);
      twinWritten = true;
    }
    if (!toFile && (packetsFollow || datInput)) pauseOnScreen();
  }

  if (packetsFollow) {
    // After whatever the files hold, as the mail programs.
    if (withTwin) {
      output.reportFile.close();
      openReport(output.report, TextOutputFile::Mode::Append, plan.reportForm, output.reportFile);
    }
    drawReport(plan, output, packets);
    if (withTwin) {
      output.reportFile.close();
      drawTwin(plan, output, freshOrAppend(!twinWritten), packets);
      twinWritten = true;
    }
    if (!toFile && datInput) pauseOnScreen();
  }

  // A twin staged for reports that were not drawn (no census to show) is not made.
  if (!twinWritten) output.twin.discard();
  Console& screen = console();
  if (twinWritten) screen.print("\r\nSaving output to \"%s\"", plan.twinFileName.c_str());
  if (plan.screenColor) screen.normalVideo();
  screen.gotoXY(1, 24);
  // Written out here rather than at the exit, so that a full disk is
  // reported; put in place with the other files when the run has succeeded.
  output.reportFile.close();
}
