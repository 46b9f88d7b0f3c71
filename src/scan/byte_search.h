#pragma once
// The forward searches of the scan over a span of bytes, 32 or 64 positions
// at a time (AVX2 where the processor has it, else SSE2): the places where a
// mark's pattern holds, the end of a quiplet's text and the bytes of a set
// where a line may begin.
// No byte outside the span is ever loaded.

#include <cstddef>
#include <cstdint>

#include "marks/mark_patterns.h"
#include "platform/byte_set.h"

/// The first position in [from, end) where one of the mark patterns may hold (the next header's flag among them
/// WithFlag), or `end`: no position where one holds is passed. The patterns look up to eight bytes on and no byte past
/// `end` is looked at, so in the last 40 positions the first byte alone may decide (canStartMark). A run of '*' or '-'
/// that starts no mark is passed 32 positions at a time.
std::size_t findMarkPattern(const unsigned char* data, std::size_t from, std::size_t end, MarkStarts starts);

/// The first position in [from, end) of data that is an active flag: 0xE1
/// behind three spaces (positions 0 to 2 have no three bytes before them), or
/// `end` when there is none.
std::size_t findHeaderFlag(const unsigned char* data, std::size_t from, std::size_t end);

/// The first position in [from, end) of data holding 0xE3 (a line end) or a
/// zero byte, or `end` when there is none.
std::size_t findTextEnd(const unsigned char* data, std::size_t from, std::size_t end);

/// The positions p in [from, end) of data holding a byte of the set where a
/// line may begin: p is 0, or the byte before it is 0xE3 (a line end), a
/// space or a tab. Writes the first `most` of them, in order, to `out` and
/// returns how many it wrote. The byte before `from` is looked at (it must
/// lie in the span) unless `from` is 0.
std::size_t findLineStartsOf(const unsigned char* data, std::size_t from, std::size_t end, const ByteSet& set,
                             std::uint32_t* out, std::size_t most);

/// Tests: the searches use SSE2 alone (true), or AVX2 where the processor has it.
void searchWithoutAvx2ForTest(bool without);
