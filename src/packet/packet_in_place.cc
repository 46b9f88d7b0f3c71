/*
 * Decides whether a packet can be read without an archiver and, if so, prepares its members. The
 * tests that return false all come before anything is inflated, so a packet handed back leaves the
 * input's control fields as they were. A damaged member found after them goes to failRun instead.
 * The control file is put whole into the input, while the message file becomes either bytes in
 * memory or a stream with a read-ahead over it.
 */
#include "packet/packet_in_place.h"

#include <cerrno>
#include <string>

#include "model/dos_path.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

// True when the packet's first bytes are a ZIP archive's ('P' 'K').
bool beginsAsZip(const Input& input) {
  RawFile packet;
  if (!packet.open(input.name.view())) {
    int error = errno;
    failRunWithSystemError(formatText("Unable to open \"%s\"", input.name.c_str()), error);
  }
  char bytes[2] = {};
  // A file of fewer than two bytes gives a short read and so counts as no ZIP.
  return packet.read(bytes, sizeof bytes) == 2 && bytes[0] == 'P' && bytes[1] == 'K';
}

// The member's bytes whole, as the stream gives them.
std::string wholeMember(const ZipArchive& archive, const ZipMember& member, std::uint64_t data) {
  if (member.size + member.compressedSize <= kWholeMemberBytes) return inflateWholeMember(archive, member, data);
  ZipMemberStream stream(archive, member, data);
  std::string bytes;
  char piece[64 << 10];
  for (std::size_t got; (got = stream.read(piece, sizeof piece)) > 0;) bytes.append(piece, got);
  return bytes;
}

}  // namespace

bool openPacketInPlace(const Options& options, Input& input, PacketInPlace& packet, bool wholeAllowed) {
  if (!input.isPacket() || !beginsAsZip(input)) return false;
  ZipArchive& archive = packet.archive_;
  if (archive.open(input.name.view()) != ZipOpening::Read) return false;

  std::string messageName(fileNamePart(input.messageFiles[0].view()));
  const ZipMember* messages = archive.find(messageName);
  if (!messages) {
    failRun(formatText("Could not find \"%s\" in \"%s\"\n", messageName.c_str(), input.name.c_str()));
  }
  // Null stands for two cases, the option being off and the archive holding no such member; both
  // go on without touching controlBytes.
  const ZipMember* control = options.extractControlDat ? archive.find(fileNamePart(input.controlPath.view())) : nullptr;
  // One member that cannot be read here sends the whole packet back, so the two never come by
  // different ways.
  if (!ZipArchive::readableInPlace(*messages) || (control && !ZipArchive::readableInPlace(*control))) return false;

  std::optional<std::uint64_t> messageData = archive.dataOffset(*messages);
  if (!messageData) failRun(damagedMemberMessage(archive, *messages));
  if (control) {
    std::optional<std::uint64_t> controlData = archive.dataOffset(*control);
    if (!controlData) failRun(damagedMemberMessage(archive, *control));
    input.controlBytes = wholeMember(archive, *control, *controlData);
    input.controlInMemory = true;
  }
  if (wholeAllowed && messages->size + messages->compressedSize <= kWholeMemberBytes) {
    packet.messages_ = std::make_unique<BytesStream>(inflateWholeMember(archive, *messages, *messageData));
  } else {
    // The read-ahead keeps a reference to member_ and reads it from its helper thread. In the
    // class member_ is declared before messages_, so messages_ is destroyed first and joins that
    // thread while the member still exists; the order of those fields matters.
    packet.member_ = std::make_unique<ZipMemberStream>(archive, *messages, *messageData);
    packet.messages_ = std::make_unique<ReadAheadStream>(*packet.member_);
  }
  return true;
}
