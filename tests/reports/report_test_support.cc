/*
 * Helpers for the report tests. Expected text is written in UTF-8 and turned into code page 437 or
 * file bytes, tables and totals are filled in one call, and a console is installed that records
 * its screen whenever a key is asked for, so that each page before a pause can be checked.
 */
#include "reports/report_test_support.h"

#include "console/cp437.h"

namespace reporttest {

// At each byte from 0x80 up it tries the glyphs of 0x80 to 0xFF in turn: é matches at 0x82 and its
// two bytes become one. What matches none is copied byte by byte, including glyphs of the control
// codes.
std::string cp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    bool matched = false;
    if (static_cast<unsigned char>(utf8[i]) >= 0x80) {
      for (int byte = 0x80; byte <= 0xFF && !matched; ++byte) {
        std::string glyph;
        appendGlyphUtf8(glyph, static_cast<unsigned char>(byte));
        if (utf8.substr(i, glyph.size()) == glyph) {
          out.push_back(static_cast<char>(byte));
          i += glyph.size();
          matched = true;
        }
      }
    }
    if (!matched) out.push_back(utf8[i++]);
  }
  return out;
}

std::string fileBytes(std::string_view utf8) {
  std::string out;
  for (char c : cp437(utf8)) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string repeated(std::string_view utf8Glyph, int count) {
  std::string one = cp437(utf8Glyph);
  std::string out;
  for (int i = 0; i < count; ++i) out += one;
  return out;
}

// Fill rows in ascending order: the number and name of the row after are blanked, so filling an
// earlier row later would wipe its neighbour's. The last row has none to blank.
void setRow(ConferenceTable& table, std::size_t index, std::string_view number, std::string_view name,
            std::int32_t ezReader, std::int32_t qMail, std::int32_t relayMail, std::int32_t proDoor,
            std::int32_t pcBoard, std::int32_t messages) {
  ConferenceRecord& row = table.row(index);
  row.number = number;
  row.name = name;
  row.counts[Counter::EzReader] = ezReader;
  row.counts[Counter::QMail] = qMail;
  row.counts[Counter::RelayMail] = relayMail;
  row.counts[Counter::ProDoor] = proDoor;
  row.counts[Counter::PcBoard] = pcBoard;
  row.counts[Counter::Messages] = messages;
  if (index + 1 < table.rowCount()) {
    table.row(index + 1).number.clear();
    table.row(index + 1).name.clear();
  }
}

GrandTotals readerTotals(std::int32_t ezReader, std::int32_t qMail, std::int32_t relayMail, std::int32_t proDoor,
                         std::int32_t pcBoard, std::int32_t messages) {
  GrandTotals totals;
  totals[Counter::EzReader] = ezReader;
  totals[Counter::QMail] = qMail;
  totals[Counter::RelayMail] = relayMail;
  totals[Counter::ProDoor] = proDoor;
  totals[Counter::PcBoard] = pcBoard;
  totals[Counter::Messages] = messages;
  return totals;
}

int SnapshotKeys::readKey() {
  // Recorded before the key is handed out, and also when none are left, so the picture shows what
  // stood there during the wait.
  pictures_.push_back(console().screen());
  if (keys_.empty()) return kNoKey;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

ScreenUnderTest::ScreenUnderTest(std::deque<int> keys) {
  previous_ = installConsole(std::make_unique<Console>(std::make_unique<NullRenderer>(),
                                                       std::make_unique<SnapshotKeys>(std::move(keys), pictures_)));
}

ScreenUnderTest::~ScreenUnderTest() { installConsole(std::move(previous_)); }

// Columns count from 1. A range past the right edge is cut off there, so the result may be shorter
// than asked for.
std::string cells(const Screen& screen, int row, int from, int length) {
  std::string bytes;
  for (int column = from; column < from + length && column <= Screen::kColumns; ++column) {
    bytes.push_back(static_cast<char>(screen.cell(column, row).ch));
  }
  return cp437ToUtf8(bytes);
}

}  // namespace reporttest
