/*
 * Draws the list of a run's packets to a file or to the screen. reportLines() first builds the
 * whole report as lines of pieces, independent of the target, and writeLine() then sends each
 * piece to the sink with its colour. drawFile() and drawScreen() differ in what surrounds the
 * lines: the file gets a heading and a colour reset, the screen gets paging.
 */
#include "reports/packets_report.h"

#include <vector>

#include "console/console.h"
#include "console/prompts.h"
#include "model/date_texts.h"
#include "platform/text_format.h"
#include "reports/report_layout.h"

namespace {

// When the texts fit their columns, an entry that was read takes 67 columns: 2+24+1+9+1 before the
// date, then 9+1+11+9 for date, count and " Messages".
constexpr int kNameColumns = 24;
constexpr int kIdColumns = 9;
constexpr int kDateColumns = 9;

// A part of a line: the program's own text, or a text from outside in its columns.
struct Piece {
  // Selects both the colour and the sink call in writeLine(). Text from outside must be marked, or
  // it would be written as the program's own.
  bool foreign = false;
  std::string text;
  // Applies to foreign pieces; writeLine() ignores it for the program's own text, which has to
  // arrive already padded.
  int width = 0;
};
using Line = std::vector<Piece>;

Line entryLine(const PacketEntry& entry) {
  Line line{{false, "  "}, {true, entry.name, kNameColumns}, {false, " "}};
  // An input that failed has no id, date or count to show, so the reason takes the place of those
  // columns.
  if (!entry.read) {
    line.push_back({false, "not read: "});
    line.push_back({true, entry.failure});
    return line;
  }
  line.push_back({true, entry.bbsId, kIdColumns});
  line.push_back({false, " "});
  // A missing date becomes an empty string that is still padded to nine columns, which keeps the
  // counts aligned.
  std::string date = entry.date ? dateText(*entry.date) : std::string();
  line.push_back(
      {false, formatText("%-*s %11s Messages", kDateColumns, date.c_str(), groupedDecimal(entry.messages).c_str())});
  return line;
}

std::vector<Line> reportLines(const PacketList& packets) {
  std::vector<Line> lines;
  lines.push_back({});
  lines.push_back({{false, "Packets:"}});
  lines.push_back({});
  for (const PacketEntry& entry : packets.entries) {
    lines.push_back(entryLine(entry));
    if (entry.read && entry.walked) lines.push_back({{false, "        " + walkFiguresText(entry)}});
  }
  lines.push_back({});
  lines.push_back({{false, "  " + packetCountsText(packets)}});
  return lines;
}

void writeLine(ReportSink& sink, const Line& line) {
  for (const Piece& piece : line) {
    if (piece.foreign) {
      // Both kinds of colour call are made because file and screen share this function.
      sink.ansi(ansi::kCyan);
      sink.textColour(colour::kYellow);
      sink.writeForeign(piece.text, piece.width);
    } else {
      sink.ansi(ansi::kWhite);
      sink.textColour(colour::kWhite);
      sink.write(piece.text);
    }
  }
  sink.endLine();
}

void drawFile(const ReportContext& context, const PacketList& packets, ReportSink& sink) {
  writeFileHeading(sink, false, context.heading);
  for (const Line& line : reportLines(packets)) writeLine(sink, line);
  // Ends the last piece's colour so that it does not run on into whatever follows in the file.
  sink.ansi(ansi::kReset);
  sink.ansi("\n");
  sink.write("\n\n");
}

void drawScreen(const ReportContext& context, const PacketList& packets, ReportSink& sink) {
  Console& screen = console();
  if (sink.inColour()) screen.setTextAttribute(attr::kLightRedOnBlue);
  screen.clearScreen();
  writePeriodLine(sink, context.heading);
  // The line counter is the row the next line goes to: a pause on row 25.
  int lineCounter = 2;
  for (const Line& line : reportLines(packets)) {
    if (lineCounter % 25 == 0) {
      pagePause("-more-", sink.inColour());
      // The pause uses up a slot of its own. The first page holds 23 report lines (slots 2 to 24),
      // the pause takes 25, and the next page holds 24 lines (26 to 49) before the pause at 50.
      ++lineCounter;
    }
    writeLine(sink, line);
    ++lineCounter;
  }
}

}  // namespace

std::string walkFiguresText(const PacketEntry& entry) {
  return formatText("%s Inactive, %s in Unlisted Conferences, %s Damaged Places",
                    groupedDecimal(entry.inactive).c_str(), groupedDecimal(entry.unlisted).c_str(),
                    groupedDecimal(entry.damaged).c_str());
}

std::string packetCountsText(const PacketList& packets) {
  std::size_t failed = packets.failedCount();
  // The read count is what the failures leave of the entries, so the two figures add up to the
  // length of the list.
  return formatText("%s read, %s not read",
                    groupedDecimal(static_cast<std::int64_t>(packets.entries.size() - failed)).c_str(),
                    groupedDecimal(static_cast<std::int64_t>(failed)).c_str());
}

void printPackets(const ReportContext& context, const PacketList& packets, ReportSink& sink) {
  if (sink.onScreen()) {
    drawScreen(context, packets, sink);
  } else {
    drawFile(context, packets, sink);
  }
}
