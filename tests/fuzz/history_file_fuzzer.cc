// The history file over any bytes, merged into a table of five conferences
// and written back. The first input byte chooses whether the history is older
// than the messages (its counts added) or not (put in place of the counts),
// and whether the table is a DOS table or the walk modes' whole one (numbers
// up to 65535, names of up to 64 bytes). The written file, read back in place
// of the counts, gives every written row exactly its counts again, and the
// start date stays within its 10 characters. A DOS table may refuse a history
// of the walk modes' conferences: the run then ends with status 1 and the
// file stays as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "reports/history_file.h"

namespace {

void fillTable(ConferenceTable& table, bool whole) {
  table = whole ? ConferenceTable::whole(std::vector<ConferenceRecord>(5)) : ConferenceTable();
  const char* numbers[] = {"0", "1", "2", "10", "255"};
  const char* names[] = {"Main", "General", "Trade", "Ten", "Last"};
  const char* wholeNumbers[] = {"0", "10000", "2", "65000", "65535"};
  const char* wholeNames[] = {"Main", "A conference name of more than nineteen bytes", "Trade", "Caf\xC3\xA9", "Last"};
  for (std::size_t i = 0; i < 5; ++i) {
    ConferenceRecord& row = table.row(i);
    row.number = whole ? wholeNumbers[i] : numbers[i];
    row.name = whole ? wholeNames[i] : names[i];
    for (std::size_t c = 0; c < kCounterCount; ++c) row.counts[kAllCounters[c]] = static_cast<std::int32_t>(i * 10 + c);
    if (i == 2) row.counts[Counter::Messages] = 0;  // a row without messages is not written
  }
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::silenceConsole();
  bool olderThanMessages = data[0] & 1;
  bool whole = data[0] & 2;
  static Plan plan;
  static const Input input;
  static ConferenceTable table;
  static ConferenceTable reread;
  plan = Plan{};
  plan.keepsHistory = true;
  plan.historyPath = fuzz::writeInput("quiplets.sav", data + 1, size - 1);
  fillTable(table, whole);
  std::int64_t historyTime = modificationTime(plan.historyPath.view()).value_or(0);
  std::int64_t inputTime = olderThanMessages ? historyTime + 100 : historyTime - 100;

  GrandTotals totals;
  ReportDates dates;
  HistoryState history;
  int status = fuzz::runPhase([&] {
    StagedFile staged;
    stageHistoryFile(plan, staged);
    HistoryMerge merge = mergeHistoryFile(plan, input, inputTime, table);
    takeMergedCounts(merge, table, totals, dates);
    history = merge.state;
    writeHistoryFile(plan, table, dates, history, staged);
  });
  if (status == 1 && !whole) {
    fuzz::require(fuzz::bytes(data + 1, size - 1) == fileText(plan.historyPath.str()), "a refused history changed");
    return 0;
  }
  fuzz::require(status == -1, "the history phases ended the run");
  fuzz::checkTable(table);
  fuzz::checkText(dates.startDateText, "start date past its field");
  fuzz::require(dates.startDateText.size() <= 10, "start date past 10 characters");
  fuzz::require(history.addMode == olderThanMessages, "the wrong merge mode");
  if (!history.addMode) return 0;  // replace mode writes nothing

  // Read back what was written, in place of zeroed counts.
  reread = table;
  for (std::size_t i = 0; i < reread.rowCount(); ++i) {
    reread.row(i).counts = Counts{};
  }
  std::int64_t writtenTime = modificationTime(plan.historyPath.view()).value_or(0);
  ReportDates rereadDates;
  status = fuzz::runPhase([&] {
    HistoryMerge merge = mergeHistoryFile(plan, input, writtenTime - 100, reread);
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
