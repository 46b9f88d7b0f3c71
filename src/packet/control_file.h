#pragma once
// The packet's control file (control.dat): the BBS name and the conference
// rows. The file is DOS text; a missing line reads as empty.
//
// By default it is read as the DOS program read it, into a DOS table: 79
// bytes at a time, so a longer line counts as two, at most 256 pairs, 4
// digits of a number and 19 bytes of a name. The walk modes read it whole,
// into a whole table (model/conference_table.h): lines whole, every pair,
// every digit of a number (a pair whose number is over 65535, which no
// message header can hold, is skipped and counted) and the name as written,
// up to 64 bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/conference_table.h"
#include "model/input.h"
#include "model/options.h"
#include "platform/files.h"

/// Opens the input's controlPath (not for a list), or its bytes when it was
/// read from the packet in place; when it cannot be opened the run ends with
/// "Could not find" and the system's text.
void openControlFile(const Input& input, DosTextReader& file);

/// Line 1 gives the input's bbsName (at most 50 characters), unless BBSName
/// is set; of lines 2 to 11, line 5 gives its bbsId and line 6 its
/// packetDate, and the others are ignored.
void readControlHeader(DosTextReader& file, const Options& options, Input& input);

/// Reads the number/name pairs into the rows from the first one on, ends the
/// table with an empty row when one is left, and closes the file. At most 256
/// rows are filled; pairs after the 256th are not read.
void readControlFile(DosTextReader& file, ConferenceTable& table);

/// The walk modes' reading: the BBS name and the lines after it as
/// readControlHeader takes them, but each line whole, then every pair into a
/// whole table in the input's conferences; the pairs skipped for a number
/// over 65535 are counted in the input. Closes the file.
void readWholeControlFile(DosTextReader& file, const Options& options, Input& input);

/// The line that tells of the pairs a whole reading skipped,
/// `N conferences of "control.dat" skipped: numbers over 65535` (a packet's
/// control file by its name in the packet, a message file's by its path);
/// empty when it skipped none.
std::string skippedConferencesLine(const Input& input);

/// The BBS id of line 5 ("serial,ID"): up to 8 bytes after the comma, the
/// spaces at its ends dropped, a byte that is no ASCII letter or digit as
/// '?'; empty without a comma.
std::string bbsIdOfLine(std::string_view line);

/// The date of line 6 ("MM-DD-YYYY,HH:MM:SS", or a year of two digits:
/// 80 to 99 in the 1900s, 00 to 79 in the 2000s), or nothing when it is none.
std::optional<CalendarDate> packetDateOfLine(std::string_view line);

/// The conference number of a number line: digits within positions 0 to 4
/// after the non-digits there; empty when it has none. A fifth digit does not
/// fit the field and is dropped.
FixedText<5> numberOfLine(std::string_view line);

/// The conference name of a name line, positions 0 to 19 only: leading
/// characters that are neither letters nor digits are skipped, then a
/// character is kept while it or the next one is a letter or digit. A
/// twentieth character does not fit the field and is dropped.
FixedText<20> nameOfLine(std::string_view line);

/// The number of a number line read whole: non-digits in positions 0 to 4
/// skipped, then every digit (leading zeros allowed); nothing when no digit
/// stands in positions 0 to 4. A value over 65535 is given as 65536.
std::optional<std::uint32_t> wholeNumberOfLine(std::string_view line);

/// True for a name line that ends the list of a whole reading: it holds no
/// ASCII letter or digit and no byte from 0x80 up (a name in Cyrillic or CJK
/// is a name).
bool endsWholeList(std::string_view line);

/// The name of a name line read whole: the line with the spaces at both ends
/// dropped, its bytes as written, cut to 64 bytes (a UTF-8 name at a
/// character boundary).
ConferenceNameText wholeNameOfLine(std::string_view line);
