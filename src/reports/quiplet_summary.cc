/*
 * Lists the stored quiplets and closes with their counts, in the report file or on the screen.
 * showQuipletSummary() runs the steps: it picks one sink, lists the store through it, and derives
 * the duplicates from the number listed. The result then goes either to writeReportSummary(), as
 * plain lines in the file, or to showSummaryBox(), as a framed box on the screen.
 */
#include "reports/quiplet_summary.h"

#include <memory>
#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "model/counter_names.h"
#include "platform/wrapping.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "reports/quiplet_listing.h"
#include "reports/report_layout.h"

namespace {
// The heading of the report file, before the listing.
void writeReportHeading(const ReportHeading& heading, ReportSink& sink) {
  writeBannerRules(sink);
  writePeriodLine(sink, heading, PeriodLine::QuipletList);
}

void writeReportSummary(const GrandTotals& totals, std::int32_t duplicates,
                        const std::vector<std::string>& closingLines, ReportSink& sink) {
  sink.endLine();
  for (Counter counter : kQuipletCounters) {
    const CounterNames& names = namesOf(counter);
    sink.write(names.quipletLabel);
    sink.write(names.summaryTabs);
    // Zero counts are printed here too, unlike in the box on the screen.
    sink.print("%5ld", static_cast<long>(totals[counter]));
    sink.endLine();
  }
  sink.print("Duplicate or blank Quiplets     %5ld", static_cast<long>(duplicates));
  sink.endLine();
  // The control file's name in them is the input's, from outside.
  for (const std::string& line : closingLines) {
    sink.writeForeign(line);
    sink.endLine();
  }
  sink.endLine();
}

void boxLine(ReportSink& sink, std::string_view label, std::int32_t value) {
  // Leaves out the whole row, so the box is only as tall as the counts above zero need.
  if (value <= 0) return;
  // The inside is 2+33+5+1 = 41 columns, matching the 41 line characters of the top and bottom
  // borders. Change them together; a longer label or a count above 99999 pushes the right border
  // out.
  sink.print("\r\n                   \xB3  %-33s%5ld \xB3", std::string(label).c_str(), static_cast<long>(value));
}

void showSummaryBox(const Plan& plan, const GrandTotals& totals, std::int32_t duplicates, ReportSink& sink) {
  Console& screen = console();
  // Waits before clearing, so the last page of the listing can be read.
  keyPause();
  screen.clearScreen();
  screen.gotoXY(1, 10);
  sink.write("\r\n" + std::string(19, ' ') + cp437::kTopLeft + std::string(41, cp437::kSingleLine) + cp437::kTopRight);
  for (Counter counter : kQuipletCounters) boxLine(sink, namesOf(counter).quipletLabel, totals[counter]);
  boxLine(sink, "Duplicate or blank Quiplets", duplicates);
  sink.write("\r\n" + std::string(19, ' ') + cp437::kBottomLeft + std::string(41, cp437::kSingleLine) +
             cp437::kBottomRight);
  if (!plan.quipletsOnly) {
    keyPause();
    screen.deleteLine();
    screen.gotoXY(1, 25);
  }
}
}  // namespace

// Subtracts the distinct quiplets from the sum of the quiplet counters. If the counters add up to
// 100 and 90 quiplets were listed, 10 were duplicate or blank.
std::int32_t duplicateCount(const GrandTotals& totals, std::int32_t distinct) {
  std::int32_t withQuiplets = 0;
  for (Counter counter : kQuipletCounters) withQuiplets = wrapAdd(withQuiplets, totals[counter]);
  return wrapSub(withQuiplets, distinct);
}

void showQuipletSummary(const Plan& plan, const ReportHeading& heading, const GrandTotals& totals, QuipletStore& store,
                        ReportOutput& output, const std::vector<std::string>& closingLines) {
  Console& screen = console();
  screen.clearScreen();
  const bool toFile = plan.toFile;
  if (toFile) screen.print("\r\nSaving output to \"%s\"\r\n", plan.reportFileName.c_str());
  // Without a listing no sink is made, so the steps below, summary included, are skipped.
  if (!plan.listsQuiplets) return;
  std::unique_ptr<ReportSink> sink =
      toFile ? makeFileSink(output.reportFile, plan.listingForm) : makeConsoleSink(plan.screenColor, plan.screenTexts);
  if (toFile) writeReportHeading(heading, *sink);
  if (plan.screenColor && !toFile) screen.setTextAttribute(attr::kWhiteOnBlue);
  // Has to run before the summary, because the number it returns is what duplicateCount()
  // subtracts.
  std::int32_t distinct = listQuiplets(store, *sink);
  std::int32_t duplicates = duplicateCount(totals, distinct);
  if (toFile) {
    // The closing lines go to the file alone; the box on the screen does not take them.
    writeReportSummary(totals, duplicates, closingLines, *sink);
    return;
  }
  showSummaryBox(plan, totals, duplicates, *sink);
}
