#include "scan/message_view.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "marks/mark_recognition_impl.h"
#include "marks/program_tally_impl.h"
#include "scan/byte_search.h"

// The recognition and the census compiled for one message's text.
template MarkClass classifyMarkIn<MessageView>(const MessageView&, std::size_t);
template MarkFinding findMark<MessageView>(const MessageView&, std::size_t, Counts&);
template MessagePrograms readMessagePrograms<MessageView>(const MessageView&, const MarkLineReader&);

namespace {
constexpr std::align_val_t kAlignment{4096};
constexpr unsigned char kLineEnd = 0xE3;
}  // namespace

void MessageWindow::AlignedDelete::operator()(unsigned char* p) const { ::operator delete[](p, kAlignment); }

MessageWindow::MessageWindow(MessageSource& source)
    : source_(source), size_(source.size()), buffer_(new (kAlignment) unsigned char[kCapacity]) {}

const unsigned char* MessageWindow::bytes(std::uint64_t offset, std::size_t length) {
  if (offset >= start_ && offset - start_ + length <= held_) return buffer_.get() + (offset - start_);
  start_ = offset - offset % kPage;
  std::size_t wanted = static_cast<std::size_t>(offset - start_) + length;
  std::size_t got = source_.readAt(start_, buffer_.get(), kCapacity);
  // A file that shrank since its size was taken reads as zeros where it ended.
  if (got < wanted) {
    std::memset(buffer_.get() + got, 0, wanted - got);
    got = wanted;
  }
  held_ = got;
  return buffer_.get() + (offset - start_);
}

MessageView::MessageView(MessageWindow& window, std::uint64_t offset, std::size_t length)
    : window_(window), offset_(offset), length_(length) {
  if (length_ > 0) hold(0);
}

void MessageView::hold(std::size_t from) const {
  std::size_t start = from > kBack ? from - kBack : 0;
  std::size_t length = std::min(kPiece, length_ - start);
  bytes_ = window_.bytes(offset_ + start, length);
  base_ = start;
  held_ = length;
}

unsigned char MessageView::byteOutsidePiece(std::ptrdiff_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= length_) return 0;
  hold(static_cast<std::size_t>(i));
  return bytes_[static_cast<std::size_t>(i) - base_];
}

std::string_view MessageView::text(std::size_t from, std::size_t length) const {
  if (from < base_ || from + length > base_ + held_) hold(from);
  return std::string_view(reinterpret_cast<const char*>(bytes_) + (from - base_), length);
}

template <typename Find>
std::size_t MessageView::searchForward(std::size_t from, Find&& find) const {
  while (from < length_) {
    if (from < base_ || from >= base_ + held_) hold(from);
    std::size_t end = held_;
    std::size_t found = find(bytes_, from - base_, end);
    if (found < end) return base_ + found;
    from = base_ + held_;
  }
  return length_;
}

std::size_t MessageView::nextMarkCandidate(std::size_t from) const {
  return searchForward(from, [](const unsigned char* bytes, std::size_t at, std::size_t end) {
    return findMarkPattern(bytes, at, end, MarkStarts::WithoutFlag);
  });
}

std::size_t MessageView::nextTextEnd(std::size_t from) const {
  return searchForward(
      from, [](const unsigned char* bytes, std::size_t at, std::size_t end) { return findTextEnd(bytes, at, end); });
}

std::size_t MessageView::nextLineEnd(std::size_t from) const {
  return searchForward(from, [](const unsigned char* bytes, std::size_t at, std::size_t end) {
    const void* hit = std::memchr(bytes + at, kLineEnd, end - at);
    return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes) : end;
  });
}

std::size_t MessageView::nextByteOf(std::size_t from, const ByteSet& set) const {
  return searchForward(from, [&set](const unsigned char* bytes, std::size_t at, std::size_t end) {
    return findAnyOf(bytes, at, end, set);
  });
}
