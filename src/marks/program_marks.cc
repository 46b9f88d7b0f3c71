#include "marks/program_marks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/ascii.h"

namespace {
constexpr unsigned char kSquare = 0xFE;

// Platforms that follow a program's name after a slash.
constexpr std::array<std::string_view, 22> kPlatforms = {
    "Linux", "LNX", "Win", "Win32", "Win64", "W32", "W64",     "W95", "W98",   "DOS",   "386",
    "286",   "486", "OS2", "NT",    "Unix",  "BSD", "FreeBSD", "Mac", "MacOS", "Amiga", "Lin64",
};

// Relay and network software: PostLink (RelayNet), RoseMail and its RNet
// (ILink, NANet), QNet, and the networks' own names.
constexpr std::array<std::string_view, 7> kRelayPrograms = {
    "PostLink", "RoseMail", "RNet", "QNet", "ILink", "RelayNet", "MetroLink",
};

// Trademark signs as lines write them.
constexpr std::array<std::string_view, 2> kTrademarks = {"(tm)", "(r)"};

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(static_cast<unsigned char>(text[i]))) ++i;
  return text.substr(i);
}

// The next word (up to a blank) and the text after it.
std::string_view takeWord(std::string_view& text) {
  text = skipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(static_cast<unsigned char>(text[end]))) ++end;
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// A version: a word that begins with a digit, or with v or V and a digit.
bool isVersion(std::string_view word) {
  if (word.empty()) return false;
  auto c0 = static_cast<unsigned char>(word[0]);
  if (isAsciiDigit(c0)) return true;
  return (c0 == 'v' || c0 == 'V') && word.size() > 1 && isAsciiDigit(static_cast<unsigned char>(word[1]));
}

// A word of a program's name: no control byte (the names reach screens and
// files), no colon (a label such as "Note:" is no name), no mark.
bool isNameWord(std::string_view word) {
  if (word.empty()) return false;
  auto c0 = static_cast<unsigned char>(word[0]);
  if (c0 == kSquare || c0 == '*') return false;
  for (char c : word) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == ':') return false;
  }
  return true;
}

// The length of the mark at the start of `text`, or 0 when there is none.
std::size_t markLength(std::string_view text) {
  if (text.empty()) return 0;
  auto c = static_cast<unsigned char>(text[0]);
  if (c == kSquare) return 1;
  if (c == '*') return text.size() >= 2 && text[1] == ' ' ? 2 : 0;
  if (c != '-' && c != '~') return 0;
  return text.size() >= 4 && text[1] == text[0] && text[2] == text[0] && text[3] == ' ' ? 4 : 0;
}

// The name the words after the mark give: one word, or two joined by a
// space; none when `words` is 0.
struct WrittenName {
  std::string_view first, second;
  int words = 0;
};

// `rest` is left where the words looked at end.
WrittenName writtenName(std::string_view& rest, bool square) {
  std::string_view first = takeWord(rest);
  if (first.empty() || !isAsciiLetter(static_cast<unsigned char>(first[0])) || !isNameWord(first)) return {};
  std::string_view second = takeWord(rest);
  auto isSquare = [](std::string_view word) { return !word.empty() && static_cast<unsigned char>(word[0]) == kSquare; };
  // "name version", "name name version", and between two squares "■ name ■".
  if (isVersion(second) || (square && isSquare(second))) return {first, {}, 1};
  if (!isNameWord(second)) return {};
  std::string_view third = takeWord(rest);
  if (isVersion(third) || (square && isSquare(third))) return {first, second, 2};
  return {};
}

MarkLine markLineNaming(const WrittenName& written, bool relayTag) {
  MarkLine line;
  if (written.words == 1) {
    line.name = programNameOf(written.first);
  } else {
    std::string both(written.first);
    both += ' ';
    both += written.second;
    line.name = programNameOf(both);
  }
  if (line.name.empty()) return MarkLine{};
  line.kind = relayTag || isRelayProgram(line.name.view()) ? MarkLine::Kind::RelayTag : MarkLine::Kind::Program;
  return line;
}
}  // namespace

MarkLine MarkLineReader::read(std::string_view line) const {
  std::size_t seen = 0;
  return read(line, seen);
}

