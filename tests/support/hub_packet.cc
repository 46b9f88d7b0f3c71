/*
 * Builds one QWK packet together with the counts that a correct walk over it must reach. The
 * conference list comes first, special names in front and generated ones after them. Messages are
 * then dealt out by arithmetic on their index, and the call that makes a mark line also raises the
 * matching counter. The totals are summed after that, and the control file is written from the
 * same list, so files and expected values cannot drift apart. Nothing is random, so repeated calls
 * give equal packets.
 */
#include "support/hub_packet.h"

#include "support/fixtures.h"

namespace {

constexpr int kMessages = 4000;
constexpr int kListed = 300;
constexpr int kWithoutMessages = 10;  // the last listed conferences get none
constexpr std::uint16_t kUnlisted = 12345;

// The conferences that show what the walk modes keep, first in the file.
struct Special {
  std::uint32_t number;
  // The name as the control file has it; the field after it is what should be left once outer
  // spaces are dropped and the rest is cut to 64 bytes.
  const char* line;
  const char* name;
};
const Special kSpecial[] = {
    {0, "Main Board", "Main Board"},
    {10000, "Games & Puzzles", "Games & Puzzles"},
    {32000, "Caf\x82 Soci\x82t\x82", "Caf\x82 Soci\x82t\x82"},                          // code page 437
    {65000, "Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9", "Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9"},  // UTF-8
    {300, "-= Trading Post =-", "-= Trading Post =-"},
    {256, "   The Long Conference Name Of This Hub   ", "The Long Conference Name Of This Hub"},
    {65535, "Sixty-four bytes are kept of this name, and the rest of it is cut off here",
     "Sixty-four bytes are kept of this name, and the rest of it is cu"},
    // 85 bytes of Cyrillic: 63 are kept, since the 64th is inside a letter.
    {32768,
     "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 \xD0\xB8 "
     "\xD0\xBE\xD0\xB1\xD1\x81\xD1\x83\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F \xD1"
     "\x81\xD0\xB5\xD1\x82\xD0\xB8 \xD0\xBD\xD0\xB0\xD1\x88\xD0\xB5\xD0\xB3\xD0\xBE \xD1\x85\xD0\xB0\xD0\xB1\xD0\xB0 "
     "\xD0\xB4\xD0\xBB\xD1\x8F \xD0\xB2\xD1\x81\xD0\xB5\xD1\x85",
     "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 \xD0\xB8 "
     "\xD0\xBE\xD0\xB1\xD1\x81\xD1\x83\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F \xD1"
     "\x81\xD0\xB5\xD1\x82\xD0\xB8 \xD0\xBD\xD0\xB0\xD1\x88\xD0\xB5\xD0\xB3\xD0\xBE \xD1\x85"},
    // CJK: the name is its bytes as written.
    {9999, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBC\x9A\xE8\xAD\xB0",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBC\x9A\xE8\xAD\xB0"},
    {1, "Sysop's Corner", "Sysop's Corner"},
};

// The other listed numbers: distinct, spread over 0-65535, none of the
// special ones, nor the unlisted one or 70000's 16 bits.
std::vector<std::uint32_t> otherNumbers(std::size_t count) {
  std::vector<std::uint32_t> numbers;
  // The loop ends only when count numbers are found. The 290 asked for here, in steps of 211, stay
  // below 65536, so the numbers do not wrap round.
  for (std::uint32_t n = 2; numbers.size() < count; n += 211) {
    std::uint32_t number = n % 65536;
    // 70000 cut to 16 bits is 4464. With that number kept off the list, a reader that truncates it
    // cannot seem to have found a listed conference.
    bool taken = number == kUnlisted || number == (70000 & 0xFFFF);
    for (const Special& s : kSpecial) taken = taken || s.number == number;
    for (std::uint32_t other : numbers) taken = taken || other == number;
    if (!taken) numbers.push_back(number);
  }
  return numbers;
}

// A message's mark line by its kind, and what it counts.
std::string markOf(int kind, int serial, HubCounts& counts) {
  std::string quip = "Hub quip " + std::to_string(serial);
  switch (kind) {
    case 0: ++counts.ezReader; return mark::ezReader(quip);
    case 1: ++counts.qMail; return mark::qmailDeluxe(quip);
    case 2: ++counts.relayMail; return mark::relayMail(quip);
    case 3: ++counts.proDoor; return mark::proDoor();
    case 4: ++counts.qNet; return mark::qNet();
    case 5: ++counts.relayNet; return mark::relayNet();
    // Raises no counter, so the message shows up only in messages and falls to pcBoard(). The QNet
    // and RIME Net kinds fall there too, since pcBoard() does not subtract them.
    default: return "No mark in this one";
  }
}

// A counter added to HubCounts needs a line here as well, or the totals would leave it out.
void add(HubCounts& into, const HubCounts& more) {
  into.ezReader += more.ezReader;
  into.qMail += more.qMail;
  into.relayMail += more.relayMail;
  into.proDoor += more.proDoor;
  into.qNet += more.qNet;
  into.relayNet += more.relayNet;
  into.messages += more.messages;
}

}  // namespace

