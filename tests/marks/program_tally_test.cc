// The census of messages: which line names the program, which lines are
// relay tags, how names are counted, and the record that follows each row
// after the rows are renumbered and sorted.

#include "marks/program_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/network_mapping.h"
#include "scan/message_view.h"

namespace {

// The programs of a message text of lines (each ended by 0xE3, as QWK writes them).
MessagePrograms programsOf(const std::vector<std::string>& lines, const MarkLineReader& reader = MarkLineReader()) {
  std::string text;
  for (const std::string& line : lines) text += line + "\xE3";
  text.append(128 - text.size() % 128, ' ');
  MemorySource source(text);
  MessageWindow window(source);
  return readMessagePrograms(MessageView(window, 0, text.size()), reader);
}

std::vector<std::string> tagsOf(const MessagePrograms& message) {
  std::vector<std::string> tags;
  for (std::size_t i = 0; i < message.tagCount; ++i) tags.push_back(message.tags[i].str());
  return tags;
}

std::vector<std::pair<std::string, std::int64_t>> entries(const ProgramCounts& counts) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const ProgramCount& c : counts) out.emplace_back(c.name.str(), c.messages);
  return out;
}

}  // namespace

TEST(ProgramCensus, TheFirstProgramLineNamesTheMessageAndLaterMarkLinesAreTags) {
  // A reader's line, the hub's tag and the relay's: as SWAG's messages end.
  MessagePrograms relayed = programsOf({"text", " \xFE RM 1.0  \xFE Eval Day 4", " * Channel 1(R) * 617-354-7077",
                                        " * PostLink(tm) v1.06  CHANNEL1 (#15) : RelayNet(tm)"});
  EXPECT_EQ(relayed.program.view(), "RM");
  EXPECT_EQ(tagsOf(relayed), (std::vector<std::string>{"Channel", "PostLink"}));

  // A relay tag before the reader's line is still a tag; the reader names the message.
  MessagePrograms tagFirst =
      programsOf({" * PostLink(tm) v1.05  TRP (#564) : RelayNet(tm)", "", " \xFE OLX 2.1 TD \xFE I just steal 'em"});
  EXPECT_EQ(tagFirst.program.view(), "OLX");
  EXPECT_EQ(tagsOf(tagFirst), std::vector<std::string>{"PostLink"});

  // A tearline and the BBS's tag; origins, quotes and plain text name nothing.
  MessagePrograms today = programsOf({"> * OLX 2.2 * quoted", "-> RelayMail 1.0 quoted", "--- MultiMail/Linux v0.52",
                                      " * Origin: Vertrauen (1:103/705)", " \xFE Synchronet \xFE Vertrauen"});
  EXPECT_EQ(today.program.view(), "MultiMail");
  EXPECT_EQ(tagsOf(today), std::vector<std::string>{"Synchronet"});

  MessagePrograms none = programsOf({"just text", " * Origin: a board (1:2/3)"});
  EXPECT_TRUE(none.program.empty());
  EXPECT_EQ(none.tagCount, 0u);

  // Each tag once per message, whatever its spelling; at most eight are kept.
  MessagePrograms twice = programsOf({"\xFE SLMR 2.1a \xFE", "\xFE RNET 2.00m: ILink", "\xFE RNet 1.08R:\xFE NANET"});
  EXPECT_EQ(tagsOf(twice), std::vector<std::string>{"RNET"});
}

TEST(ProgramCensus, MarkLinesAreFoundAnywhereInTheTextAndNotPastIt) {
  // The mark line across the 1 MiB piece the view holds at once, after a
  // text longer than it, is read whole.
  std::string text(MessageView::kPiece - 10, 'x');
  text += "\xE3 * SLMR 2.1a * across the piece\xE3";
  std::string after = "\xE3 * OLX 2.2 * of the next message\xE3";
  std::string file = text + after;
  MemorySource source(file);
  MessageWindow window(source);
  MessagePrograms message = readMessagePrograms(MessageView(window, 0, text.size()), MarkLineReader());
  EXPECT_EQ(message.program.view(), "SLMR");
  EXPECT_EQ(message.tagCount, 0u);  // the OLX line lies past the text

  // Lines that begin just before, at and just after the places where a
  // longer text is held a piece at a time, and blanks before a mark there.
  std::string longText;
  const char* names[] = {"RNet", "QNet", "ILink", "PostLink"};
  std::size_t next = 0;
  for (std::size_t edge : {MessageView::kPiece, 2 * MessageView::kPiece - MessageView::kBack}) {
    for (std::size_t at : {edge - 3, edge + 40}) {
      longText.append(at - longText.size() - 1, 'y');
      longText += "\xE3";
      longText += std::string(at > edge ? "  " : "") + "* " + names[next++] + " 1.0 tag";
    }
  }
  longText += "\xE3\xFE EZ 1.20 \xFE the reader's line at the end\xE3";
  MemorySource longSource(longText);
  MessageWindow longWindow(longSource);
  MessagePrograms tagged = readMessagePrograms(MessageView(longWindow, 0, longText.size()), MarkLineReader());
  EXPECT_EQ(tagged.program.view(), "EZ");
  EXPECT_EQ(tagsOf(tagged), (std::vector<std::string>{"RNet", "QNet", "ILink", "PostLink"}));
}

