#pragma once
// A member of a ZIP archive read in place: inflated by zlib a piece at a
// time as it is read (the memory it takes stays the same whatever its
// size), or by libdeflate into memory whole where the member is small. Its
// bytes are checked against the size and the CRC of the central directory;
// a member that is no deflate stream, whose bytes differ, or that inflates
// like a bomb ends its input.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/byte_stream.h"
#include "zip/zip_archive.h"

/// The message of a member whose bytes are not what the directory says:
/// ""NAME" in "PACKET" is damaged".
std::string damagedMemberMessage(const ZipArchive& archive, const ZipMember& member);

/// A member's bytes, read in order.
class ZipMemberStream : public ByteStream {
 public:
  /// The member at `dataOffset` of the archive, which must outlive the stream.
  ZipMemberStream(const ZipArchive& archive, const ZipMember& member, std::uint64_t dataOffset);
  ~ZipMemberStream() override;
  ZipMemberStream(const ZipMemberStream&) = delete;
  ZipMemberStream& operator=(const ZipMemberStream&) = delete;

  std::uint64_t size() const override { return member_.size; }
  std::size_t read(void* buffer, std::size_t length) override;
  void rewind() override;

 private:
  struct Inflater;
  std::size_t readStored(unsigned char* out, std::size_t length);
  std::size_t readDeflated(unsigned char* out, std::size_t length);
  // The end: every byte there, and the CRC right; else the input ends.
  void checkEnd();
  [[noreturn]] void fail() const;

  const ZipArchive& archive_;
  ZipMember member_;
  std::uint64_t data_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<unsigned char[]> input_;  // compressed bytes read, for the inflater
  std::uint64_t taken_ = 0;                 // compressed bytes read from the archive
  std::uint64_t given_ = 0;                 // bytes given out
  std::uint32_t crc_ = 0;
  bool ended_ = false;
};

/// The members inflated whole: this many bytes of a member and its
/// compressed bytes together at most.
constexpr std::uint64_t kWholeMemberBytes = std::uint64_t{6} << 20;

/// The member's bytes inflated whole into memory by libdeflate (for a
/// member of at most kWholeMemberBytes with its compressed bytes), checked
/// as the stream checks them.
std::string inflateWholeMember(const ZipArchive& archive, const ZipMember& member, std::uint64_t dataOffset);
