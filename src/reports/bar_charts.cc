#include "reports/bar_charts.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "model/counter_names.h"
#include "platform/wrapping.h"
#include "reports/count_format.h"
#include "reports/report_layout.h"
#include "reports/report_sink.h"

namespace {

constexpr int kLongestBar = 52;

/// How one bar looks: its character and its colour in the file and on the screen.
struct BarStyle {
  char block;
  std::string_view ansiColour;
  int screenColour;
};

// The style of each reader's bars, in the order of kChartedReaders
// (EZReader, QMail, RelayMail, ProDoor, PCBoard), in which they are drawn.
const std::array<BarStyle, kChartedReaders.size()> kReaderStyles{{
    {cp437::kFullBlock, ansi::kCyan, colour::kYellow},
    {cp437::kLightShade, ansi::kGreen, colour::kLightGrey},
    {cp437::kDarkShade, ansi::kYellow, colour::kLightGreen},
    {cp437::kMediumShade, ansi::kMagenta, colour::kLightMagenta},
    {cp437::kDarkShade, ansi::kRed, colour::kLightRed},
}};

// The one-line form takes these in turn, conference by conference.
const std::array<BarStyle, 4> kOneLineStyles{{
    {cp437::kFullBlock, ansi::kCyan, colour::kYellow},
    {cp437::kLightShade, ansi::kGreen, colour::kLightGrey},
    {cp437::kDarkShade, ansi::kYellow, colour::kLightRed},
    {cp437::kMediumShade, ansi::kMagenta, colour::kLightMagenta},
}};

// The bar in its colour, then white again (the ANSI white, or colour 15 on screen).
void writeBar(ReportSink& sink, const BarStyle& style, std::int32_t count, std::int32_t scale) {
  sink.ansi(style.ansiColour);
  sink.textColour(style.screenColour);
  sink.repeat(style.block, barLength(count, scale));
  sink.ansi(ansi::kWhite);
  sink.textColour(colour::kWhite);
}

// " 1,234" and the line end after a bar.
void writeCountAfterBar(ReportSink& sink, std::int32_t count) {
  CountText text;
  sink.write(" ");
  sink.write(formatCount(count, text));
  sink.endLine();
}

// The 18 columns before a reader's bar: its name in 9 after 8 spaces, and the bar's edge.
void writeReaderLineStart(ReportSink& sink, Counter reader) {
  constexpr int kNameColumns = 9;
  std::string_view name = namesOf(reader).readerName;
  sink.repeat(' ', 8);
  sink.write(name);
  sink.repeat(' ', kNameColumns - static_cast<int>(name.size()));
  sink.write("\xDE");
}

// One reader's bar line; nothing (and false) for a count of 0 or less.
bool writeReaderBarLine(ReportSink& sink, Counter reader, const BarStyle& style, std::int32_t count,
                        std::int32_t scale) {
  if (count <= 0) return false;
  sink.ansi(ansi::kWhite);
  writeReaderLineStart(sink, reader);
  writeBar(sink, style, count, scale);
  writeCountAfterBar(sink, count);
  return true;
}

// The columns of a conference's name in its label.
constexpr int kLabelNameColumns = 11;

// "[12] Name:" on a line of its own after a blank line.
void writeReaderFormLabel(ReportSink& sink, const ConferenceLabels& labels, const ConferenceRecord& row) {
  sink.endLine();
  writeNumberBracket(sink, labels, row.number.view());
  sink.write(" ");
  writeConferenceName(sink, labels, row.name.view(), kLabelNameColumns, ":", kLabelNameKept);
  sink.endLine();
}

// "[12] Name" with the bar following on the same line.
void writeOneLineLabel(ReportSink& sink, const ConferenceLabels& labels, const ConferenceRecord& row) {
  writeNumberBracket(sink, labels, row.number.view());
  sink.write(" ");
  writeConferenceName(sink, labels, row.name.view(), kLabelNameColumns, {}, kLabelNameKept);
}

void writeOneLineBar(ReportSink& sink, const BarStyle& style, const ConferenceRecord& row, std::int32_t messageScale) {
  sink.ansi(ansi::kWhite);
  sink.write("\xDE");
  writeBar(sink, style, row.counts[Counter::Messages], messageScale);
  writeCountAfterBar(sink, row.counts[Counter::Messages]);
}

std::int32_t largestMessageCount(const ConferenceTable& table) {
  std::int32_t largest = 0;
  for (std::size_t i = 0; i < table.rowCount() && !table.isEndRow(i); ++i) {
    largest = std::max(largest, table.row(i).counts[Counter::Messages]);
  }
  return largest;
}

// The bar lines of the five readers, in the order they are drawn.
void writeReaderBarLines(ReportSink& sink, const Counts& counts, std::int32_t scale,
                         const std::function<void()>& afterLine = {}) {
  for (std::size_t i = 0; i < kChartedReaders.size(); ++i) {
    Counter reader = kChartedReaders[i];
    if (writeReaderBarLine(sink, reader, kReaderStyles[i], counts[reader], scale) && afterLine) afterLine();
  }
}

void writeMessagesAnalyzed(ReportSink& sink, const GrandTotals& totals) {
  std::int32_t sum = messagesAnalyzed(totals);
  CountText text;
  // The "%*s" field is as wide as the plain digits, never wider than the grouped text.
  sink.endLine();
  sink.repeat(' ', 18);
  sink.write(formatCount(sum, text));
  sink.write(" Messages Analyzed");
  sink.endLine();
}

void writeTotalsBars(ReportSink& sink, const GrandTotals& totals) {
  writeReaderBarLines(sink, totals, totalsScale(totals));
}

void drawFileCharts(ReportSink& sink, const ReportContext& context) {
  const ChartOptions& options = context.charts;
  if (!options.totalBarOnly) writeFileHeading(sink, options.barChartOnly, context.heading);
  if (options.confOnly) sink.endLine();
  if (!options.totalBarOnly) {
    const std::int32_t messageScale = barScale(largestMessageCount(context.table), 55);
    const std::int32_t scale = readerScale(options.scale, context.table);
    const ConferenceLabels labels = labelsOf(context.table);
    std::size_t place = 0;
    forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) {
      sink.ansi(ansi::kWhite);
      if (options.confOnly) {
        writeOneLineLabel(sink, labels, row);
        writeOneLineBar(sink, kOneLineStyles[place++ % kOneLineStyles.size()], row, messageScale);
      } else {
        writeReaderFormLabel(sink, labels, row);
        writeReaderBarLines(sink, row.counts, scale);
      }
    });
  }
  sink.ansi(ansi::kWhite);
  if (!options.totalBarOnly && !options.confOnly) {
    sink.write("      \nTotals:\n");
  } else if (options.confOnly) {
    sink.endLine();
  }
  writeTotalsBars(sink, context.totals);
  writeMessagesAnalyzed(sink, context.totals);
  sink.ansi(ansi::kReset);
  sink.ansi("\n");
  sink.write("\n\n");
}

