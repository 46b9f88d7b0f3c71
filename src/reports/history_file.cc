#include "reports/history_file.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/files.h"
#include "platform/fixed_text.h"
#include "platform/run_end.h"
#include "platform/wrapping.h"

namespace {

using HistoryLine = FixedText<kHistoryLineSize>;

// One piece of a line as C's fgets with an 80-byte buffer gives it, without
// its line feed. False at the end of the file.
bool readHistoryLine(DosTextReader& reader, HistoryLine& line) {
  char buffer[kHistoryLineSize];
  bool read = reader.readLine(buffer, sizeof buffer);
  std::string_view text(buffer);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  line = text;
  return read;
}

// The nine count lines of a block; lines missing at the end of the file count as 0.
void readCounts(DosTextReader& reader, std::int32_t (&values)[kCounterCount]) {
  HistoryLine line;
  for (std::int32_t& value : values) {
    value = readHistoryLine(reader, line) ? parseDecimal32(line.c_str(), line.c_str() + line.size()) : 0;
  }
}

void mergeCounts(ConferenceRecord& row, const std::int32_t (&values)[kCounterCount], bool addMode) {
  for (std::size_t c = 0; c < kCounterCount; ++c) {
    std::int32_t* counter = counterAt(row, c);
    *counter = addMode ? wrapAdd(*counter, values[c]) : values[c];
  }
}

// The blocks after line 1, each merged into the row of its number.
void mergeBlocks(DosTextReader& reader, ConferenceTable& table, bool addMode) {
  table.reset();
  HistoryLine name;
  HistoryLine number;
  while (readHistoryLine(reader, name)) {
    // A file cut off right after a name line has no number to look for: the
    // block is dropped, rather than taken as conference 0.
    bool hasNumber = readHistoryLine(reader, number);
    std::int16_t wanted = numberValue(number.view());
    // A row whose number the network mapping emptied stands for no conference:
    // its value 0 would otherwise take the counts of conference 0.
    bool found = hasNumber && table.findFromCurrent([&](const ConferenceRecord& row) {
      return !row.name.empty() && !row.number.empty() && numberValue(row.number.view()) == wanted;
    });
    std::int32_t values[kCounterCount];
    readCounts(reader, values);
    if (found) mergeCounts(table.current(), values, addMode);
  }
}

}  // namespace

void mergeHistoryFile(const RunSettings& settings, std::int64_t inputTime, ConferenceTable& table,
                      GrandTotals& totals, ReportDates& dates, HistoryState& history) {
  history = HistoryState{};
  if (!settings.cumulativeData || !fileExists(settings.saveFileName.view())) return;

  DosTextReader reader;
  if (!reader.open(settings.saveFileName.view())) {
    int error = errno;
    if (settings.screenColor) console().normalVideo();
    failRunWithSystemError(formatText("Could not open \"%s\"", settings.saveFileName.c_str()), error);
  }
  history.existed = true;
  std::int64_t historyTime = reader.modificationTime();
  history.addMode = historyTime < inputTime || settings.listMode;

  HistoryLine firstLine;
  readHistoryLine(reader, firstLine);
  dates.startDateText = firstLine.view().substr(0, 10);

  mergeBlocks(reader, table, history.addMode);
  reader.close();
  sumGrandTotals(table, totals);
}

void writeHistoryFile(const RunSettings& settings, const ConferenceTable& table, const ReportDates& dates,
                      const HistoryState& history) {
  if (!settings.cumulativeData) return;
  if (history.existed && !history.addMode) return;

  // The file that was read is the one replaced, also when it was found under
  // another letter case.
  std::string target =
      history.existed ? resolveExistingName(settings.saveFileName.view()) : settings.saveFileName.str();
  TextOutputFile file;
  // An empty name would only fail at the rename, after the whole write.
  if (target.empty()) errno = ENOENT;
  if (target.empty() || !file.open(target, TextOutputFile::Mode::ReplaceAtomically)) {
    int error = errno;
    failRunWithSystemError(formatText("Could not create \"%s\"", settings.saveFileName.c_str()), error);
  }
  file.print("%s\n", dates.startDateText.c_str());
  console().print("Saving data to \"%s\"", settings.saveFileName.c_str());

  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const ConferenceRecord& row = table.row(i);
    if (row.number.empty() || row.messageCount == 0) continue;
    file.print("%s\n%s\n", row.name.c_str(), row.number.c_str());
    for (std::size_t c = 0; c < kCounterCount; ++c) file.print("%ld\n", static_cast<long>(counterAt(row, c)));
  }
  file.close();
}
