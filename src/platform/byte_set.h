#pragma once
// A set of bytes to look for, with its first members also kept in a list for
// the searches that compare many bytes at once against each member.

#include <array>
#include <cstddef>

/// A set of bytes.
class ByteSet {
 public:
  /// The members kept in the list.
  static constexpr std::size_t kListed = 8;

  /// Adds a byte (a member already is none the more).
  void add(unsigned char byte) {
    if (member_[byte]) return;
    member_[byte] = true;
    if (count_ < kListed) list_[count_] = byte;
    ++count_;
  }
  bool has(unsigned char byte) const { return member_[byte]; }
  /// The number of members.
  std::size_t count() const { return count_; }
  /// The members in the order added, when there are at most kListed of them.
  const unsigned char* listed() const { return list_.data(); }

 private:
  std::array<bool, 256> member_{};
  std::array<unsigned char, kListed> list_{};
  std::size_t count_ = 0;
};
