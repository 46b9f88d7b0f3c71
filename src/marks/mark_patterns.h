#pragma once
// The patterns of the marks that mail readers and doors append to messages:
// bytes at fixed places on from a start byte (0xFE, '*', or '-' before '>'),
// each naming the reader class of the positions where it holds. They are
// written once, in kMarkPatterns; the recognition and the scan's vector
// searches (scan/byte_search.cc) are made from that table at compile time.

#include <array>
#include <cstddef>
#include <utility>

/// The class a mark position falls into, in the order the classes are tested.
enum class MarkClass { None, EzReader, QMail, RelayMail, ProDoor, QNet, RelayNet, NextHeader };

/// Which bytes can start a mark.
enum class MarkStarts {
  WithFlag,     // 0xFE, '*', '-' and 0xE1 (the chunk scan: a flag ends a message's search)
  WithoutFlag,  // 0xFE, '*' and '-' (one message's bytes: no header inside)
};

/// The places on from a position whose bytes the patterns test: b0, b1, b2,
/// b3, b6, b7 and b8.
inline constexpr std::array<std::size_t, 7> kMarkPlaces{0, 1, 2, 3, 6, 7, 8};
/// The farthest place a pattern looks at.
inline constexpr std::size_t kMarkReach = kMarkPlaces.back();

/// The bytes at a position's kMarkPlaces.
using MarkBytes = std::array<unsigned char, kMarkPlaces.size()>;

/// The test of one byte of a pattern: it is one of `count` bytes (one or
/// two), or, with a count of 0, it is not tested.
struct ByteTest {
  std::size_t count = 0;
  std::array<unsigned char, 2> bytes{};

  constexpr bool holds(unsigned char b) const { return count == 0 || b == bytes[0] || (count == 2 && b == bytes[1]); }
};

/// Where the positions of a pattern count.
enum class PatternUse {
  Mark,       // a position where it holds is a mark position
  FlagMark,   // the same, only where a byte 0xE1 is the next header's flag (MarkStarts::WithFlag)
  ClassOnly,  // it makes no mark position; it names the class of one where another pattern holds
};

/// One pattern: its byte tests (by kMarkPlaces) and the class it names.
struct MarkPattern {
  std::array<ByteTest, kMarkPlaces.size()> tests;
  MarkClass names;
  PatternUse use = PatternUse::Mark;
};

/// The mark patterns, in the order the recognition tests them. A position
/// is a mark position where a Mark pattern holds (or a FlagMark one, in a
/// chunk); its class is the first class, in MarkClass order, of a pattern
/// holding there, ClassOnly ones included. Letters are tested with their
/// exact case.
inline constexpr auto kMarkPatterns = [] {
  constexpr ByteTest any{};
  auto is = [](unsigned char a) { return ByteTest{1, {a, 0}}; };
  const ByteTest square = is(0xFE);
  const ByteTest starOrSquare{2, {'*', 0xFE}};
  using enum MarkClass;
  // clang-format off
  return std::array<MarkPattern, 11>{{
      //  b0            b1       b2       b3       b6       b7       b8
      {{square,       any,     is('E'), is('Z'), any,     any,     any},     EzReader},   // "■ EZ"
      {{starOrSquare, any,     is('Q'), is('D'), any,     any,     any},     QMail},      // "* QD", "■ QD"
      {{starOrSquare, any,     is('D'), is('e'), any,     any,     any},     QMail},      // "* De", "■ De"
      {{starOrSquare, any,     is('Q'), is('P'), any,     any,     any},     QMail},      // "* QP", "■ QP"
      {{starOrSquare, any,     any,     any,     is('Q'), is('w'), any},     QMail},      // "Qw" six places on
      {{is('-'),      is('>'), any,     any,     any,     any,     is('M')}, RelayMail},  // "->", 'M' eight on
      {{is('*'),      any,     any,     any,     is('P'), any,     any},     ProDoor},    // '*', 'P' six on
      {{starOrSquare, any,     is('Q'), is('N'), any,     any,     any},     QNet},       // "* QN", "■ QN"
      {{is('-'),      is('>'), any,     any,     any,     any,     is('N')}, RelayNet},   // "->", 'N' eight on
      {{is(0xE1),     any,     any,     any,     any,     any,     any},     NextHeader, PatternUse::FlagMark},
      // A QMail-family mark is one whose b3 is 'P' whatever its b2 (so '*'
      // with 'P' six places on and 'P' in b3 counts as QMail).
      {{starOrSquare, any,     any,     is('P'), any,     any,     any},     QMail, PatternUse::ClassOnly},
  }};
  // clang-format on
}();

/// True when the pattern makes mark positions where `starts` says which bytes start one.
constexpr bool patternMarks(const MarkPattern& pattern, MarkStarts starts) {
  return pattern.use == PatternUse::Mark || (pattern.use == PatternUse::FlagMark && starts == MarkStarts::WithFlag);
}

