#pragma once
// The patterns of the marks that mail readers and doors append to messages:
// bytes at fixed distances from a start byte (0xFE, '*', or '-' before '>').
// The scan's vector searches and the recognition both test them.

/// Which bytes can start a mark.
enum class MarkStarts {
  WithFlag,     // 0xFE, '*', '-' and 0xE1 (the chunk scan: a flag ends a message's search)
  WithoutFlag,  // 0xFE, '*' and '-' (one message's bytes: no header inside)
};

/// True when the byte can start a mark.
inline bool canStartMark(unsigned char c, MarkStarts starts) {
  return c == 0xFE || c == '*' || c == '-' || (starts == MarkStarts::WithFlag && c == 0xE1);
}

/// The mark patterns, in the order the recognition tests them, on the bytes
/// 0, 1, 2, 3, 6, 7 and 8 places on from a position: true when one holds
/// (the next header's flag WithFlag).
constexpr bool markPatternHolds(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3,
                                unsigned char b6, unsigned char b7, unsigned char b8, MarkStarts starts) {
  constexpr unsigned char kSquare = 0xFE;
  bool starOrSquare = b0 == '*' || b0 == kSquare;
  bool arrow = b0 == '-' && b1 == '>';
  return (b0 == kSquare && b2 == 'E' && b3 == 'Z') ||     // "■ EZ"
         (starOrSquare && b2 == 'Q' && b3 == 'D') ||      // "* QD", "■ QD"
         (starOrSquare && b2 == 'D' && b3 == 'e') ||      // "* De", "■ De"
         (starOrSquare && b2 == 'Q' && b3 == 'P') ||      // "* QP", "■ QP"
         (starOrSquare && b6 == 'Q' && b7 == 'w') ||      // "Qw" six places on
         (arrow && b8 == 'M') ||                          // "->" and 'M' eight places on
         (b0 == '*' && b6 == 'P') ||                      // '*' and 'P' six places on
         (starOrSquare && b2 == 'Q' && b3 == 'N') ||      // "* QN", "■ QN"
         (arrow && b8 == 'N') ||                          // "->" and 'N' eight places on
         (starts == MarkStarts::WithFlag && b0 == 0xE1);  // the next header's flag
}
