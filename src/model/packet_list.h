#pragma once
// The inputs of a batch run as the Packets report shows them, in the file,
// on the screen, in the JSON document and in the web page: one entry per
// input, in the order named.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"

/// One input of a batch: what was read of it, or why it could not be.
struct PacketEntry {
  std::string name;  // as named
  bool read = false;
  std::string failure;               // why it could not be read (when not read)
  std::string bbsId;                 // line 5 of its control file
  std::optional<CalendarDate> date;  // line 6 of its control file
  std::int64_t messages = 0;         // the messages counted in its conferences
  bool walked = false;               // walked by its block counts: the figures below
  std::int64_t inactive = 0;
  std::int64_t unlisted = 0;
  std::int64_t damaged = 0;
};

/// The batch's inputs; none in a run of one input.
struct PacketList {
  bool batch = false;
  std::vector<PacketEntry> entries;

  /// The inputs that could not be read.
  std::size_t failedCount() const {
    std::size_t failed = 0;
    for (const PacketEntry& entry : entries) failed += entry.read ? 0 : 1;
    return failed;
  }
};
