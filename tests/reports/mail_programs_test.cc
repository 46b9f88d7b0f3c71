/*
 * Builds small program censuses by hand, prints them through printMailPrograms and compares the
 * outcome with text written out in full. The same report goes through two kinds of sink: a file
 * sink, whose bytes are read back from a scratch directory, and a console sink, whose pages are
 * inspected as pictures of a 25-row screen. The file tests cover the plain form, the ANSI form and
 * an empty census. The screen test covers paging, colours and the refusal to go on at the "-more-"
 * prompt.
 */
#include "reports/mail_programs.h"

#include <gtest/gtest.h>

#include <string>

#include "model/options.h"
#include "model/program_title.h"
#include "platform/run_end.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "reports/report_test_support.h"
#include "support/fixtures.h"

using reporttest::cells;
using reporttest::fileBytes;
using reporttest::ScreenUnderTest;

namespace {

const std::string kHeading =
    std::string("──────────────────────────────────────────────────────────────────────────────\n") + titleBanner +
    "\n" + "══════════════════════════════════════════════════════════════════════════════\n\n";
// The first date starts in column 60: six letters of the name and 53 spaces come before it.
const std::string kPeriod = "My BBS" + std::string(53, ' ') + "1/5/05 to 12/22/26\n";

ProgramCount count(const char* name, std::int64_t messages) { return {ProgramName(name), messages}; }

// Two conferences, the run's table and the relay tags.
ProgramCensus sampleCensus() {
  // The census is filled by hand, so its parts have to agree: run repeats the conference counts,
  // and messages is their sum, 1234 + 12 + 3 = 1249. The 5 under relayTags stay out of that sum.
  // The lists are entered largest count first, the order in which they are expected in print.
  ProgramCensus census;
  census.taken = true;
  census.conferences.push_back({"7", "General", {count("OLX", 12), count("(no mark)", 3)}});
  census.conferences.push_back({"300", "Wide", {count("MultiMail", 1234)}});
  census.run = {count("MultiMail", 1234), count("OLX", 12), count("(no mark)", 3)};
  census.relayTags = {count("PostLink", 5)};
  census.messages = 1249;
  return census;
}

// Prints the census into a scratch file and returns its raw bytes, line ends and escape sequences
// included. The file is closed before it is read back, so that the read finds the whole report,
// and the directory is declared first so that it outlives the file.
std::string drawIntoFile(const ProgramCensus& census, bool ansiOutput) {
  ScratchDir dir;
  TextOutputFile file;
  EXPECT_TRUE(file.openReplacing(dir.file("REPORT.TXT")));
  ConferenceTable table;
  GrandTotals totals;
  std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{ansiOutput});
  ReportSink& sink = *sinkForm;
  printMailPrograms(ReportContext{table, totals, {"My BBS", "1/5/05", "12/22/26"}, {}}, census, sink);
  file.close();
  return readFile(dir.file("REPORT.TXT"));
}

// The conference number is right-aligned with its brackets, so "  [7]" and "[300]" end in the same
// column. The name and its colon are padded, which leaves trailing blanks that a byte comparison
// needs. Counts are grouped in thousands: 1234 prints as 1,234.
const std::string kLines =
    "\n"
    "Mail programs:\n"
    "\n"
    "  [7] General:   \n"
    "        OLX                               12\n"
    "        (no mark)                          3\n"
    "\n"
    "[300] Wide:      \n"
    "        MultiMail                      1,234\n"
    "\n"
    "Totals:\n"
    "        MultiMail                      1,234\n"
    "        OLX                               12\n"
    "        (no mark)                          3\n"
    "                  1,249 Messages Counted\n"
    "\n"
    "Relay and network tags:\n"
    "        PostLink                           5\n";

}  // namespace

TEST(MailProgramsFile, EachConferenceTheRunAndTheRelayTagsSortedAsGiven) {
  EXPECT_EQ(drawIntoFile(sampleCensus(), false), fileBytes(kHeading + kPeriod + kLines + "\n\n"));
}

