// The web page of a run, opened in headless Chromium: the rendered table,
// bars and summary hold the plain report's numbers, hostile quiplets show as
// text and run nothing, and screenshots of a desktop and a phone are kept in
// the build tree (test-artefacts/) for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "e2e/expected_reports.h"
#include "e2e/report_numbers.h"
#include "platform/text_format.h"
#include "support/browser.h"
#include "support/fixtures.h"
#include "support/json_leaves.h"
#include "support/run_program.h"

namespace {

using Leaves = std::map<std::string, std::string>;

// Quiplets that would run a script if the page let them in as markup; each
// marks the body so that the dumped DOM shows it.
const std::vector<std::string> kHostileQuiplets = {
    "<script>document.body.setAttribute('data-pwned','script')</script>",
    "<img src=x onerror=\"document.body.setAttribute('data-pwned','img')\">",
    "</li></ul><iframe srcdoc='<b>x</b>'></iframe>",
    "Fish & \"chips\" <b>bold</b>",
};

Message messageIn(std::uint16_t conference, const std::string& markLine) {
  Message m;
  m.conference = conference;
  m.lines = {"Some text", markLine};
  return m;
}

// A generated board: names with markup and code page 437 letters, every
// reader, counts in the thousands, the hostile quiplets among plain ones.
void writeBoard(const ScratchDir& dir) {
  writeFile(dir.file("control.dat"),
            controlDat("<i>Evil</i> & Co BBS",
                       {{0, "Main Board"}, {3, "Tom<b>Jerry"}, {9, "Caf\x82s"}, {21, "Quiet"}, {44, "Q&A"}}));
  MessageFile messages;
  for (int i = 0; i < 1003; ++i) messages.add(messageIn(0, mark::ezReader("Quip " + std::to_string(i % 12))));
  for (int i = 0; i < 30; ++i) messages.add(messageIn(3, mark::qmailDeluxe("Tom " + std::to_string(i % 4))));
  for (const std::string& quiplet : kHostileQuiplets) messages.add(messageIn(3, mark::ezReader(quiplet)));
  for (int i = 0; i < 7; ++i) messages.add(messageIn(9, mark::relayMail("Relay " + std::to_string(i))));
  for (int i = 0; i < 4; ++i) messages.add(messageIn(9, mark::proDoor()));
  for (int i = 0; i < 5; ++i) messages.add(messageIn(44, "plain"));
  writeFile(dir.file("messages.dat"), messages.bytes());
}

// The fields of one kind ("row", "bar" ...), each split at its tabs.
std::vector<std::vector<std::string>> fieldsOf(const std::vector<std::string>& dom, const std::string& kind) {
  std::vector<std::vector<std::string>> found;
  for (const std::string& line : dom) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
      parts.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    parts.push_back(line.substr(from));
    if (parts[0] == kind) found.emplace_back(parts.begin() + 1, parts.end());
  }
  return found;
}

std::string quoted(const std::string& utf8) { return jsonQuoted(utf8); }

std::string quotedCount(long count) { return "\"" + groupedCount(count) + "\""; }

}  // namespace

