#pragma once
// The console's output when standard output is not a terminal: the text
// stream without positioning or colour, code page 437 transcoded to UTF-8;
// carriage return and line feed pass, bell and backspace are dropped, every
// other control byte is shown as its glyph.

#include <string>

#include "console/renderer.h"

/// Writes the text stream to a file descriptor, buffered.
class PlainStreamRenderer : public Renderer {
 public:
  explicit PlainStreamRenderer(int fd) : fd_(fd) {}
  ~PlainStreamRenderer() override;
  void written(std::string_view bytes) override;
  void flush() override;
  void finish(Screen& screen) override;

  /// The transcoding alone.
  static void transcode(std::string_view bytes, std::string& out);

 private:
  int fd_;
  std::string buffer_;
};
