#pragma once
// The program census of a run (--programs) as every report shows it: the
// report file, the screen, the JSON document and the web page. The census
// is counted during the scan (marks/program_tally.h) and made into this
// record once the rows stand as the reports show them.

#include <cstdint>
#include <vector>

#include "model/conference_table.h"
#include "model/options.h"
#include "platform/fixed_text.h"

/// One program (or relay tag) and the number of messages that named it.
struct ProgramCount {
  ProgramName name;
  std::int64_t messages = 0;
};

/// A table of the census: the highest count first, equal counts by name in
/// unsigned byte order.
using ProgramCounts = std::vector<ProgramCount>;

/// One conference's table, with the number and the name the reports show for
/// its row (after any renumbering).
struct ConferencePrograms {
  ConferenceNumberText number;
  ConferenceNameText name;
  ProgramCounts programs;
};

/// The census of a run, as every report shows it (report file, screen, and
/// the JSON and web forms).
struct ProgramCensus {
  bool taken = false;               // the run took a census (--programs on a walk)
  TableForm form = TableForm::Dos;  // of the table the conferences are rows of
  /// The used rows whose messages the census counted, in table order.
  std::vector<ConferencePrograms> conferences;
  ProgramCounts run;          // every counted message's program, "(no mark)" included
  ProgramCounts relayTags;    // relay and network tags, once per message that carries them
  std::int64_t messages = 0;  // the messages of the census: the sum of `run`
};
