#include "reports/usage_table.h"

#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "reports/count_format.h"
#include "reports/report_layout.h"
#include "reports/report_sink.h"

namespace {

void writeCount(ReportSink& sink, std::int32_t count, const char* format) {
  CountText text;
  sink.print(format, formatCount(count, text));
}

// The counts after the 21-column label; rows and the total line share them.
void writeCountColumns(ReportSink& sink, bool wide, const Counts& counts) {
  writeCount(sink, counts[Counter::EzReader], "%7s  ");
  writeCount(sink, counts[Counter::QMail], "%7s  ");
  writeCount(sink, counts[Counter::ProDoor], "%7s  ");
  if (wide) {
    writeCount(sink, counts[Counter::PcBoard], "%7s  ");
    writeCount(sink, counts[Counter::RelayMail], "%7s    ");
  } else {
    writeCount(sink, counts[Counter::PcBoard], "%7s             ");
  }
  writeCount(sink, counts[Counter::Messages], "%7s");
  sink.endLine();
}

void writeBoxHeading(ReportSink& sink, bool wide) {
  sink.write(std::string(1, cp437::kTopLeft));
  sink.repeat(cp437::kSingleLine, 76);
  sink.write(std::string(1, cp437::kTopRight));
  sink.endLine();

  // Each heading word ends in the column where its values end.
  auto rule = [&sink](int count) { sink.repeat(cp437::kSingleLine, count); };
  sink.write(std::string(1, cp437::kTeeRight));
  rule(19);
  sink.write("EZReader");
  rule(4);
  sink.write("QMail");
  rule(2);
  sink.write("ProDoor");
  rule(2);
  sink.write("PCBoard");
  if (wide) {
    rule(4);
    sink.write("Relay");
    rule(6);
  } else {
    rule(15);
  }
  sink.write("Total");
  rule(2);
  sink.write(std::string(1, cp437::kTeeLeft));
  sink.endLine();

  sink.write(std::string(1, cp437::kBottomLeft));
  sink.repeat(cp437::kSingleLine, 76);
  sink.write(std::string(1, cp437::kBottomRight));
  sink.endLine();
  sink.endLine();
}

void writeRow(ReportSink& sink, bool wide, const ConferenceRecord& row) {
  sink.write(" ");
  writeNumberBracket(sink, row);
  sink.write(" ");
  sink.writeForeign(row.name.view(), 14);
  writeCountColumns(sink, wide, row.counts);
}

void writeTotalBlock(ReportSink& sink, bool wide, const GrandTotals& totals) {
  // The screen's rules start one column further left and are one longer.
  int indent = sink.onScreen() ? 19 : 20;
  int length = sink.onScreen() ? 58 : 57;
  sink.repeat(' ', indent);
  sink.repeat(cp437::kSingleLine, length);
  sink.endLine();
  sink.repeat(' ', 21);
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

  if (!sink.onScreen()) {
    writeFileHeading(sink, true, context.heading);
    sink.ansi(ansi::kWhite);
    writeBoxHeading(sink, wide);
    forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) { writeRow(sink, wide, row); });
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
    writeRow(sink, wide, row);
    ++lineCounter;
  });
  pauseAtPageEnd(lineCounter, sink.inColour());
  writeTotalBlock(sink, wide, totals);
}
