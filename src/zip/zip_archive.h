#pragma once
// A ZIP archive read in place: its central directory, and the members a
// packet is read from. Nothing of it is written anywhere.
//
// The archive is taken as PKZIP wrote it: the end record within the last
// 65,557 bytes, the central directory it names, and each member's local
// header before its data. A member is found by its name without regard to
// letter case; a name with a directory part or ".." is never a packet's
// member. Stored and deflated members are read here; another method, an
// encrypted member or an archive of the ZIP64 form is left to an archiver.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

/// One member as the central directory lists it.
struct ZipMember {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;  // inflated
  std::uint64_t localHeader = 0;
};

/// The deflate method, and stored bytes.
constexpr std::uint16_t kZipStored = 0;
constexpr std::uint16_t kZipDeflated = 8;

/// The largest inflated size that is no bomb whatever its ratio, and the
/// ratio past which a larger one is: an entry that inflates past both ends
/// the input with ""NAME" inflates too far".
constexpr std::uint64_t kZipBombSize = std::uint64_t{256} << 20;
constexpr std::uint64_t kZipBombRatio = 64;

/// True when `inflated` bytes of a member of `compressed` bytes are past
/// both limits of a bomb.
bool inflatesTooFar(std::uint64_t inflated, std::uint64_t compressed);

/// What opening an archive found.
enum class ZipOpening {
  Read,       // the central directory was read
  NoArchive,  // the file is no ZIP archive of the form read here (ZIP64, spanned, damaged)
};

/// An open ZIP archive and its central directory.
class ZipArchive {
 public:
  /// Opens the file and reads its central directory; a file that cannot be
  /// opened ends the run with "Unable to open" and the system's text.
  ZipOpening open(std::string_view path);

  /// The member of that name in any letter case (not one with a directory
  /// part or ".."), the first one listed; nothing when the archive has none.
  const ZipMember* find(std::string_view name) const;

  /// True when the member is read here: stored or deflated, not encrypted.
  static bool readableInPlace(const ZipMember& member);

  /// Where the member's data begins; nothing when its local header is no
  /// header or the data runs past the end of the file.
  std::optional<std::uint64_t> dataOffset(const ZipMember& member);

  /// The file, for the members' readers (positioned reads only, from any thread).
  const RawFile& file() const { return file_; }
  const std::string& path() const { return path_; }
  const std::vector<ZipMember>& members() const { return members_; }

 private:
  bool readDirectory();

  RawFile file_;
  std::string path_;
  std::uint64_t size_ = 0;
  std::vector<ZipMember> members_;
};