HubPacket makeHubPacket() {
  HubPacket packet;
  for (const Special& s : kSpecial) packet.conferences.push_back({s.number, s.line, s.name, {}});
  std::vector<std::uint32_t> numbers = otherNumbers(kListed - packet.conferences.size());
  for (std::uint32_t number : numbers) {
    std::string name = "Echo " + std::to_string(number);
    packet.conferences.push_back({number, name, name, {}});
  }

  MessageFile file("Produced by a QWK hub of today");
  for (int i = 0; i < kMessages; ++i) {
    Message m;
    m.rightAligned = true;
    m.number = std::to_string(i + 1);
    // Holds for i = 50, 147 and so on up to 3930, 41 messages; the next condition holds for 26,
    // from 75 to 3850. The two do not meet below 4000.
    if (i % 97 == 50) {
      m.flag = 0xE2;
      // The conference stays 0, which is listed, and the line carries a real mark. A walk that
      // ignored the flag would therefore raise the EZReader count of the main board.
      m.lines = {"An inactive message", mark::ezReader("not counted")};
      ++packet.inactive;
    } else if (i % 151 == 75) {
      m.conference = kUnlisted;
      m.lines = {"A message of a conference not listed", mark::ezReader("not counted")};
      ++packet.unlisted;
    } else {
      // Takes the index modulo 290, so the last ten conferences are left out. 37 and 290 share no
      // factor, so any 290 consecutive values of i would reach each of the others once: 1 gives
      // 37, 8 gives 6.
      HubConference& conference = packet.conferences[static_cast<std::size_t>(i * 37) % (kListed - kWithoutMessages)];
      // The listed numbers are at most 65535, so the cast to 16 bits loses nothing.
      m.conference = static_cast<std::uint16_t>(conference.number);
      m.lines = {"Hello from the hub, message " + std::to_string(i), markOf(i % 7, i, conference.counts)};
      // Now and then a longer message, of several blocks.
      if (i % 13 == 0) m.lines.insert(m.lines.begin(), std::string(300, 'x'));
      ++conference.counts.messages;
    }
    file.add(m);
  }
  packet.messagesDat = file.bytes();
  for (const HubConference& c : packet.conferences) add(packet.totals, c.counts);

  // The control file: the listed pairs, two pairs over 65535 among them.
  std::vector<std::string> lines = {"Hub of Today BBS",
                                    "Anytown",
                                    "555-555-1212",
                                    "Sysop",
                                    "00000,HUB",
                                    "01-15-26,12:00:00",
                                    "JOHN DOE",
                                    "",
                                    "0",
                                    "1",
                                    std::to_string(kListed + 1)};
  // With the two extra pairs below there are 302 pairs, and the count line above says 301, one
  // less.
  for (std::size_t i = 0; i < packet.conferences.size(); ++i) {
    // Stands between listed pairs, so a reader must step over both of its lines and stay in step
    // for the 150 pairs that follow.
    if (i == 150) {
      lines.insert(lines.end(), {"70000", "Beyond the Header"});
      ++packet.skippedPairs;
    }
    lines.push_back(std::to_string(packet.conferences[i].number));
    lines.push_back(packet.conferences[i].line);
  }
  lines.insert(lines.end(), {"123456", "Far Beyond"});
  ++packet.skippedPairs;
  lines.insert(lines.end(), {"WELCOME", "NEWS", "GOODBYE"});
  packet.controlDat = dosText(lines);
  return packet;
}

// The pointer leads into packet's own vector, so it holds only while the packet lives and its
// conference list is left unchanged.
const HubConference* hubConference(const HubPacket& packet, std::uint32_t number) {
  for (const HubConference& c : packet.conferences) {
    if (c.number == number) return &c;
  }
  return nullptr;
}
