// The block walk compared with a plain model of its rules on generated
// message files full of what today's packets and damaged ones hold: counts
// left- and right-aligned and zero-filled, inactive messages, counts that are
// no number, 0 or past the end, bad flags, stray bytes between messages,
// conferences above 255 and unlisted ones, 0xE1 and false headers in texts,
// messages of 1000 blocks and more, a few of more than the 1 MiB the walk
// holds at once. The walk runs in stretches of several sizes; every counter
// of every row, every stored text and the four figures must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "marks/mark_model.h"
#include "scan/block_walk.h"

namespace {
using markmodel::MarkModel;
using markmodel::ModelRow;
using markmodel::referenceRows;
using markmodel::RowCounts;

// The walk's rules, one block at a time.
class WalkModel {
 public:
  WalkModel(std::vector<ModelRow> rows, bool network) : rows_(std::move(rows)), network_(network) {
    rows_.resize(kConferenceRows);
  }

  void walk(const std::string& file) {
    const auto size = static_cast<std::ptrdiff_t>(file.size());
    auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(file[static_cast<std::size_t>(i)]); };
    std::ptrdiff_t offset = 128;
    bool resyncing = false;
    while (offset < size) {
      if (size - offset < 128) {
        if (!resyncing) ++figures.damaged;
        break;
      }
      unsigned char flag = byte(offset + 122);
      long count = countOf(file.substr(static_cast<std::size_t>(offset) + 116, 6));
      bool flagged = flag == 0xE1 || flag == 0xE2;
      if (resyncing) {
        if (!flagged || count < 0) {
          offset += 128;
          continue;
        }
        resyncing = false;
      }
      if (count <= 0 || !flagged || offset + count * 128 > size) {
        ++figures.damaged;
        resyncing = true;
        offset += 128;
        continue;
      }
      if (flag == 0xE2) {
        ++figures.inactive;
      } else if (!find(wanted(file, offset))) {
        ++figures.unlisted;
      } else {
        ++figures.counted;
        ModelRow& row = rows_[current_];
        ++row.counts[6];
        std::ptrdiff_t text = offset + 128;
        MarkModel marks([&](std::ptrdiff_t i) { return byte(text + i); }, (count - 1) * 128, false);
        marks.recognize(0, row.counts, texts);
      }
      offset += count * 128;
    }
  }

  const std::vector<ModelRow>& rows() const { return rows_; }
  WalkFigures figures;
  std::set<std::string> texts;

 private:
  // Digits with spaces on either side, else -1.
  static long countOf(std::string field) {
    while (!field.empty() && field.front() == ' ') field.erase(0, 1);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stol(field);
  }

  // The conference wanted, or a value no row has when byte 8 is no digit in network mode.
  std::optional<int> wanted(const std::string& file, std::ptrdiff_t offset) const {
    auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(file[static_cast<std::size_t>(offset + i)]); };
    if (network_) {
      if (at(8) < '0' || at(8) > '9') return std::nullopt;
      std::string id;
      for (int i = 1; i <= 3 && at(i) != 0; ++i) id.push_back(static_cast<char>(at(i)));
      return numberValue(id);
    }
    return static_cast<std::int16_t>(at(123) | at(124) << 8);
  }

  bool find(std::optional<int> wanted) {
    if (!wanted) return false;
    int wraps = 0;
    for (;;) {
      // A match outside the used rows (where the search goes past an empty
      // first row) stands for no conference.
      if (numberValue(rows_[current_].number) == *wanted) return current_ < usedRows();
      if (current_ + 1 >= kConferenceRows || rows_[current_ + 1].name.empty()) {
        current_ = 0;
        if (++wraps > 2) return false;
      } else {
        ++current_;
      }
    }
  }

  std::size_t usedRows() const {
    std::size_t n = 0;
    while (n < kConferenceRows && !rows_[n].name.empty()) ++n;
    return n;
  }

  std::vector<ModelRow> rows_;
  bool network_;
  std::size_t current_ = 0;
};

std::string header(std::mt19937& random, int conference, std::size_t blocks, bool network) {
  std::string h(128, ' ');
  static const char* const kIds[] = {"12", "5", "300", "x7", "0"};
  std::string id = network ? kIds[random() % 5] : std::to_string(random() % 1000);
  h.replace(1, id.size(), id);
  h.replace(8, 8, random() % 10 ? std::string("01-15-94") : markmodel::noise(random, 8));
  std::string count = std::to_string(blocks);
  switch (random() % 80) {
    case 0: count = "abc"; break;     // no number
    case 1: count = "0"; break;       // no message has 0 blocks
    case 2: count = "999999"; break;  // past the end
    case 3: count = "1 2"; break;     // a space inside
    case 4: count = std::string(6 - std::min<std::size_t>(6, count.size()), '0') + count; break;  // zero-filled
    default:
      if (random() % 3 == 0) count.insert(0, 6 - std::min<std::size_t>(6, count.size()), ' ');  // right-aligned
  }
  h.replace(116, std::min<std::size_t>(6, count.size()), count.substr(0, 6));
  unsigned flagKind = random() % 60;
  h[122] = static_cast<char>(flagKind == 0 ? 0xE2 : flagKind == 1 ? 'x' : flagKind == 2 ? 0x00 : 0xE1);
  h[123] = static_cast<char>(conference & 0xFF);
  h[124] = static_cast<char>(conference >> 8);
  h[127] = random() % 2 ? '*' : ' ';
  return h;
}

