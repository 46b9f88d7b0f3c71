// Runs of the built program that keep a history file: first run, a rerun on a
// newer message file (counts added), a rerun on one already counted (stored
// counts shown, file left alone), and list inputs, which always add.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "e2e/expected_reports.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

Message messageIn(std::uint16_t conference, const std::string& markLine) {
  Message m;
  m.conference = conference;
  m.lines = {"Text", markLine};
  return m;
}

std::int64_t modificationTime(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_mtime);
}

// The 11 lines of one conference block: name, number, the nine counts.
std::vector<std::string> block(const ExpectedRow& r, int qNet = 0, int relayNet = 0) {
  std::vector<std::string> lines = {r.name, r.number};
  for (int c : {r.ezReader, r.qMail, r.relayMail, r.proDoor, r.pcBoard(), qNet, relayNet, 0, r.messages}) {
    lines.push_back(std::to_string(c));
  }
  return lines;
}

std::vector<std::string> historyLines(const std::string& start, const std::vector<std::vector<std::string>>& blocks) {
  std::vector<std::string> lines = {start};
  for (const auto& b : blocks) lines.insert(lines.end(), b.begin(), b.end());
  return lines;
}

std::string report(const ExpectedPeriod& listingPeriod, const ExpectedPeriod& reportPeriod,
                   const std::vector<std::string>& quiplets, const std::vector<ExpectedRow>& thisRun,
                   const std::vector<ExpectedRow>& shown) {
  return asDosText(expectedListingPart(listingPeriod, quiplets, thisRun) +
                   expectedUsageTable(reportPeriod, shown, false) + expectedBarCharts(reportPeriod, shown, false));
}

}  // namespace

TEST(HistoryRun, DatInputAddsWhenNewerAndKeepsTheStoredCountsWhenNot) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("HISTORY BBS", {{1, "General"}, {2, "Sales"}, {3, "Unused"}}));
  MessageFile messages;
  messages.add(messageIn(1, mark::ezReader("alpha")))
      .add(messageIn(1, "plain"))
      .add(messageIn(2, mark::qmailDeluxe("beta")))
      .add(messageIn(2, mark::qNet()));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  const std::vector<std::string> args = {"MESSAGES.DAT", "REPORT.TXT", "/o", "/h", "/fHIST.SAV"};
  const std::vector<std::string> quiplets = {"* beta", "alpha"};
  const std::vector<ExpectedRow> once = {{"1", "General", 1, 0, 0, 0, 2}, {"2", "Sales", 0, 1, 0, 0, 2}};
  const std::vector<ExpectedRow> twice = {{"1", "General", 2, 0, 0, 0, 4}, {"2", "Sales", 0, 2, 0, 0, 4}};
  const std::string today = todayText();
  const std::time_t now = std::time(nullptr);

  // First run: the history begins today.
  ProgramRun first = runQuipletsCopy(dir.path(), dir.path(), args);
  ASSERT_EQ(first.status, 0) << first.err;
  ExpectedPeriod started{"HISTORY BBS", today, ""};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), report(started, started, quiplets, once, once));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")), dosText(historyLines(today, {block(once[0]), block(once[1], 1)})));
  EXPECT_NE(first.out.find("Saving data to \"HIST.SAV\""), std::string::npos) << first.out;

  // The message file newer than the history: the counts are added.
  setModificationTime(dir.file("HIST.SAV"), now - 1000);
  setModificationTime(dir.file("MESSAGES.DAT"), now - 500);
  ProgramRun second = runQuipletsCopy(dir.path(), dir.path(), args);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")),
            report({"HISTORY BBS", "", today}, {"HISTORY BBS", today, today}, quiplets, once, twice));
  const std::string summed = dosText(historyLines(today, {block(twice[0]), block(twice[1], 2)}));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")), summed);

  // The history at least as new as the message file: the stored counts stand
  // and the file is not written again.
  setModificationTime(dir.file("MESSAGES.DAT"), now - 300);
  setModificationTime(dir.file("HIST.SAV"), now - 300);
  ProgramRun third = runQuipletsCopy(dir.path(), dir.path(), args);
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")),
            report({"HISTORY BBS", "", today}, {"HISTORY BBS", today, today}, quiplets, once, twice));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")), summed);
  EXPECT_EQ(modificationTime(dir.file("HIST.SAV")), now - 300);
  EXPECT_EQ(third.out.find("Saving data to"), std::string::npos) << third.out;
}

// A list input adds even when the history is newer than its files; only
// messages of the history's day or later are counted again.
TEST(HistoryRun, ListInputAlwaysAdds) {
  ScratchDir dir;
  writeFile(dir.file("CONFS.LST"), dosText({"NEWS.MSG 4"}));
  writeFile(dir.file("NEWS.MSG"),
            boardMessage("01-10-94", mark::ezReader("first")) + boardMessage("05-20-94", mark::relayMail("second")));
  const std::vector<std::string> args = {"@CONFS.LST", "REPORT.TXT", "/o", "/fHIST.SAV"};
  const std::string today = todayText();

  ProgramRun first = runQuipletsCopy(dir.path(), dir.path(), args);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<ExpectedRow> both = {{"4", "NEWS", 1, 0, 1, 0, 2}};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")),
            report({"", today, ""}, {"", today, ""}, {"1.00 second", "first"}, both, both));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")), dosText(historyLines(today, {block(both[0])})));

  std::tm march{};
  march.tm_year = 94;
  march.tm_mon = 2;
  march.tm_mday = 1;
  march.tm_hour = 12;
  setModificationTime(dir.file("HIST.SAV"), timegm(&march));
  setModificationTime(dir.file("NEWS.MSG"), timegm(&march) - 86400 * 30);
  ProgramRun second = runQuipletsCopy(dir.path(), dir.path(), args);
  ASSERT_EQ(second.status, 0) << second.err;
  const std::vector<ExpectedRow> later = {{"4", "NEWS", 0, 0, 1, 0, 1}};
  const std::vector<ExpectedRow> sum = {{"4", "NEWS", 1, 0, 2, 0, 3}};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), report({"", "", today}, {"", today, today}, {"1.00 second"}, later, sum));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")), dosText(historyLines(today, {block(sum[0])})));
}

// A history from the 1990s: its start date stands, a block whose conference is
// gone is skipped whole, and a four-digit conference number widens its label.
TEST(HistoryRun, OldHistoryWithAFourDigitConferenceAndAVanishedOne) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("OLD BBS", {{1000, "Big Number"}, {2, "Two"}}));
  writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(messageIn(2, mark::ezReader("news"))).bytes());
  const ExpectedRow gone{"77", "Gone", 5, 5, 5, 5, 30};
  const ExpectedRow big{"1000", "Big Number", 1234, 0, 0, 0, 1001234};
  writeFile(dir.file("HIST.SAV"), dosText(historyLines("7/3/91", {block(gone), block(big)})));
  const std::time_t now = std::time(nullptr);
  setModificationTime(dir.file("HIST.SAV"), now - 1000);
  setModificationTime(dir.file("MESSAGES.DAT"), now - 10);

  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/o", "/fHIST.SAV"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ExpectedRow> thisRun = {{"2", "Two", 1, 0, 0, 0, 1}};
  const std::vector<ExpectedRow> shown = {big, thisRun[0]};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")),
            report({"OLD BBS", "", todayText()}, {"OLD BBS", "7/3/91", todayText()}, {"news"}, thisRun, shown));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")), dosText(historyLines("7/3/91", {block(big), block(thisRun[0])})));
}