TEST(MailProgramsFile, AnsiColoursTheNamesAndResetsAtTheEnd) {
  std::string bytes = drawIntoFile(sampleCensus(), true);
  // Nine bytes: seven for the colour sequence and two for the line end. This line end is extra to
  // the ANSI form, which is why the stripped text below is compared with an additional "\n" in
  // front.
  EXPECT_EQ(bytes.substr(0, 9), "\x1b[1;44m\r\n");
  EXPECT_NE(bytes.find("\x1b[37m        \x1b[36mOLX                     \x1b[37m          12\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[37mTotals:\r\n"), std::string::npos);
  // The colours are reset after the last line of text and before the closing line ends, of which
  // this form has three where the plain one has two.
  EXPECT_EQ(bytes.substr(bytes.size() - 10), "\x1b[0m\r\n\r\n\r\n");
  // Without the sequences, the plain report.
  std::string plain;
  // Setting i to the position of the 'm' drops the whole sequence, since the loop's own ++i then
  // steps past that letter.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      i = bytes.find('m', i);
      continue;
    }
    plain.push_back(bytes[i]);
  }
  EXPECT_EQ(plain, fileBytes("\n" + kHeading + kPeriod + kLines + "\n\n\n"));
}

TEST(MailProgramsFile, ACensusWithoutMessagesShowsZeroAndNoTagSection) {
  ProgramCensus census;
  census.taken = true;
  // The two headings and the total remain with nothing to list, while the heading for relay tags
  // goes away with its empty list.
  EXPECT_EQ(drawIntoFile(census, false),
            fileBytes(kHeading + kPeriod + "\nMail programs:\n\nTotals:\n                  0 Messages Counted\n\n\n"));
}

TEST(MailProgramsScreen, PagesWithMoreAsTheUsageTableAndColoursTheNames) {
  // 30 programs in one conference and in the run: the period line, then 23
  // lines on the first page, "-more-" on row 25, 24 lines on each page after.
  ProgramCensus census;
  census.taken = true;
  ConferencePrograms conference{"1", "Main", {}};
  // Counts fall from 30 for P0 to 1 for P29, so a row's count is 30 minus its number (P18 has 12)
  // and the sum is 30 * 31 / 2 = 465.
  for (int i = 0; i < 30; ++i) conference.programs.push_back(count(("P" + std::to_string(i)).c_str(), 30 - i));
  census.conferences.push_back(conference);
  census.run = conference.programs;
  census.messages = 465;
  ScreenUnderTest test({'x', 'x'});
  ConferenceTable table;
  GrandTotals totals;
  std::unique_ptr<ReportSink> sinkForm = makeConsoleSink(true);
  ReportSink& sink = *sinkForm;
  printMailPrograms(ReportContext{table, totals, {"My BBS", "1/5/05", "12/22/26"}, {}}, census, sink);
  // One picture for each "-more-" answered. The page after the second answer has no prompt and is
  // read from screen() instead.
  ASSERT_EQ(test.pictures().size(), 2u);
  const Screen& first = test.pictures()[0];
  EXPECT_EQ(first.trimmedRow(1), "My BBS" + std::string(53, ' ') + "1/5/05 to 12/22/26");
  EXPECT_EQ(first.trimmedRow(3), "Mail programs:");
  EXPECT_EQ(first.trimmedRow(5), "  [1] Main:");
  // cells takes the row before the column, whereas cell below takes the column before the row:
  // both look at row 6, column 9.
  EXPECT_EQ(cells(first, 6, 9, 2), "P0");
  EXPECT_EQ(first.cell(9, 6).attr, 0x1E);   // the name in yellow on blue
  EXPECT_EQ(first.cell(40, 6).attr, 0x1F);  // the count in white
  EXPECT_EQ(first.trimmedRow(24), "        P18                               12");
  EXPECT_EQ(first.trimmedRow(25), "-more-");
  const Screen& second = test.pictures()[1];
  EXPECT_EQ(second.trimmedRow(1), "        P19                               11");
  EXPECT_EQ(second.trimmedRow(11), "        P29                                1");
  EXPECT_EQ(second.trimmedRow(13), "Totals:");
  EXPECT_EQ(second.trimmedRow(25), "-more-");
  const Screen& last = test.screen();
  // The run's table starts on row 14 of the second page, so P0 to P10 fill it up to row 24 and P11
  // opens the last page. P29 is then on row 19, with the total under it.
  EXPECT_EQ(last.trimmedRow(1), "        P11                               19");
  EXPECT_EQ(last.trimmedRow(20), "                  465 Messages Counted");

  // 'n' at "-more-" ends the run with status 1.
  ScreenUnderTest refused({'n'});
  // The sink is built with false this time: the prompt and its refusal work the same without the
  // colours.
  std::unique_ptr<ReportSink> againForm = makeConsoleSink(false);
  ReportSink& again = *againForm;
  try {
    printMailPrograms(ReportContext{table, totals, {"My BBS", "1/5/05", "12/22/26"}, {}}, census, again);
    FAIL() << "the run should have ended";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}
