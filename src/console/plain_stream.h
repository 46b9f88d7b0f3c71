#pragma once
// The console's output when standard output is not a terminal: the text
// stream without positioning or colour, code page 437 transcoded to UTF-8.
// Lines end with a line feed, as logs and Linux tools take them: a carriage
// return before a line feed is dropped, a bare one (a line written over)
// becomes a line feed, one at the start of a line writes nothing, and a
// stream that does not end with a line feed gets one at the end of the run.
// Bell and backspace are dropped, every other control byte is shown as its
// glyph. Nobody watches a screen there, so the pauses neither write their
// prompts nor wait; a cleared screen ends the line the stream stands on, so
// that one page's last line and the next page's first line do not run
// together.

#include <string>

#include "console/renderer.h"

/// Writes the text stream to a file descriptor, buffered.
class PlainStreamRenderer : public Renderer {
 public:
  explicit PlainStreamRenderer(int fd) : fd_(fd) {}
  ~PlainStreamRenderer() override;
  void written(std::string_view bytes) override;
  void writtenAsGlyphs(std::string_view bytes) override;
  void cleared() override;
  void flush() override;
  /// Ends the last line, then writes out.
  void finish(Screen& screen) override;
  /// The stream goes to a file, a pipe or a dumb terminal: no screen to page.
  bool watched() const override { return false; }

 private:
  void endLine();

  int fd_;
  std::string buffer_;
  bool atLineStart_ = true;   // nothing written yet, or a line feed last
  bool afterReturn_ = false;  // a carriage return ended the line, so a line feed now is its own
};
