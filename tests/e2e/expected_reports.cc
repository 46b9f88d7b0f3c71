/*
 * Builds, from a test's own counts and header texts, the bytes a run's report file should hold:
 * the quiplet listing, the usage table and the bar charts. Each public builder first sums its rows
 * into one set of totals where it needs them, then joins fixed line pieces with formatted counts.
 * The table and the charts share a header and take an ANSI flag that only adds escape sequences to
 * the text. Results end their lines with a bare line feed, so a caller passes them through
 * asDosText to get the stored form.
 */
#include "e2e/expected_reports.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "model/program_title.h"

namespace {

// The attribute has the compiler check each call's arguments against its format string, as it does
// for printf.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string repeated(int count, char byte) { return std::string(static_cast<std::size_t>(count), byte); }

const std::string ESC = "\x1b";

// "to" only when both date texts are there.
const char* separatorOf(const ExpectedPeriod& p) { return !p.startDate.empty() && !p.endDate.empty() ? "to" : " "; }

// Rule, banner, double rule and the period line shared by the table and the charts.
std::string reportHeader(const ExpectedPeriod& p, bool ansi) {
  // Empty without ANSI, so the same statements below serve both forms.
  std::string red = ansi ? ESC + "[31m" : "";
  std::string out;
  out += red + repeated(78, '\xC4') + "\n";
  out += red + titleBanner + "\n";
  out += red + repeated(78, '\xCD') + "\n\n";
  out += red + printed("%-50s       %8s %2s %8s\n", p.bbsName.c_str(), p.startDate.c_str(), separatorOf(p),
                       p.endDate.c_str());
  return out;
}

// " %*s%*d] %-14s" with the bracket field widened for four-digit numbers.
std::string tableLabel(const ExpectedRow& row) {
  // The opening bracket is right-aligned so that the closing ones line up: "7" gives two spaces
  // and "[7]", "250" gives "[250]". Up to three digits the label is 21 columns wide; with four it
  // is 22, since "[" still takes its one column.
  int length = static_cast<int>(row.number.size());
  return printed(" %*s%*d] %-14s", 4 - length, "[", length, std::atoi(row.number.c_str()), row.name.c_str());
}

// The arguments follow the table's columns, not the field order of ExpectedRow or the chart order;
// all are ints, so the compiler does not catch a swap. Without the Relay column `relay` is dropped
// and the padding after PCBoard grows from 2 to 13, which keeps Total in the same column.
std::string tableCounts(int ez, int qm, int pro, int pcb, int relay, int total, bool wide) {
  std::string out = printed("%7s  ", groupedCount(ez).c_str());
  out += printed("%7s  ", groupedCount(qm).c_str());
  out += printed("%7s  ", groupedCount(pro).c_str());
  if (wide) {
    out += printed("%7s  ", groupedCount(pcb).c_str());
    out += printed("%7s    ", groupedCount(relay).c_str());
  } else {
    out += printed("%7s             ", groupedCount(pcb).c_str());
  }
  return out + printed("%7s\n", groupedCount(total).c_str());
}

// Messages per bar character for the largest count `m` and the divisor.
int scaleFor(int m, int divisor) {
  // Rounds up only when the remainder exceeds 5. With divisor 60, a count of 65 gives 1 and 66
  // gives 2.
  if (m < divisor) return 1;
  return m / divisor + (m % divisor > 5 ? 1 : 0);
}

// Draws one glyph for each started step of `scale`, at most 52: 7 at scale 3 gives three glyphs,
// and 65 at scale 1 stops at 52.
std::string bar(int count, int scale, char glyph) {
  std::string out;
  for (int k = 0; k * scale < count && k * scale < 52 * scale; ++k) out += glyph;
  return out;
}

struct BarKind {
  const char* lineStart;
  char glyph;
  const char* colour;
};
// The order is that of the count arrays passed to barLines: EZReader, QMail, RelayMail, ProDoor,
// PCBoard. RelayMail and PCBoard share a glyph and differ by label and colour.
const BarKind kBars[5] = {
    {"        EZReader \xDE", '\xDB', "[36m"}, {"        QMail    \xDE", '\xB0', "[32m"},
    {"        RelayMail\xDE", '\xB2', "[33m"}, {"        ProDoor  \xDE", '\xB1', "[35m"},
    {"        PCBoard  \xDE", '\xB2', "[31m"},
};

std::string barLines(const int counts[5], int scale, bool ansi) {
  std::string out;
  for (int i = 0; i < 5; ++i) {
    // Readers without messages get no line. The test also covers a negative PCBoard count, which
    // arises when one message counts for two readers.
    if (counts[i] <= 0) continue;
    if (ansi) out += ESC + "[37m";
    out += kBars[i].lineStart;
    if (ansi) out += ESC + kBars[i].colour;
    out += bar(counts[i], scale, kBars[i].glyph);
    if (ansi) out += ESC + "[37m";
    out += " " + groupedCount(counts[i]) + "\n";
  }
  return out;
}

struct Totals {
  int ez = 0, qm = 0, relay = 0, pro = 0, pcb = 0, messages = 0;
};
Totals totalsOf(const std::vector<ExpectedRow>& rows) {
  Totals t;
  for (const ExpectedRow& r : rows) {
    t.ez += r.ezReader;
    t.qm += r.qMail;
    t.relay += r.relayMail;
    t.pro += r.proDoor;
    t.pcb += r.pcBoard();
    t.messages += r.messages;
  }
  return t;
}

}  // namespace