TEST(ProgramCensus, NamesCountWithoutRegardToCaseUnderTheirFirstSpelling) {
  ProgramTally tally;
  MessagePrograms olx;
  olx.program = "OLX";
  MessagePrograms small;
  small.program = "olx";
  small.tags[0] = "PostLink";
  small.tagCount = 1;
  MessagePrograms none;
  tally.countMessage(3, olx);
  tally.countMessage(3, small);
  tally.countMessage(0, none);
  ProgramTally later;
  later.countMessage(0, small);
  tally.add(later);
  EXPECT_EQ(tally.messages(), 4);

  ConferenceTable table;
  table.row(0).number = "0";
  table.row(0).name = "Main";
  table.row(3).number = "3";
  table.row(3).name = "Three";
  for (std::size_t i = 0; i < 4; ++i) {
    table.row(i).scanRow = static_cast<std::uint16_t>(i);
    if (table.row(i).name.empty()) table.row(i).name = "Empty";
  }
  ProgramCensus census = programCensusOf(table, tally);
  EXPECT_EQ(entries(census.run), (std::vector<std::pair<std::string, std::int64_t>>{{"OLX", 3}, {"(no mark)", 1}}));
  EXPECT_EQ(entries(census.relayTags), (std::vector<std::pair<std::string, std::int64_t>>{{"PostLink", 2}}));
  ASSERT_EQ(census.conferences.size(), 2u);
  EXPECT_EQ(census.conferences[0].name.view(), "Main");
  EXPECT_EQ(entries(census.conferences[0].programs),
            (std::vector<std::pair<std::string, std::int64_t>>{{"(no mark)", 1}, {"OLX", 1}}));
  EXPECT_EQ(census.conferences[1].name.view(), "Three");
  EXPECT_EQ(entries(census.conferences[1].programs), (std::vector<std::pair<std::string, std::int64_t>>{{"OLX", 2}}));
}

TEST(ProgramCensus, NamesPastTheRoomCountAsOthers) {
  ProgramTally tally;
  for (std::size_t i = 0; i < ProgramTally::kMostNames + 10; ++i) {
    MessagePrograms message;
    message.program = "P" + std::to_string(i);
    tally.countMessage(0, message);
  }
  ConferenceTable table;
  table.row(0).name = "Main";
  table.row(0).scanRow = 0;
  ProgramCensus census = programCensusOf(table, tally);
  ASSERT_EQ(census.run.size(), ProgramTally::kMostNames);
  EXPECT_EQ(census.run.front().name.view(), "(others)");
  EXPECT_EQ(census.run.front().messages, 11);
  EXPECT_EQ(census.messages, static_cast<std::int64_t>(ProgramTally::kMostNames + 10));
}

TEST(ProgramCensus, EachConferenceFollowsItsRowThroughRenumberingAndSorting) {
  // Rows 30, 10, 20 during the scan, each with its own program; sorted by
  // number afterwards, as the network mapping and list mode sort them.
  ConferenceTable table;
  const char* numbers[] = {"30", "10", "20"};
  const char* programs[] = {"Thirty", "Ten", "Twenty"};
  ProgramTally tally;
  for (std::size_t i = 0; i < 3; ++i) {
    table.row(i).number = numbers[i];
    table.row(i).name = std::string("Conf ") + numbers[i];
    table.row(i).scanRow = static_cast<std::uint16_t>(i);
    MessagePrograms message;
    message.program = programs[i];
    tally.countMessage(i, message);
  }
  sortConferenceRows(table, 3);
  ProgramCensus census = programCensusOf(table, tally);
  ASSERT_EQ(census.conferences.size(), 3u);
  const char* sortedPrograms[] = {"Ten", "Twenty", "Thirty"};
  const char* sortedNumbers[] = {"10", "20", "30"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(census.conferences[i].number.view(), sortedNumbers[i]);
    ASSERT_EQ(census.conferences[i].programs.size(), 1u);
    EXPECT_EQ(census.conferences[i].programs[0].name.view(), sortedPrograms[i]);
  }
}
