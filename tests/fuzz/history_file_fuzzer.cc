// The history file over any bytes, merged into a table of five conferences
// and written back. The first input byte chooses whether the history is older
// than the messages (its counts added) or not (put in place of the counts).
// The written file, read back in place of the counts, gives every written row
// exactly its counts again, and the start date stays within its 10 characters.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "reports/history_file.h"

namespace {

void fillTable(ConferenceTable& table) {
  table.clear();
  const char* numbers[] = {"0", "1", "2", "10", "255"};
  const char* names[] = {"Main", "General", "Trade", "Ten", "Last"};
  for (std::size_t i = 0; i < 5; ++i) {
    ConferenceRecord& row = table.row(i);
    row.number = numbers[i];
    row.name = names[i];
    for (std::size_t c = 0; c < kCounterCount; ++c) row.counts[kAllCounters[c]] = static_cast<std::int32_t>(i * 10 + c);
    if (i == 2) row.counts[Counter::Messages] = 0;  // a row without messages is not written
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::silenceConsole();
  bool olderThanMessages = data[0] & 1;
  static Plan plan;
  static const Input input;
  static ConferenceTable table;
  static ConferenceTable reread;
  plan = Plan{};
  plan.keepsHistory = true;
  plan.historyPath = fuzz::writeInput("quiplets.sav", data + 1, size - 1);
  fillTable(table);
  std::int64_t historyTime = modificationTime(plan.historyPath.view()).value_or(0);
  std::int64_t inputTime = olderThanMessages ? historyTime + 100 : historyTime - 100;

  GrandTotals totals;
  ReportDates dates;
  HistoryState history;
  int status = fuzz::runPhase([&] {
    StagedFile staged;
    stageHistoryFile(plan, staged);
    HistoryMerge merge = mergeHistoryFile(plan, input, inputTime, table, totals);
    takeMergedCounts(merge, table, totals, dates);
    history = merge.state;
    writeHistoryFile(plan, table, dates, history, staged);
  });
  fuzz::require(status == -1, "the history phases ended the run");
  fuzz::checkTable(table);
  fuzz::checkText(dates.startDateText, "start date past its field");
  fuzz::require(dates.startDateText.size() <= 10, "start date past 10 characters");
  fuzz::require(history.addMode == olderThanMessages, "the wrong merge mode");
  if (!history.addMode) return 0;  // replace mode writes nothing

  // Read back what was written, in place of zeroed counts.
  reread = table;
  for (std::size_t i = 0; i < kConferenceRows; ++i) {
    reread.row(i).counts = Counts{};
  }
  std::int64_t writtenTime = modificationTime(plan.historyPath.view()).value_or(0);
  ReportDates rereadDates;
  status = fuzz::runPhase([&] {
    HistoryMerge merge = mergeHistoryFile(plan, input, writtenTime - 100, reread, totals);
    takeMergedCounts(merge, reread, totals, rereadDates);
    history = merge.state;
  });
  fuzz::require(status == -1, "reading the written history ended the run");
  fuzz::require(rereadDates.startDateText == dates.startDateText, "the start date did not survive");
  for (std::size_t i = 0; i < 5; ++i) {
    bool written = table.row(i).counts[Counter::Messages] != 0;
    for (Counter counter : kAllCounters) {
      std::int32_t expected = written ? table.row(i).counts[counter] : 0;
      fuzz::require(reread.row(i).counts[counter] == expected, "a count did not survive the history file");
    }
  }
  return 0;
}
