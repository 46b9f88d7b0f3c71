#pragma once
// The store of distinct quiplet texts.

#include <cstddef>

/// Distinct quiplet texts, listed in unsigned byte order.
class QuipletStore {
 public:
  std::size_t size() const { return 0; }
};
