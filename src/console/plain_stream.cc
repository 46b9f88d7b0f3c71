#include "console/plain_stream.h"

#include "console/cp437.h"
#include "platform/descriptor_io.h"

namespace {
constexpr std::size_t kFlushSize = 65536;
}  // namespace

PlainStreamRenderer::~PlainStreamRenderer() { flush(); }

void PlainStreamRenderer::endLine() {
  buffer_.push_back('\n');
  atLineStart_ = true;
}

void PlainStreamRenderer::written(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\a' || byte == '\b') continue;  // neither shows, so a CR LF around them stays one line end
    if (byte == '\n') {
      // The line feed of a CR LF was written with its carriage return.
      if (!afterReturn_) endLine();
      afterReturn_ = false;
      continue;
    }
    if (byte == '\r') {
      // A line written over ends there; at the start of a line there is nothing to end.
      if (!atLineStart_) {
        endLine();
        afterReturn_ = true;
      }
      continue;
    }
    appendGlyphUtf8(buffer_, byte);
    atLineStart_ = false;
    afterReturn_ = false;
  }
  if (buffer_.size() >= kFlushSize) flush();
}

void PlainStreamRenderer::writtenAsGlyphs(std::string_view bytes) {
  if (bytes.empty()) return;
  for (char c : bytes) appendGlyphUtf8(buffer_, static_cast<unsigned char>(c));
  atLineStart_ = false;
  afterReturn_ = false;
  if (buffer_.size() >= kFlushSize) flush();
}

void PlainStreamRenderer::cleared() {
  if (!atLineStart_) endLine();
  afterReturn_ = false;
}

void PlainStreamRenderer::flush() {
  // A closed pipe or a full disk on the console is not the report's business.
  writeAllToDescriptor(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

void PlainStreamRenderer::finish(Screen&) {
  if (!atLineStart_) endLine();
  flush();
}
