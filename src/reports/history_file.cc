#include "reports/history_file.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/wrapping.h"

namespace {

// The nine count lines of a block; lines missing at the end of the file count as 0.
Counts readCounts(DosTextReader& reader) {
  Counts values;
  LinePiece line;
  for (Counter counter : kAllCounters) {
    if (!reader.readPiece(line)) continue;
    std::string_view text = line.withoutLineFeed();
    values[counter] = parseDecimal32(text.data(), text.data() + text.size());
  }
  return values;
}

void mergeCounts(Counts& counts, const Counts& values, bool addMode) {
  for (Counter counter : kAllCounters) {
    counts[counter] = addMode ? wrapAdd(counts[counter], values[counter]) : values[counter];
  }
}

// The blocks after line 1, each merged into the row of its number. Each
// block's search starts at the row of the block before, so blocks in table
// order are found without going round.
void mergeBlocks(DosTextReader& reader, ConferenceTable& table, bool addMode) {
  RowCursor cursor;
  LinePiece name;
  LinePiece number;
  while (reader.readPiece(name)) {
    // A file cut off right after a name line has no number to look for: the
    // block is dropped, rather than taken as conference 0.
    bool hasNumber = reader.readPiece(number);
    std::int16_t wanted = numberValue(number.withoutLineFeed());
    // A row whose number the network mapping emptied stands for no conference:
    // its value 0 would otherwise take the counts of conference 0.
    bool found = hasNumber && table.findFrom(cursor, [&](const ConferenceRecord& row) {
      return !row.name.empty() && !row.number.empty() && numberValue(row.number.view()) == wanted;
    });
    Counts values = readCounts(reader);
    if (found) mergeCounts(table.row(cursor.row).counts, values, addMode);
  }
}

}  // namespace

FileLock lockHistoryFile(const RunSettings& settings) {
  FileLock lock;
  if (!settings.cumulativeData || settings.saveFileName.empty()) return lock;
  std::string history = linkTarget(resolveExistingName(settings.saveFileName.view()));
  lock.acquire(history + ".lock", [&settings] {
    Console& screen = console();
    if (screen.screen().cursorColumn() != 1) screen.write("\r\n");
    screen.print("Waiting for \"%s\", in use by another run\r\n", settings.saveFileName.c_str());
    screen.flush();
  });
  return lock;
}

void mergeHistoryFile(const RunSettings& settings, std::int64_t inputTime, ConferenceTable& table, GrandTotals& totals,
                      ReportDates& dates, HistoryState& history) {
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

  LinePiece firstLine;
  reader.readPiece(firstLine);
  dates.startDateText = firstLine.withoutLineFeed().substr(0, 10);

  mergeBlocks(reader, table, history.addMode);
  reader.close();
  totals = sumOfUsedRows(table);
}

void writeHistoryFile(const RunSettings& settings, const ConferenceTable& table, const ReportDates& dates,
                      const HistoryState& history) {
  if (!settings.cumulativeData) return;
  if (history.existed && !history.addMode) return;

  // The file that was read is the one replaced, also when it was found under
  // another letter case (and through a link, its target).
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
    if (row.number.empty() || row.counts[Counter::Messages] == 0) continue;
    file.print("%s\n%s\n", row.name.c_str(), row.number.c_str());
    for (Counter counter : kAllCounters) file.print("%ld\n", static_cast<long>(row.counts[counter]));
  }
  file.close();
}
