#include "analysis/mark_recognition.h"

#include <new>
#include <string_view>

#include "analysis/byte_search.h"
#include "analysis/message_view.h"
#include "platform/wrapping.h"

namespace {
constexpr unsigned char kSquare = 0xFE;
constexpr unsigned char kLineEnd = 0xE3;

// The text taking of one mark. Every forward search stops at the view's end;
// a search that gets there takes no text, and the view is done.
template <typename View>
class TextTaker {
 public:
  TextTaker(const View& view, std::ptrdiff_t q) : view_(view), p_(q), end_(static_cast<std::ptrdiff_t>(view.size())) {}

  enum class Outcome { ViewEnd, NoText, Taken };

  // The text is a view of the view's bytes, cut to the store's 80 characters.
  Outcome take(std::string_view& text, std::size_t& resume) {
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
    // the latest); only 80 characters are kept.
    auto from = static_cast<std::size_t>(p_);
    std::size_t end = nextTextEnd(view_, from);
    std::size_t length = end - from;
    if (length > QuipletStore::kMaxTextLength) length = QuipletStore::kMaxTextLength;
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

// A finding without a text.
MarkFinding answerOnly(MarkAnswer::Kind kind, std::size_t position) {
  MarkFinding finding{{kind, position}, false, {}};
  return finding;
}

void offerQuiplet(QuipletIntake& intake, std::string_view text) {
  if (!intake.heldBack) {
    intake.store.insertQuiplet(text);
    return;
  }
  if (intake.heldCount == intake.held.size()) flushQuiplets(intake);
  intake.held[intake.heldCount++] = text;
}

}  // namespace

void flushQuiplets(QuipletIntake& intake) {
  std::size_t count = intake.heldCount;
  intake.heldCount = 0;
  intake.store.insertQuiplets(intake.held.data(), count);
}

template <typename View>
constexpr MarkStarts starts() {
  return View::kFlagEndsSearch ? MarkStarts::WithFlag : MarkStarts::WithoutFlag;
}

template <typename View>
MarkClass classifyMarkIn(const View& view, std::size_t q) {
  auto b = [&](std::size_t k) { return view.at(static_cast<std::ptrdiff_t>(q + k)); };
  unsigned char b0 = b(0), b1 = b(1), b2 = b(2), b3 = b(3), b6 = b(6), b7 = b(7), b8 = b(8);
  if (!markPatternHolds(b0, b1, b2, b3, b6, b7, b8, starts<View>())) return MarkClass::None;
  bool starOrSquare = b0 == '*' || b0 == kSquare;
  bool arrow = b0 == '-' && b1 == '>';
  if (b0 == kSquare && b2 == 'E' && b3 == 'Z') return MarkClass::EzReader;
  if (starOrSquare && ((b2 == 'Q' && b3 == 'D') || b3 == 'P' || (b2 == 'D' && b3 == 'e') || (b6 == 'Q' && b7 == 'w'))) {
    return MarkClass::QMail;
  }
  if (arrow && b8 == 'M') return MarkClass::RelayMail;
  if (b0 == '*' && b6 == 'P') return MarkClass::ProDoor;
  if (starOrSquare && b2 == 'Q' && b3 == 'N') return MarkClass::QNet;
  if (arrow && b8 == 'N') return MarkClass::RelayNet;
  return MarkClass::NextHeader;  // b0 is 0xE1: the one pattern left is the flag's
}

template <typename View>
MarkFinding findMark(const View& view, std::size_t start, Counts& counts) {
  const std::size_t end = view.size();
  std::size_t q = start;
  for (;;) {
    q = nextMarkCandidate(view, q);
    if (q >= end) return answerOnly(MarkAnswer::Kind::ChunkDone, end);
    // A dash starts a mark only before '>': most dashes are passed at once.
    if (view.at(static_cast<std::ptrdiff_t>(q)) == '-' && view.at(static_cast<std::ptrdiff_t>(q) + 1) != '>') {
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
    TextTaker<View> taker(view, static_cast<std::ptrdiff_t>(q));
    switch (taker.take(finding.text, resume)) {
      case TextTaker<View>::Outcome::ViewEnd: return answerOnly(MarkAnswer::Kind::ChunkDone, end);
      case TextTaker<View>::Outcome::NoText:
        q = resume;  // the mark search goes on behind the space
        continue;
      case TextTaker<View>::Outcome::Taken:
        finding.answer = resume >= end ? MarkAnswer{MarkAnswer::Kind::ChunkDone, end}
                                       : MarkAnswer{MarkAnswer::Kind::MarkHandled, resume};
        return finding;
    }
  }
}

template MarkClass classifyMarkIn<ChunkView>(const ChunkView&, std::size_t);
template MarkClass classifyMarkIn<MessageView>(const MessageView&, std::size_t);
template MarkFinding findMark<ChunkView>(const ChunkView&, std::size_t, Counts&);
template MarkFinding findMark<MessageView>(const MessageView&, std::size_t, Counts&);

void takeQuiplet(QuipletIntake& intake, std::string_view text) {
  if (!intake.storeTexts) return;
  if (!intake.store.hasRoom()) throw std::bad_alloc();
  offerQuiplet(intake, text);
}

MarkAnswer recognizeMark(const ChunkView& chunk, std::size_t start, ConferenceRecord& row, QuipletIntake& intake) {
  MarkFinding finding = findMark(chunk, start, row.counts);
  if (finding.taken) takeQuiplet(intake, finding.text);
  return finding.answer;
}
