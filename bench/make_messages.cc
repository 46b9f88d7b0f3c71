// Writes a large, realistic QWK message file and its control file for the
// benchmarks: make_messages SEED SIZE_MIB [CONFERENCES] OUTDIR writes
// OUTDIR/messages.dat (at most SIZE_MIB MiB) and OUTDIR/control.dat. The same
// arguments give the same bytes on every machine: the generator uses its own
// random numbers.
//
// Messages are a header block and a few text blocks of lines ended by 0xE3,
// from a few dozen conferences (numbers below and above 255). Most carry a
// reader mark followed by a quiplet; the quiplets are mostly distinct, some
// are repeated from a small pool and some are blank. With CONFERENCES (1 to
// 65536) the file is a hub's: its control file lists the conferences 0 to
// CONFERENCES - 1, and the messages, byte for byte those of the file without
// it but for their conference numbers, go to all of them, conference by
// conference as a hub's door writes them, or scattered over them at random
// with "CONFERENCES scattered" (make_messages SEED SIZE_MIB CONFERENCES
// scattered OUTDIR). A summary of what was written goes to standard output.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"

namespace {

constexpr char kLineEnd = '\xE3';
constexpr std::size_t kBlock = 128;
constexpr std::size_t kOutputBuffer = 8u << 20;

// 256 common words: quiplets pick five of them by the digits of a scrambled
// serial number, so every distinct quiplet has its own word sequence.
constexpr std::array<std::string_view, 256> kWords = {
    "cat",        "dog",        "modem",    "sysop",    "byte",      "disk",       "coffee",   "pizza",   "monday",
    "friday",     "night",      "morning",  "keyboard", "mouse",     "screen",     "printer",  "program", "compiler",
    "bug",        "feature",    "manual",   "user",     "door",      "board",      "message",  "reply",   "packet",
    "upload",     "download",   "file",     "archive",  "virus",     "memory",     "cable",    "phone",   "line",
    "busy",       "signal",     "noise",    "baud",     "tea",       "cookie",     "sandwich", "kitchen", "garden",
    "car",        "truck",      "bicycle",  "river",    "mountain",  "ocean",      "island",   "forest",  "desert",
    "city",       "village",    "teacher",  "student",  "doctor",    "lawyer",     "farmer",   "pilot",   "sailor",
    "singer",     "brain",      "heart",    "head",     "foot",      "hand",       "eye",      "ear",     "nose",
    "money",      "time",       "love",     "truth",    "luck",      "life",       "work",     "sleep",   "happy",
    "sad",        "lazy",       "quick",    "slow",     "old",       "new",        "big",      "small",   "loud",
    "quiet",      "dark",       "bright",   "cold",     "warm",      "wet",        "always",   "never",   "often",
    "seldom",     "sometimes",  "today",    "tomorrow", "yesterday", "runs",       "jumps",    "sings",   "thinks",
    "eats",       "drinks",     "breaks",   "fixes",    "wants",     "needs",      "hates",    "likes",   "forgets",
    "finds",      "loses",      "keeps",    "apple",    "banana",    "orange",     "lemon",    "grape",   "cherry",
    "melon",      "potato",     "turtle",   "rabbit",   "horse",     "cow",        "chicken",  "duck",    "goose",
    "fish",       "window",     "wall",     "floor",    "roof",      "chair",      "table",    "bed",     "lamp",
    "red",        "blue",       "green",    "yellow",   "purple",    "black",      "white",    "grey",    "one",
    "two",        "three",      "four",     "five",     "six",       "seven",      "ten",      "king",    "queen",
    "prince",     "knight",     "wizard",   "dragon",   "giant",     "elf",        "spoon",    "fork",    "knife",
    "plate",      "cup",        "bottle",   "glass",    "bowl",      "rain",       "snow",     "wind",    "storm",
    "sun",        "moon",       "star",     "cloud",    "book",      "story",      "poem",     "song",    "joke",
    "riddle",     "rumor",      "secret",   "tax",      "bill",      "check",      "loan",     "bank",    "shop",
    "market",     "price",      "game",     "ball",     "goal",      "team",       "coach",    "fan",     "score",
    "match",      "engine",     "wheel",    "brake",    "gear",      "motor",      "battery",  "switch",  "button",
    "shirt",      "shoe",       "hat",      "sock",     "coat",      "glove",      "scarf",    "belt",    "nothing",
    "something",  "everything", "anything", "nobody",   "somebody",  "everybody",  "anybody",  "here",    "there",
    "everywhere", "nowhere",    "inside",   "outside",  "upstairs",  "downstairs", "radio",    "camera",  "clock",
    "watch",      "mirror",     "ladder",   "bucket",   "rope",      "ghost",      "robot",    "alien",   "pirate",
    "ninja",      "cowboy",     "monster",  "zombie",
};

// Sentence frames for the quiplets: each takes the five words in order.
constexpr std::array<std::string_view, 8> kFrames = {
    "A %s %s is worth two %s %s in the %s.",    "Never trust a %s that %s your %s %s %s.",
    "My %s ate my %s, so the %s %s %s.",        "If %s %s a %s, the %s %s too.",
    "I'd rather be a %s %s than a %s %s %s.",   "Why is the %s %s when the %s %s %s?",
    "The %s %s, the %s %s, and the %s laughs.", "Old %s never die, they just %s %s %s %s.",
};

// Quiplets that go around: picked again and again by many members.
constexpr std::array<std::string_view, 24> kPopularStarts = {
    "Backup not found", "Press any key",        "Error 404",           "Sysop in training", "I came, I saw",
    "Out of memory",    "Reality check",        "Tagline stolen",      "Insert disk",       "Keyboard not found",
    "Carrier lost",     "Abort, Retry",         "Ignore this tagline", "Life is short",     "Coffee first",
    "Do not disturb",   "Warning, humor ahead", "This space for rent", "Have a nice day",   "Wait for it",
    "Bits and bytes",   "Read the manual",      "Two wrongs",          "Quiet please",
};

constexpr std::array<std::string_view, 24> kFirstNames = {
    "JOHN", "MARY",  "ROBERT", "LINDA", "JAMES", "SUSAN", "DAVID", "KAREN", "MIKE",  "NANCY",  "STEVE", "BETTY",
    "GARY", "HELEN", "FRANK",  "DONNA", "TOM",   "RUTH",  "BRIAN", "CAROL", "KEVIN", "SHARON", "JASON", "ANNA",
};
constexpr std::array<std::string_view, 16> kLastNames = {
    "SMITH",  "JONES", "BROWN",  "MILLER", "DAVIS",    "WILSON", "MOORE",    "TAYLOR",
    "THOMAS", "WHITE", "HARRIS", "MARTIN", "THOMPSON", "GARCIA", "ROBINSON", "WALKER",
};

/// One conference of the control file and its share of the messages.
struct Conference {
  int number;
  const char* name;
  std::uint32_t weight;
};

// Numbers above 255 (256, 300, 513, 1000, 1100) are written as 16 bits and
// found in their own rows. No number has a byte that could start a mark
// ('*', '-', 0xE1, 0xFE).
constexpr std::array<Conference, 36> kConferences = {{
    {0, "Main Board", 120},   {1, "General Chat", 90},    {2, "Sysop Corner", 30}, {3, "Programming", 60},
    {4, "Pascal Help", 40},   {5, "C Language", 40},      {6, "Assembly", 15},     {7, "Hardware Talk", 40},
    {8, "Modems", 25},        {9, "Networks", 20},        {10, "Games", 50},       {11, "Music", 30},
    {12, "Movies", 30},       {13, "Books", 20},          {14, "Politics", 35},    {15, "For Sale", 25},
    {20, "Ham Radio", 10},    {30, "OS Talk", 20},        {40, "Graphics", 15},    {44, "Cooking", 10},
    {50, "Science", 15},      {60, "Space", 10},          {77, "Writers", 8},      {99, "Local Events", 12},
    {100, "Hub Chat", 25},    {120, "Comm Software", 20}, {200, "Windows", 30},    {201, "Unix Lovers", 12},
    {250, "Test Echo", 5},    {256, "Intl Chat", 15},     {300, "Archives", 10},   {513, "Jokes", 20},
    {1000, "Region Net", 15}, {1100, "Hub Admin", 5},     {180, "Trivia", 12},     {128, "Pen Pals", 8},
}};

/// How a message ends: the reader mark (or none) on its tagline.
enum class Mark {
  ezReader,      // 0xFE " EZ 1.20 " 0xFE, then the quiplet
  qDeluxe,       // 0xFE " QDeLuxe 1.10 " 0xFE, then the quiplet
  qPro,          // "* QPro #123: ", then the quiplet
  deluxeSerial,  // 0xFE " DeLuxe" 0xFD "/386 1.25 #5060 " 0xFE, then the quiplet
  viaQwiker,     // 0xFE " Via Qwiker 1.1 " 0xFE, then the quiplet
  relayMail,     // "-> RelayMail 1.0 ", then the quiplet
  proDoor,       // "* Via ProDoor 3.44R"
  qNet,          // "* QNet 2.04: ..." or 0xFE " QNet 2.04 " 0xFE
  relayNet,      // "-> RelayNet 1.2: ..."
  none,          // no mark (some with an origin line or a near miss)
  count
};

constexpr std::array<std::string_view, static_cast<int>(Mark::count)> kMarkNames = {
    "EZReader", "QDeLuxe", "QPro", "DeLuxe serial", "Via Qwiker", "RelayMail", "ProDoor", "QNet", "RelayNet", "no mark",
};

// Share of the messages per mark, in tenths of a percent (sums to 1000).
constexpr std::array<std::uint32_t, static_cast<int>(Mark::count)> kMarkShares = {
    330, 120, 100, 30, 70, 100, 50, 40, 40, 120,
};

/// What the generator wrote, for the summary.
struct Tally {
  std::uint64_t messages = 0;
  std::uint64_t blocks = 0;
  std::array<std::uint64_t, static_cast<int>(Mark::count)> marks{};
  std::uint64_t distinctQuiplets = 0;  // fresh texts, each used once
  std::uint64_t popularQuiplets = 0;   // texts drawn from the popular pool
  std::uint64_t emptyQuiplets = 0;     // mark followed by two spaces: an empty text
  std::uint64_t noTextQuiplets = 0;    // mark followed by one space: no text
  std::uint64_t relayTagLines = 0;     // network tag line after a reader mark
  std::uint64_t sharpSBeforeMark = 0;  // 0xE1 in the text before the mark
};

/// Formats a frame with five words (the frames hold exactly five "%s").
std::string fillFrame(std::string_view frame, const std::array<std::string_view, 5>& words) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] == '%' && i + 1 < frame.size() && frame[i + 1] == 's') {
      out += words[next++];
      ++i;
    } else {
      out += frame[i];
    }
  }
  return out;
}

