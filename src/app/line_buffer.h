#pragma once
// The unit in which message files are read: every count, every mark split
// across a boundary and every progress mark follows chunks of 10240 bytes,
// each followed by a byte that is always zero. The scanner reads larger
// blocks and looks at them as such chunks (analysis/chunk_view.h); text files
// are read a line of at most 79 bytes at a time into their readers' own buffers.

#include <cstddef>

constexpr std::size_t kChunkSize = 10240;
