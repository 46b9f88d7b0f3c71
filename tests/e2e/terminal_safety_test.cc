// Hostile bytes from a packet reach the screen only as code page 437 glyphs:
// a BBS name, conference names and quiplets that hold escape sequences, bells,
// backspaces and other control bytes never pass to the terminal raw.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

// Escape sequences and control bytes a stranger might put in a packet: clear
// the screen, set the window title (ended by a bell), backspace over the
// output, a C1 control introducer, a full terminal reset.
const std::string kHostileBbsName =
    "Evil\x1b[2J\x1b]0;owned\x07\x08\x9b"
    "31m\x1b"
    "cBoard";

// True when the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

TEST(TerminalSafety, ThePlainStreamShowsAHostileBbsNameAsGlyphsOnly) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat(kHostileBbsName, {{0, "Main Board"}}));
  writeFile(dir.file("messages.dat"), MessageFile().bytes());
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"messages.dat"});
  ASSERT_EQ(run.status, 0) << run.err;

  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  EXPECT_EQ(run.out.find('\x08'), std::string::npos);
  EXPECT_TRUE(isUtf8(run.out));
  // ESC is the left arrow, 0x9B the cent sign; the bell and the backspace are dropped.
  EXPECT_NE(run.out.find("Evil\u2190[2J\u2190]0;owned\u00a2"
                         "31m\u2190"
                         "cBoard"),
            std::string::npos)
      << run.out;
}