// The screen pages when the line counter reaches a multiple of 24.
void pauseAtMultipleOf24(int& lineCounter, std::string_view prompt, bool screenColor) {
  if (lineCounter % 24 != 0) return;
  console().gotoXY(1, 25);
  pagePause(prompt, screenColor);
  ++lineCounter;
}

void drawScreenCharts(ReportSink& sink, const ReportContext& context) {
  const ChartOptions& options = context.charts;
  Console& screen = console();
  if (sink.inColour()) screen.setTextBackground(colour::kBlue);
  screen.clearScreen();
  if (!options.totalBarOnly) {
    const std::int32_t messageScale = barScale(largestMessageCount(context.table), 55);
    const std::int32_t scale = readerScale(options.scale, context.table);
    const ConferenceLabels labels = labelsOf(context.table);
    std::size_t place = 0;
    int lineCounter = 1;
    auto nextLine = [&](std::string_view prompt) {
      ++lineCounter;
      pauseAtMultipleOf24(lineCounter, prompt, sink.inColour());
    };
    forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) {
      sink.textColour(colour::kWhite);
      if (options.confOnly) {
        // The pause comes between a conference's label and its bar.
        writeOneLineLabel(sink, labels, row);
        nextLine("\r\n-more-");
        writeOneLineBar(sink, kOneLineStyles[place++ % kOneLineStyles.size()], row, messageScale);
        return;
      }
      writeReaderFormLabel(sink, labels, row);
      nextLine("-more-");
      nextLine("-more-");
      writeReaderBarLines(sink, row.counts, scale, [&] { nextLine("-more-"); });
    });
  }
  screen.gotoXY(1, 25);
  screen.clearToEndOfLine();
  keyPause();
  screen.clearScreen();
  screen.gotoXY(1, 8);
  if (!options.totalBarOnly && !options.confOnly) {
    screen.write("\r\n      Total:\r\n");
  } else if (options.confOnly) {
    screen.write("\r\n");
  }
  writeTotalsBars(sink, context.totals);
  writeMessagesAnalyzed(sink, context.totals);
}

}  // namespace

std::int32_t messagesAnalyzed(const GrandTotals& totals) {
  std::int32_t sum = 0;
  for (Counter reader : kChartedReaders) sum = wrapAdd(sum, totals[reader]);
  return sum;
}

std::int32_t totalsScale(const GrandTotals& totals) {
  std::int32_t largest = 0;
  for (Counter reader : kChartedReaders) largest = std::max(largest, totals[reader]);
  return barScale(largest, 55);
}

std::int32_t barScale(std::int32_t largest, std::int32_t divisor) {
  if (divisor <= 0 || largest < divisor) return 1;
  std::int32_t scale = largest / divisor;
  if (largest % divisor > 5) ++scale;
  return scale;
}

std::int32_t largestReaderCount(const ConferenceTable& table) {
  std::int32_t largest = 0;
  for (std::size_t i = 0; i < table.rowCount() && !table.isEndRow(i); ++i) {
    for (Counter reader : kChartedReaders) largest = std::max(largest, table.row(i).counts[reader]);
  }
  return largest;
}

std::int32_t readerScale(const ChartScale& scale, const ConferenceTable& table) {
  if (!scale.automatic) return scale.fixed;
  return barScale(largestReaderCount(table), 60);
}

int barLength(std::int32_t count, std::int32_t scale) {
  // k x S is worked out in 64 bits: the same length wherever 32 bits held the
  // product, and never a wrapped product cutting a bar short.
  const std::int64_t step = scale;
  const std::int64_t limit = kLongestBar * step;
  int length = 0;
  while (length * step < count && length * step < limit) ++length;
  return length;
}

void printBarCharts(const ReportContext& context, ReportSink& sink) {
  if (sink.onScreen()) {
    drawScreenCharts(sink, context);
  } else {
    drawFileCharts(sink, context);
  }
}
