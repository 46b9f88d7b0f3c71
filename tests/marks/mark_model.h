#pragma once
// A plain, byte-by-byte model of the mark recognition and the text taking,
// for the reference tests of the chunk scan and of the block walk: it tests
// each rule as written, one position at a time, on bytes that read zero
// outside [0, end), so the fast searches of the program are checked against it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace markmodel {

// Counters of one row in the models: ez, qmail, relay, prodoor, qnet, relaynet, messages.
using RowCounts = std::array<std::int32_t, 7>;

class MarkModel {
 public:
  using Bytes = std::function<unsigned char(std::ptrdiff_t)>;

  // `at` gives the byte at a position (zero outside [0, end)); with
  // `flagEndsSearch` (a chunk) a byte 0xE1 is the next header's flag.
  MarkModel(Bytes at, std::ptrdiff_t end, bool flagEndsSearch)
      : at_(std::move(at)), end_(end), flagEndsSearch_(flagEndsSearch) {}

  // The mark search from q: raises a counter of `row`, puts a taken text into
  // `texts`. Gives the next header search position, or -1 when the end of
  // the bytes is reached.
  std::ptrdiff_t recognize(std::ptrdiff_t q, RowCounts& row, std::set<std::string>& texts) const {
    for (; q < end_; ++q) {
      auto b = [&](int k) { return at(q + k); };
      bool starOrSquare = b(0) == '*' || b(0) == 0xFE;
      bool arrow = b(0) == '-' && b(1) == '>';
      // The patterns; a position where none holds is no mark.
      bool patterns[] = {
          b(0) == 0xFE && b(2) == 'E' && b(3) == 'Z',
          starOrSquare && b(2) == 'Q' && b(3) == 'D',
          starOrSquare && b(2) == 'D' && b(3) == 'e',
          starOrSquare && b(2) == 'Q' && b(3) == 'P',
          starOrSquare && b(6) == 'Q' && b(7) == 'w',
          arrow && b(8) == 'M',
          b(0) == '*' && b(6) == 'P',
          starOrSquare && b(2) == 'Q' && b(3) == 'N',
          arrow && b(8) == 'N',
          flagEndsSearch_ && b(0) == 0xE1,
      };
      if (std::find(std::begin(patterns), std::end(patterns), true) == std::end(patterns)) continue;
      // The classes, in their order.
      bool ez = b(0) == 0xFE && b(2) == 'E' && b(3) == 'Z';
      bool qmail = starOrSquare && ((b(2) == 'Q' && b(3) == 'D') || b(3) == 'P' || (b(2) == 'D' && b(3) == 'e') ||
                                    (b(6) == 'Q' && b(7) == 'w'));
      bool relay = arrow && b(8) == 'M';
      bool proDoor = b(0) == '*' && b(6) == 'P';
      bool qnet = starOrSquare && b(2) == 'Q' && b(3) == 'N';
      bool relayNet = arrow && b(8) == 'N';
      if (ez) {
        ++row[0];
      } else if (qmail) {
        ++row[1];
      } else if (relay) {
        ++row[2];
      } else if (proDoor) {
        ++row[3];
        return q + 1;
      } else if (qnet) {
        ++row[4];
        return q + 1;
      } else if (relayNet) {
        ++row[5];
        return q + 1;
      } else {
        return q;  // b0 is 0xE1: the next header
      }
      std::ptrdiff_t p = q;
      std::ptrdiff_t next = 0;
      if (!takeText(p, next, texts)) return -1;
      if (next > 0) return next < end_ ? next : -1;
      q = p;  // no text: the mark search goes on at p + 1
    }
    return -1;
  }

 private:
  unsigned char at(std::ptrdiff_t i) const { return (i >= 0 && i < end_) ? at_(i) : 0; }

  // The text taking, stage by stage. False when a search reaches the end (no
  // text stored); `next` stays 0 when no text is taken, else it is the header
  // search position after the text.
  bool takeText(std::ptrdiff_t& p, std::ptrdiff_t& next, std::set<std::string>& texts) const {
    auto step = [&] { return ++p < end_; };
    ++p;
    while (!(at(p) == 0xFE || at(p) == '#' || at(p - 4) == 'l')) {
      if (!step()) return false;
    }
    if (at(p - 17) == 0xFE || at(p - 10) == 0xFE) {
      while (at(p) != 0xFE) {
        if (at(p) == '#' && (at(p - 15) == 'D' || at(p - 14) == 'D')) {
          while (at(p) != ' ') {
            if (!step()) return false;
          }
          break;
        }
        if (!step()) return false;
      }
    }
    if (at(p + 4) == ':') {
      while (at(p) != ':') {
        if (!step()) return false;
      }
    }
    while (at(p) != ' ') {
      if (!step()) return false;
    }
    if (at(p - 1) == 0xE3 || at(p + 1) == 0xE3) return true;
    while (at(p) == ' ') {
      if (!step()) return false;
    }
    std::string text;
    while (at(p) != 0xE3 && at(p) != 0) {
      if (text.size() < 80) text.push_back(static_cast<char>(at(p)));
      ++p;
    }
    texts.insert(text);
    next = p + 1;
    return true;
  }

