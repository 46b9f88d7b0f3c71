/*
 * Checks how a report gets its dates: the text form of a date, the choice between start and end
 * date, the date filter of list mode, and the reading of such texts back into ISO form. The
 * stamping and filter tests each set up a RunSettings, a save file in a scratch directory and, for
 * stamping, a fixed clock value, then look at the ReportDates that was filled in. Whether the save
 * file exists decides the outcome of cumulative runs and of the filter, so its presence is part of
 * each of those cases.
 */
#include "packet/report_dates.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

// Noon UTC of each day, so that the local date is that day in every time zone
// from UTC-11 to UTC+11.
constexpr std::int64_t k3July1991 = 678542400;
// A value here is whole days of 86400 seconds plus one half: 681307200 / 86400 is 7885.5. A new
// constant needs the same .5, or its local date may shift with the time zone of the machine.
constexpr std::int64_t k4August1991 = 681307200;
constexpr std::int64_t k10February1990 = 634651200;
constexpr std::int64_t k22December2026 = 1797940800;
constexpr std::int64_t k5January2005 = 1104926400;

}  // namespace

TEST(DateText, WritesMonthAndDayWithoutAndTheYearWithTwoDigits) {
  struct Case {
    CalendarDate date;
    const char* text;
  };
  // The year is cut to its last two digits and padded, so 2005 gives 05 and 2099 gives 99, while
  // month and day get no padding. 2100 has no 29 February, yet 2/29/00 is expected: the date is
  // written without being checked.
  const Case cases[] = {
      {{12, 22, 2026}, "12/22/26"}, {{1, 5, 2005}, "1/5/05"}, {{12, 25, 1989}, "12/25/89"}, {{1, 5, 1990}, "1/5/90"},
      {{7, 3, 1991}, "7/3/91"},     {{1, 1, 2000}, "1/1/00"}, {{10, 31, 2099}, "10/31/99"}, {{2, 29, 2100}, "2/29/00"},
  };
  for (const Case& c : cases) EXPECT_EQ(dateText(c.date), c.text) << c.text;
}

TEST(ReportDates, WithoutCumulativeDataTodayIsTheEndDateEvenWhenASaveFileExists) {
  ScratchDir dir;
  // The date inside differs from today's, so a run that wrongly took the file into account would
  // show up in the texts.
  writeFile(dir.file("quiplets.sav"), "7/3/91\r\n");
  RunSettings settings;
  settings.saveFileName = dir.file("quiplets.sav");
  ReportDates dates;
  stampReportDates(settings, dates, k22December2026);
  EXPECT_EQ(dates.startDateText, "");
  EXPECT_EQ(dates.endDateText, "12/22/26");
}

TEST(ReportDates, TheFirstCumulativeRunStartsTheHistoryWithToday) {
  ScratchDir dir;
  RunSettings settings;
  settings.cumulativeData = true;
  settings.programDirectory = dir.path() + "/";
  settings.saveFileName = dir.file("quiplets.sav");  // as the driver forms it
  ReportDates dates;
  stampReportDates(settings, dates, k3July1991);
  EXPECT_EQ(dates.startDateText, "7/3/91");
  EXPECT_EQ(dates.endDateText, "");
}

TEST(ReportDates, ALaterCumulativeRunEndsThePeriodWithToday) {
  ScratchDir dir;
  writeFile(dir.file("quiplets.sav"), "7/3/91\r\n");
  RunSettings settings;
  settings.cumulativeData = true;
  settings.saveFileName = dir.file("quiplets.sav");
  ReportDates dates;
  stampReportDates(settings, dates, k4August1991);
  EXPECT_EQ(dates.startDateText, "");  // the history reader fills it from the save file
  EXPECT_EQ(dates.endDateText, "8/4/91");
}

