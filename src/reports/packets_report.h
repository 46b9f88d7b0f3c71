#pragma once
// The "Packets" report of a batch run, drawn after the Mail programs: one
// line per input in the order named, with its BBS id, its date and the
// messages counted in it (and, walked by its block counts, what the walk
// met), or why it could not be read.
//
// In the file (plain or ANSI):
//
//   (heading: the banner between its rules and the period line, as the charts)
//
//   Packets:
//
//     HUB.QWK                  HUBBS     1/2/27        1,234 Messages
//     DAY2.QWK                 HUBBS     1/3/27          567 Messages
//           3 Inactive, 0 in Unlisted Conferences, 0 Damaged Places
//     BAD.QWK                  not read: "messages.dat" in "BAD.QWK" is damaged
//
//     2 read, 1 not read
//
// On the screen the same lines after the period line, paged with "-more-".

#include <string>

#include "model/packet_list.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"

/// The line of an entry's walk figures: "3 Inactive, 0 in Unlisted
/// Conferences, 0 Damaged Places".
std::string walkFiguresText(const PacketEntry& entry);

/// The closing line: "2 read, 1 not read".
std::string packetCountsText(const PacketList& packets);

/// Draws the report into the sink: the report file (plain or ANSI) or the screen.
void printPackets(const ReportContext& context, const PacketList& packets, ReportSink& sink);
