/*
 * Gives each used row's pcBoardCount the messages left after four reader counts, then sums the
 * nine counters over the used rows; the sum reads pcBoardCount, so it must come second.
 */
#include "analysis/grand_totals.h"

#include "platform/wrapping.h"

void formGrandTotals(ConferenceTable& table, GrandTotals& totals) {
  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    ConferenceRecord& row = table.row(i);
    // With 10 messages and counts of 3, 2, 1 and 0, 4 remain; counts above the messages leave a
    // negative remainder.
    std::int32_t remainder = row.messageCount;
    remainder = wrapSub(remainder, row.ezReaderCount);
    remainder = wrapSub(remainder, row.qMailCount);
    remainder = wrapSub(remainder, row.relayMailCount);
    remainder = wrapSub(remainder, row.proDoorCount);
    row.pcBoardCount = remainder;
  }
  // The totals are zero until now, so adding the rows to them is summing the rows.
  sumGrandTotals(table, totals);
}

void sumGrandTotals(const ConferenceTable& table, GrandTotals& totals) {
  // Index c picks both the sum and the row's counter, so this order must match counterAt's.
  std::int32_t* sums[kCounterCount] = {&totals.ezReader, &totals.qMail,    &totals.relayMail,
                                       &totals.proDoor,  &totals.pcBoard,  &totals.qNet,
                                       &totals.relayNet, &totals.unknown, &totals.messages};
  for (std::int32_t* sum : sums) *sum = 0;
  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    for (std::size_t c = 0; c < kCounterCount; ++c) *sums[c] = wrapAdd(*sums[c], counterAt(table.row(i), c));
  }
}
