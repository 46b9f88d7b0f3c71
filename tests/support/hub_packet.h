#pragma once
// A packet of a QWK hub of today, made for tests with its exact truth: a
// control file of more than 256 conferences, numbers over 9999 and up to
// 65535 (two pairs over 65535, which no header can hold), names with '&',
// accents in code page 437 and in UTF-8, Cyrillic and CJK, names over 19 and
// over 64 bytes, and 4,000 messages with right-aligned block counts, some of
// them inactive and some in a conference the control file does not list.

#include <cstdint>
#include <string>
#include <vector>

/// What the walk counts in one conference (PCBoard is the remainder).
struct HubCounts {
  int ezReader = 0;
  int qMail = 0;
  int relayMail = 0;
  int proDoor = 0;
  int qNet = 0;
  int relayNet = 0;
  int messages = 0;
  int pcBoard() const { return messages - ezReader - qMail - relayMail - proDoor; }
};

/// One conference of the control file.
struct HubConference {
  std::uint32_t number;  // as the control file writes it
  std::string line;      // its name line as written
  std::string name;      // the name the walk keeps: no spaces at the ends, at most 64 bytes
  HubCounts counts;      // what the walk counts in it
};

/// The packet's files and its truth.
struct HubPacket {
  std::string controlDat;
  std::string messagesDat;
  std::vector<HubConference> conferences;  // the listed ones, in control file order
  int skippedPairs = 0;                    // pairs of a number over 65535
  int inactive = 0;                        // messages flagged inactive
  int unlisted = 0;                        // active messages of a conference not listed
  HubCounts totals;                        // over the listed conferences
};

/// The packet: the same bytes every time.
HubPacket makeHubPacket();

/// The conference of `number` in the packet, or null.
const HubConference* hubConference(const HubPacket& packet, std::uint32_t number);