/// Scrambles a serial below 2^40 to another below 2^40, one to one.
std::uint64_t scramble40(std::uint64_t v) {
  constexpr std::uint64_t mask = (1ull << 40) - 1;
  v = (v * 0x9E3779B97Full) & mask;
  v ^= v >> 19;
  v = (v * 0xC2B2AE3D27ull) & mask;
  v ^= v >> 21;
  return v;
}

/// The serial-th fresh quiplet: its five words are the base-256 digits of the
/// scrambled serial, so no two serials share a word sequence.
std::string freshQuiplet(std::uint64_t serial) {
  const std::uint64_t digits = scramble40(serial);
  std::array<std::string_view, 5> words;
  for (int i = 0; i < 5; ++i) words[i] = kWords[(digits >> (8 * i)) & 0xFF];
  std::string text = fillFrame(kFrames[(digits >> 13) % kFrames.size()], words);
  // Long words in a long frame: the short frame keeps the line within 76.
  if (text.size() > 76) text = fillFrame(kFrames[3], words);
  text[0] = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 'a' + 'A' : text[0]);
  return text;
}

/// One of the popular quiplets (a small pool, so they repeat often).
std::string popularQuiplet(Random& random) {
  const std::uint32_t pick = random.below(kPopularStarts.size() * 4);
  static constexpr std::array<std::string_view, 4> endings = {"...", "!", " again.", ", or not."};
  return std::string(kPopularStarts[pick / 4]) + std::string(endings[pick % 4]);
}

