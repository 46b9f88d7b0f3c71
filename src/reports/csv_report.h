#pragma once
// The usage table as CSV (RFC 4180) in UTF-8: a header row, one row per
// conference the table shows, and a totals row.

#include "platform/files.h"
#include "reports/report_context.h"

/// Writes the table into `file`, which stores each line end as CR LF, as the
/// format asks. The columns are the same in every run: Conference, Name,
/// EZReader, QMail, ProDoor, PCBoard, RelayMail, Total (the messages).
void writeCsvReport(const ReportContext& context, TextOutputFile& file);

/// A text from outside as one CSV field: its characters in UTF-8 (control
/// bytes as their code page 437 glyphs), in double quotes with each quote
/// doubled. A text that a spreadsheet would take for a formula (one that
/// begins with '=', '+', '-' or '@') gets a leading apostrophe.
std::string csvTextField(std::string_view text);