std::string body(std::mt19937& random, std::size_t& hugeLeft) {
  std::string text;
  if (random() % 60 == 0) text += std::string(1000 * 128 + random() % 5000, 'y') + "\xE3";  // 1000 blocks and more
  if (hugeLeft > 0 && random() % 8 == 0) {
    --hugeLeft;
    text += std::string(MessageView::kPiece - 50 + random() % 100, 'z');  // a mark around the held piece's end
  }
  for (unsigned lines = random() % 6; lines > 0; --lines) {
    unsigned kind = random() % 10;
    std::string line = kind < 2   ? std::string(markmodel::kMarks[random() % std::size(markmodel::kMarks)])
                       : kind < 5 ? markmodel::madeUpMark(random)
                       : kind < 6 ? markmodel::noise(random, random() % 100)
                                  : "some text " + markmodel::noise(random, random() % 30);
    if (random() % 10 == 0)
      line =
          "Stra\xE1"
          "e " +
          line;                                                                                  // 0xE1 before a mark
    if (random() % 20 == 0) line += std::string("   \xE1") + static_cast<char>(random() % 256);  // a false header
    text += line + "\xE3";
  }
  // Most texts are padded to their last block; some end with their last mark.
  if (random() % 4 != 0) text.append((128 - text.size() % 128) % 128, random() % 8 ? ' ' : '\0');
  return text;
}

std::string messageFile(std::mt19937& random, bool network, std::size_t hugeMessages) {
  static const int kConferences[] = {0, 1, 2, 5, 7, 199, 200, 225, 255, 300, 44, 271, 306, 556, 1531, 65535, 481};
  std::string file = std::string("Produced by ViSiON/3 BBS").append(104, ' ');
  int messages = 1 + static_cast<int>(random() % 300);
  for (int m = 0; m < messages; ++m) {
    std::string text = body(random, hugeMessages);
    std::size_t blocks = 1 + (text.size() + 127) / 128;
    text.resize((blocks - 1) * 128, ' ');
    file += header(random, kConferences[random() % std::size(kConferences)], blocks, network) + text;
    if (random() % 80 == 0) file += markmodel::noise(random, 1 + random() % 300);  // stray bytes: the blocks slip
  }
  if (random() % 4 == 0) file.resize(file.size() - random() % std::min<std::size_t>(file.size(), 2000));
  return file;
}

}  // namespace

TEST(BlockWalkReference, CountsTextsAndFiguresAgreeWithAModelOfTheRules) {
  WalkFigures all;
  std::size_t textsSeen = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    bool network = seed % 4 == 0;
    std::vector<ModelRow> modelRows = referenceRows(seed);
    ConferenceTable table;
    for (std::size_t i = 0; i < modelRows.size(); ++i) {
      table.row(i).number = modelRows[i].number;
      table.row(i).name = modelRows[i].name;
    }
    std::string file = messageFile(random, network, seed % 10 == 0 ? 2 : 0);
    WalkModel model(modelRows, network);
    model.walk(file);

    // Stretches of one block, of a few, of the program's size, and the whole file.
    const std::uint64_t stretch = std::array<std::uint64_t, 4>{128, 7 * 128 + 5, 200 * 10240, ~0ull}[seed % 4];
    QuipletStore store;
    BlockWalk walk(table, {network, true, nullptr});
    MemorySource source(file);
    MessageWindow window(source);
    WalkPosition at;
    WalkTally tally;
    WalkFigures figures;
    while (at.offset < file.size()) {
      std::uint64_t end = stretch > ~0ull - at.offset ? ~0ull : at.offset + stretch;
      at = walk.walkStretch(window, at, end, tally);
      figures += tally.figures;
      tally.figures = WalkFigures{};
      mergeWalkTally(tally, table, store);
    }

    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(file.size()) + " bytes");
    for (std::size_t i = 0; i < kConferenceRows; ++i) {
      const ConferenceRecord& row = table.row(i);
      RowCounts counts = {row.counts[Counter::EzReader], row.counts[Counter::QMail], row.counts[Counter::RelayMail],
                          row.counts[Counter::ProDoor],  row.counts[Counter::QNet],  row.counts[Counter::RelayNet],
                          row.counts[Counter::Messages]};
      ASSERT_EQ(counts, model.rows()[i].counts) << "row " << i;
    }
    std::set<std::string> stored;
    store.forEachInOrder([&](std::string_view text) { stored.emplace(text); });
    EXPECT_EQ(stored, model.texts);
    EXPECT_EQ(figures.counted, model.figures.counted);
    EXPECT_EQ(figures.inactive, model.figures.inactive);
    EXPECT_EQ(figures.unlisted, model.figures.unlisted);
    EXPECT_EQ(figures.damaged, model.figures.damaged);
    all += figures;
    textsSeen += stored.size();
  }
  // The generated files reach every figure.
  EXPECT_GT(all.counted, 1000);
  EXPECT_GT(all.inactive, 30);
  EXPECT_GT(all.unlisted, 1000);
  EXPECT_GT(all.damaged, 200);
  EXPECT_GT(textsSeen, 150u);
}
