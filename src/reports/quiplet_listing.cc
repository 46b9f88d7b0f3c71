#include "reports/quiplet_listing.h"

#include "console/prompts.h"

namespace {
constexpr std::int32_t kPageSlots = 25;  // 24 lines and the pause on row 25

// The screen's page: a pause before the line slot that is a multiple of 25.
class ScreenPages {
 public:
  explicit ScreenPages(ReportSink& sink) : sink_(sink) {}

  void writeLine(std::string_view text) {
    if (lineCounter_ % kPageSlots == 0) {
      pagePause("-more-", sink_.inColour());
      ++lineCounter_;
    }
    sink_.writeForeignLine("        ", text);
    ++lineCounter_;
  }

 private:
  ReportSink& sink_;
  std::int32_t lineCounter_ = 1;  // the line slots written, from 1
};
}  // namespace

std::int32_t listQuiplets(QuipletStore& store, ReportSink& sink) {
  std::int32_t listed = 0;
  if (sink.onScreen()) {
    ScreenPages pages(sink);
    store.forEachInOrder([&](std::string_view text) {
      pages.writeLine(text);
      ++listed;
    });
    return listed;
  }
  // A file's lines are made a run at a time on several threads, as the sort
  // makes each run final, and written in order.
  store.forEachRunInOrder(
      [&sink](const QuipletStore::OrderedRun& run, std::string& stored) {
        run.forEach([&](std::string_view text) { sink.appendForeignLine(stored, "\t", text); });
      },
      [&](std::string_view stored) { sink.writeStored(stored); });
  listed = static_cast<std::int32_t>(store.size());
  return listed;
}
