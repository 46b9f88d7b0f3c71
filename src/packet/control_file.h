#pragma once
// The packet's control file (control.dat): the BBS name and the conference
// rows. The file is DOS text read 79 bytes at a time, so a longer line counts
// as two; a missing line reads as empty.

#include <cstddef>
#include <string_view>

#include "model/conference_table.h"
#include "model/input.h"
#include "model/options.h"
#include "platform/files.h"

/// Opens the input's controlPath (not for a list); when it cannot be opened
/// the run ends with "Could not find" and the system's text.
void openControlFile(const Input& input, DosTextReader& file);

/// Line 1 gives the input's bbsName (at most 50 characters), unless BBSName
/// is set; lines 2 to 11 are read and ignored.
void readControlHeader(DosTextReader& file, const Options& options, Input& input);

/// Reads the number/name pairs into the rows from the first one on, ends the
/// table with an empty row when one is left, and closes the file. At most 256
/// rows are filled; pairs after the 256th are not read.
void readControlFile(DosTextReader& file, ConferenceTable& table);

/// The conference number of a number line: digits within positions 0 to 4
/// after the non-digits there; empty when it has none. A fifth digit does not
/// fit the field and is dropped.
FixedText<5> numberOfLine(std::string_view line);

/// The conference name of a name line, positions 0 to 19 only: leading
/// characters that are neither letters nor digits are skipped, then a
/// character is kept while it or the next one is a letter or digit. A
/// twentieth character does not fit the field and is dropped.
FixedText<20> nameOfLine(std::string_view line);
