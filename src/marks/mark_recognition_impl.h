#pragma once
// The definitions of the mark recognition's templates, for the file that
// compiles them for a view (the scan compiles them for its chunks and for
// one message's text); everyone else includes mark_recognition.h.

#include <cstddef>
#include <string_view>

#include "marks/mark_patterns.h"
#include "marks/mark_recognition.h"

/// The text taking of one mark, from its position q. Every forward search
/// stops at the view's end; a search that gets there takes no text, and the
/// view is done.
template <MarkView View>
class MarkTextTaker {
 public:
  MarkTextTaker(const View& view, std::ptrdiff_t q)
      : view_(view), p_(q), end_(static_cast<std::ptrdiff_t>(view.size())) {}

  enum class Outcome { ViewEnd, NoText, Taken };

  /// Takes the text: a view of the view's bytes, cut to kQuipletTextLength;
  /// `resume` is where the search goes on (after the text, or after the space
  /// of a mark without one).
  Outcome take(std::string_view& text, std::size_t& resume) {
    constexpr unsigned char kSquare = 0xFE;
    constexpr unsigned char kLineEnd = 0xE3;
    // The end of the reader's name: the next 0xFE or '#', or where an 'l'
    // stands four places back.
    ++p_;
    while (!(at(0) == kSquare || at(0) == '#' || at(-4) == 'l')) {
      if (!step()) return Outcome::ViewEnd;
    }
    // The closing square: a mark that began with 0xFE runs to its closing
    // 0xFE, or to the space after a '#' number when a 'D' stands 15 or 14
    // places back.
    if (at(-17) == kSquare || at(-10) == kSquare) {
      while (at(0) != kSquare) {
        if (at(0) == '#' && (at(-15) == 'D' || at(-14) == 'D')) {
          if (!advanceTo(' ')) return Outcome::ViewEnd;
          break;
        }
        if (!step()) return Outcome::ViewEnd;
      }
    }
    // The space before the text: past a ':' four places ahead, then to the
    // first space.
    if (at(4) == ':' && !advanceTo(':')) return Outcome::ViewEnd;
    if (!advanceTo(' ')) return Outcome::ViewEnd;
    // A line end beside that space: no text.
    if (at(-1) == kLineEnd || at(1) == kLineEnd) {
      resume = static_cast<std::size_t>(p_ + 1);
      return Outcome::NoText;
    }
    // The spaces before the text.
    while (at(0) == ' ') {
      if (!step()) return Outcome::ViewEnd;
    }
    // The text, up to the line end or a zero byte (the one after the view at
    // the latest); only kQuipletTextLength characters are kept.
    auto from = static_cast<std::size_t>(p_);
    std::size_t end = nextTextEnd(view_, from);
    std::size_t length = end - from;
    if (length > kQuipletTextLength) length = kQuipletTextLength;
    text = view_.text(from, length);
    resume = end + 1;
    return Outcome::Taken;
  }

 private:
  unsigned char at(std::ptrdiff_t offset) const { return view_.at(p_ + offset); }
  // One position on; false at the view's end.
  bool step() { return ++p_ < end_; }
  bool advanceTo(unsigned char c) {
    while (p_ < end_ && at(0) != c) ++p_;
    return p_ < end_;
  }

  const View& view_;
  std::ptrdiff_t p_;
  std::ptrdiff_t end_;
};

/// Which bytes can start a mark in the view.
template <MarkView View>
constexpr MarkStarts markStartsOf() {
  return View::kFlagEndsSearch ? MarkStarts::WithFlag : MarkStarts::WithoutFlag;
}

template <MarkView View>
MarkClass classifyMarkIn(const View& view, std::size_t q) {
  MarkBytes bytes;
  for (std::size_t k = 0; k < kMarkPlaces.size(); ++k)
    bytes[k] = view.at(static_cast<std::ptrdiff_t>(q + kMarkPlaces[k]));
  return classOfMark<markStartsOf<View>()>(bytes);
}

template <MarkView View>
MarkFinding findMark(const View& view, std::size_t start, Counts& counts) {
  auto answerOnly = [](MarkAnswer::Kind kind, std::size_t position) {
    MarkFinding finding{{kind, position}, false, {}};
    return finding;
  };
  const std::size_t end = view.size();
  std::size_t q = start;
  for (;;) {
    q = nextMarkCandidate(view, q);
    if (q >= end) return answerOnly(MarkAnswer::Kind::ChunkDone, end);
    // A dash starts a mark only before '>': most dashes are passed at once.
    if (!markCanStartWith<markStartsOf<View>()>(view.at(static_cast<std::ptrdiff_t>(q)),
                                                view.at(static_cast<std::ptrdiff_t>(q) + 1))) {
      ++q;
      continue;
    }
    MarkClass found = classifyMarkIn(view, q);
    switch (found) {
      case MarkClass::None: ++q; continue;
      case MarkClass::ProDoor: counts.raise(Counter::ProDoor); return answerOnly(MarkAnswer::Kind::MarkHandled, q + 1);
      case MarkClass::QNet: counts.raise(Counter::QNet); return answerOnly(MarkAnswer::Kind::MarkHandled, q + 1);
      case MarkClass::RelayNet:
        counts.raise(Counter::RelayNet);
        return answerOnly(MarkAnswer::Kind::MarkHandled, q + 1);
      case MarkClass::NextHeader: return answerOnly(MarkAnswer::Kind::NextHeader, q);
      case MarkClass::EzReader: counts.raise(Counter::EzReader); break;
      case MarkClass::QMail: counts.raise(Counter::QMail); break;
      case MarkClass::RelayMail: counts.raise(Counter::RelayMail); break;
    }
    MarkFinding finding{{MarkAnswer::Kind::MarkHandled, 0}, true, {}};
    std::size_t resume = 0;
    MarkTextTaker<View> taker(view, static_cast<std::ptrdiff_t>(q));
    switch (taker.take(finding.text, resume)) {
      case MarkTextTaker<View>::Outcome::ViewEnd: return answerOnly(MarkAnswer::Kind::ChunkDone, end);
      case MarkTextTaker<View>::Outcome::NoText:
        q = resume;  // the mark search goes on behind the space
        continue;
      case MarkTextTaker<View>::Outcome::Taken:
        finding.answer = resume >= end ? MarkAnswer{MarkAnswer::Kind::ChunkDone, end}
                                       : MarkAnswer{MarkAnswer::Kind::MarkHandled, resume};
        return finding;
    }
  }
}
