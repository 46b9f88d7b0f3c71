#include "reports/usage_table.h"

#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "model/counter_names.h"
#include "reports/count_format.h"
#include "reports/report_layout.h"
#include "reports/report_sink.h"

namespace {

constexpr int kLabelColumns = 21;  // " [nnn] " and the conference name
constexpr int kValueColumns = 7;   // "%7s"

// The columns the table shows: the Relay column only where the RelayMail
// total is above 0.
bool shows(Counter counter, bool wide) { return wide || counter != Counter::RelayMail; }

// The spaces before a column's value: none before the first, and the total
// stands apart from the readers, further where the Relay column is left out.
int gapBefore(Counter counter, bool wide) {
  if (counter == kCountColumns.front()) return 0;
  if (counter == Counter::Messages) return wide ? 4 : 13;
  return 2;
}

// The counts after the 21-column label; rows and the total line share them.
void writeCountColumns(ReportSink& sink, bool wide, const Counts& counts) {
  for (Counter counter : kCountColumns) {
    if (!shows(counter, wide)) continue;
    CountText text;
    sink.repeat(' ', gapBefore(counter, wide));
    sink.print("%7s", formatCount(counts[counter], text));
  }
  sink.endLine();
}

void writeBoxHeading(ReportSink& sink, bool wide) {
  sink.write(std::string(1, cp437::kTopLeft));
  sink.repeat(cp437::kSingleLine, 76);
  sink.write(std::string(1, cp437::kTopRight));
  sink.endLine();

  // Each heading word ends in the column where its values end.
  sink.write(std::string(1, cp437::kTeeRight));
  for (Counter counter : kCountColumns) {
    if (!shows(counter, wide)) continue;
    // Before the first value come the label's columns, less the corner's.
    int before = counter == kCountColumns.front() ? kLabelColumns - 1 : gapBefore(counter, wide);
    std::string_view heading = namesOf(counter).heading;
    sink.repeat(cp437::kSingleLine, before + kValueColumns - static_cast<int>(heading.size()));
    sink.write(heading);
  }
  sink.repeat(cp437::kSingleLine, 2);
  sink.write(std::string(1, cp437::kTeeLeft));
  sink.endLine();

  sink.write(std::string(1, cp437::kBottomLeft));
  sink.repeat(cp437::kSingleLine, 76);
  sink.write(std::string(1, cp437::kBottomRight));
  sink.endLine();
  sink.endLine();
}

void writeRow(ReportSink& sink, bool wide, const ConferenceLabels& labels, const ConferenceRecord& row) {
  constexpr int kNameColumns = 14;
  sink.write(" ");
  writeNumberBracket(sink, labels, row.number.view());
  sink.write(" ");
  writeConferenceName(sink, labels, row.name.view(), kNameColumns);
  writeCountColumns(sink, wide, row.counts);
}

void writeTotalBlock(ReportSink& sink, bool wide, const GrandTotals& totals) {
  // The screen's rules start one column further left and are one longer.
  int indent = sink.onScreen() ? 19 : 20;
  int length = sink.onScreen() ? 58 : 57;
  sink.repeat(' ', indent);
  sink.repeat(cp437::kSingleLine, length);
  sink.endLine();
  sink.repeat(' ', kLabelColumns);
  writeCountColumns(sink, wide, totals);
  sink.repeat(' ', indent);
  sink.repeat(cp437::kDoubleLine, length);
  if (sink.onScreen()) {
    sink.endLine();
  } else {
    sink.write("\n\n\n\n");
  }
}

// The screen pages when the line counter reaches a multiple of 25.
void pauseAtPageEnd(int& lineCounter, bool screenColor) {
  if (lineCounter % 25 != 0) return;
  pagePause("-more-", screenColor);
  ++lineCounter;
}

}  // namespace

void printUsageTable(const ReportContext& context, ReportSink& sink) {
  const GrandTotals& totals = context.totals;
  // Only the grand total decides whether the Relay column is drawn.
  const bool wide = totals[Counter::RelayMail] > 0;
  const ConferenceLabels labels = labelsOf(context.table);

  if (!sink.onScreen()) {
    writeFileHeading(sink, true, context.heading);
    sink.ansi(ansi::kWhite);
    writeBoxHeading(sink, wide);
    forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) { writeRow(sink, wide, labels, row); });
    writeTotalBlock(sink, wide, totals);
    sink.ansi(ansi::kReset);
    sink.ansi("\n");
    return;
  }

  if (sink.inColour()) console().setTextAttribute(attr::kLightRedOnBlue);
  console().clearScreen();
  writePeriodLine(sink, context.heading);
  sink.textColour(colour::kWhite);
  writeBoxHeading(sink, wide);
  // Rows 1 to 5 hold the period line, the box and the blank line after it.
  int lineCounter = 6;
  forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) {
    pauseAtPageEnd(lineCounter, sink.inColour());
    writeRow(sink, wide, labels, row);
    ++lineCounter;
  });
  pauseAtPageEnd(lineCounter, sink.inColour());
  writeTotalBlock(sink, wide, totals);
}
