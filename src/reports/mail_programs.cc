#include "reports/mail_programs.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/prompts.h"
#include "platform/text_format.h"
#include "reports/report_layout.h"

namespace {

// What a part of a line is, for its colour and its form.
enum class Part { Text, Number, Label, Name };

// A part of a line. A number is a conference's, written in brackets as the
// bar charts write it. A label's or a name's text comes from outside (the
// packet's control file and mark lines): it is written left-aligned in
// `width` columns with the program's own `suffix` after it (a label as the
// bar charts write a conference's name).
struct Piece {
  Part part;
  std::string text;
  int width = 0;
  std::string suffix = {};
};

// A line of the report: its parts, each with its colour.
using Line = std::vector<Piece>;

void writePiece(ReportSink& sink, const ConferenceLabels& labels, const Piece& piece) {
  switch (piece.part) {
    case Part::Text: sink.write(piece.text); return;
    case Part::Number:
      writeNumberBracket(sink, labels, piece.text);
      sink.write(" ");
      return;
    case Part::Label: writeConferenceName(sink, labels, piece.text, piece.width, piece.suffix, kLabelNameKept); return;
    case Part::Name: sink.writeForeign(piece.text, piece.width, piece.suffix); return;
  }
}

std::string_view ansiColourOf(Part part) {
  switch (part) {
    case Part::Name: return ansi::kCyan;
    case Part::Number:
    case Part::Label:
    case Part::Text: break;
  }
  return ansi::kWhite;
}

int screenColourOf(Part part) { return part == Part::Name ? colour::kYellow : colour::kWhite; }

// "  [12] Name:", as the bar charts label a conference.
Line conferenceLabel(const ConferencePrograms& conference) {
  return {{Part::Number, conference.number.str()}, {Part::Label, conference.name.str(), 11, ":"}};
}

// "        OLX                              1,234"
Line countLine(const ProgramCount& count) {
  return {{Part::Text, "        "},
          {Part::Name, count.name.str(), static_cast<int>(kProgramNameLength)},
          {Part::Text, formatText(" %11s", groupedDecimal(count.messages).c_str())}};
}

void addTable(std::vector<Line>& lines, const ProgramCounts& counts) {
  for (const ProgramCount& count : counts) lines.push_back(countLine(count));
}

// The lines below the heading, the same in every form.
std::vector<Line> reportLines(const ProgramCensus& census) {
  std::vector<Line> lines;
  lines.push_back({});
  lines.push_back({{Part::Text, "Mail programs:"}});
  for (const ConferencePrograms& conference : census.conferences) {
    lines.push_back({});
    lines.push_back(conferenceLabel(conference));
    addTable(lines, conference.programs);
  }
  lines.push_back({});
  lines.push_back({{Part::Text, "Totals:"}});
  addTable(lines, census.run);
  lines.push_back({{Part::Text, std::string(18, ' ') + groupedDecimal(census.messages) + " Messages Counted"}});
  if (!census.relayTags.empty()) {
    lines.push_back({});
    lines.push_back({{Part::Text, "Relay and network tags:"}});
    addTable(lines, census.relayTags);
  }
  return lines;
}

// The labels of the census's conferences.
ConferenceLabels labelsOf(const ProgramCensus& census) {
  std::vector<std::string_view> numbers;
  for (const ConferencePrograms& conference : census.conferences) numbers.push_back(conference.number.view());
  return labelsOf(census.form, numbers);
}

void drawFile(const ReportContext& context, const ProgramCensus& census, ReportSink& sink) {
  writeFileHeading(sink, false, context.heading);
  const ConferenceLabels labels = labelsOf(census);
  for (const Line& line : reportLines(census)) {
    for (const Piece& piece : line) {
      sink.ansi(ansiColourOf(piece.part));
      writePiece(sink, labels, piece);
    }
    sink.endLine();
  }
  sink.ansi(ansi::kReset);
  sink.ansi("\n");
  sink.write("\n\n");
}

void drawScreen(const ReportContext& context, const ProgramCensus& census, ReportSink& sink) {
  Console& screen = console();
  if (sink.inColour()) screen.setTextAttribute(attr::kLightRedOnBlue);
  screen.clearScreen();
  writePeriodLine(sink, context.heading);
  const ConferenceLabels labels = labelsOf(census);
  // The line counter is the row the next line goes to: a pause on row 25.
  int lineCounter = 2;
  for (const Line& line : reportLines(census)) {
    if (lineCounter % 25 == 0) {
      pagePause("-more-", sink.inColour());
      ++lineCounter;
    }
    for (const Piece& piece : line) {
      sink.textColour(screenColourOf(piece.part));
      writePiece(sink, labels, piece);
    }
    sink.endLine();
    ++lineCounter;
  }
}

}  // namespace

void printMailPrograms(const ReportContext& context, const ProgramCensus& census, ReportSink& sink) {
  if (sink.onScreen()) {
    drawScreen(context, census, sink);
  } else {
    drawFile(context, census, sink);
  }
}
