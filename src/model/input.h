#pragma once
// One input of the run: a packet, a message file or a list of message files,
// with the names derived from it and what its preparation finds out (its
// conferences, its archiver, its BBS name). Setup names it; extraction and
// the control file reader complete it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/conference_table.h"
#include "model/path_text.h"
#include "platform/fixed_text.h"
#include "platform/system.h"

constexpr std::size_t kMessageFileEntries = 256;

/// A packet or message file (name and extension as named), or a list.
struct Input {
  PathText name;           // the packet or message file as named; empty for a list named alone
  FixedText<5> extension;  // its extension with the dot (".QWK"); ".dat" for a list
  bool listMode = false;   // a list file was read: its message files are the input
  std::array<PathText, kMessageFileEntries> messageFiles{};
  PathText controlPath;
  PathText qwikmailCfgPath;
  PathText listFilePath;
  std::int16_t listCount = 0;
  /// The conferences: the list's rows, or those of the control file once it
  /// is read (numbers and names; their counts stay zero), until the scan
  /// takes them over as its rows.
  ConferenceTable conferences;
  std::size_t conferencesSkipped = 0;  // the walk modes' reading: pairs of a number over 65535
  PathText archiverName;  // the archiver that unpacks the packet: Archive's, or as its first bytes call for
  FixedText<51> bbsName;  // the control file's line 1, unless BBSName is set
  /// Where the packet is unpacked when the current directory cannot take its
  /// files: a private directory of the run's own; empty for the current directory.
  std::string unpackDirectory;
  bool unpacked = false;  // the archiver ran (or a private directory was made): its files are the run's to remove
  /// A batch run writes nothing beside its inputs: a packet that needs its
  /// archiver is always unpacked into a private directory.
  bool unpackPrivately = false;
  /// The control file's bytes when it was read from the packet in place
  /// (controlInMemory), not from a file.
  bool controlInMemory = false;
  std::string controlBytes;
  /// From the control file's header: the BBS id after the comma of line 5,
  /// and the packet's date, the month-day-year of line 6.
  std::string bbsId;
  std::optional<CalendarDate> packetDate;

  /// The number of entries of messageFiles in use (up to the first empty one).
  std::size_t messageFileCount() const;
  /// The extension compared without regard to case, e.g. hasExtension(".qwk").
  bool hasExtension(std::string_view ext) const;
  /// A .qwk or .rep packet.
  bool isPacket() const { return hasExtension(".qwk") || hasExtension(".rep"); }
};