/// Appends a sentence of lower-case words, the first capitalised.
void appendSentence(std::string& line, Random& random) {
  const std::uint32_t count = random.between(3, 10);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view word = kWords[random.below(kWords.size())];
    if (i == 0) {
      line += static_cast<char>(word[0] - 'a' + 'A');
      line += word.substr(1);
    } else {
      line += ' ';
      line += word;
    }
  }
  static constexpr std::string_view stops = ".!?.,";
  line += stops[random.below(stops.size())];
}

/// Appends a paragraph of lines of at most about 75 characters.
void appendParagraph(std::string& text, Random& random, const char* prefix) {
  const std::uint32_t lines = random.between(1, 5);
  for (std::uint32_t l = 0; l < lines; ++l) {
    std::string line = prefix;
    while (line.size() < 40) {
      if (line.size() > std::strlen(prefix)) line += ' ';
      appendSentence(line, random);
    }
    if (line.size() > 76) line.resize(76);
    // A line never ends in a letter 'l': the text taking looks four bytes
    // back from the mark line for one.
    if (line.back() == 'l' || line.back() == ' ') line.back() = '.';
    text += line;
    text += kLineEnd;
  }
}

/// Appends the message body: greeting, an optional quote, paragraphs, sign-off.
void appendBody(std::string& text, Random& random, std::string_view toName, std::string_view fromName, bool sharpS) {
  text += "Hello ";
  text += toName.substr(0, toName.find(' '));
  text += ',';
  text += kLineEnd;
  text += kLineEnd;
  if (random.percent(40)) {
    // Quoted lines: initials and '>' or an arrow, never a mark.
    appendParagraph(text, random, random.percent(50) ? " JD> " : "-> ");
    text += kLineEnd;
  }
  // Most messages are short; a few are long and span many blocks.
  const std::uint32_t paragraphs = random.percent(2) ? random.between(5, 12) : random.between(1, 3);
  for (std::uint32_t p = 0; p < paragraphs; ++p) {
    appendParagraph(text, random, "");
    text += kLineEnd;
  }
  if (sharpS) {
    // Code page 437 sharp s inside a word: ends the mark search here.
    text +=
        "Greetings from the Gro\xE1"
        "e Strasse.";
    text += kLineEnd;
  }
  text += "Regards, ";
  text += fromName.substr(0, fromName.find(' '));
  text += '.';
  text += kLineEnd;
  text += kLineEnd;
}

