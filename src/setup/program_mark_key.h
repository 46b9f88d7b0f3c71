#pragma once
// The ProgramMark= key of the configuration file: a form of mark line that
// the program census does not know by itself, one per line, several lines
// allowed (at most kProgramMarkForms; they are tried in the order written,
// before the built-in rules).
//
//   ProgramMark=START|NAME
//   ProgramMark=START|NAME|relay
//
// A message line that begins, after its spaces, with START (ASCII letters
// compared without regard to case) names the program NAME; with "relay" it
// counts in the table of relay and network tags instead. An empty NAME says
// that such lines name no program at all. Spaces around the fields are
// dropped. The value may be written in code page 437 or in UTF-8 ("■" stands
// for the byte 0xFE). A NAME in UTF-8 becomes code page 437 only when every
// one of its characters is there; otherwise it stays UTF-8, as the UTF-8
// outputs then show it. START keeps 40 bytes and NAME 24; a line without '|', or
// with an empty START, is ignored. Lines of the file are read in pieces of 79
// bytes, so a ProgramMark line holds at most 67 bytes after the '='.

#include <optional>
#include <string_view>

#include "model/options.h"

/// The form a ProgramMark value names, or nothing when it names none.
std::optional<ProgramMarkForm> parseProgramMark(std::string_view value);

/// Adds the form of a ProgramMark value to the options (ignored when there
/// is no room or no form).
void addProgramMark(std::string_view value, Options& options);
