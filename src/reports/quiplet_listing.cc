#include "reports/quiplet_listing.h"

#include <string>

#include "console/console.h"
#include "console/prompts.h"

namespace {
constexpr std::int32_t kPageSlots = 25;  // 24 lines and the pause on row 25

void writeScreenLine(QuipletStore& store, std::string_view text) {
  std::string line = "        ";
  line.append(text);
  line.append("\r\n");
  console().write(line);
  ++store.lineCounter;
}
}  // namespace

std::int32_t listQuiplets(QuipletStore& store, TextOutputFile& reportFile, int fileArgCount, bool screenColor) {
  store.forEachInOrder([&](std::string_view text) {
    if (fileArgCount == 2) {
      reportFile.writeLine("\t", text);
    } else {
      if (store.lineCounter % kPageSlots == 0) {
        pagePause("-more-", screenColor);
        ++store.lineCounter;
      }
      writeScreenLine(store, text);
    }
    ++store.nodeCount;
  });
  return store.nodeCount;
}
