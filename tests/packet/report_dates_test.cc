/*
 * Checks how a run's start and end dates are chosen and where list mode gets its date filter. Each
 * case builds a scratch directory, points the plan's history path into it and passes a fixed time
 * or sets the save file's modification time, so the machine's clock plays no part. With history
 * kept, a missing save file puts today in the start date and an existing one puts it in the end
 * date. The other text stays empty.
 */
#include "packet/report_dates.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

// Noon UTC of each day, so that the local date is that day in every time zone
// from UTC-11 to UTC+11.
constexpr std::int64_t k3July1991 = 678542400;
constexpr std::int64_t k4August1991 = 681307200;
constexpr std::int64_t k10February1990 = 634651200;
constexpr std::int64_t k22December2026 = 1797940800;
constexpr std::int64_t k5January2005 = 1104926400;

}  // namespace

TEST(ReportDates, WithoutCumulativeDataTodayIsTheEndDateEvenWhenASaveFileExists) {
  ScratchDir dir;
  writeFile(dir.file("quiplets.sav"), "7/3/91\r\n");
  Plan plan;
  plan.historyPath = dir.file("quiplets.sav");
  ReportDates dates;
  stampReportDates(plan, dates, k22December2026);
  EXPECT_EQ(dates.startDateText, "");
  // The text keeps two digits of the year and pads just that part: 2026 gives "26" here, and 5
  // January 2005 gives "1/5/05" further down.
  EXPECT_EQ(dates.endDateText, "12/22/26");
}

TEST(ReportDates, TheFirstCumulativeRunStartsTheHistoryWithToday) {
  ScratchDir dir;
  Plan plan;
  plan.keepsHistory = true;
  plan.historyPath = dir.file("quiplets.sav");  // as the plan forms it
  ReportDates dates;
  stampReportDates(plan, dates, k3July1991);
  EXPECT_EQ(dates.startDateText, "7/3/91");
  EXPECT_EQ(dates.endDateText, "");
}

TEST(ReportDates, ALaterCumulativeRunEndsThePeriodWithToday) {
  ScratchDir dir;
  writeFile(dir.file("quiplets.sav"), "7/3/91\r\n");
  Plan plan;
  plan.keepsHistory = true;
  plan.historyPath = dir.file("quiplets.sav");
  ReportDates dates;
  stampReportDates(plan, dates, k4August1991);
  EXPECT_EQ(dates.startDateText, "");  // the history reader fills it from the save file
  EXPECT_EQ(dates.endDateText, "8/4/91");
}

TEST(ReportDates, TheSaveFileIsFoundWithoutRegardToLetterCase) {
  ScratchDir dir;
  writeFile(dir.file("QUIPLETS.SAV"), "7/3/91\r\n");
  Plan plan;
  plan.keepsHistory = true;
  plan.historyPath = dir.file("quiplets.sav");
  ReportDates dates;
  stampReportDates(plan, dates, k5January2005);
  EXPECT_EQ(dates.startDateText, "");
  EXPECT_EQ(dates.endDateText, "1/5/05");
}

TEST(DateFilter, ListModeTakesTheSaveFilesLastChangeAsYearsSince1900) {
  struct Case {
    std::int64_t changed;
    std::int16_t month, day, year;
  };
  const Case cases[] = {{k10February1990, 2, 10, 90}, {k22December2026, 12, 22, 126}, {k5January2005, 1, 5, 105}};
  for (const Case& c : cases) {
    ScratchDir dir;
    // The text inside deliberately disagrees with the expected dates, so a filter read from the
    // content instead of the modification time would fail. For 2026 the year is 2026 - 1900 = 126.
    writeFile(dir.file("quiplets.sav"), "1/1/90\r\n");
    setModificationTime(dir.file("quiplets.sav"), c.changed);
    Plan plan;
    Input input;
    input.listMode = true;
    plan.historyPath = dir.file("quiplets.sav");
    ReportDates dates;
    readDateFilter(plan, input, dates);
    EXPECT_TRUE(dates.dateFilter.set);
    EXPECT_EQ(dates.dateFilter.month, c.month);
    EXPECT_EQ(dates.dateFilter.day, c.day);
    EXPECT_EQ(dates.dateFilter.year, c.year);
  }
}

TEST(DateFilter, IsNotSetWithoutASaveFileOrOutsideListMode) {
  ScratchDir dir;
  Plan plan;
  Input input;
  input.listMode = true;
  plan.historyPath = dir.file("quiplets.sav");
  ReportDates missing;
  readDateFilter(plan, input, missing);
  EXPECT_FALSE(missing.dateFilter.set);

  writeFile(dir.file("quiplets.sav"), "1/1/90\r\n");
  input.listMode = false;
  // A fresh object, so that nothing left by the first call can pass for the result of this one.
  ReportDates notList;
  readDateFilter(plan, input, notList);
  EXPECT_FALSE(notList.dateFilter.set);
  EXPECT_EQ(notList.dateFilter.year, 0);
}
