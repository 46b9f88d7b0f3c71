/*
 * Passes each operation to two sides: the screen model, which keeps cells and cursor, and a
 * renderer, which gets the raw bytes of a write first and the changed model afterwards through
 * updated(). Colour and attribute changes touch the model alone and reach the renderer with the
 * next update. One process-wide console sits behind console() and installConsole(), and a hook
 * flushes it before standard error is written, so that output on the two streams keeps its order.
 */
#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/break_signal.h"
#include "platform/run_end.h"
#include "platform/text_format.h"

// Null arguments become a renderer that draws nothing and an empty key list, so neither pointer
// needs a test later.
Console::Console(std::unique_ptr<Renderer> renderer, std::unique_ptr<KeySource> keys)
    : renderer_(renderer ? std::move(renderer) : std::make_unique<NullRenderer>()),
      keys_(keys ? std::move(keys) : std::make_unique<ScriptedKeys>()) {}

void Console::updated() { renderer_->update(screen_); }

void Console::clearScreen() {
  checkBreak();
  screen_.clear();
  renderer_->cleared();
  updated();
}

void Console::gotoXY(int column, int row) {
  screen_.gotoXY(column, row);
  updated();
}

void Console::setTextAttribute(std::uint8_t attribute) { screen_.setAttribute(attribute); }
void Console::setTextColor(int colour) { screen_.setForeground(colour); }
void Console::setTextBackground(int colour) { screen_.setBackground(colour); }
void Console::normalVideo() { screen_.normalVideo(); }

void Console::write(std::string_view bytes) {
  checkBreak();
  renderer_->written(bytes);
  screen_.write(bytes);
  updated();
}

void Console::writeGlyphs(std::string_view bytes) {
  checkBreak();
  renderer_->writtenAsGlyphs(bytes);
  screen_.writeGlyphs(bytes);
  updated();
}

void Console::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  write(text);
}

int Console::readKey() {
  checkBreak();
  renderer_->flush();
  int key = keys_->readKey();
  // A break may arrive while the read waits; this second check acts on it before the key is used.
  checkBreak();
  return key;
}

void Console::deleteLine() {
  screen_.deleteLine();
  updated();
}

void Console::clearToEndOfLine() {
  screen_.clearToEndOfLine();
  updated();
}

void Console::flush() { renderer_->flush(); }

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  renderer_->finish(screen_);
}

void Console::silence() {
  if (silenced_) return;
  renderer_->flush();  // what was shown before stays as it was
  renderer_ = std::make_unique<SilentRenderer>();
  silenced_ = true;
}

namespace {
std::unique_ptr<Console>& currentConsole() {
  static std::unique_ptr<Console> instance;
  return instance;
}
void flushConsoleBeforeStandardError() {
  // Tests the pointer instead of calling console(), which would create a console just to flush it.
  if (currentConsole()) currentConsole()->flush();
}
}  // namespace

Console& console() {
  if (!currentConsole()) currentConsole() = makeTestConsole();
  return *currentConsole();
}

std::unique_ptr<Console> installConsole(std::unique_ptr<Console> replacement) {
  setBeforeStandardErrorHook(flushConsoleBeforeStandardError);
  // The caller gets ownership of the old console, or null if there was none. References taken from
  // console() earlier still mean the old one and last only as long as it does.
  std::unique_ptr<Console> previous = std::move(currentConsole());
  currentConsole() = std::move(replacement);
  return previous;
}

std::unique_ptr<Console> makeTestConsole(std::deque<int> keys) {
  return std::make_unique<Console>(std::make_unique<NullRenderer>(), std::make_unique<ScriptedKeys>(std::move(keys)));
}
