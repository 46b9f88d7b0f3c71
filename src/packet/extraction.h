#pragma once
// Unpacking .qwk and .rep packets through an outside archiver into the current
// directory (or, where that cannot be written, into a private directory of
// the run's own), and removing what was unpacked once the scan is over, or
// whenever else the run ends.

#include <string>
#include <string_view>
#include <vector>

#include "model/input.h"
#include "model/options.h"
#include "platform/fixed_text.h"

/// The command-line forms the archivers take.
enum class ArchiverForm {
  Pkunzip,  // pkunzip -o PACKET MEMBER...
  Repair,   // pkunpak, pkunpakj, pkxarc, pkxarcjr, arce: -r PACKET MEMBER...
  Pak,      // pak e /wa PACKET MEMBER...
  Unknown,  // not started
};

/// The archiver a packet's first bytes call for: "pkunpak" for 0x1A (ARC),
/// "pkunzip" for 'P' 'K' (ZIP), empty for anything else (or too few bytes).
std::string archiverForFirstBytes(std::string_view firstBytes);

/// The archiver's name without drive, directory and extension (at most 8 characters).
FixedText<9> archiverBaseName(std::string_view archiverName);

/// The form a base name selects, compared without regard to case.
ArchiverForm archiverFormOf(std::string_view baseName);

/// The full argument vector for the input's archiver: its name as given, the
/// form's switches, the packet (from the root when the archiver works in a
/// private directory), the message file and (when extractControlDat) the
/// control file, without their directory. Empty for ArchiverForm::Unknown.
std::vector<std::string> archiverArguments(const Options& options, const Input& input, ArchiverForm form);

/// Unpacks the packet when its extension is .qwk or .rep (any case): takes
/// the input's archiverName from Archive, or from the packet's first bytes
/// when Archive names none, asks before an existing
/// message file is replaced, and before an existing control file (any letter
/// case) that the clean-up would delete, starts the archiver and waits for
/// it. When the current directory cannot be written, the packet is unpacked
/// into a private directory under TMPDIR instead (no question: nothing of
/// the user's is there), and the input's message file and control file are
/// read from there (the control file of the current directory when the
/// packet brings none). Returns only when the archiver ended with status 0;
/// otherwise the run ends with status 1.
void extractPacket(const Options& options, Input& input);

/// True when the control file is unpacked, over one of the user's if need
/// be, and deleted after the run: a .qwk packet, extractControlDat on and
/// qwikmail.cfg not in use (a .rep packet needs the board's control file,
/// and network mode keeps it).
bool controlFileDeletedAfterRun(const Options& options, const Input& input);

/// Once the archiver was started: deletes the unpacked message file, and
/// control.dat for a .qwk packet when it was unpacked and qwikmail.cfg is not
/// in use; a private directory goes with everything in it. Called after the
/// scan and on every other way the run ends; does nothing a second time.
/// Reports nothing.
void removeExtractedFiles(const Options& options, Input& input);