/// How the quiplet after a mark looks.
enum class Tagline { fresh, popular, empty, noText };

/// Appends the mark line (and for some a network tag line after it).
void appendMarkLine(std::string& text, Mark mark, Tagline tagline, const std::string& quiplet, Random& random,
                    Tally& tally) {
  std::string line;
  bool takesText = true;
  switch (mark) {
    case Mark::ezReader:
      line = "\xFE EZ ";
      line += random.percent(70) ? "1.20" : "1.13";
      line += " \xFE ";
      break;
    case Mark::qDeluxe: line = "\xFE QDeLuxe 1.10 \xFE "; break;
    case Mark::qPro: line = "* QPro #" + std::to_string(random.between(100, 9999)) + ": "; break;
    case Mark::deluxeSerial: line = "\xFE DeLuxe\xFD/386 1.25 #5060 \xFE "; break;
    case Mark::viaQwiker: line = "\xFE Via Qwiker 1.1 \xFE "; break;
    case Mark::relayMail: line = "-> RelayMail 1.0 "; break;
    case Mark::proDoor:
      line = "* Via ProDoor 3.44R";
      takesText = false;
      break;
    case Mark::qNet:
      line = random.percent(50) ? "* QNet 2.04: Harbor Hub" : "\xFE QNet 2.04 \xFE Harbor Hub";
      takesText = false;
      break;
    case Mark::relayNet:
      line = "-> RelayNet 1.2: Harbor Hub";
      takesText = false;
      break;
    case Mark::none:
    case Mark::count:
      // Some unmarked messages end with an origin line or a near miss
      // ('*' but none of the mark patterns).
      if (random.percent(30)) {
        line = " * Origin: Quiet Harbor BBS (1:234/56)";
      } else if (random.percent(15)) {
        line = "* QMail 4.0 " + quiplet;
      }
      takesText = false;
      break;
  }
  if (takesText) {
    switch (tagline) {
      case Tagline::fresh:
        ++tally.distinctQuiplets;
        line += quiplet;
        break;
      case Tagline::popular:
        ++tally.popularQuiplets;
        line += quiplet;
        break;
      case Tagline::empty:
        ++tally.emptyQuiplets;
        line += ' ';
        break;
      case Tagline::noText: ++tally.noTextQuiplets; break;
    }
  }
  if (line.empty()) return;
  text += line;
  text += kLineEnd;
  // Networked messages carry the hub's tag line after the reader's; it is not
  // counted, since the first mark ends the message. Never after a mark whose
  // text is not taken: the search would go on and count it too.
  if (takesText && tagline != Tagline::noText && random.percent(20)) {
    text += "-> RelayNet 1.2: Harbor Hub";
    text += kLineEnd;
    ++tally.relayTagLines;
  }
}