TEST(WebPage, RenderedInChromiumItHoldsThePlainReportsNumbersAndRunsNoScript) {
  ASSERT_FALSE(chromiumPath().empty())
      << "this test needs Chromium: install the Debian package chromium, or name one in QUIPLETS_CHROMIUM";
  ScratchDir dir;
  writeBoard(dir);
  ProgramRun run =
      runQuipletsCopy(dir.path(), dir.path(),
                      {"messages.dat", "REPORT.TXT", "/o", "--programs", "--html", "page.html", "--json", "page.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  ReportNumbers report = readReportNumbers(readFile(dir.file("REPORT.TXT")));
  ASSERT_EQ(report.rows.size(), 4u);

  ProgramRun browser = runChromium(dir.file("page.html"), {"--dump-dom"}, dir.path());
  ASSERT_EQ(browser.status, 0) << browser.err;
  writeFile(dir.file("dom.html"), browser.out);
  std::vector<std::string> dom = domFields(dir.file("dom.html"));

  // No script ran, and the markup of the texts never became elements.
  EXPECT_TRUE(fieldsOf(dom, "body").empty()) << "the body got attributes: a script ran";
  for (const auto& element : fieldsOf(dom, "element")) {
    EXPECT_TRUE(element[0] != "script" && element[0] != "img" && element[0] != "iframe" && element[0] != "b" &&
                element[0] != "i")
        << "an element <" << element[0] << "> came from a text";
  }
  EXPECT_EQ(fieldsOf(dom, "title"),
            (std::vector<std::vector<std::string>>{{quoted("Quiplets report: <i>Evil</i> & Co BBS")}}));

  // The table: the plain report's rows, names and counts, and its total line.
  auto rows = fieldsOf(dom, "row");
  ASSERT_EQ(rows.size(), report.rows.size() + 2);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"head", "\"No.\"", "\"Conference\"", "\"EZReader\"", "\"QMail\"",
                                               "\"ProDoor\"", "\"PCBoard\"", "\"Relay\"", "\"Total\""}));
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const ReportRow& expected = report.rows[i];
    std::vector<std::string> cells = {"body", quoted(std::to_string(expected.number)),
                                      quoted(cp437ToUtf8(expected.name))};
    for (long count : expected.columns) cells.push_back(quotedCount(count));
    EXPECT_EQ(rows[i + 1], cells);
  }
  std::vector<std::string> total = {"foot", "\"Total\""};
  for (long count : report.totals) total.push_back(quotedCount(count));
  EXPECT_EQ(rows.back(), total);

  // The bars: every bar of the text charts, with its count, and a width of
  // its blocks out of the longest bar's 52.
  std::size_t bars = 0;
  for (const auto& bar : fieldsOf(dom, "bar")) {
    std::string chart = bar[0].substr(1, bar[0].size() - 2);
    std::string reader = bar[1].substr(1, bar[1].size() - 2);
    for (const auto& [label, counts] : report.bars) {
      if (quoted(cp437ToUtf8(label)) != bar[0]) continue;
      ASSERT_TRUE(counts.count(reader)) << chart << " " << reader;
      EXPECT_EQ(bar[2], quotedCount(counts.at(reader))) << chart << " " << reader;
      EXPECT_EQ(bar[3], formatText("%.2f", 100.0 * report.barBlocks.at(label).at(reader) / 52)) << chart << reader;
      ++bars;
    }
  }
  std::size_t textBars = 0;
  for (const auto& [label, counts] : report.bars) textBars += counts.size();
  EXPECT_EQ(bars, textBars);
  EXPECT_EQ(
      fieldsOf(dom, "analyzed"),
      (std::vector<std::vector<std::string>>{{quoted(groupedCount(report.messagesAnalyzed) + " Messages Analyzed")}}));

  // The summary and the quiplets, the hostile ones as the texts they are.
  auto summary = fieldsOf(dom, "summary");
  ASSERT_EQ(summary.size(), 5u);
  for (std::size_t s = 0; s < 4; ++s) EXPECT_EQ(summary[s][1], quotedCount(report.summary[s])) << summary[s][0];
  auto quiplets = fieldsOf(dom, "quiplet");
  EXPECT_EQ(summary[4], (std::vector<std::string>{"\"Distinct Quiplets\"", quotedCount(quiplets.size())}));
  for (const std::string& hostile : kHostileQuiplets) {
    std::vector<std::string> once = {quoted(hostile), "\"1\""};
    EXPECT_NE(std::find(quiplets.begin(), quiplets.end(), once), quiplets.end()) << hostile;
  }
  // Each quiplet with how often it came, as the JSON document of the run says.
  Leaves json = jsonLeaves(dir.file("page.json"));
  ASSERT_EQ(quiplets.size(), static_cast<std::size_t>(std::stol(json["quipletSummary.distinct"])));
  for (std::size_t q = 0; q < quiplets.size(); ++q) {
    std::string at = "quiplets." + std::to_string(q);
    EXPECT_EQ(quiplets[q], (std::vector<std::string>{json[at + ".text"], "\"" + json[at + ".count"] + "\""}));
  }

  // The programs census: its "Messages Counted" under the totals, as the report has it.
  auto programs = fieldsOf(dom, "program");
  std::vector<std::string> counted = {"\"Totals\"", "\"Messages Counted\"", quotedCount(report.messagesCounted)};
  EXPECT_NE(std::find(programs.begin(), programs.end(), counted), programs.end());
  EXPECT_GT(report.messagesCounted, 1000);

  // Screenshots for a person to look at: a desktop and a phone.
  std::string artefacts = buildDirectory() + "/test-artefacts";
  std::filesystem::create_directories(artefacts);
  for (const auto& [name, size] :
       {std::pair<std::string, std::string>{"desktop", "1280,2000"}, {"phone", "390,2400"}}) {
    std::string shot = artefacts + "/web_page_" + name + ".png";
    std::filesystem::remove(shot);
    ProgramRun taken =
        runChromium(dir.file("page.html"), {"--window-size=" + size, "--screenshot=" + shot}, dir.path());
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(readFile(shot).substr(0, 8), "\x89PNG\r\n\x1a\n") << shot;
  }
}
