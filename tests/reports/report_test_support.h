#pragma once
// Helpers for the report tests: expected texts written with UTF-8 box and
// block glyphs turned into code page 437 bytes, report files drawn into a
// scratch directory, a console whose key reads keep a picture of the screen.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "model/conference_table.h"
#include "model/counts.h"

namespace reporttest {

/// The text with every UTF-8 glyph of a code page 437 byte above 0x7F turned
/// into that byte, and each "\n" into CR LF (as the report file stores it).
std::string fileBytes(std::string_view utf8);
/// As fileBytes, keeping "\n" as it is.
std::string cp437(std::string_view utf8);

/// `count` copies of a UTF-8 glyph, as code page 437 bytes.
std::string repeated(std::string_view utf8Glyph, int count);

/// Fills row `index` and empties the row after it (the end row).
void setRow(ConferenceTable& table, std::size_t index, std::string_view number, std::string_view name,
            std::int32_t ezReader, std::int32_t qMail, std::int32_t relayMail, std::int32_t proDoor,
            std::int32_t pcBoard, std::int32_t messages);

/// Grand totals of the five readers and the messages (the rest zero).
GrandTotals readerTotals(std::int32_t ezReader, std::int32_t qMail, std::int32_t relayMail, std::int32_t proDoor,
                         std::int32_t pcBoard, std::int32_t messages = 0);

/// Keys given in advance; each read keeps a copy of the screen as it stood.
class SnapshotKeys : public KeySource {
 public:
  SnapshotKeys(std::deque<int> keys, std::vector<Screen>& pictures) : keys_(std::move(keys)), pictures_(pictures) {}
  int readKey() override;

 private:
  std::deque<int> keys_;
  std::vector<Screen>& pictures_;
};

/// Installs a test console with SnapshotKeys for its lifetime.
class ScreenUnderTest {
 public:
  explicit ScreenUnderTest(std::deque<int> keys);
  ~ScreenUnderTest();
  /// The screen at each key read, in order.
  const std::vector<Screen>& pictures() const { return pictures_; }
  const Screen& screen() const { return console().screen(); }

 private:
  std::vector<Screen> pictures_;
  std::unique_ptr<Console> previous_;
};

/// The row's text from column `from` for `length` cells, as UTF-8 glyphs.
std::string cells(const Screen& screen, int row, int from, int length);

}  // namespace reporttest