/// Picks a conference by weight.
const Conference& pickConference(Random& random) {
  static const std::uint32_t total = [] {
    std::uint32_t sum = 0;
    for (const Conference& c : kConferences) sum += c.weight;
    return sum;
  }();
  std::uint32_t pick = random.below(total);
  for (const Conference& c : kConferences) {
    if (pick < c.weight) return c;
    pick -= c.weight;
  }
  return kConferences[0];
}

/// Picks the mark by its share.
Mark pickMark(Random& random) {
  std::uint32_t pick = random.below(1000);
  for (int m = 0; m < static_cast<int>(Mark::count); ++m) {
    if (pick < kMarkShares[m]) return static_cast<Mark>(m);
    pick -= kMarkShares[m];
  }
  return Mark::none;
}

/// Writes `value` left-aligned into `field`, padded with spaces, cut to size.
void putField(char* field, std::size_t size, std::string_view value) {
  std::memset(field, ' ', size);
  std::memcpy(field, value.data(), value.size() < size ? value.size() : size);
}

/// A byte that could start a mark or be taken for a flag.
bool isMarkStart(unsigned v) { return v == '*' || v == '-' || v == 0xE1 || v == 0xFE; }

/// The message's date: the archive runs over days, a few hundred messages each.
std::string messageDate(std::uint64_t index) {
  const std::uint64_t day = index / 400;
  const int year = 94 + static_cast<int>((day / 336) % 3);
  const int month = 1 + static_cast<int>((day / 28) % 12);
  const int dayOfMonth = 1 + static_cast<int>(day % 28);
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", month, dayOfMonth, year);
  return text;
}

/// Fills the 128-byte header block of a message of `blocks` blocks.
void fillHeader(char* header, std::uint64_t index, std::uint32_t blocks, const Conference& conference,
                std::string_view toName, std::string_view fromName, Random& random) {
  std::memset(header, ' ', kBlock);
  header[0] = random.percent(70) ? ' ' : '-';
  putField(header + 1, 7, std::to_string(index % 10000000 + 1));
  putField(header + 8, 8, messageDate(index));
  char time[8];
  std::snprintf(time, sizeof time, "%02u:%02u", random.below(24), random.below(60));
  putField(header + 16, 5, time);
  putField(header + 21, 25, toName);
  putField(header + 46, 25, fromName);
  std::string subject;
  for (int i = 0; i < 3; ++i) {
    if (i) subject += ' ';
    for (char c : kWords[random.below(kWords.size())]) subject += static_cast<char>(c - 'a' + 'A');
  }
  putField(header + 71, 25, subject);
  putField(header + 96, 12, "");
  putField(header + 108, 8, random.percent(30) ? std::to_string(random.between(1, 99999)) : "");
  putField(header + 116, 6, std::to_string(blocks));
  header[122] = '\xE1';
  header[123] = static_cast<char>(conference.number & 0xFF);
  header[124] = static_cast<char>((conference.number >> 8) & 0xFF);
  // The logical message number, moved off bytes that could start a mark.
  unsigned logical = static_cast<unsigned>(index % 60000) + 1;
  while (isMarkStart(logical & 0xFF) || isMarkStart(logical >> 8)) ++logical;
  header[125] = static_cast<char>(logical & 0xFF);
  header[126] = static_cast<char>(logical >> 8);
  header[127] = ' ';
}

/// A name of the form "FIRST LAST".
std::string personName(Random& random) {
  return std::string(kFirstNames[random.below(kFirstNames.size())]) + " " +
         std::string(kLastNames[random.below(kLastNames.size())]);
}

/// A hub's conferences: 0 to count - 1, and those of them whose two header
/// bytes could start no mark, which the messages go to: conference by
/// conference, as a hub's door writes a packet (a run of 1 to 45 messages
/// each, in the order of the numbers, round again after the last), or each
/// message to any of them (scattered: every message in another row).
struct Hub {
  std::uint32_t count = 0;  // 0: the few dozen conferences of kConferences
  bool scattered = false;
  std::vector<int> numbers;
  std::size_t at = 0;         // the conference of the run being written
  std::uint32_t runLeft = 0;  // messages left in its run
};

