/*
 * Serves a message's bytes from a buffered stretch of the file. A view answers from the piece it
 * holds; a look outside moves the piece through hold(), and the window reads the source only when
 * its buffer lacks the bytes asked for. The piece is a pointer into the window's buffer, so
 * another view reading through the same window can overwrite it.
 */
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
template void readMessagePrograms<MessageView>(const MessageView&, const MarkLineReader&, MarkLineMemo&,
                                               MessagePrograms&);

namespace {
constexpr std::align_val_t kAlignment{4096};
}  // namespace

// Storage from the aligned new must go back with the same alignment, which the default deleter
// would not pass.
void MessageWindow::AlignedDelete::operator()(unsigned char* p) const { ::operator delete[](p, kAlignment); }

MessageWindow::MessageWindow(MessageSource& source)
    : source_(source), size_(source.size()), buffer_(new (kAlignment) unsigned char[kCapacity]) {}

const unsigned char* MessageWindow::bytes(std::uint64_t offset, std::size_t length) {
  if (offset >= start_ && offset - start_ + length <= held_) return buffer_.get() + (offset - start_);
  start_ = offset - offset % kPage;
  // Rounding down to a page adds at most 4095 bytes, so a request within kMostAsked fits the
  // buffer: offset 5000 and length 100 give start_ 4096 and wanted 1004.
  std::size_t wanted = static_cast<std::size_t>(offset - start_) + length;
  std::size_t got = source_.readAt(start_, buffer_.get(), kCapacity);
  // A file that shrank since its size was taken reads as zeros where it ended.
  if (got < wanted) {
    std::memset(buffer_.get() + got, 0, wanted - got);
    // The zeros count as held, so asking for these bytes again does not read the file again.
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
  // The sign is tested before the cast; hold() needs a position inside the text, since far past
  // its end length_ - start would wrap.
  if (i < 0 || static_cast<std::size_t>(i) >= length_) return 0;
  hold(static_cast<std::size_t>(i));
  return bytes_[static_cast<std::size_t>(i) - base_];
}

template <typename Find>
std::size_t MessageView::searchForward(std::size_t from, Find&& find) const {
  while (from < length_) {
    if (from < base_ || from >= base_ + held_) hold(from);
    std::size_t end = held_;
    std::size_t found = find(bytes_, from - base_, end);
    if (found < end) return base_ + found;
    // The next hold() starts kBack before this position: in a text of 200000 bytes the second
    // piece has base_ 131008 and is searched from its byte 64.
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

std::size_t MessageView::lineStartsOf(std::size_t from, const ByteSet& set, std::uint32_t* out,
                                      std::size_t most) const {
  // A text held whole is searched at once.
  if (base_ == 0 && held_ == length_) return findLineStartsOf(bytes_, from, length_, set, out, most);
  // A longer one a piece at a time: a piece holds kBack bytes before the
  // place looked at, so the byte before it lies in the piece unless the
  // place is the text's first.
  std::size_t count = 0;
  while (count < most && from < length_) {
    if (from < base_ || from >= base_ + held_ || (from > 0 && from == base_)) hold(from);
    std::size_t found = findLineStartsOf(bytes_, from - base_, held_, set, out + count, most - count);
    // Positions come back counted from the piece's start; only the entries this piece added are
    // shifted.
    for (std::size_t k = count; k < count + found; ++k) out[k] += static_cast<std::uint32_t>(base_);
    count += found;
    from = base_ + held_;
  }
  return count;
}
