#pragma once
// A packet read in place, as a batch run reads it: nothing is unpacked into
// its directory or anywhere else. A ZIP packet whose message file (and
// control file) are stored or deflated members is read through the zip
// layer: the control file inflated into memory, the message file a stream
// that the scan reads as it inflates (into memory whole where it is small).
// Any other packet (ARC, PAK, the old PKZIP methods) goes to its archiver,
// which unpacks it into a private directory (extraction.h).

#include <memory>

#include "model/input.h"
#include "model/options.h"
#include "platform/byte_stream.h"
#include "zip/zip_archive.h"
#include "zip/zip_member_stream.h"

/// The members of a packet read in place, while the scan reads them.
class PacketInPlace {
 public:
  /// The message file's bytes, read ahead of the scan on a helper thread when
  /// they are inflated as they are read.
  ByteStream& messages() { return *messages_; }

 private:
  friend bool openPacketInPlace(const Options& options, Input& input, PacketInPlace& packet, bool wholeAllowed);
  ZipArchive archive_;
  std::unique_ptr<ZipMemberStream> member_;
  std::unique_ptr<ByteStream> messages_;
};

/// Reads a .qwk or .rep packet in place when it is a ZIP archive whose
/// message file, and control file unless /d turned it off, are members read
/// here: true, the input's control file in memory (when the packet holds
/// one; else the control file of the current directory is read, as after
/// an archiver) and the packet's message stream ready. False when the
/// packet needs its archiver. A packet without its message file, or a
/// member that inflates too far or is damaged, ends the input. A small
/// message file is inflated whole when `wholeAllowed` (the memory of a run
/// that stores no texts may take it), else it is always a stream.
bool openPacketInPlace(const Options& options, Input& input, PacketInPlace& packet, bool wholeAllowed = true);
