// A packet read in place over any bytes: the ZIP reader's central directory
// and local headers, and the members inflated as a stream, whole, and
// through the walk's stream source. A member gives exactly the bytes its
// directory entry promises, or its input fails in the error form; nothing
// reads outside its buffers, and no bomb inflates past its limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "packet/packet_in_place.h"
#include "platform/byte_stream.h"
#include "platform/run_end.h"
#include "scan/message_source.h"
#include "zip/zip_archive.h"
#include "zip/zip_member_stream.h"

namespace {

// Reads a stream to its end; the bytes it gave.
std::uint64_t drain(ByteStream& stream) {
  static unsigned char buffer[64 << 10];
  std::uint64_t total = 0;
  for (std::size_t got; (got = stream.read(buffer, sizeof buffer)) > 0;) total += got;
  return total;
}

// Every member through the stream and, where it is small, whole.
void readMembers(ZipArchive& archive) {
  for (const ZipMember& member : archive.members()) {
    if (!ZipArchive::readableInPlace(member)) continue;
    std::optional<std::uint64_t> data = archive.dataOffset(member);
    if (!data) continue;
    try {
      ZipMemberStream stream(archive, member, *data);
      fuzz::require(!inflatesTooFar(member.size, member.compressedSize), "a bomb's stream was opened");
      std::uint64_t given = drain(stream);
      fuzz::require(given == member.size, "a member gave other than its size");
      stream.rewind();
      fuzz::require(drain(stream) == given, "a member read again gave other bytes");
    } catch (const InputFailed& failed) {
      fuzz::require(!failed.reason.empty(), "a failure without a reason");
    }
    if (member.size + member.compressedSize > kWholeMemberBytes) continue;
    try {
      std::string bytes = inflateWholeMember(archive, member, *data);
      fuzz::require(bytes.size() == member.size, "a member inflated whole to other than its size");
    } catch (const InputFailed&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silenceConsole();
  std::string path = fuzz::writeInput("P.QWK", data, size);
  FailureCapture capture;

  ZipArchive archive;
  if (archive.open(path) == ZipOpening::Read) {
    for (const ZipMember& member : archive.members()) {
      fuzz::require(member.compressedSize <= 0xFFFFFFFFu && member.size <= 0xFFFFFFFFu, "a size past 32 bits");
    }
    readMembers(archive);
  }

  // The packet as a batch opens it, and its messages through the walk's source.
  static Options options;
  Input input;
  input.name = path;
  input.extension = ".QWK";
  input.messageFiles[0] = "messages.dat";
  input.controlPath = "control.dat";
  try {
    PacketInPlace packet;
    if (openPacketInPlace(options, input, packet)) {
      StreamSource source(packet.messages());
      unsigned char piece[4096];
      std::uint64_t end = source.size();
      for (std::uint64_t at = 0; at < end; at += 3000) source.readAt(at, piece, sizeof piece);
      source.readAt(0, piece, sizeof piece);
    }
  } catch (const InputFailed&) {
  }
  return 0;
}
