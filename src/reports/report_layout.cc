#include "reports/report_layout.h"

#include <string>

#include "model/program_title.h"
#include "platform/text_format.h"

void writePeriodLine(ReportSink& sink, const ReportHeading& heading, PeriodLine form) {
  const char* between = (!heading.startDateText.empty() && !heading.endDateText.empty()) ? "to" : " ";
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
  sink.ansi("\n");
  if (clearScreen) {
    sink.ansi(ansi::kClearScreen);
    sink.ansi("\n");
  }
  writeBannerRules(sink);
  sink.ansi(ansi::kRed);
  writePeriodLine(sink, heading);
}

void writeNumberBracket(ReportSink& sink, const ConferenceRecord& row) {
  int length = static_cast<int>(row.number.size());
  sink.print("%*s%*d]", 4 - length, "[", length, static_cast<int>(numberValue(row.number.view())));
}
