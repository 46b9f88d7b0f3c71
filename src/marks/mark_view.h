#pragma once
// What the mark rules read: a view of bytes that reads zero outside itself,
// such as a 10240-byte chunk of the default scan or the text of one message
// of the block walk. The rules know the view only through these operations;
// its searches are found beside its type.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/byte_set.h"

/// A view the mark recognition reads: `size()` positions, the byte at any
/// position (zero outside them), `text(from, length)` of its bytes, and the
/// searches nextMarkCandidate(view, from) (the first position where a mark's
/// pattern may hold) and nextTextEnd(view, from) (the first 0xE3 or zero
/// byte), each size() when there is none. `kFlagEndsSearch` says whether a
/// byte 0xE1 is the next header's flag.
template <typename View>
concept MarkView = requires(const View& view, std::size_t from, std::ptrdiff_t i) {
  { View::kFlagEndsSearch } -> std::convertible_to<bool>;
  { view.size() } -> std::same_as<std::size_t>;
  { view.at(i) } -> std::same_as<unsigned char>;
  { view.text(from, from) } -> std::same_as<std::string_view>;
  { nextMarkCandidate(view, from) } -> std::same_as<std::size_t>;
  { nextTextEnd(view, from) } -> std::same_as<std::size_t>;
};

/// A message's text as the program census reads it: a MarkView with the
/// search lineStartsOf(view, from, bytes, out, most) (the positions at or
/// after `from` of the bytes of a set at position 0 or after 0xE3, a space
/// or a tab: the first `most`, in order, written to `out`; their count).
template <typename View>
concept MessageTextView = MarkView<View> &&
    requires(const View& view, std::size_t from, const ByteSet& bytes, std::uint32_t* out) {
  { lineStartsOf(view, from, bytes, out, from) } -> std::same_as<std::size_t>;
};
