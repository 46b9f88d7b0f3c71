#pragma once
// The shared buffer of the run: message files are read into it a chunk of
// 10240 bytes at a time, followed by one byte that is always zero.

#include <array>
#include <cstddef>

constexpr std::size_t kChunkSize = 10240;
using LineBuffer = std::array<unsigned char, kChunkSize + 1>;
