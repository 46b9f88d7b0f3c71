/*
 * Writes a run's conference table as CSV: a header, the rows that forEachRowWithMessages hands
 * over, and the totals. Header and count fields both walk kCountColumns, which keeps each number
 * under its own title.
 */
#include "reports/csv_report.h"

#include <string>

#include "model/counter_names.h"
#include "reports/packet_text.h"
#include "reports/report_layout.h"

namespace {

// The counts of a row or of the totals, in the table's column order.
void writeCountFields(TextOutputFile& file, const Counts& counts) {
  for (Counter counter : kCountColumns) {
    file.write(",");
    file.write(std::to_string(counts[counter]));
  }
  file.write("\n");
}

}  // namespace

std::string csvTextField(std::string_view text) {
  std::string shown = packetTextToUtf8(text, Controls::AsGlyphs, BidiControls::Dropped);
  std::string field = "\"";
  // Tested on the converted text, so a '=' that comes first only once a bidi control is dropped is
  // still caught: =A1 is stored as "'=A1".
  if (!shown.empty() && (shown[0] == '=' || shown[0] == '+' || shown[0] == '-' || shown[0] == '@')) field += '\'';
  for (char c : shown) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

void writeCsvReport(const ReportContext& context, TextOutputFile& file) {
  file.write("Conference,Name");
  for (Counter counter : kCountColumns) {
    file.write(",");
    file.write(namesOf(counter).csvColumn);
  }
  file.write("\n");
  forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) {
    file.write(std::to_string(shownNumber(context.table, row)));
    file.write(",");
    file.write(csvTextField(row.name.view()));
    writeCountFields(file, row.counts);
  });
  // With the comma that writeCountFields puts first, this leaves the Name field empty.
  file.write("Total,");
  writeCountFields(file, context.totals);
}
