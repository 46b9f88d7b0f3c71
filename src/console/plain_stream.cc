/*
 * Collects transcoded text in a buffer and writes it out at 64 KiB, on request, at the finish and
 * on destruction.
 */
#include "console/plain_stream.h"

#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"
#include "platform/descriptor_io.h"

PlainStreamRenderer::~PlainStreamRenderer() { flush(); }

void PlainStreamRenderer::transcode(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\r' || byte == '\n') {
      out.push_back(c);
    } else if (byte == '\a' || byte == '\b') {
      continue;
    } else {
      appendGlyphUtf8(out, byte);
    }
  }
}

void PlainStreamRenderer::written(std::string_view bytes) {
  std::size_t before = buffer_.size();
  transcode(bytes, buffer_);
  // A write of bells alone adds nothing and leaves the flag as it was; "ab\n" sets it, "ab" clears
  // it.
  if (buffer_.size() > before) atLineStart_ = buffer_.back() == '\n';
  if (buffer_.size() >= 65536) flush();
}

void PlainStreamRenderer::cleared() {
  // Several clears in a row add one line end at most.
  if (atLineStart_) return;
  buffer_.append("\r\n");
  atLineStart_ = true;
}

void PlainStreamRenderer::flush() {
  // A closed pipe or a full disk on the console is not the report's business.
  writeAllToDescriptor(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

void PlainStreamRenderer::finish(Screen&) { flush(); }
