/*
 * Gives out a member's bytes, either in order through read() or whole from inflateWholeMember(),
 * and ends the run when they do not match the directory. read() takes bytes from readStored() or
 * readDeflated(), then adds them to the running CRC and count that checkEnd() compares at the end.
 * The compressed bytes taken and the bytes given are counted apart, and rewind() sets both back
 * along with the inflater.
 */
#include "zip/zip_member_stream.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/run_end.h"

namespace {
// The compressed bytes are read from the archive this many at a time.
constexpr std::size_t kInputPiece = std::size_t{128} << 10;

[[noreturn]] void failTooFar(const ZipMember& member) {
  failRun(formatText("\"%s\" inflates too far\n", member.name.c_str()));
}
}  // namespace

std::string damagedMemberMessage(const ZipArchive& archive, const ZipMember& member) {
  return formatText("\"%s\" in \"%s\" is damaged\n", member.name.c_str(), archive.path().c_str());
}

// The flag is set only after inflateInit2() succeeds, so inflateEnd() is not run on a stream that
// was never set up.
struct ZipMemberStream::Inflater {
  z_stream stream{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

ZipMemberStream::ZipMemberStream(const ZipArchive& archive, const ZipMember& member, std::uint64_t dataOffset)
    : archive_(archive), member_(member), data_(dataOffset) {
  if (inflatesTooFar(member_.size, member_.compressedSize)) failTooFar(member_);
  rewind();
}

ZipMemberStream::~ZipMemberStream() = default;

void ZipMemberStream::rewind() {
  taken_ = given_ = 0;
  crc_ = 0;
  ended_ = false;
  // Dropping the inflater also drops its unread input: the new one starts with avail_in at 0, so
  // the next read fetches from the member's first byte. A stored member keeps none.
  inflater_.reset();
  if (member_.method != kZipDeflated) return;
  if (!input_) input_ = std::make_unique<unsigned char[]>(kInputPiece);
  inflater_ = std::make_unique<Inflater>();
  // Negative window bits mean raw deflate, without the zlib header and checksum, as ZIP holds it.
  if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  inflater_->open = true;
}

void ZipMemberStream::fail() const { failRun(damagedMemberMessage(archive_, member_)); }

std::size_t ZipMemberStream::read(void* buffer, std::size_t length) {
  if (ended_ || length == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t got = member_.method == kZipStored ? readStored(out, length) : readDeflated(out, length);
  crc_ = libdeflate_crc32(crc_, out, got);
  given_ += got;
  if (given_ > member_.size) fail();
  // Only a short read brings the final check. A member of 8192 bytes read 4096 at a time is
  // checked by the third call, which returns 0, so a caller must read on until a read comes up
  // short.
  if (got < length) checkEnd();
  return got;
}

std::size_t ZipMemberStream::readStored(unsigned char* out, std::size_t length) {
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, member_.compressedSize - taken_));
  std::size_t got = archive_.file().readAtQuietly(data_ + taken_, out, n);
  taken_ += got;
  return got;
}

std::size_t ZipMemberStream::readDeflated(unsigned char* out, std::size_t length) {
  z_stream& z = inflater_->stream;
  std::size_t produced = 0;
  while (produced < length) {
    // Refilled only when empty, as next_in points into this same buffer and unread bytes would be
    // overwritten.
    if (z.avail_in == 0 && taken_ < member_.compressedSize) {
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kInputPiece, member_.compressedSize - taken_));
      std::size_t got = archive_.file().readAtQuietly(data_ + taken_, input_.get(), n);
      // Without this, a file that ends early would loop forever: inflate() would make no progress
      // while compressed bytes still seemed due.
      if (got == 0) fail();
      taken_ += got;
      z.next_in = input_.get();
      z.avail_in = static_cast<uInt>(got);
    }
    std::size_t want = std::min<std::size_t>(length - produced, UINT_MAX);
    z.next_out = out + produced;
    z.avail_out = static_cast<uInt>(want);
    int status = inflate(&z, Z_NO_FLUSH);
    produced += want - z.avail_out;
    if (inflatesTooFar(given_ + produced, member_.compressedSize)) failTooFar(member_);
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR only means no progress was possible. It is damage once the input is used up,
    // because the stream then has no end mark; otherwise the loop goes on.
    if (status == Z_BUF_ERROR && z.avail_in == 0 && taken_ >= member_.compressedSize) fail();
    if (status != Z_OK && status != Z_BUF_ERROR) fail();
  }
  return produced;
}

void ZipMemberStream::checkEnd() {
  ended_ = true;
  if (given_ != member_.size || crc_ != member_.crc) fail();
}

std::string inflateWholeMember(const ZipArchive& archive, const ZipMember& member, std::uint64_t dataOffset) {
  std::string compressed(static_cast<std::size_t>(member.compressedSize), '\0');
  if (archive.file().readAtQuietly(dataOffset, compressed.data(), compressed.size()) != compressed.size()) {
    failRun(damagedMemberMessage(archive, member));
  }
  if (member.method == kZipStored) {
    if (compressed.size() != member.size || libdeflate_crc32(0, compressed.data(), compressed.size()) != member.crc) {
      failRun(damagedMemberMessage(archive, member));
    }
    return compressed;
  }
  std::string bytes(static_cast<std::size_t>(member.size), '\0');
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) throw std::bad_alloc();
  std::size_t actual = 0;
  libdeflate_result result = libdeflate_deflate_decompress(inflater, compressed.data(), compressed.size(), bytes.data(),
                                                           bytes.size(), &actual);
  // Freed before the result is looked at, since failRun() does not come back here.
  libdeflate_free_decompressor(inflater);
  if (result != LIBDEFLATE_SUCCESS || actual != member.size ||
      libdeflate_crc32(0, bytes.data(), bytes.size()) != member.crc) {
    failRun(damagedMemberMessage(archive, member));
  }
  return bytes;
}