  Bytes at_;
  std::ptrdiff_t end_;
  bool flagEndsSearch_;
};

// Generators of message lines for the reference tests.

// Marks of real messages and made-up ones near every rule.
inline const char* const kMarks[] = {
    "\xFE EZ 1.20 \xFE hello there",
    "\xFE SPEED 1\xFA"
    "30 #666 \xFE 2!  4!  6!  8!  It's time to calculate!",
    " * PostLink(tm) v1.06  MIDAS (#887) : RelayNet(tm) Hub",
    " \xFE DeLuxe\xFD/386 1.25 #5060 \xFE",
    "* QDeLuxe 1.10 #123 * joke of the day",
    "-> RelayMail 1.00 text",
    "* Via ProDoor 3.44",
    "* QNet 2.04: x",
    "-> RIME Net",
    "\xFE QMPro 1.0 \xFE x",
    "* OLX 1.53 * Qwk stuff: yes here",
    "* Tag #12 D: ok",
    "\xFE SLMR 2.1a \xFE ",
    "-> MegaMail 2.1 # hi",
    "* xQPxxxxxxxxx Quip",
};

inline std::string noise(std::mt19937& random, std::size_t length) {
  static const std::string kBytes = "  \xFE*->#l:DEZQPNMweD\xE3\xE1 abc";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(random() % 2 ? kBytes[random() % kBytes.size()] : static_cast<char>(random() % 256));
  }
  return out;
}

// A made-up mark: start byte, program name, version, number, closing byte,
// colon and spaces in random combinations, then a quip.
inline std::string madeUpMark(std::mt19937& random) {
  static const char* const kStarts[] = {"\xFE ", "* ", "-> ", "\xFE", "*"};
  static const char* const kNames[] = {"EZ",          "QDeLuxe",   "DeLuxe\xFD/386", "QMPro",    "QPro", "QNet",
                                       "Via ProDoor", "RelayMail", "RIME Net",       "MegaMail", "OLX",  "SLMR",
                                       "Qwk"};
  static const char* const kClosings[] = {"", " \xFE", " *", " \xFE ", ":", " Re:", " \xE3"};
  static const std::string kVersion = "0123456789.abl ";
  std::string mark = kStarts[random() % std::size(kStarts)];
  mark += kNames[random() % std::size(kNames)];
  mark += ' ';
  for (unsigned n = random() % 9; n > 0; --n) mark += kVersion[random() % kVersion.size()];
  if (random() % 2) mark += " #" + std::to_string(random() % 100000);
  mark += kClosings[random() % std::size(kClosings)];
  mark += std::string(random() % 4, ' ');
  if (random() % 4) mark += "quip " + std::to_string(random() % 50);
  if (random() % 10 == 0) mark += std::string(75 + random() % 10, 'x');  // near the 80 kept
  return mark;
}

// A conference row of the models, with its counts.
struct ModelRow {
  std::string number;
  std::string name;
  RowCounts counts{};
};

// The rows of a reference test's table, by its seed: 256, 10, 1, none or
// 150 rows. Rows from 200 on repeat numbers (the first match from the
// cursor wins), every seventh row from the fourth is numbered above 255
// (271, 306, ... 1531), and the fifth is -1.
inline std::vector<ModelRow> referenceRows(unsigned seed) {
  std::size_t rows = std::array<std::size_t, 5>{256, 10, 1, 0, 150}[seed % 5];
  std::vector<ModelRow> modelRows;
  for (std::size_t i = 0; i < rows; ++i) {
    std::string number = i % 7 == 3 ? std::to_string(256 + i * 5) : i == 4 ? "-1" : std::to_string(i % 200);
    modelRows.push_back({number, "C" + std::to_string(i), {}});
  }
  return modelRows;
}

}  // namespace markmodel