/// Up to N indices, worked out at compile time.
template <std::size_t N>
struct IndexList {
  std::array<std::size_t, N> at{};
  std::size_t count = 0;
  constexpr void add(std::size_t index) { at[count++] = index; }
};

/// The patterns that make mark positions, in table order.
template <MarkStarts starts>
inline constexpr auto kMarkingPatterns = [] {
  IndexList<kMarkPatterns.size()> list;
  for (std::size_t p = 0; p < kMarkPatterns.size(); ++p) {
    if (patternMarks(kMarkPatterns[p], starts)) list.add(p);
  }
  return list;
}();

/// Every pattern in the order the classes are decided: by MarkClass, then
/// in table order.
inline constexpr auto kPatternsByClass = [] {
  IndexList<kMarkPatterns.size()> list;
  for (auto c = static_cast<std::size_t>(MarkClass::EzReader); c <= static_cast<std::size_t>(MarkClass::NextHeader);
       ++c) {
    for (std::size_t p = 0; p < kMarkPatterns.size(); ++p) {
      if (static_cast<std::size_t>(kMarkPatterns[p].names) == c) list.add(p);
    }
  }
  return list;
}();

/// The places a pattern tests (indices of kMarkPlaces).
template <std::size_t pattern>
inline constexpr auto kTestedPlaces = [] {
  IndexList<kMarkPlaces.size()> list;
  for (std::size_t k = 0; k < kMarkPlaces.size(); ++k) {
    if (kMarkPatterns[pattern].tests[k].count != 0) list.add(k);
  }
  return list;
}();

/// The distinct bytes that can start a mark (the first bytes of the marking patterns).
template <MarkStarts starts>
inline constexpr auto kMarkFirstBytes = [] {
  struct {
    std::array<unsigned char, 2 * kMarkPatterns.size()> at{};
    std::size_t count = 0;
  } bytes;
  for (std::size_t m = 0; m < kMarkingPatterns<starts>.count; ++m) {
    const ByteTest& first = kMarkPatterns[kMarkingPatterns<starts>.at[m]].tests[0];
    for (std::size_t i = 0; i < first.count; ++i) {
      bool known = false;
      for (std::size_t j = 0; j < bytes.count; ++j) known = known || bytes.at[j] == first.bytes[i];
      if (!known) bytes.at[bytes.count++] = first.bytes[i];
    }
  }
  return bytes;
}();

/// Calls `each(std::integral_constant<std::size_t, list.at[i]>)` for every
/// index of the list in turn while it returns false; true when one returned
/// true. Unrolled at compile time.
template <const auto& list, typename Each>
constexpr bool anyOfList(Each&& each) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (each(std::integral_constant<std::size_t, list.at[I]>{}) || ...);
  }
  (std::make_index_sequence<list.count>{});
}

/// True when every test of pattern `p` holds on the bytes.
template <std::size_t p>
constexpr bool patternHolds(const MarkBytes& b) {
  return !anyOfList<kTestedPlaces<p>>([&](auto k) {
    constexpr ByteTest test = kMarkPatterns[p].tests[decltype(k)::value];
    return !test.holds(b[k]);
  });
}

/// True when one of the mark patterns holds on the bytes (the next header's
/// flag among them WithFlag).
template <MarkStarts starts>
constexpr bool markPatternHolds(const MarkBytes& b) {
  return anyOfList<kMarkingPatterns<starts>>([&](auto p) { return patternHolds<decltype(p)::value>(b); });
}

/// The class of a position whose bytes these are: None unless one of the
/// mark patterns holds there.
template <MarkStarts starts>
constexpr MarkClass classOfMark(const MarkBytes& b) {
  if (!markPatternHolds<starts>(b)) return MarkClass::None;
  MarkClass found = MarkClass::NextHeader;
  anyOfList<kPatternsByClass>([&](auto p) {
    if (!patternHolds<decltype(p)::value>(b)) return false;
    found = kMarkPatterns[decltype(p)::value].names;
    return true;
  });
  return found;
}

/// True when the byte can start a mark.
constexpr bool canStartMark(unsigned char c, MarkStarts starts) {
  auto starting = [c](auto p) {
    constexpr ByteTest first = kMarkPatterns[decltype(p)::value].tests[0];
    return first.holds(c);
  };
  return starts == MarkStarts::WithFlag ? anyOfList<kMarkingPatterns<MarkStarts::WithFlag>>(starting)
                                        : anyOfList<kMarkingPatterns<MarkStarts::WithoutFlag>>(starting);
}

/// True when a mark can start with the bytes b0 and b1 (a dash only before '>').
template <MarkStarts starts>
constexpr bool markCanStartWith(unsigned char b0, unsigned char b1) {
  return anyOfList<kMarkingPatterns<starts>>([&](auto p) {
    constexpr MarkPattern pattern = kMarkPatterns[decltype(p)::value];
    return pattern.tests[0].holds(b0) && pattern.tests[1].holds(b1);
  });
}