/// A mix of a number: the same bits give the same mix on every machine.
std::uint64_t mixed(std::uint64_t n) {
  n = (n + 1) * 0x9E3779B97F4A7C15ull;
  return n ^ (n >> 29);
}

/// The hub's conference of the message `index`.
Conference hubConference(Hub& hub, std::uint64_t index) {
  if (hub.scattered) return {hub.numbers[static_cast<std::size_t>(mixed(index) % hub.numbers.size())], "", 1};
  if (hub.runLeft == 0) {
    hub.at = (hub.at + 1) % hub.numbers.size();
    hub.runLeft = 1 + static_cast<std::uint32_t>(mixed(index) % 45);
  }
  --hub.runLeft;
  return {hub.numbers[hub.at], "", 1};
}

/// Builds one whole message (header and text blocks) into `out`.
void buildMessage(std::string& out, std::uint64_t index, std::uint64_t& freshSerial, Random& random, Tally& tally,
                  Hub& hub) {
  // The pick is made in both forms, so that the rest of the message is the same.
  const Conference& picked = pickConference(random);
  const Conference conference = hub.count ? hubConference(hub, index) : picked;
  const std::string toName = random.percent(20) ? std::string("ALL") : personName(random);
  const std::string fromName = personName(random);
  const Mark mark = pickMark(random);

  Tagline tagline = Tagline::fresh;
  const std::uint32_t roll = random.below(1000);
  if (roll < 15) {
    tagline = Tagline::empty;
  } else if (roll < 25) {
    tagline = Tagline::noText;
  } else if (roll < 125) {
    tagline = Tagline::popular;
  }
  std::string quiplet;
  if (tagline == Tagline::popular) {
    quiplet = popularQuiplet(random);
  } else {
    quiplet = freshQuiplet(freshSerial++);
  }
  const bool sharpS = mark != Mark::none && random.below(1000) < 3;
  if (sharpS) ++tally.sharpSBeforeMark;

  std::string text;
  appendBody(text, random, toName, fromName, sharpS);
  appendMarkLine(text, mark, tagline, quiplet, random, tally);

  const std::uint32_t textBlocks = static_cast<std::uint32_t>((text.size() + kBlock - 1) / kBlock);
  const std::uint32_t blocks = 1 + textBlocks;
  out.assign(blocks * kBlock, ' ');
  fillHeader(out.data(), index, blocks, conference, toName, fromName, random);
  std::memcpy(out.data() + kBlock, text.data(), text.size());

  ++tally.messages;
  tally.blocks += blocks;
  ++tally.marks[static_cast<int>(mark)];
}

/// Buffered binary output to one file; any failure ends the program.
class Output {
 public:
  explicit Output(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) fail("cannot create");
    buffer_.reserve(kOutputBuffer);
  }
  ~Output() { close(); }
  void write(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kOutputBuffer) flush();
  }
  void close() {
    if (!file_) return;
    flush();
    if (std::fclose(file_) != 0) fail("cannot write");
    file_ = nullptr;
  }

 private:
  void flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      fail("cannot write");
    }
    buffer_.clear();
  }
  [[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "make_messages: %s %s\n", what, path_.c_str());
    std::exit(1);
  }
  std::string path_;
  std::FILE* file_;
  std::string buffer_;
};

/// The 128-byte packet header block that starts a message file.
std::string packetHeader() {
  std::string block(kBlock, ' ');
  const std::string_view text = "Produced by the Qwikmail door for Quiet Harbor BBS";
  block.replace(0, text.size(), text);
  return block;
}

/// Writes messages.dat up to `limit` bytes and returns the tally.
Tally writeMessages(const std::string& path, std::uint64_t seed, std::uint64_t limit, Hub& hub) {
  Output out(path);
  Random random(seed);
  Tally tally;
  std::uint64_t written = kBlock;
  out.write(packetHeader());
  std::uint64_t freshSerial = random.next() & 0xFFFFFF;
  std::string message;
  Tally next;
  for (std::uint64_t index = 0;; ++index) {
    next = tally;
    buildMessage(message, index, freshSerial, random, next, hub);
    if (written + message.size() > limit) break;
    out.write(message);
    written += message.size();
    tally = next;
  }
  out.close();
  return tally;
}