MarkLine MarkLineReader::read(std::string_view line, std::size_t& seen) const {
  std::string_view rest = skipBlanks(line).substr(0, kLookedAt);
  const std::size_t lead = line.size() - skipBlanks(line).size();
  // The bytes looked at: the first four after the blanks (the marks), each
  // form's, and up to the byte after the last word taken.
  seen = lead + 4;
  auto lookedAt = [&](std::size_t bytes) {
    seen = std::max(seen, bytes);
    if (seen > line.size()) seen = line.size() + 1;  // the line's end, too
  };
  lookedAt(seen);
  for (const ProgramMarkForm& form : forms_) {
    lookedAt(lead + form.start.size());
    if (form.start.empty() || !startsWithIgnoringCase(rest, form.start.view())) continue;
    if (form.name.empty()) return MarkLine{};
    MarkLine named;
    named.kind = form.relayTag ? MarkLine::Kind::RelayTag : MarkLine::Kind::Program;
    named.name = form.name.view();
    return named;
  }
  std::size_t mark = markLength(rest);
  if (mark == 0) return MarkLine{};
  bool square = mark == 1;
  rest = skipBlanks(rest.substr(mark));
  auto at = [&] { return static_cast<std::size_t>(rest.data() - line.data()); };
  lookedAt(at() + 1);
  if (!rest.empty() && rest[0] == 'O') {
    lookedAt(at() + 7);
    if (rest.substr(0, 7) == "Origin:") return MarkLine{};
  }
  WrittenName name = writtenName(rest, square);
  lookedAt(at() + 1);
  if (name.words == 0) return MarkLine{};
  return markLineNaming(name, false);
}

const MarkLine& MarkLineMemo::read(const MarkLineReader& reader, std::string_view line) {
  // The line's first bytes as words, zeros past its end; lines are grouped
  // by their first four bytes (the mark and the name's start).
  Words words{};
  if (line.size() >= kMostBytes) {
    std::memcpy(words.data(), line.data(), kMostBytes);
  } else {
    std::memcpy(words.data(), line.data(), line.size());
  }
  Set& set = sets_[((static_cast<std::uint32_t>(words[0]) * 0x9E3779B1u) >> 26) % sets_.size()];
  for (std::size_t i = 0; i < std::min(set.used, kWays); ++i) {
    const Entry& entry = set.entries[i];
    if (line.size() < entry.length || (entry.wholeLine && line.size() != entry.length)) continue;
    std::uint64_t differ = 0;
    for (std::size_t w = 0; w < kWords; ++w) differ |= (words[w] ^ entry.bytes[w]) & entry.mask[w];
    if (differ == 0) return entry.answer;
  }
  std::size_t seen = 0;
  MarkLine answer = reader.read(line, seen);
  bool wholeLine = seen > line.size();
  std::size_t length = wholeLine ? line.size() : seen;
  if (length > kMostBytes) {
    unkept_ = answer;
    return unkept_;
  }
  Entry& entry = set.entries[set.used++ % kWays];
  entry.bytes = Words{};
  entry.mask = Words{};
  std::memcpy(entry.bytes.data(), line.data(), length);
  std::memset(entry.mask.data(), 0xFF, length);
  entry.length = length;
  entry.wholeLine = wholeLine;
  entry.answer = answer;
  return entry.answer;
}

MarkLineReader::MarkLineReader(std::span<const ProgramMarkForm> forms) : forms_(forms) {
  for (unsigned char c :
       {kSquare, static_cast<unsigned char>('*'), static_cast<unsigned char>('-'), static_cast<unsigned char>('~')}) {
    lineStarts_.add(c);
  }
  for (const ProgramMarkForm& form : forms_) {
    if (form.start.empty()) continue;
    lineStarts_.add(static_cast<unsigned char>(asciiLower(form.start[0])));
    lineStarts_.add(static_cast<unsigned char>(asciiUpper(form.start[0])));
  }
}

ProgramName programNameOf(std::string_view written) {
  // Most names hold no trademark sign and no platform.
  bool plain = written.empty() || !isBlank(static_cast<unsigned char>(written.back()));
  for (std::size_t i = 0; plain && i < written.size(); ++i) plain = written[i] != '(' && written[i] != '/';
  if (plain) return ProgramName(written);
  std::string name(written);
  for (std::string_view sign : kTrademarks) {
    for (std::size_t at = 0; at + sign.size() <= name.size();) {
      if (equalsIgnoringCase(std::string_view(name).substr(at, sign.size()), sign)) {
        name.erase(at, sign.size());
      } else {
        ++at;
      }
    }
  }
  for (;;) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    std::string_view platform = std::string_view(name).substr(slash + 1);
    bool known = false;
    for (std::string_view p : kPlatforms) known = known || equalsIgnoringCase(platform, p);
    if (!known) break;
    name.erase(slash);
  }
  while (!name.empty() && isBlank(static_cast<unsigned char>(name.back()))) name.pop_back();
  return ProgramName(name);
}

bool isRelayProgram(std::string_view name) {
  if (name.size() < 4 || name.size() > 9) return false;  // the names' lengths
  for (std::string_view relay : kRelayPrograms) {
    if (equalsIgnoringCase(name, relay)) return true;
  }
  return false;
}
