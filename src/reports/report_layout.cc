/*
 * Draws the pieces that the text reports have in common, each as a sequence of calls on a
 * ReportSink, which decides what colour and outside text become. Conference labels take two steps:
 * labelsOf first measures the numbers to be shown, then writeNumberBracket and writeConferenceName
 * use that result for each row. The labels therefore have to cover all the rows drawn with them,
 * or the brackets of a whole table lose their common column.
 */
#include "reports/report_layout.h"

#include <algorithm>
#include <string>

#include "model/program_title.h"
#include "platform/text_format.h"

void writePeriodLine(ReportSink& sink, const ReportHeading& heading, PeriodLine form) {
  const char* between = (!heading.startDateText.empty() && !heading.endDateText.empty()) ? "to" : " ";
  // An empty date still fills its 8 columns and the blank is padded to 2, so the line keeps its
  // layout without dates.
  const char* format = form == PeriodLine::UsageReport ? "       %8s %2s %8s" : "      %8s %2s %8s";
  sink.writeForeign(heading.bbsName, 50);
  // The start date may come from the history file: from outside too.
  sink.writeForeign(formatText(format, std::string(heading.startDateText).c_str(), between,
                               std::string(heading.endDateText).c_str()));
  sink.endLine();
  if (form == PeriodLine::QuipletList) sink.endLine();
}

void writeBannerRules(ReportSink& sink) {
  sink.ansi(ansi::kRed);
  sink.repeat(cp437::kSingleLine, 78);
  sink.endLine();
  sink.ansi(ansi::kRed);
  sink.write(titleBanner);
  sink.endLine();
  sink.ansi(ansi::kRed);
  sink.repeat(cp437::kDoubleLine, 78);
  sink.endLine();
  sink.endLine();
}

void writeFileHeading(ReportSink& sink, bool clearScreen, const ReportHeading& heading) {
  sink.ansi(ansi::kBrightOnBlue);
  // The line break goes through ansi() too, so forms that ignore sequences get no extra blank
  // line.
  sink.ansi("\n");
  if (clearScreen) {
    sink.ansi(ansi::kClearScreen);
    sink.ansi("\n");
  }
  writeBannerRules(sink);
  sink.ansi(ansi::kRed);
  writePeriodLine(sink, heading);
}

ConferenceLabels labelsOf(TableForm form, const std::vector<std::string_view>& numbers) {
  ConferenceLabels labels{form};
  for (std::string_view number : numbers) {
    // Measures the number as shown, not its stored text, because writeNumberBracket prints the
    // shown form.
    int digits = static_cast<int>(std::to_string(shownNumber(form, number)).size());
    labels.widestNumber = std::max(labels.widestNumber, digits);
  }
  return labels;
}

ConferenceLabels labelsOf(const ConferenceTable& table) {
  std::vector<std::string_view> numbers;
  forEachRowWithMessages(table, [&numbers](const ConferenceRecord& row) { numbers.push_back(row.number.view()); });
  return labelsOf(table.form(), numbers);
}

void writeNumberBracket(ReportSink& sink, const ConferenceLabels& labels, std::string_view number) {
  if (labels.form == TableForm::Whole) {
    std::string digits = std::to_string(shownNumber(labels.form, number));
    // With widestNumber 5, "42" gets a 4-column "[" field and "12345" a 1-column one; both close
    // in column 7.
    sink.print("%*s%s]", labels.widestNumber + 1 - static_cast<int>(digits.size()), "[", digits.c_str());
    return;
  }
  int length = static_cast<int>(number.size());
  sink.print("%*s%*d]", 4 - length, "[", length, static_cast<int>(numberValue(number)));
}

void writeConferenceName(ReportSink& sink, const ConferenceLabels& labels, std::string_view name, int columns,
                         std::string_view ownSuffix, int kept) {
  if (labels.form == TableForm::Whole) {
    // A `kept` of 0 or less means the full column width.
    sink.writeForeignCut(name, kept > 0 ? kept : columns, columns, ownSuffix);
  } else {
    sink.writeForeign(name, columns, ownSuffix);
  }
}