/// Writes control.dat: BBS lines, the conference pairs and the trailing files.
void writeControl(const std::string& path, std::uint64_t messages, const Hub& hub) {
  Output out(path);
  auto line = [&out](std::string_view text) {
    out.write(text);
    out.write("\r\n");
  };
  line("Quiet Harbor BBS");
  line("Springfield, USA");
  line("555-123-4567");
  line("Jane Doe, Sysop");
  line("12345,QUIET");
  line("06-15-1996,21:30:00");
  line("BENCH USER");
  line("");
  line("0");
  line(std::to_string(messages));
  line(std::to_string(hub.count ? hub.count - 1 : kConferences.size() - 1));
  if (hub.count) {
    for (std::uint32_t n = 0; n < hub.count; ++n) {
      line(std::to_string(n));
      line("Echo " + std::to_string(n));
    }
  } else {
    for (const Conference& c : kConferences) {
      line(std::to_string(c.number));
      line(c.name);
    }
  }
  line("HELLO");
  line("NEWS");
  line("GOODBYE");
  out.close();
}

/// Prints what was written.
void printSummary(const Tally& tally, std::uint64_t bytes) {
  std::printf("messages.dat: %llu bytes, %llu messages, %llu blocks (%.2f per message)\n",
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(tally.messages),
              static_cast<unsigned long long>(tally.blocks),
              tally.messages ? static_cast<double>(tally.blocks) / static_cast<double>(tally.messages) : 0.0);
  for (int m = 0; m < static_cast<int>(Mark::count); ++m) {
    std::printf("  %-14s %llu\n", std::string(kMarkNames[m]).c_str(), static_cast<unsigned long long>(tally.marks[m]));
  }
  std::printf(
      "quiplets: %llu fresh, %llu popular (repeated), %llu empty, %llu without text\n",
      static_cast<unsigned long long>(tally.distinctQuiplets), static_cast<unsigned long long>(tally.popularQuiplets),
      static_cast<unsigned long long>(tally.emptyQuiplets), static_cast<unsigned long long>(tally.noTextQuiplets));
  std::printf("relay tag lines after a reader mark: %llu; sharp s before the mark: %llu\n",
              static_cast<unsigned long long>(tally.relayTagLines),
              static_cast<unsigned long long>(tally.sharpSBeforeMark));
}

}  // namespace

int main(int argc, char** argv) {
  const bool scattered = argc == 6 && std::string_view(argv[4]) == "scattered";
  if (argc != 4 && argc != 5 && !scattered) {
    std::fprintf(stderr, "usage: make_messages SEED SIZE_MIB [CONFERENCES [scattered]] OUTDIR\n");
    return 2;
  }
  char* end = nullptr;
  const std::uint64_t seed = std::strtoull(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0') {
    std::fprintf(stderr, "make_messages: the seed must be a number\n");
    return 2;
  }
  const std::uint64_t mib = std::strtoull(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || mib == 0 || mib > 65536) {
    std::fprintf(stderr, "make_messages: the size must be 1 to 65536 MiB\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  Hub hub;
  if (argc >= 5) {
    const std::uint64_t count = std::strtoull(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || count == 0 || count > 65536) {
      std::fprintf(stderr, "make_messages: the conferences must be 1 to 65536\n");
      return 2;
    }
    hub.count = static_cast<std::uint32_t>(count);
    hub.scattered = scattered;
    for (std::uint32_t n = 0; n < hub.count; ++n) {
      if (!isMarkStart(n & 0xFF) && !isMarkStart(n >> 8)) hub.numbers.push_back(static_cast<int>(n));
    }
  }
  const std::uint64_t limit = mib << 20;
  const Tally tally = writeMessages(dir + "/messages.dat", seed, limit, hub);
  writeControl(dir + "/control.dat", tally.messages, hub);
  printSummary(tally, kBlock + tally.blocks * kBlock);
  if (hub.count) {
    std::printf("conferences: %u listed, the messages %s %zu of them\n", hub.count,
                hub.scattered ? "scattered over" : "conference by conference in", hub.numbers.size());
  }
  return 0;
}
