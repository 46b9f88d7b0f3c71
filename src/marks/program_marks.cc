#include "marks/program_marks.h"

#include <array>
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
  if (!text.empty() && static_cast<unsigned char>(text[0]) == kSquare) return 1;
  if (text.substr(0, 2) == "* ") return 2;
  if (text.substr(0, 4) == "--- " || text.substr(0, 4) == "~~~ ") return 4;
  return 0;
}

// The name the words after the mark give, or "" when they give none.
std::string writtenName(std::string_view rest, bool square) {
  std::string_view first = takeWord(rest);
  if (first.empty() || !isAsciiLetter(static_cast<unsigned char>(first[0])) || !isNameWord(first)) return {};
  std::string_view second = takeWord(rest);
  std::string_view third = takeWord(rest);
  auto isSquare = [](std::string_view word) { return !word.empty() && static_cast<unsigned char>(word[0]) == kSquare; };
  // "name version", "name name version", and between two squares "■ name ■".
  if (isVersion(second) || (square && isSquare(second))) return std::string(first);
  if (isNameWord(second) && (isVersion(third) || (square && isSquare(third)))) {
    return std::string(first) + " " + std::string(second);
  }
  return {};
}

MarkLine markLineNaming(std::string_view name, bool relayTag) {
  MarkLine line;
  line.name = programNameOf(name);
  if (line.name.empty()) return MarkLine{};
  line.kind = relayTag || isRelayProgram(line.name.view()) ? MarkLine::Kind::RelayTag : MarkLine::Kind::Program;
  return line;
}
}  // namespace

MarkLine MarkLineReader::read(std::string_view line) const {
  std::string_view rest = skipBlanks(line).substr(0, kLookedAt);
  for (const ProgramMarkForm& form : forms_) {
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
  if (rest.substr(0, 7) == "Origin:") return MarkLine{};
  std::string name = writtenName(rest, square);
  if (name.empty()) return MarkLine{};
  return markLineNaming(name, false);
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
  if (written.find_first_of("(/") == std::string_view::npos &&
      (written.empty() || !isBlank(static_cast<unsigned char>(written.back())))) {
    return ProgramName(written);
  }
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
