#pragma once
// The counts derived after the scan: each row's PCBoard remainder, and the
// grand totals of the run.

#include "model/conference_table.h"
#include "model/counts.h"

/// pcBoard of every used row (its messages minus its EZReader, QMail,
/// RelayMail and ProDoor counts), then the sums of the used rows.
GrandTotals formGrandTotals(ConferenceTable& table);
