#include "reports/report_layout.h"

#include <string>

#include "model/run_settings.h"

void writePeriodLine(ReportSink& sink, std::string_view bbsName, std::string_view startDateText,
                     std::string_view endDateText) {
  const char* between = (!startDateText.empty() && !endDateText.empty()) ? "to" : " ";
  sink.print("%-50s       %8s %2s %8s", std::string(bbsName).c_str(), std::string(startDateText).c_str(), between,
             std::string(endDateText).c_str());
  sink.endLine();
}

void writeFileHeading(ReportSink& sink, bool clearScreen, std::string_view bbsName, std::string_view startDateText,
                      std::string_view endDateText) {
  sink.ansi(ansi::kBrightOnBlue);
  sink.ansi("\n");
  if (clearScreen) {
    sink.ansi(ansi::kClearScreen);
    sink.ansi("\n");
  }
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
  sink.ansi(ansi::kRed);
  writePeriodLine(sink, bbsName, startDateText, endDateText);
}

void writeNumberBracket(ReportSink& sink, const ConferenceRecord& row) {
  int length = static_cast<int>(row.number.size());
  sink.print("%*s%*d]", 4 - length, "[", length, static_cast<int>(numberValue(row.number.view())));
}
