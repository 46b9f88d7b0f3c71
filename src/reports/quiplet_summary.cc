#include "reports/quiplet_summary.h"

#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "model/counter_names.h"
#include "platform/wrapping.h"
#include "reports/quiplet_listing.h"
#include "reports/report_layout.h"
#include "reports/report_sink.h"

namespace {
// The heading of the report file, before the listing: never in ANSI colours.
void writeReportHeading(const RunSettings& settings, const ReportDates& dates, TextOutputFile& report) {
  ReportSink sink = ReportSink::toFile(report, false, reportCharsetOf(settings));
  writeBannerRules(sink);
  writePeriodLine(sink, {settings.bbsName.view(), dates.startDateText.view(), dates.endDateText.view()},
                  PeriodLine::QuipletList);
}

void writeReportSummary(const GrandTotals& totals, std::int32_t duplicates, std::string_view closingLine,
                        TextOutputFile& report) {
  report.write("\n");
  for (Counter counter : kQuipletCounters) {
    const CounterNames& names = namesOf(counter);
    report.print("%s%s%5ld\n", std::string(names.quipletLabel).c_str(), std::string(names.summaryTabs).c_str(),
                 static_cast<long>(totals[counter]));
  }
  report.print("Duplicate or blank Quiplets     %5ld\n", static_cast<long>(duplicates));
  if (!closingLine.empty()) report.writeLine(closingLine, {});
  report.write("\n");
}

void boxLine(const char* label, std::int32_t value) {
  if (value <= 0) return;
  console().print("\r\n                   \xB3  %-33s%5ld \xB3", label, static_cast<long>(value));
}

void showSummaryBox(const RunSettings& settings, const GrandTotals& totals, std::int32_t duplicates) {
  Console& screen = console();
  keyPause();
  screen.clearScreen();
  screen.gotoXY(1, 10);
  screen.write("\r\n" + std::string(19, ' ') + cp437::kTopLeft + std::string(41, cp437::kSingleLine) +
               cp437::kTopRight);
  for (Counter counter : kQuipletCounters) boxLine(std::string(namesOf(counter).quipletLabel).c_str(), totals[counter]);
  boxLine("Duplicate or blank Quiplets", duplicates);
  screen.write("\r\n" + std::string(19, ' ') + cp437::kBottomLeft + std::string(41, cp437::kSingleLine) +
               cp437::kBottomRight);
  if (!settings.quipletsOnly) {
    keyPause();
    screen.deleteLine();
    screen.gotoXY(1, 25);
  }
}
}  // namespace

std::int32_t duplicateCount(const GrandTotals& totals, std::int32_t distinct) {
  std::int32_t withQuiplets = 0;
  for (Counter counter : kQuipletCounters) withQuiplets = wrapAdd(withQuiplets, totals[counter]);
  return wrapSub(withQuiplets, distinct);
}

void showQuipletSummary(const RunSettings& settings, const ReportDates& dates, const GrandTotals& totals,
                        QuipletStore& store, ReportOutput& output, std::string_view closingLine) {
  Console& screen = console();
  screen.clearScreen();
  bool toFile = settings.toFile();
  if (toFile) screen.print("\r\nSaving output to \"%s\"\r\n", settings.outputFileName.c_str());
  if (settings.usageOnly || settings.barChartOnly || settings.tableOnly) return;
  if (toFile) writeReportHeading(settings, dates, output.reportFile);
  if (settings.screenColor && !toFile) screen.setTextAttribute(attr::kWhiteOnBlue);
  ReportSink sink = toFile ? ReportSink::toFile(output.reportFile, false, reportCharsetOf(settings))
                           : ReportSink::toScreen(settings.screenColor);
  std::int32_t distinct = listQuiplets(store, sink);
  std::int32_t duplicates = duplicateCount(totals, distinct);
  if (toFile) {
    writeReportSummary(totals, duplicates, closingLine, output.reportFile);
    return;
  }
  showSummaryBox(settings, totals, duplicates);
}
