#include "console/plain_stream.h"

#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"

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
  transcode(bytes, buffer_);
  if (buffer_.size() >= 65536) flush();
}

void PlainStreamRenderer::flush() {
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // a closed pipe or full disk on the console is not the report's business
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void PlainStreamRenderer::finish(Screen&) { flush(); }
