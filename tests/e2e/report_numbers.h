#pragma once
// Every number of a plain report file, read back from its text: the rows and
// the total line of the usage table, the quiplet summary, the bars of the
// charts and the "Messages Analyzed" figure. Tests compare them with what the
// JSON document, the CSV table and the web page say.

#include <map>
#include <string>
#include <utility>
#include <vector>

/// One row of the usage table, as written.
struct ReportRow {
  long number = 0;
  std::string name;           // code page 437 bytes, the padding cut off
  std::vector<long> columns;  // EZReader, QMail, ProDoor, PCBoard, [Relay,] Total
};

struct ReportNumbers {
  bool wide = false;  // the table has a Relay column
  std::vector<ReportRow> rows;
  std::vector<long> totals;  // the total line, in the columns' order
  // The summary: EZReader, QMail and RelayMail quiplets, duplicate or blank.
  std::vector<long> summary;
  // The bars: label ("[7] General" or "Totals") -> reader name -> count,
  // and the number of block characters drawn.
  std::map<std::string, std::map<std::string, long>> bars;
  std::map<std::string, std::map<std::string, int>> barBlocks;
  long messagesAnalyzed = -1;
  // The Mail programs report (--programs): table ("[7] General", "Totals",
  // "Relay and network tags") -> its programs and counts, in order.
  std::map<std::string, std::vector<std::pair<std::string, long>>> programs;
  long messagesCounted = -1;
};

/// Reads a report file (code page 437, CR LF) of the listing, the table and
/// the charts in their plain form; a part that is missing stays empty.
ReportNumbers readReportNumbers(const std::string& reportBytes);

/// "1,234" -> 1234, "-5" -> -5.
long countValue(const std::string& text);
