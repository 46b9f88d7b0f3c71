#pragma once
// The hash of the quiplet store's texts: SipHash-1-3 under a key drawn anew
// for every run, so that texts from a stranger's packet cannot be made to
// share hash values and turn every insertion into a walk over the others.

#include <array>
#include <cstdint>
#include <string_view>

/// A keyed hash of texts.
class TextHash {
 public:
  /// A key from the system's random source.
  TextHash();
  /// A given key (tests).
  explicit TextHash(const std::array<std::uint64_t, 2>& key) : key_(key) {}

  std::uint64_t operator()(std::string_view text) const;

 private:
  std::array<std::uint64_t, 2> key_;
};
