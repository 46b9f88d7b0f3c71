/*
 * Reads a report line by line, with the current part of the report deciding how a line is
 * understood. Each line runs through the checks in order, and the first that fits claims it, so
 * their order matters. The patterns are fixed except the one for table rows, which is rebuilt once
 * the column line has shown whether there is a Relay column. Figures that may contain commas go
 * through countValue.
 */
#include "e2e/report_numbers.h"

#include <regex>
#include <sstream>

namespace {

// Cuts the CR of a CR LF ending, which would otherwise stand before the $ of the patterns and stop
// them from matching.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(bytes);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<long> countsOf(const std::string& text) {
  std::vector<long> counts;
  std::istringstream in(text);
  std::string word;
  while (in >> word) counts.push_back(countValue(word));
  return counts;
}

std::string withoutTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A row: the bracketed number, the name (which may hold spaces and digits),
// then exactly five or six counts.
std::regex rowPattern(bool wide) {
  // The exact number of counts settles where the name ends. In "[7] Area 51  1 0 0 2 3" with five
  // counts, stopping at "Area" would leave six, so the name grows to "Area 51".
  return std::regex(std::string(R"(^ *\[(-?\d+)\] (.*?)((?:\s+-?[\d,]+){)") + (wide ? "6" : "5") + R"(})$)");
}

const std::regex kSummaryLine(R"(^(EZReader|QMail|RelayMail|Duplicate or blank) Quiplets\s+(-?\d+)$)");
// Not a raw string, so that \xDE is a single byte of code page 437. The second group takes the
// blocks drawn after it.
const std::regex kBarLine("^        (EZReader|QMail|RelayMail|ProDoor|PCBoard) *\xDE([^ ]*) (-?[\\d,]+)$");
const std::regex kChartLabel(R"(^ *(\[-?\d+\]) (.*):\s*$)");
const std::regex kAnalyzed(R"(^ +(-?[\d,]+) Messages Analyzed$)");
const std::regex kProgramLine(R"(^        (.*?) +(-?[\d,]+)$)");
const std::regex kCounted(R"(^ +(-?[\d,]+) Messages Counted$)");

}  // namespace

long countValue(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  // stol throws when the text does not start with a number or the value does not fit a long.
  return std::stol(digits);
}

ReportNumbers readReportNumbers(const std::string& reportBytes) {
  ReportNumbers numbers;
  std::vector<std::string> lines = linesOf(reportBytes);
  enum class Part { Other, TableRows, TableTotal, Charts, Programs } part = Part::Other;
  std::string chart;  // the label of the chart the bars belong to
  std::regex row = rowPattern(false);
  std::string programTable;
  for (const std::string& line : lines) {
    std::smatch match;
    if (line == "Mail programs:") {
      part = Part::Programs;
      continue;
    }
    // Comes before the other checks because this report also has "[7] General:" and "Totals:"
    // lines, which would be taken for chart labels below. Nothing leaves this part again.
    if (part == Part::Programs) {
      if (std::regex_match(line, match, kChartLabel)) {
        programTable = std::string(match[1]) + " " + std::string(match[2]);
      } else if (line == "Totals:" || line == "Relay and network tags:") {
        programTable = line.substr(0, line.size() - 1);
      } else if (std::regex_match(line, match, kCounted)) {
        numbers.messagesCounted = countValue(match[1]);
      } else if (std::regex_match(line, match, kProgramLine)) {
        numbers.programs[programTable].emplace_back(match[1], countValue(match[2]));
      }
      continue;
    }
    if (line.rfind("\xC3\xC4", 0) == 0) {  // the column line of the table's box
      numbers.wide = line.find("Relay") != std::string::npos;
      row = rowPattern(numbers.wide);
      part = Part::TableRows;
      continue;
    }
    // The rule under the rows only announces the total; the line after it holds the figures.
    if (part == Part::TableRows && line.rfind(std::string(20, ' ') + "\xC4", 0) == 0) {
      part = Part::TableTotal;
      continue;
    }
    if (part == Part::TableTotal) {
      numbers.totals = countsOf(line);
      part = Part::Other;
      continue;
    }
    if (part == Part::TableRows && std::regex_match(line, match, row)) {
      numbers.rows.push_back({std::stol(match[1]), withoutTrailingSpaces(match[2]), countsOf(match[3])});
      continue;
    }
    if (std::regex_match(line, match, kSummaryLine)) {
      numbers.summary.push_back(std::stol(match[2]));
      continue;
    }
    if (std::regex_match(line, match, kChartLabel)) {
      chart = std::string(match[1]) + " " + std::string(match[2]);
      part = Part::Charts;
      continue;
    }
    if (line == "Totals:") {
      chart = "Totals";
      continue;
    }
    if (part == Part::Charts && std::regex_match(line, match, kBarLine)) {
      numbers.bars[chart][match[1]] = countValue(match[3]);
      // Code page 437 has one byte per character, so the length is the number of blocks.
      numbers.barBlocks[chart][match[1]] = static_cast<int>(match[2].length());
      continue;
    }
    if (std::regex_match(line, match, kAnalyzed)) numbers.messagesAnalyzed = countValue(match[1]);
  }
  return numbers;
}
