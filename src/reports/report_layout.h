#pragma once
// The pieces the usage table and the bar charts share: the file heading, the
// period line, the bracketed conference number and the rows a report shows.

#include <string_view>
#include <vector>

#include "model/conference_table.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"

/// The two forms of the period line.
enum class PeriodLine {
  UsageReport,  // the usage table and the bar charts
  QuipletList,  // the heading of the quiplet listing: one column less, and a blank line after
};

/// The period line: the BBS name in 50 columns, then "start to end" (a blank
/// in place of "to" unless both dates are set), ended by the sink's line end.
void writePeriodLine(ReportSink& sink, const ReportHeading& heading, PeriodLine form = PeriodLine::UsageReport);

/// The single rule, the title banner and the double rule with a blank line
/// after it, each line in red in an ANSI file.
void writeBannerRules(ReportSink& sink);

/// The heading of a usage report in a file: (ANSI) bright on blue and, when
/// `clearScreen`, the screen clear; the banner between its rules and the
/// period line, in red for ANSI.
void writeFileHeading(ReportSink& sink, bool clearScreen, const ReportHeading& heading);

/// Calls `draw(row)` for each used row in table order that has messages.
template <typename Draw>
void forEachRowWithMessages(const ConferenceTable& table, Draw&& draw) {
  for (std::size_t i = 0; i < table.rowCount() && !table.isEndRow(i); ++i) {
    const ConferenceRecord& row = table.row(i);
    if (row.counts[Counter::Messages] != 0) draw(row);
  }
}

/// How the text reports label the conferences of a table: the bracketed
/// number and the name in its column. A DOS table's labels are the DOS
/// program's; a whole table's numbers are right-aligned to the widest number
/// the report shows, and its names are cut to their column.
struct ConferenceLabels {
  TableForm form = TableForm::Dos;
  int widestNumber = 3;  // a whole table: the digits of the widest number shown, at least 3
};

/// The labels of the rows with messages of the table.
ConferenceLabels labelsOf(const ConferenceTable& table);

/// The labels of conferences of a table of `form` with these number texts.
ConferenceLabels labelsOf(TableForm form, const std::vector<std::string_view>& numbers);

/// The conference number in brackets. A DOS table's as "%*s%*d]": "[" right-
/// aligned so that numbers of up to three digits close their bracket in the
/// fifth column of the field; a whole table's with "[" right-aligned so that
/// every number closes its bracket in one column.
void writeNumberBracket(ReportSink& sink, const ConferenceLabels& labels, std::string_view number);

/// A conference name left-aligned in `columns` columns with `ownSuffix` after
/// it: a DOS table's whole (pushing what follows when longer), a whole
/// table's cut to `kept` columns at a character boundary (the columns
/// themselves unless given: the bar charts' labels keep what a DOS name
/// shows there).
void writeConferenceName(ReportSink& sink, const ConferenceLabels& labels, std::string_view name, int columns,
                         std::string_view ownSuffix = {}, int kept = 0);

/// The columns a whole table's name keeps in a bar chart's label (and in the
/// Mail programs report's, which is drawn as it): the 19 bytes of a DOS name,
/// which the label shows in full today, padded to 11.
constexpr int kLabelNameKept = static_cast<int>(kDosNameLength);
