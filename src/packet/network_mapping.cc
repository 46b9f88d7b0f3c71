#include "packet/network_mapping.h"

#include <algorithm>
#include <cerrno>

#include "model/conference_index.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

constexpr std::string_view kConvertWord = "CONVERT";
constexpr std::size_t kFieldStart = kConvertWord.size() + 1;
constexpr std::size_t kFieldMax = 3;

// The field starting at `start`, up to a comma, a line feed or the end of the
// line. An empty field still points into the line, never at null.
std::string_view fieldAt(std::string_view line, std::size_t start) {
  std::string_view rest = line.substr(std::min(start, line.size()));
  return rest.substr(0, rest.find_first_of(",\n"));
}

// A field of more than 3 characters fits only when the rest is spaces (the
// trailing blanks an editor leaves); those are cut, which keeps its value.
std::optional<std::string_view> fittedField(std::string_view field) {
  if (field.size() <= kFieldMax) return field;
  if (field.find_first_not_of(' ', kFieldMax) != std::string_view::npos) return std::nullopt;
  return field.substr(0, kFieldMax);
}

// Records each CONVERT line's local number in the first row with its packet
// number (the rows' numbers stay as they are until every line is read).
void readConvertLines(DosTextReader& file, ConferenceTable& table) {
  const ConferenceIndex index(table);
  LinePiece line;
  while (file.readPiece(line)) {
    std::optional<ConvertLine> convert = parseConvertLine(line.text());
    if (!convert) continue;
    // Each line's search starts at the first row, so it finds the first such row.
    std::size_t row = 0;
    if (index.find(numberValue(convert->packetNumber.view()), 0, row)) {
      table.row(row).mappedNumber = convert->localNumber.view();
    }
  }
}

// Every used row shows its mapped number; an unmapped row without messages shows none.
std::size_t replaceNumbers(ConferenceTable& table) {
  std::size_t count = table.usedCount();
  for (std::size_t i = 0; i < count; ++i) {
    ConferenceRecord& row = table.row(i);
    if (!row.mappedNumber.empty()) {
      row.number = row.mappedNumber.view();
    } else if (row.counts[Counter::Messages] == 0) {
      row.number.clear();
    }
  }
  return count;
}

}  // namespace

std::optional<ConvertLine> parseConvertLine(std::string_view line) {
  if (line.substr(0, kConvertWord.size()) != kConvertWord) return std::nullopt;
  std::string_view first = fieldAt(line, kFieldStart);
  std::size_t afterFirst = kFieldStart + first.size();
  bool comma = afterFirst < line.size() && line[afterFirst] == ',';
  std::string_view second = fieldAt(line, comma ? afterFirst + 1 : line.size());
  std::optional<std::string_view> local = fittedField(first);
  std::optional<std::string_view> packet = fittedField(second);
  if (!local || !packet) return std::nullopt;
  ConvertLine convert;
  convert.localNumber = *local;
  convert.packetNumber = *packet;
  return convert;
}

void applyNetworkMapping(const Options& options, const Input& input, ConferenceTable& table) {
  if (!options.readQwikmailCfg) return;
  DosTextReader file;
  if (!file.open(input.qwikmailCfgPath.view())) {
    int error = errno;
    failRunWithSystemError(formatText("Could not find \"%s\"", input.qwikmailCfgPath.c_str()), error);
  }
  readConvertLines(file, table);
  file.close();
  sortConferenceRows(table, replaceNumbers(table));
}

int compareConferenceNumbers(TableForm form, const ConferenceRecord& a, const ConferenceRecord& b) {
  std::int32_t left = shownNumber(form, a.number.view());
  std::int32_t right = shownNumber(form, b.number.view());
  if (left < right) return -1;
  return left == right ? 0 : 1;
}

void sortConferenceRows(ConferenceTable& table, std::size_t count) {
  count = std::min(count, table.rowCount());
  if (count < 2) return;
  ConferenceRecord* first = &table.row(0);
  const TableForm form = table.form();
  // Stable, so rows of one number (the emptied rows among them) keep their table order.
  std::stable_sort(first, first + count, [form](const ConferenceRecord& a, const ConferenceRecord& b) {
    return compareConferenceNumbers(form, a, b) < 0;
  });
}
