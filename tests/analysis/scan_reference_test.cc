// The scan of a chunk compared with a plain, byte-by-byte model of its rules
// on generated message files: every counter of every row and every stored
// text must agree. The model walks one position at a time and tests each rule
// as written, so the fast searches of the scanner are checked against it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/message_scanner.h"

namespace {
// Signed, because the model looks back from a position and may get below zero.
constexpr std::ptrdiff_t kEnd = static_cast<std::ptrdiff_t>(kChunkSize);

// Counters of one row in the model: ez, qmail, relay, prodoor, qnet, relaynet, messages.
using RowCounts = std::array<std::int32_t, 7>;

// One conference as the model sees it. The counts stand in the order in which the test lists the
// scanner's counters, with the messages at index 6.
struct ModelRow {
  std::string number;
  std::string name;
  RowCounts counts{};
};

// The rules of the scan and the mark recognition, one byte at a time.
class ScanModel {
 public:
  // Rows beyond those given are added with an empty name, which the search takes as the end of the
  // table.
  ScanModel(std::vector<ModelRow> rows, bool network) : rows_(std::move(rows)), network_(network) {
    rows_.resize(kConferenceRows);
  }

  void scanChunk(const std::vector<unsigned char>& chunk) {
    chunk_ = &chunk;
    std::ptrdiff_t position = 0;
    for (;;) {
      std::ptrdiff_t f = position < 3 ? 3 : position;
      while (f < kEnd && !(at(f) == 0xE1 && at(f - 1) == ' ' && at(f - 2) == ' ' && at(f - 3) == ' ')) ++f;
      if (f >= kEnd) return;
      position = f + 1;
      if (network_ && f >= 121) {
        networkId_.clear();
        for (std::ptrdiff_t i = f - 121; i <= f - 119 && at(i) != 0; ++i)
          networkId_.push_back(static_cast<char>(at(i)));
        if (at(f - 114) < '0' || at(f - 114) > '9') continue;
      }
      // The conference: bytes f+1 and f+2, low byte first, as a signed 16-bit value.
      int wanted = network_ ? numberValue(networkId_) : static_cast<std::int16_t>(at(f + 1) | at(f + 2) << 8);
      if (!find(wanted)) continue;
      ModelRow& row = rows_[current_];
      ++row.counts[6];
      std::ptrdiff_t next = recognize(f + 1, row);
      if (next < 0) return;
      position = next;
    }
  }

  const std::vector<ModelRow>& rows() const { return rows_; }
  const std::set<std::string>& texts() const { return texts_; }

 private:
  // Positions outside the chunk read as zero, so rules that look back or ahead need no bounds
  // checks of their own.
  unsigned char at(std::ptrdiff_t i) const { return (i >= 0 && i < kEnd) ? (*chunk_)[static_cast<std::size_t>(i)] : 0; }
  bool isEnd(std::size_t i) const { return rows_[i].name.empty(); }

  // Searches from the row of the last message, not from the top, which matters for repeated
  // numbers: for 5 in a table of 256 rows, a cursor at 150 finds row 205, a cursor at 0 finds row
  // 5. An absent number is given up at the third wrap, leaving the cursor at row 0.
  bool find(int wanted) {
    int wraps = 0;
    for (;;) {
      if (numberValue(rows_[current_].number) == wanted) return true;
      if (current_ + 1 >= kConferenceRows || isEnd(current_ + 1)) {
        current_ = 0;
        if (++wraps > 2) return false;
      } else {
        ++current_;
      }
    }
  }

  // The next header search position, or -1 when the chunk is done.
  std::ptrdiff_t recognize(std::ptrdiff_t q, ModelRow& row) {
    for (; q < kEnd; ++q) {
      auto b = [&](int k) { return at(q + k); };
      bool starOrSquare = b(0) == '*' || b(0) == 0xFE;
      bool arrow = b(0) == '-' && b(1) == '>';
      // The ten patterns; a position where none holds is no mark.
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
          b(0) == 0xE1,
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
        ++row.counts[0];
      } else if (qmail) {
        ++row.counts[1];
      } else if (relay) {
        ++row.counts[2];
      } else if (proDoor) {
        ++row.counts[3];
        return q + 1;
      } else if (qnet) {
        ++row.counts[4];
        return q + 1;
      } else if (relayNet) {
        ++row.counts[5];
        return q + 1;
      } else {
        return q;  // b0 is 0xE1: the next header
      }
      std::ptrdiff_t p = q;
      std::ptrdiff_t next = 0;
      if (!takeText(p, next)) return -1;
      if (next > 0) return next < kEnd ? next : -1;
      q = p;  // no text: the mark search goes on at p + 1
    }
    return -1;
  }

  // The text taking, stage by stage. False when a search reaches the chunk's
  // end (the chunk is done, nothing stored); `next` stays 0 when no text is
  // taken, else it is the header search position after the text.
  bool takeText(std::ptrdiff_t& p, std::ptrdiff_t& next) {
    auto step = [&] { return ++p < kEnd; };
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
    texts_.insert(text);
    next = p + 1;
    return true;
  }

  std::vector<ModelRow> rows_;
  bool network_;
  const std::vector<unsigned char>* chunk_ = nullptr;
  std::size_t current_ = 0;
  std::string networkId_;
  std::set<std::string> texts_;
};

