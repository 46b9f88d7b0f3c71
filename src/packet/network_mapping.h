#pragma once
// Network conference mapping by the CONVERT lines of qwikmail.cfg, and the
// order of the rows by conference number.

#include <cstddef>
#include <optional>
#include <string_view>

#include "model/conference_table.h"
#include "model/input.h"
#include "model/options.h"
#include "platform/fixed_text.h"

/// The two fields of a CONVERT line, each at most 3 characters.
struct ConvertLine {
  FixedText<4> localNumber;   // field 1: the number the row is to show
  FixedText<4> packetNumber;  // field 2: the number the row has in the control file
};

/// A CONVERT line by position: "CONVERT" in capitals at 0 to 6, one character
/// skipped, field 1 up to a comma, line feed or the end, field 2 after the
/// comma up to the next one (empty without a comma). Nothing for any other
/// line, and nothing for a line with a field longer than 3 characters, which
/// is ignored whole rather than cut to a wrong number; only trailing spaces
/// past the third character are cut, since they leave the value as it is.
std::optional<ConvertLine> parseConvertLine(std::string_view line);

/// When readQwikmailCfg is on: maps the rows by the input's qwikmail.cfg (the
/// last CONVERT line for a row wins), gives every used row its mapped number
/// (or an empty one when unmapped and without messages), then sorts the used
/// rows. A file that cannot be opened ends the run with "Could not find" and
/// the system's text.
void applyNetworkMapping(const Options& options, const Input& input, ConferenceTable& table);

/// -1, 0 or +1 as the shown number of a's number is below, equal to or above
/// b's (rows of a table of `form`).
int compareConferenceNumbers(TableForm form, const ConferenceRecord& a, const ConferenceRecord& b);

/// Sorts the first `count` rows (at most all of them) by their shown number,
/// whole rows at a time; rows of equal number keep their order.
void sortConferenceRows(ConferenceTable& table, std::size_t count);
