/*
 * Finds the central directory of a ZIP file, copies its entries into memory and works out where a
 * member's data lies. open() comes first: it sets the file size against which readDirectory() and
 * dataOffset() check the offsets the archive gives. An entry from find() then goes to
 * dataOffset(), which reads the local header. find() returns a pointer into the stored list, so
 * another open() ends its use.
 */
#include "zip/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ascii.h"
#include "platform/run_end.h"

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kMostComment = 0xFFFF;
constexpr std::size_t kDirectoryEntry = 46;
constexpr std::size_t kLocalHeader = 30;
constexpr std::uint16_t kEncrypted = 0x0001;
// The central directory of a packet is small; a larger one is no packet's.
constexpr std::uint64_t kMostDirectory = std::uint64_t{64} << 20;

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to 32 unsigned bits before it is shifted; a plain int shifted by 24 could
// overflow for a top byte of 0x80 or more.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A member name that names a file of the packet itself.
bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

// 300 MiB from 4 MiB is too far, as 64 * 4 is 256; the same 300 MiB from 5 MiB passes, as 64 * 5
// is 320.
bool inflatesTooFar(std::uint64_t inflated, std::uint64_t compressed) {
  return inflated > kZipBombSize && inflated > kZipBombRatio * compressed;
}

ZipOpening ZipArchive::open(std::string_view path) {
  path_ = std::string(path);
  members_.clear();
  if (!file_.open(path)) {
    // Kept at once, since formatText() may change errno before the message is made.
    int error = errno;
    failRunWithSystemError(formatText("Unable to open \"%s\"", path_.c_str()), error);
  }
  size_ = file_.size().value_or(0);
  return readDirectory() ? ZipOpening::Read : ZipOpening::NoArchive;
}

bool ZipArchive::readDirectory() {
  // The end record: its signature, looked for from the end over the longest comment.
  std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kEndRecord + kMostComment));
  if (tail < kEndRecord) return false;
  std::vector<unsigned char> end(tail);
  if (file_.readAtQuietly(size_ - tail, end.data(), tail) != tail) return false;
  // Starts one past the last place a whole record fits, because the loop lowers it before use: a
  // tail of 22 bytes gives 1, and only position 0 is tested.
  std::size_t at = tail - kEndRecord + 1;
  const unsigned char* record = nullptr;
  while (at-- > 0) {
    if (le32(&end[at]) == kEndSignature) {
      record = &end[at];
      break;
    }
  }
  if (!record) return false;
  std::uint16_t disk = le16(record + 4);
  std::uint16_t directoryDisk = le16(record + 6);
  std::uint16_t entries = le16(record + 10);
  std::uint32_t directorySize = le32(record + 12);
  std::uint32_t directoryOffset = le32(record + 16);
  // Spanned archives and the ZIP64 form are left to an archiver.
  if (disk != 0 || directoryDisk != 0 || entries == 0xFFFF || directorySize == 0xFFFFFFFF ||
      directoryOffset == 0xFFFFFFFF) {
    return false;
  }
  // Added in 64 bits, as the sum of two 32-bit values could wrap and pass. The check stands before
  // the allocation, so a false size cannot ask for gigabytes.
  if (directorySize > kMostDirectory || std::uint64_t{directoryOffset} + directorySize > size_) return false;

  std::vector<unsigned char> directory(directorySize);
  if (file_.readAtQuietly(directoryOffset, directory.data(), directorySize) != directorySize) return false;
  std::size_t p = 0;
  for (std::uint16_t i = 0; i < entries; ++i) {
    if (p + kDirectoryEntry > directory.size() || le32(&directory[p]) != kDirectorySignature) return false;
    const unsigned char* entry = &directory[p];
    std::size_t nameLength = le16(entry + 28);
    std::size_t extraLength = le16(entry + 30);
    std::size_t commentLength = le16(entry + 32);
    if (p + kDirectoryEntry + nameLength + extraLength + commentLength > directory.size()) return false;
    ZipMember member;
    member.flags = le16(entry + 8);
    member.method = le16(entry + 10);
    member.crc = le32(entry + 16);
    member.compressedSize = le32(entry + 20);
    member.size = le32(entry + 24);
    member.localHeader = le32(entry + 42);
    member.name.assign(reinterpret_cast<const char*>(entry + kDirectoryEntry), nameLength);
    // All ones says the true value is in a ZIP64 extra field; one such member turns down the whole
    // archive.
    if (member.compressedSize == 0xFFFFFFFF || member.size == 0xFFFFFFFF || member.localHeader == 0xFFFFFFFF) {
      return false;
    }
    members_.push_back(std::move(member));
    p += kDirectoryEntry + nameLength + extraLength + commentLength;
  }
  return true;
}

const ZipMember* ZipArchive::find(std::string_view name) const {
  for (const ZipMember& member : members_) {
    if (isPlainName(member.name) && equalsIgnoringCase(member.name, name)) return &member;
  }
  return nullptr;
}

bool ZipArchive::readableInPlace(const ZipMember& member) {
  return (member.method == kZipStored || member.method == kZipDeflated) && (member.flags & kEncrypted) == 0;
}

std::optional<std::uint64_t> ZipArchive::dataOffset(const ZipMember& member) {
  unsigned char header[kLocalHeader];
  if (member.localHeader + kLocalHeader > size_) return std::nullopt;
  if (file_.readAtQuietly(member.localHeader, header, kLocalHeader) != kLocalHeader) return std::nullopt;
  if (le32(header) != kLocalSignature) return std::nullopt;
  // The local header's own lengths count here, since its extra field may differ from the
  // directory's. A header at 1000 with a 10-byte name and 28 extra bytes puts the data at 1000 +
  // 30 + 10 + 28 = 1068.
  std::uint64_t data = member.localHeader + kLocalHeader + le16(header + 26) + le16(header + 28);
  if (data > size_ || member.compressedSize > size_ - data) return std::nullopt;
  return data;
}