// Marks of real messages and made-up ones near every rule.
const char* const kMarks[] = {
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

std::string noise(std::mt19937& random, std::size_t length) {
  static const std::string kBytes = "  \xFE*->#l:DEZQPNMweD\xE3\xE1 abc";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(random() % 2 ? kBytes[random() % kBytes.size()] : static_cast<char>(random() % 256));
  }
  return out;
}

// A made-up mark: start byte, program name, version, number, closing byte,
// colon and spaces in random combinations, then a quip.
std::string madeUpMark(std::mt19937& random) {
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

std::string header(std::mt19937& random, int conference, std::size_t blocks, bool network) {
  std::string h(128, ' ');
  static const char* const kIds[] = {"12", "5", "300", "x7", "0"};
  std::string id = network ? kIds[random() % 5] : std::to_string(random() % 1000);
  h.replace(1, id.size(), id);
  h.replace(8, 8, random() % 10 ? std::string("01-15-94") : noise(random, 8));
  // A count of four digits reaches byte 119 and takes the place of one of the three spaces before
  // 0xE1, so about one header in twenty is not recognized at all.
  std::string count = random() % 20 ? std::to_string(blocks) : std::string("1234");
  h.replace(116, count.size(), count);
  h[122] = '\xE1';
  h[123] = static_cast<char>(conference & 0xFF);
  h[124] = static_cast<char>(conference >> 8);
  h[127] = random() % 2 ? '*' : ' ';
  return h;
}

std::string messageFile(std::mt19937& random, bool network) {
  // 300 and 556 have the low byte 44; 65535 is the row numbered -1; 481 has the low byte 0xE1.
  static const int kConferences[] = {0, 1, 2, 5, 7, 199, 200, 225, 255, 300, 44, 271, 306, 556, 1531, 65535, 481};
  std::string file = std::string("Produced by Qmail").append(111, ' ');
  int messages = 1 + static_cast<int>(random() % 300);
  for (int m = 0; m < messages; ++m) {
    std::string body;
    for (unsigned lines = random() % 6; lines > 0; --lines) {
      unsigned kind = random() % 10;
      std::string line = kind < 2   ? std::string(kMarks[random() % std::size(kMarks)])
                         : kind < 5 ? madeUpMark(random)
                         : kind < 6 ? noise(random, random() % 100)
                                    : "some text " + noise(random, random() % 30);
      if (kind < 5 && random() % 5 == 0) line.resize(random() % (line.size() + 1));
      body += line + "\xE3";
    }
    if (random() % 20 == 0) body += std::string("   \xE1") + static_cast<char>(random() % 256);
    body.append((128 - body.size() % 128) % 128, ' ');
    file += header(random, kConferences[random() % std::size(kConferences)], 1 + body.size() / 128, network) + body;
    if (random() % 30 == 0) file += noise(random, 1 + random() % 300);
  }
  if (random() % 3 == 0) file.resize(random() % (file.size() + 1));
  return file;
}
}  // namespace

TEST(ScanReference, CountsAndTextsAgreeWithAByteByByteModelOfTheRules) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    bool network = seed % 4 == 0;
    // As 4 and 5 share no factor, the 60 seeds meet each pairing of mode and table size three
    // times.
    std::size_t rows = std::array<std::size_t, 5>{256, 10, 1, 0, 150}[seed % 5];
    std::vector<ModelRow> modelRows;
    ConferenceTable table;
    for (std::size_t i = 0; i < rows; ++i) {
      // Rows from 200 on repeat numbers: the first match from the cursor wins.
      // Every seventh row from the fourth is numbered above 255 (271, 306,
      // ... 1531), and the fifth is -1.
      std::string number = i % 7 == 3 ? std::to_string(256 + i * 5) : i == 4 ? "-1" : std::to_string(i % 200);
      std::string name = "C" + std::to_string(i);
      table.row(i).number = number;
      table.row(i).name = name;
      modelRows.push_back({number, name, {}});
    }
    ScanModel model(modelRows, network);
    QuipletStore store;
    ChunkScanner scanner(table, {store, true});
    scanner.rules.networkMode = network;

    std::string file = messageFile(random, network);
    for (std::size_t offset = 0; offset < file.size(); offset += kChunkSize) {
      // A fresh chunk of zeros each time, so a short last piece is not followed by bytes of the
      // piece before.
      std::vector<unsigned char> chunk(kChunkSize, 0);
      std::size_t n = std::min(kChunkSize, file.size() - offset);
      std::copy(file.begin() + static_cast<std::ptrdiff_t>(offset),
                file.begin() + static_cast<std::ptrdiff_t>(offset + n), chunk.begin());
      ::scanChunk(scanner, ChunkView{chunk.data()});
      model.scanChunk(chunk);
    }

    SCOPED_TRACE("seed " + std::to_string(seed));
    // Goes over the unused rows too, which must have stayed at zero.
    for (std::size_t i = 0; i < kConferenceRows; ++i) {
      const ConferenceRecord& row = table.row(i);
      RowCounts counts = {row.counts[Counter::EzReader], row.counts[Counter::QMail], row.counts[Counter::RelayMail],
                          row.counts[Counter::ProDoor],  row.counts[Counter::QNet],  row.counts[Counter::RelayNet],
                          row.counts[Counter::Messages]};
      ASSERT_EQ(counts, model.rows()[i].counts) << "row " << i;
    }
    std::set<std::string> stored;
    store.forEachInOrder([&](std::string_view text) { stored.emplace(text); });
    EXPECT_EQ(stored, model.texts());
  }
}