TEST(ReportDates, TheSaveFileIsFoundWithoutRegardToLetterCase) {
  ScratchDir dir;
  writeFile(dir.file("QUIPLETS.SAV"), "7/3/91\r\n");
  RunSettings settings;
  settings.cumulativeData = true;
  settings.saveFileName = dir.file("quiplets.sav");
  ReportDates dates;
  // If the lookup missed the upper-case file, this would count as a first run and 1/5/05 would
  // land in the start date instead.
  stampReportDates(settings, dates, k5January2005);
  EXPECT_EQ(dates.startDateText, "");
  EXPECT_EQ(dates.endDateText, "1/5/05");
}

TEST(DateFilter, ListModeTakesTheSaveFilesLastChangeAsYearsSince1900) {
  struct Case {
    std::int64_t changed;
    std::int16_t month, day, year;
  };
  // 2026 is kept as 126, not as 26. The file's own text says 1/1/90, so month and day can match
  // only when they come from the modification time.
  const Case cases[] = {{k10February1990, 2, 10, 90}, {k22December2026, 12, 22, 126}, {k5January2005, 1, 5, 105}};
  for (const Case& c : cases) {
    ScratchDir dir;
    writeFile(dir.file("quiplets.sav"), "1/1/90\r\n");
    setModificationTime(dir.file("quiplets.sav"), c.changed);
    RunSettings settings;
    settings.listMode = true;
    settings.saveFileName = dir.file("quiplets.sav");
    ReportDates dates;
    readDateFilter(settings, dates);
    EXPECT_TRUE(dates.dateFilter.set);
    EXPECT_EQ(dates.dateFilter.month, c.month);
    EXPECT_EQ(dates.dateFilter.day, c.day);
    EXPECT_EQ(dates.dateFilter.year, c.year);
  }
}

TEST(DateFilter, IsNotSetWithoutASaveFileOrOutsideListMode) {
  ScratchDir dir;
  RunSettings settings;
  settings.listMode = true;
  settings.saveFileName = dir.file("quiplets.sav");
  ReportDates missing;
  readDateFilter(settings, missing);
  EXPECT_FALSE(missing.dateFilter.set);

  writeFile(dir.file("quiplets.sav"), "1/1/90\r\n");
  settings.listMode = false;
  ReportDates notList;
  readDateFilter(settings, notList);
  EXPECT_FALSE(notList.dateFilter.set);
  EXPECT_EQ(notList.dateFilter.year, 0);
}

TEST(IsoDate, ReadsTheReportsDateTexts) {
  struct Case {
    const char* text;
    const char* iso;  // null: no date
  };
  // Two-digit years turn at 80: 80 is 1980 and 79 is 2079. Three digits count from 1900, so 126 is
  // 2026, and four digits stand as they are. The day is checked against the calendar, which lets
  // 2/29/00 pass and refuses 2/29/26.
  const Case cases[] = {
      {"12/22/26", "2026-12-22"}, {"1/5/05", "2005-01-05"},   {"1/5/94", "1994-01-05"},
      {"2/29/80", "1980-02-29"},  {"12/31/79", "2079-12-31"}, {"2/29/00", "2000-02-29"},
      {"1/5/126", "2026-01-05"},  {"7/4/1990", "1990-07-04"}, {"", nullptr},
      {"2/30/26", nullptr},       {"13/1/26", nullptr},       {"0/1/26", nullptr},
      {"1/0/26", nullptr},        {"2/29/26", nullptr},       {"1/5", nullptr},
      {"1/5/26x", nullptr},       {"a/b/c", nullptr},         {"1//26", nullptr},
      {"123/1/26", nullptr},      {"1/5/12345", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> iso = isoDateOf(c.text);
    if (c.iso) {
      EXPECT_EQ(iso, std::optional<std::string>(c.iso)) << c.text;
    } else {
      // The message is built only when the expectation fails, which is just when iso holds a value
      // to dereference.
      EXPECT_FALSE(iso) << c.text << " gave " << *iso;
    }
  }
}
