#pragma once
// The report files a run should write, built from the report layouts and the
// counts a test put into its fixture, so that end-to-end tests compare whole
// files byte for byte.

#include <string>
#include <vector>

/// The counts of one conference as the reports show them.
struct ExpectedRow {
  std::string number;  // number text as the reports print it
  std::string name;
  int ezReader = 0;
  int qMail = 0;
  int relayMail = 0;
  int proDoor = 0;
  int messages = 0;
  /// Messages with none of the four marks.
  int pcBoard() const { return messages - ezReader - qMail - relayMail - proDoor; }
};

/// Header texts of the reports.
struct ExpectedPeriod {
  std::string bbsName;
  std::string startDate;
  std::string endDate;
};

/// Today's local date as the reports write it (M/D/YY).
std::string todayText();
/// A count with a comma every three digits.
std::string groupedCount(long count);
/// Report-file text with each line feed stored as CR LF.
std::string asDosText(const std::string& text);

/// Heading of the quiplet listing in the report file.
std::string expectedListingHeading(const ExpectedPeriod& period);
/// The listed quiplets ("\t%s\n" each), `sortedQuiplets` in byte order.
std::string expectedListing(const std::vector<std::string>& sortedQuiplets);
/// The four summary lines; the duplicate count follows from the distinct count.
std::string expectedSummary(int ezReader, int qMail, int relayMail, int distinct);
/// The whole listing part: heading, quiplets, summary (this run's counts).
std::string expectedListingPart(const ExpectedPeriod& period, const std::vector<std::string>& sortedQuiplets,
                                const std::vector<ExpectedRow>& thisRun);

/// The usage table in the file form; `rows` are the rows with messages in table order.
std::string expectedUsageTable(const ExpectedPeriod& period, const std::vector<ExpectedRow>& rows, bool ansi);
/// One row of the usage table without its line end; `wide` with the Relay column.
std::string expectedTableRow(const ExpectedRow& row, bool wide);
/// The total line of the usage table without its line end.
std::string expectedTableTotal(const std::vector<ExpectedRow>& rows);
/// The bar charts in the file form (reader form, automatic scale); `barChartOnly`
/// when they are the run's only usage report.
std::string expectedBarCharts(const ExpectedPeriod& period, const std::vector<ExpectedRow>& rows, bool ansi,
                              bool barChartOnly = false);
