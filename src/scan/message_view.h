#pragma once
// One message's text as the block walk's mark recognition and census see it:
// its bytes, with zero before the first and past the last, read through one
// window of the file, so the memory the walk takes stays the same whatever
// the size of the file or of the message. The recognition and the census are
// compiled for it in message_view.cc.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "scan/byte_search.h"
#include "scan/message_source.h"

/// A window of up to kCapacity bytes of a source, read again only where it
/// is asked for bytes it does not hold.
class MessageWindow {
 public:
  /// The most bytes one request may ask for.
  static constexpr std::size_t kMostAsked = std::size_t{128} << 10;

  explicit MessageWindow(MessageSource& source);

  std::uint64_t fileSize() const { return size_; }

  /// The bytes [offset, offset + length) of the file (length at most
  /// kMostAsked), read into the window unless it holds them already; valid
  /// until the next call. Bytes the file no longer has read as zeros.
  const unsigned char* bytes(std::uint64_t offset, std::size_t length);

 private:
  // Reads start on a page boundary, so the window is a request and a page.
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kCapacity = kMostAsked + kPage;
  struct AlignedDelete {
    void operator()(unsigned char* p) const;
  };

  MessageSource& source_;
  std::uint64_t size_;
  std::unique_ptr<unsigned char[], AlignedDelete> buffer_;
  std::uint64_t start_ = 0;  // file offset of buffer_[0]
  std::size_t held_ = 0;     // bytes of the file in the buffer
};

/// The text of one message: `length` bytes from a file offset. Every look
/// before its first byte or past its last sees a zero byte. A text of up to
/// kPiece bytes is held whole; a longer one a piece at a time, each piece
/// keeping kBack bytes before the place looked at, which is more than any
/// rule of the recognition looks back.
class MessageView {
 public:
  /// One message has no header inside: a byte 0xE1 is a byte of its text.
  static constexpr bool kFlagEndsSearch = false;
  static constexpr std::size_t kPiece = MessageWindow::kMostAsked;
  static constexpr std::size_t kBack = 64;

  MessageView(MessageWindow& window, std::uint64_t offset, std::size_t length);

  std::size_t size() const { return length_; }

  /// The byte at position i, zero outside positions 0 to size() - 1.
  unsigned char at(std::ptrdiff_t i) const {
    std::size_t k = static_cast<std::size_t>(i) - base_;  // wraps below base_
    return k < held_ ? bytes_[k] : byteOutsidePiece(i);
  }

  /// `length` bytes from `from` (at most kPiece - kBack, inside the text),
  /// valid until the view or its window reads again.
  std::string_view text(std::size_t from, std::size_t length) const {
    if (from < base_ || from + length > base_ + held_) hold(from);
    return std::string_view(reinterpret_cast<const char*>(bytes_) + (from - base_), length);
  }

  /// The first position at or after `from` where a mark's pattern may hold
  /// (see findMarkPattern), or size(). Every position it passes holds none.
  std::size_t nextMarkCandidate(std::size_t from) const;
  /// The first position at or after `from` holding 0xE3 or a zero byte, or size().
  std::size_t nextTextEnd(std::size_t from) const;
  /// The positions at or after `from` holding a byte of the set where a
  /// line may begin (position 0, or after 0xE3, a space or a tab): the first
  /// `most` of them, in order, written to `out`; returns how many.
  std::size_t lineStartsOf(std::size_t from, const ByteSet& bytes, std::uint32_t* out, std::size_t most) const;

 private:
  unsigned char byteOutsidePiece(std::ptrdiff_t i) const;
  // Holds the piece around `from` (from kBack before it).
  void hold(std::size_t from) const;
  // A forward search piece by piece: `find(bytes, from, end)` within a piece.
  template <typename Find>
  std::size_t searchForward(std::size_t from, Find&& find) const;

  MessageWindow& window_;
  std::uint64_t offset_;
  std::size_t length_;
  mutable const unsigned char* bytes_ = nullptr;  // the piece held
  mutable std::size_t base_ = 0;                  // its first position
  mutable std::size_t held_ = 0;                  // its length
};

/// Free forms of the searches, as the mark rules call them on any view
/// (marks/mark_view.h).
inline std::size_t nextMarkCandidate(const MessageView& view, std::size_t from) { return view.nextMarkCandidate(from); }
inline std::size_t nextTextEnd(const MessageView& view, std::size_t from) { return view.nextTextEnd(from); }
inline std::size_t lineStartsOf(const MessageView& view, std::size_t from, const ByteSet& bytes, std::uint32_t* out,
                                std::size_t most) {
  return view.lineStartsOf(from, bytes, out, most);
}
