/*
 * Sets the PCBoard remainder in each used row before summing, so that the totals include it.
 */
#include "model/grand_totals.h"

#include "platform/wrapping.h"

GrandTotals formGrandTotals(ConferenceTable& table) {
  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    Counts& counts = table.row(i).counts;
    std::int32_t remainder = counts[Counter::Messages];
    for (Counter reader : {Counter::EzReader, Counter::QMail, Counter::RelayMail, Counter::ProDoor}) {
      // 10 messages with readers 4, 3, 0 and 1 leave 2.
      remainder = wrapSub(remainder, counts[reader]);
    }
    counts[Counter::PcBoard] = remainder;
  }
  return sumOfUsedRows(table);
}