std::string todayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon starts at 0 and tm_year counts from 1900, so January 2005 gives month 1 and year 105 %
  // 100, printed as "05".
  return printed("%d/%d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
}

// The sign is set apart first so that it does not count as a digit. A comma follows a digit when a
// multiple of three digits remains: 1025 becomes "1,025", while 100 gets none because nothing is
// left after its last digit.
std::string groupedCount(long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string out = count < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    std::size_t left = digits.size() - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

std::string asDosText(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Added before every line feed, so text that already has CR LF would end up with two carriage
    // returns.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Close to reportHeader but not interchangeable with it: six spaces instead of seven follow the
// board name, a blank line ends it, and it has no colour.
std::string expectedListingHeading(const ExpectedPeriod& p) {
  std::string out = repeated(78, '\xC4') + "\n" + titleBanner + "\n" + repeated(78, '\xCD') + "\n\n";
  return out + printed("%-50s      %8s %2s %8s\n\n", p.bbsName.c_str(), p.startDate.c_str(), separatorOf(p),
                       p.endDate.c_str());
}

std::string expectedListing(const std::vector<std::string>& sortedQuiplets) {
  std::string out;
  for (const std::string& q : sortedQuiplets) out += "\t" + q + "\n";
  return out;
}

// Marks beyond the distinct texts count as duplicates: 12 marks with 9 distinct quiplets give 3.
// These numbers are not grouped with commas, unlike those of the table.
std::string expectedSummary(int ez, int qm, int relay, int distinct) {
  return printed(
      "\nEZReader Quiplets\t\t%5d\nQMail Quiplets\t\t\t%5d\nRelayMail Quiplets\t\t%5d\nDuplicate or blank Quiplets     "
      "%5d\n\n",
      ez, qm, relay, ez + qm + relay - distinct);
}

std::string expectedListingPart(const ExpectedPeriod& period, const std::vector<std::string>& sortedQuiplets,
                                const std::vector<ExpectedRow>& thisRun) {
  Totals t = totalsOf(thisRun);
  // The list's size serves as the distinct count, so `sortedQuiplets` must hold each text once.
  return expectedListingHeading(period) + expectedListing(sortedQuiplets) +
         expectedSummary(t.ez, t.qm, t.relay, static_cast<int>(sortedQuiplets.size()));
}

std::string expectedUsageTable(const ExpectedPeriod& period, const std::vector<ExpectedRow>& rows, bool ansi) {
  Totals t = totalsOf(rows);
  // A single RelayMail message in any row switches the whole table, heading included, to the wide
  // layout.
  bool wide = t.relay > 0;
  std::string out;
  if (ansi) out += ESC + "[1;44m\n" + ESC + "[2J\n";
  out += reportHeader(period, ansi);
  if (ansi) out += ESC + "[37m";
  out += "\xDA" + repeated(76, '\xC4') + "\xBF\n";
  // The literal is split before "EZReader" because E is a hexadecimal digit and would otherwise be
  // read as part of the \xC4 escape.
  out += wide ? "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                "EZReader\xC4\xC4\xC4\xC4QMail\xC4\xC4ProDoor\xC4\xC4PCBoard\xC4\xC4\xC4\xC4Relay"
                "\xC4\xC4\xC4\xC4\xC4\xC4Total\xC4\xC4\xB4\n"
              : "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                "EZReader\xC4\xC4\xC4\xC4QMail\xC4\xC4ProDoor\xC4\xC4PCBoard\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                "\xC4\xC4\xC4\xC4\xC4\xC4\xC4Total\xC4\xC4\xB4\n";
  out += "\xC0" + repeated(76, '\xC4') + "\xD9\n\n";
  for (const ExpectedRow& r : rows) {
    out += tableLabel(r) + tableCounts(r.ezReader, r.qMail, r.proDoor, r.pcBoard(), r.relayMail, r.messages, wide);
  }
  out += repeated(20, ' ') + repeated(57, '\xC4') + "\n";
  // The 21 spaces stand in for a row's label, so the totals fall under their columns.
  out += repeated(21, ' ') + tableCounts(t.ez, t.qm, t.pro, t.pcb, t.relay, t.messages, wide);
  out += repeated(20, ' ') + repeated(57, '\xCD') + "\n\n\n\n";
  if (ansi) out += ESC + "[0m\n";
  return out;
}

std::string expectedBarCharts(const ExpectedPeriod& period, const std::vector<ExpectedRow>& rows, bool ansi,
                              bool barChartOnly) {
  Totals t = totalsOf(rows);
  int largestReader = 0;
  for (const ExpectedRow& r : rows) {
    // One scale serves all conferences, so bar lengths can be compared between them. The totals
    // get their own scale below, with divisor 55 instead of 60.
    for (int c : {r.ezReader, r.qMail, r.relayMail, r.proDoor, r.pcBoard()}) largestReader = std::max(largestReader, c);
  }
  int readerScale = scaleFor(largestReader, 60);
  int totals[5] = {t.ez, t.qm, t.relay, t.pro, t.pcb};
  int largestTotal = 0;
  for (int c : totals) largestTotal = std::max(largestTotal, c);
  int totalsScale = scaleFor(largestTotal, 55);

  std::string out;
  if (ansi) out += ESC + "[1;44m\n";
  // The usage table's ANSI form holds its own screen clear, so the charts add one only when they
  // stand alone.
  if (ansi && barChartOnly) out += ESC + "[2J\n";
  out += reportHeader(period, ansi);
  for (const ExpectedRow& r : rows) {
    if (ansi) out += ESC + "[37m";
    int length = static_cast<int>(r.number.size());
    // The colon is joined to the name before padding so that it follows the name directly. Unlike
    // the table's label, this one has no leading space.
    out += printed("\n%*s%*d] %-11s\n", 4 - length, "[", length, std::atoi(r.number.c_str()), (r.name + ":").c_str());
    int counts[5] = {r.ezReader, r.qMail, r.relayMail, r.proDoor, r.pcBoard()};
    out += barLines(counts, readerScale, ansi);
  }
  if (ansi) out += ESC + "[37m";
  out += "      \nTotals:\n";
  out += barLines(totals, totalsScale, ansi);
  // pcBoard() is what the four marks leave of a row's messages, so this sum equals t.messages
  // here. The cast makes the addition run in long.
  long analysed = static_cast<long>(t.ez) + t.qm + t.relay + t.pro + t.pcb;
  out += "\n                  " + groupedCount(analysed) + " Messages Analyzed\n";
  if (ansi) out += ESC + "[0m\n";
  return out + "\n\n";
}

std::string expectedTableRow(const ExpectedRow& r, bool wide) {
  std::string line =
      tableLabel(r) + tableCounts(r.ezReader, r.qMail, r.proDoor, r.pcBoard(), r.relayMail, r.messages, wide);
  // Drops the line feed that tableCounts appends.
  line.pop_back();
  return line;
}

// Pass all rows of the table, not a selection: both the sums and the choice of the wide layout
// come from them.
std::string expectedTableTotal(const std::vector<ExpectedRow>& rows) {
  Totals t = totalsOf(rows);
  std::string line = repeated(21, ' ') + tableCounts(t.ez, t.qm, t.pro, t.pcb, t.relay, t.messages, t.relay > 0);
  line.pop_back();
  return line;
}
