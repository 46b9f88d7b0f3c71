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

#include "marks/mark_model.h"
#include "scan/message_scanner.h"

namespace {
// Signed, because the walk looks back from a position, as in f - 3, and at() has to see a negative
// index as such.
constexpr std::ptrdiff_t kEnd = static_cast<std::ptrdiff_t>(kChunkSize);

using markmodel::madeUpMark;
using markmodel::MarkModel;
using markmodel::ModelRow;
using markmodel::noise;
using markmodel::referenceRows;
using markmodel::RowCounts;

// The rules of the scan, one byte at a time, with the model of the mark recognition.
class ScanModel {
 public:
  ScanModel(std::vector<ModelRow> rows, bool network) : rows_(std::move(rows)), network_(network) {
    rows_.resize(kConferenceRows);
  }

  // The current row, the network number and the collected texts carry over from one chunk to the
  // next, while the position starts again at 0. Chunks must therefore come in file order.
  void scanChunk(const std::vector<unsigned char>& chunk) {
    chunk_ = &chunk;
    std::ptrdiff_t position = 0;
    for (;;) {
      // Three blanks must stand before the 0xE1, so 3 is the first position that can match.
      std::ptrdiff_t f = position < 3 ? 3 : position;
      while (f < kEnd && !(at(f) == 0xE1 && at(f - 1) == ' ' && at(f - 2) == ' ' && at(f - 3) == ' ')) ++f;
      if (f >= kEnd) return;
      // A candidate turned down below resumes the search one byte further on. Only a recognized
      // message moves the position on to what the mark model returns.
      position = f + 1;
      // The 0xE1 is at offset 122 of a header, so f - 121 is offset 1, the number, and f - 114 is
      // offset 8, the first byte of the date. With f below 121 the number began in the chunk
      // before, and networkId_ keeps its last value.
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
      // Slot 6 is the message count, the last in the order the test builds its RowCounts.
      ++row.counts[6];
      MarkModel marks([this](std::ptrdiff_t i) { return at(i); }, kEnd, true);
      std::ptrdiff_t next = marks.recognize(f + 1, row.counts, texts_);
      if (next < 0) return;
      position = next;
    }
  }

  const std::vector<ModelRow>& rows() const { return rows_; }
  const std::set<std::string>& texts() const { return texts_; }

 private:
  // Positions outside the chunk read as 0, so an 0xE1 in the last byte gives conference 0.
  unsigned char at(std::ptrdiff_t i) const { return (i >= 0 && i < kEnd) ? (*chunk_)[static_cast<std::size_t>(i)] : 0; }
  bool isEnd(std::size_t i) const { return rows_[i].name.empty(); }

  // The search starts at the row of the last match, so among rows with the same number the nearest
  // one going forward wins. It gives up at the third wrap, which leaves current_ at row 0 for the
  // next message.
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

  std::vector<ModelRow> rows_;
  bool network_;
  const std::vector<unsigned char>* chunk_ = nullptr;
  std::size_t current_ = 0;
  std::string networkId_;
  std::set<std::string> texts_;
};

std::string header(std::mt19937& random, int conference, std::size_t blocks, bool network) {
  std::string h(128, ' ');
  static const char* const kIds[] = {"12", "5", "300", "x7", "0"};
  std::string id = network ? kIds[random() % 5] : std::to_string(random() % 1000);
  h.replace(1, id.size(), id);
  h.replace(8, 8, random() % 10 ? std::string("01-15-94") : noise(random, 8));
  std::string count = random() % 20 ? std::to_string(blocks) : std::string("1234");
  // A count of "1234" fills offsets 116 to 119 and leaves only two blanks before the 0xE1, so the
  // walk does not take this as a header.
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
  // 17 characters and 111 blanks make a first block of 128 bytes.
  std::string file = std::string("Produced by Qmail").append(111, ' ');
  int messages = 1 + static_cast<int>(random() % 300);
  for (int m = 0; m < messages; ++m) {
    std::string body;
    for (unsigned lines = random() % 6; lines > 0; --lines) {
      unsigned kind = random() % 10;
      std::string line = kind < 2   ? std::string(markmodel::kMarks[random() % std::size(markmodel::kMarks)])
                         : kind < 5 ? madeUpMark(random)
                         : kind < 6 ? noise(random, random() % 100)
                                    : "some text " + noise(random, random() % 30);
      // One in five marks is cut at a random length, down to nothing, to test partial marks.
      if (kind < 5 && random() % 5 == 0) line.resize(random() % (line.size() + 1));
      body += line + "\xE3";
    }
    // Three blanks and an 0xE1 inside a body look like a header to the scan.
    if (random() % 20 == 0) body += std::string("   \xE1") + static_cast<char>(random() % 256);
    body.append((128 - body.size() % 128) % 128, ' ');
    file += header(random, kConferences[random() % std::size(kConferences)], 1 + body.size() / 128, network) + body;
    // Noise of up to 300 bytes shifts later headers off the 128-byte blocks, so chunk ends can
    // fall inside them.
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
    std::vector<ModelRow> modelRows = referenceRows(seed);
    ConferenceTable table;
    for (std::size_t i = 0; i < modelRows.size(); ++i) {
      table.row(i).number = modelRows[i].number;
      table.row(i).name = modelRows[i].name;
    }
    ScanModel model(modelRows, network);
    QuipletStore store;
    ChunkScanner scanner(table, {store, true});
    scanner.rules.networkMode = network;

    std::string file = messageFile(random, network);
    for (std::size_t offset = 0; offset < file.size(); offset += kChunkSize) {
      // A fresh zeroed chunk each time, so the last one holds zeros after the file's end and
      // nothing of the chunk before.
      std::vector<unsigned char> chunk(kChunkSize, 0);
      std::size_t n = std::min(kChunkSize, file.size() - offset);
      std::copy(file.begin() + static_cast<std::ptrdiff_t>(offset),
                file.begin() + static_cast<std::ptrdiff_t>(offset + n), chunk.begin());
      ::scanChunk(scanner, ChunkView{chunk.data()});
      model.scanChunk(chunk);
    }

    SCOPED_TRACE("seed " + std::to_string(seed));
    for (std::size_t i = 0; i < kConferenceRows; ++i) {
      const ConferenceRecord& row = table.row(i);
      RowCounts counts = {row.counts[Counter::EzReader], row.counts[Counter::QMail], row.counts[Counter::RelayMail],
                          row.counts[Counter::ProDoor],  row.counts[Counter::QNet],  row.counts[Counter::RelayNet],
                          row.counts[Counter::Messages]};
      ASSERT_EQ(counts, model.rows()[i].counts) << "row " << i;
    }
    std::set<std::string> stored;
    // The texts are compared as sets, so the store's order plays no part.
    store.forEachInOrder([&](std::string_view text) { stored.emplace(text); });
    EXPECT_EQ(stored, model.texts());
  }
}
