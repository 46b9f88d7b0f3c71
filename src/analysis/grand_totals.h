#pragma once
// Derived counts and the grand totals of the run.

#include <cstdint>

#include "analysis/conference_table.h"

/// Nine sums, one per counter of ConferenceRecord, in the same order.
struct GrandTotals {
  std::int32_t ezReader = 0;
  std::int32_t qMail = 0;
  std::int32_t relayMail = 0;
  std::int32_t proDoor = 0;
  std::int32_t pcBoard = 0;
  std::int32_t qNet = 0;
  std::int32_t relayNet = 0;
  std::int32_t unknown = 0;
  std::int32_t messages = 0;
};

/// pcBoardCount of every used row, then the grand totals of the used rows.
void formGrandTotals(ConferenceTable& table, GrandTotals& totals);

/// The grand totals recomputed from the used rows (the history merge uses it).
void sumGrandTotals(const ConferenceTable& table, GrandTotals& totals);
