#pragma once
// The text console every on-screen output goes through: the screen model,
// a renderer that shows it (a terminal, a plain stream, or nothing in tests)
// and a key source. Each operation checks for a pending break first.

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/keys.h"
#include "console/renderer.h"
#include "console/screen.h"

/// Attributes and colours the program uses.
namespace attr {
constexpr std::uint8_t kLightRedOnBlue = 28;
constexpr std::uint8_t kWhiteOnBlue = 31;
}  // namespace attr
namespace colour {
constexpr int kBlue = 1;
constexpr int kLightGrey = 7;
constexpr int kLightGreen = 10;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
}  // namespace colour

/// The console of the run.
class Console {
 public:
  Console(std::unique_ptr<Renderer> renderer, std::unique_ptr<KeySource> keys);

  void clearScreen();
  void gotoXY(int column, int row);
  void setTextAttribute(std::uint8_t attribute);
  void setTextColor(int colour);
  void setTextBackground(int colour);
  void normalVideo();
  void write(std::string_view bytes);
  /// Writes bytes that are all shown as their glyphs, control bytes included
  /// (a text from outside that was made code page 437 glyph by glyph).
  void writeGlyphs(std::string_view bytes);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// One key without echo, or kNoKey at the end of input.
  int readKey();
  void deleteLine();
  void clearToEndOfLine();

  void flush();
  /// Someone watches the screen: the pauses write their prompts and wait for a key.
  bool watched() const { return renderer_->watched(); }
  /// The run ends: the last screen stays, the terminal's modes are restored.
  void finish();
  /// From now on nothing is shown and nobody watches (--quiet): the model
  /// still takes every operation, the renderer is one that draws nothing.
  void silence();
  /// silence() was called.
  bool silenced() const { return silenced_; }

  Screen& screen() { return screen_; }
  KeySource& keys() { return *keys_; }

 private:
  void updated();
  Screen screen_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<KeySource> keys_;
  bool finished_ = false;
  bool silenced_ = false;
};

/// The run's console. Until one is installed it is a silent one without keys.
Console& console();

/// Installs the console for the run (main) or a test; returns the previous one.
std::unique_ptr<Console> installConsole(std::unique_ptr<Console> console);

/// A console with no picture and the given keys, for tests.
std::unique_ptr<Console> makeTestConsole(std::deque<int> keys = {});

/// The console on the real standard output and input: a terminal renderer and
/// terminal keys when they are terminals, the plain stream and byte keys
/// otherwise. A terminal whose TERM is "dumb" gets the plain stream too.
std::unique_ptr<Console> makeSystemConsole();
