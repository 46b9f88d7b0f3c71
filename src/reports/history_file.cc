#include "reports/history_file.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "model/conference_index.h"
#include "platform/ascii.h"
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

// A row a block can be merged into. A row whose number the network mapping
// emptied stands for no conference: its value 0 would otherwise take the
// counts of conference 0.
bool takesBlocks(const ConferenceRecord& row) { return !row.name.empty() && !row.number.empty(); }

// A block's number as a whole number (its digits after white space and a
// plus sign; a negative number counts as 0), to tell the numbers a DOS table
// cannot hold.
std::uint32_t wholeValueOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isAsciiSpace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  std::uint32_t value = 0;
  for (; i < text.size() && isAsciiDigit(static_cast<unsigned char>(text[i])) && value <= 99999; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  return value;
}

// A block of the walk modes' whole table, which a DOS table would drop when
// the file is written again.
bool beyondDosTable(std::string_view name, std::string_view number) {
  return name.size() > kDosNameLength || wholeValueOf(number) > 9999;
}

[[noreturn]] void refuseWholeHistory(const Plan& plan) {
  if (plan.screenColor) console().normalVideo();
  failRun(
      formatText("\"%s\" holds conferences the DOS scan cannot keep; run with --blocks\n", plan.historyPath.c_str()));
}

// The blocks after line 1, each merged into the row of its number (the
// search from the row of the block before, as the table's circular search
// would find it: blocks in table order are found without going round). A DOS
// table refuses a history of the walk modes' conferences.
void mergeBlocks(DosTextReader& reader, ConferenceTable& table, bool addMode, const Plan& plan) {
  const ConferenceIndex index(table, takesBlocks);
  std::size_t cursor = 0;
  LinePiece name;
  LinePiece number;
  while (reader.readPiece(name)) {
    // A file cut off right after a name line has no number to look for: the
    // block is dropped, rather than taken as conference 0.
    bool hasNumber = reader.readPiece(number);
    bool found = false;
    if (hasNumber) {
      if (table.form() == TableForm::Dos && beyondDosTable(name.withoutLineFeed(), number.withoutLineFeed())) {
        refuseWholeHistory(plan);
      }
      std::size_t row = 0;
      found = index.find(numberValue(number.withoutLineFeed()), cursor, row);
      cursor = found ? row : 0;
    }
    Counts values = readCounts(reader);
    if (found) mergeCounts(table.row(cursor).counts, values, addMode);
  }
}

}  // namespace

void stageHistoryFile(const Plan& plan, StagedFile& staged) {
  if (!plan.keepsHistory) return;
  // The file that is read is the one replaced, also when it is found under
  // another letter case (and through a link, its target).
  std::string_view name = plan.historyPath.view();
  std::string target = fileExists(name) ? resolveExistingName(name) : std::string(name);
  // An empty name would only fail when the file is put in place, after the whole run.
  if (target.empty()) errno = ENOENT;
  if (target.empty() || !staged.create(target)) {
    int error = errno;
    failRunWithSystemError(formatText("Could not create \"%s\"", plan.historyPath.c_str()), error);
  }
}

FileLock lockHistoryFile(const Plan& plan) {
  FileLock lock;
  if (!plan.keepsHistory || plan.historyPath.empty()) return lock;
  std::string lockPath = linkTarget(resolveExistingName(plan.historyPath.view())) + ".lock";
  bool locked = lock.acquire(lockPath, [&plan] {
    Console& screen = console();
    if (screen.screen().cursorColumn() != 1) screen.write("\r\n");
    screen.print("Waiting for \"%s\", in use by another run\r\n", plan.historyPath.c_str());
    screen.flush();
  });
  if (!locked) {
    int error = errno;
    failRunWithSystemError(formatText("Unable to lock \"%s\"", lockPath.c_str()), error);
  }
  return lock;
}

HistoryMerge mergeHistoryFile(const Plan& plan, const Input& input, std::int64_t inputTime,
                              const ConferenceTable& table) {
  HistoryMerge merge;
  if (!plan.keepsHistory || !fileExists(plan.historyPath.view())) return merge;

  DosTextReader reader;
  if (!reader.open(plan.historyPath.view())) {
    int error = errno;
    if (plan.screenColor) console().normalVideo();
    failRunWithSystemError(formatText("Could not open \"%s\"", plan.historyPath.c_str()), error);
  }
  merge.state.existed = true;
  std::int64_t historyTime = reader.modificationTime();
  merge.state.addMode = historyTime < inputTime || input.listMode;

  LinePiece firstLine;
  reader.readPiece(firstLine);
  merge.startDateText = firstLine.withoutLineFeed().substr(0, 10);

  ConferenceTable merged = table;
  mergeBlocks(reader, merged, merge.state.addMode, plan);
  reader.close();
  merge.counts = countsOf(merged, sumOfUsedRows(merged));
  return merge;
}

void takeMergedCounts(const HistoryMerge& merge, ConferenceTable& table, GrandTotals& totals, ReportDates& dates) {
  if (!merge.state.existed) return;
  for (std::size_t i = 0; i < table.rowCount(); ++i) table.row(i).counts = merge.counts.rows[i];
  totals = merge.counts.totals;
  dates.startDateText = merge.startDateText.view();
}

void writeHistoryFile(const Plan& plan, const ConferenceTable& table, const ReportDates& dates,
                      const HistoryState& history, StagedFile& staged) {
  if (!plan.keepsHistory) return;
  if (history.existed && !history.addMode) {
    staged.discard();
    return;
  }

  TextOutputFile file;
  if (!file.open(staged, TextOutputFile::Mode::Truncate)) {
    int error = errno;
    failRunWithSystemError(formatText("Could not create \"%s\"", plan.historyPath.c_str()), error);
  }
  file.print("%s\n", dates.startDateText.c_str());
  console().print("Saving data to \"%s\"", plan.historyPath.c_str());

  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const ConferenceRecord& row = table.row(i);
    if (row.number.empty() || row.counts[Counter::Messages] == 0) continue;
    file.print("%s\n%s\n", row.name.c_str(), row.number.c_str());
    for (Counter counter : kAllCounters) file.print("%ld\n", static_cast<long>(row.counts[counter]));
  }
  file.close();
  if (!staged.commit()) {
    int error = errno;
    failRunWithSystemError(formatText("Unable to write \"%s\"", staged.name().c_str()), error);
  }
}
