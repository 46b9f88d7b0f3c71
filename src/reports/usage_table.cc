#include "reports/usage_table.h"

#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "reports/count_format.h"
#include "reports/report_layout.h"
#include "reports/report_sink.h"

namespace {

/// The six counts of a row or of the total line, in the order they are drawn.
struct UsageCounts {
  std::int32_t ezReader;
  std::int32_t qMail;
  std::int32_t proDoor;
  std::int32_t pcBoard;
  std::int32_t relayMail;
  std::int32_t messages;
};

void writeCount(ReportSink& sink, std::int32_t count, const char* format) {
  CountText text;
  sink.print(format, formatCount(count, text));
}

// The counts after the 21-column label; rows and the total line share them.
void writeCountColumns(ReportSink& sink, bool wide, const UsageCounts& counts) {
  writeCount(sink, counts.ezReader, "%7s  ");
  writeCount(sink, counts.qMail, "%7s  ");
  writeCount(sink, counts.proDoor, "%7s  ");
  if (wide) {
    writeCount(sink, counts.pcBoard, "%7s  ");
    writeCount(sink, counts.relayMail, "%7s    ");
  } else {
    writeCount(sink, counts.pcBoard, "%7s             ");
  }
  writeCount(sink, counts.messages, "%7s");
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
  sink.print(" %-14s", row.name.c_str());
  writeCountColumns(sink, wide,
                    {row.counts[Counter::EzReader], row.counts[Counter::QMail], row.counts[Counter::ProDoor],
                     row.counts[Counter::PcBoard], row.counts[Counter::RelayMail], row.counts[Counter::Messages]});
}

void writeTotalBlock(ReportSink& sink, bool wide, const UsageCounts& totals) {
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

void printUsageTable(const ConferenceTable& table, TextOutputFile& reportFile, std::string_view bbsName,
                     std::string_view startDateText, std::string_view endDateText, int fileArgCount,
                     std::int32_t ezReaderTotal, std::int32_t qMailTotal, std::int32_t relayMailTotal,
                     std::int32_t proDoorTotal, std::int32_t pcBoardTotal, std::int32_t messagesTotal, bool screenColor,
                     bool ansiOutput) {
  // Only the grand total decides whether the Relay column is drawn.
  const bool wide = relayMailTotal > 0;
  const UsageCounts totals{ezReaderTotal, qMailTotal, proDoorTotal, pcBoardTotal, relayMailTotal, messagesTotal};

  if (fileArgCount == 2) {
    ReportSink sink = ReportSink::toFile(reportFile, ansiOutput);
    writeFileHeading(sink, true, bbsName, startDateText, endDateText);
    sink.ansi(ansi::kWhite);
    writeBoxHeading(sink, wide);
    forEachRowWithMessages(table, [&](const ConferenceRecord& row) { writeRow(sink, wide, row); });
    writeTotalBlock(sink, wide, totals);
    sink.ansi(ansi::kReset);
    sink.ansi("\n");
    return;
  }

  ReportSink sink = ReportSink::toScreen(screenColor);
  if (screenColor) console().setTextAttribute(attr::kLightRedOnBlue);
  console().clearScreen();
  writePeriodLine(sink, bbsName, startDateText, endDateText);
  sink.textColour(colour::kWhite);
  writeBoxHeading(sink, wide);
  // Rows 1 to 5 hold the period line, the box and the blank line after it.
  int lineCounter = 6;
  forEachRowWithMessages(table, [&](const ConferenceRecord& row) {
    pauseAtPageEnd(lineCounter, screenColor);
    writeRow(sink, wide, row);
    ++lineCounter;
  });
  pauseAtPageEnd(lineCounter, screenColor);
  writeTotalBlock(sink, wide, totals);
}
