/*
 * Reads raw and DOS text files and writes text output through staged files. Inputs are opened by
 * openForReading, which accepts regular files alone; RawFile then hands out bytes by reads or
 * mapped windows, and DosTextReader filters them through peekByte into pieces or lines.
 * TextOutputFile gathers stored bytes in a buffer, sends them to a StagedFile, and ends the run
 * when a write fails. Open writers register in one shared list, so that closeAllOpenFiles can
 * abandon them before the staged files are dropped.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/break_signal.h"
#include "platform/descriptor_io.h"
#include "platform/run_end.h"
#include "platform/text_format.h"

namespace {

// Output is written out in pieces of about this size.
constexpr std::size_t kOutputBufferSize = 65536;

// Holds borrowed pointers: a writer enters in open() and leaves in close() or abandon(), the
// latter also run by its destructor, so no entry outlives its object.
std::vector<TextOutputFile*>& openOutputFiles() {
  static std::vector<TextOutputFile*> files;
  return files;
}

void forgetOutputFile(TextOutputFile* file) {
  auto& files = openOutputFiles();
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
}

bool pathExists(const std::string& systemPath) {
  struct stat info;
  return ::stat(systemPath.c_str(), &info) == 0;
}

// Opens an input for reading. Only regular files are inputs: a directory is
// refused with EISDIR, anything else (a FIFO, a device, a socket) with EINVAL,
// "Invalid argument". The open itself does not wait: a FIFO without a writer
// would block it for good, and a device may act on being opened, so the kind
// is looked at first and the open is made without blocking.
int openForReading(std::string_view path) {
  std::string systemPath = resolveExistingName(path);
  struct stat info;
  // A failed stat is passed over here, because the open below then fails as well and sets errno
  // for the caller.
  if (::stat(systemPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  int fd = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  // The name may have been given to something else in between.
  bool known = ::fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    // The reason is saved before the descriptor is closed, since close may overwrite errno.
    int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::int64_t modificationTimeOf(int fd) {
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_mtime);
}

}  // namespace

bool fileExists(std::string_view path) { return pathExists(resolveExistingName(path)); }

bool directoryExists(std::string_view path) {
  struct stat info;
  return ::stat(toSystemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exactFileExists(std::string_view path) { return pathExists(toSystemPath(path)); }

// Uses lstat, so a link to nothing counts as taken, whereas exactFileExists follows the link and
// reports nothing there.
bool exactNameTaken(std::string_view path) {
  struct stat info;
  return ::lstat(toSystemPath(path).c_str(), &info) == 0;
}

bool removeFile(std::string_view path) { return ::unlink(resolveExistingName(path).c_str()) == 0; }

std::optional<std::int64_t> modificationTime(std::string_view path) {
  struct stat info;
  if (::stat(resolveExistingName(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::int64_t>(info.st_mtime);
}

// ---- RawFile

namespace {
// The last-change time of a file's status, in nanoseconds.
std::int64_t changeTimeOf(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}
}  // namespace

RawFile::~RawFile() { close(); }

// The former file is closed first, so a failed open leaves the object closed. The size and time
// noted here are what changedSinceOpened compares with.
bool RawFile::open(std::string_view path) {
  close();
  fd_ = openForReading(path);
  if (fd_ < 0) return false;
  struct stat info;
  mappable_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  mappedTo_ = 0;
  cut_ = false;
  openedSize_ = mappable_ ? static_cast<std::uint64_t>(info.st_size) : 0;
  openedChange_ = mappable_ ? changeTimeOf(info) : 0;
  return true;
}

bool RawFile::changedSinceOpened() const {
  struct stat info;
  if (fd_ < 0 || !mappable_) return false;
  // A file whose state can no longer be asked for counts as changed. The current window is asked
  // too, because cut_ takes over its mark only when the window is given back.
  if (cut_ || window_.cut() || ::fstat(fd_, &info) != 0) return true;
  return static_cast<std::uint64_t>(info.st_size) != openedSize_ || changeTimeOf(info) != openedChange_;
}

// The mark must be read before release(), which gives up the slot that holds it.
void RawFile::unmapWindow() {
  // A file that shrank under the window ends there.
  if (window_.cut()) cut_ = true;
  window_.release();
}

std::size_t RawFile::mapNext(std::size_t size, const unsigned char*& bytes) {
  checkBreak();
  unmapWindow();
  bytes = nullptr;
  if (fd_ < 0 || !mappable_ || cut_ || size == 0 || size % kWindowUnit != 0) return 0;
  std::size_t length = window_.map(fd_, mappedTo_, size);
  // Offsets stay page-aligned until the last, shorter window. With 10000 bytes and a size of 8192,
  // the windows are 8192 and 1808 bytes; the next offset, 10000, yields 0 and so the end.
  mappedTo_ += length;
  bytes = window_.bytes();
  return length;
}

std::size_t RawFile::read(void* buffer, std::size_t size) {
  checkBreak();
  if (fd_ < 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    ssize_t n = ::read(fd_, out + total, size - total);
    if (n < 0) {
      // An interrupted read may mean a pending break, so it is tested before the read is tried
      // again; other errors end the loop and keep what was read so far.
      if (errno == EINTR) {
        checkBreak();
        continue;
      }
      break;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

std::size_t RawFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
  checkBreak();
  return readAtQuietly(offset, buffer, size);
}

std::size_t RawFile::readAtQuietly(std::uint64_t offset, void* buffer, std::size_t size) const {
  if (fd_ < 0 || !mappable_) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    // pread takes its own offset, so the position used by read() does not move and calls from
    // several threads do not disturb each other.
    ssize_t n = ::pread(fd_, out + total, size - total, static_cast<off_t>(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

// Asks the system anew, so a file that has grown or shrunk gives its present size, not
// openedSize_.
std::optional<std::uint64_t> RawFile::size() const {
  struct stat info;
  if (fd_ < 0 || !mappable_ || ::fstat(fd_, &info) != 0 || info.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::int64_t RawFile::modificationTime() const { return modificationTimeOf(fd_); }

void RawFile::close() {
  unmapWindow();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mappable_ = false;
}

// ---- LinePiece and DosTextReader

std::string_view LinePiece::text() const { return std::string_view(bytes, ::strnlen(bytes, kSize)); }

std::string_view LinePiece::withoutLineFeed() const {
  std::string_view line = text();
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

DosTextReader::~DosTextReader() { close(); }

// The descriptor stays -1 in this mode, so isOpen() is false and modificationTime() gives 0
// although reading works.
void DosTextReader::openBytes(std::string bytes) {
  close();
  fromBytes_ = true;
  bytes_ = std::move(bytes);
  bytesTaken_ = 0;
  ended_ = false;
  position_ = filled_ = 0;
}

bool DosTextReader::open(std::string_view path) {
  close();
  fd_ = openForReading(path);
  ended_ = false;
  position_ = filled_ = 0;
  return fd_ >= 0;
}

// Looks at the next byte without taking it; the caller advances position_. Carriage returns are
// skipped wherever they stand, and a 0x1A sets ended_ without being passed, so later calls keep
// returning -1 even if bytes remain in the buffer.
int DosTextReader::peekByte() {
  for (;;) {
    if (ended_ || !isReading()) return -1;
    if (position_ == filled_) {
      checkBreak();
      ssize_t n = fromBytes_ ? static_cast<ssize_t>(takeBytes()) : ::read(fd_, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended_ = true;
        return -1;
      }
      position_ = 0;
      filled_ = static_cast<std::size_t>(n);
    }
    unsigned char c = buffer_[position_];
    if (c == '\r') {
      ++position_;
      continue;
    }
    if (c == 0x1A) {
      ended_ = true;
      return -1;
    }
    return c;
  }
}

bool DosTextReader::readPiece(LinePiece& piece) {
  std::size_t n = 0;
  // One place is kept for the closing zero. A line of 100 characters and its line feed, 101 bytes,
  // comes as pieces of 79 and 22 bytes.
  while (n + 1 < LinePiece::kSize) {
    int c = peekByte();
    if (c < 0) break;
    ++position_;
    piece.bytes[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece.bytes[n] = '\0';
  return n > 0;
}

// Bytes past `kept` or after a zero byte are still consumed, so the next call starts at the next
// line. An empty line returns true with an empty string, which tells it from the end of the file.
bool DosTextReader::readLine(std::string& line, std::size_t kept) {
  line.clear();
  bool any = false;
  bool cut = false;  // a zero byte was met: nothing more is kept
  // The bytes up to the next line feed, carriage return, 0x1A or zero are
  // taken a run at a time; those four one at a time.
  for (;;) {
    if (position_ < filled_ && !ended_) {
      std::size_t end = position_;
      while (end < filled_ && buffer_[end] != '\n' && buffer_[end] != '\r' && buffer_[end] != 0x1A &&
             buffer_[end] != 0) {
        ++end;
      }
      if (end > position_) {
        any = true;
        if (!cut) {
          // Taking the smaller value first keeps the unsigned subtraction from wrapping. With
          // `kept` 10 and 8 bytes held, a run of 5 adds 2.
          std::size_t room = kept - std::min(kept, line.size());
          line.append(reinterpret_cast<const char*>(buffer_) + position_, std::min(room, end - position_));
        }
        position_ = end;
        continue;
      }
    }
    int c = peekByte();
    if (c < 0) break;
    ++position_;
    any = true;
    if (c == '\n') break;
    if (c == 0) cut = true;
    if (!cut && line.size() < kept) line.push_back(static_cast<char>(c));
  }
  return any;
}

// Does not read ahead: after the last line feed has been taken this is still false, until a
// further read meets the end.
bool DosTextReader::atEnd() { return ended_ || !isReading(); }

std::int64_t DosTextReader::modificationTime() const { return modificationTimeOf(fd_); }

// Returns 0 once all bytes are handed out, which peekByte takes as the end just as it does a read
// of 0.
std::size_t DosTextReader::takeBytes() {
  std::size_t n = std::min(sizeof buffer_, bytes_.size() - bytesTaken_);
  std::memcpy(buffer_, bytes_.data() + bytesTaken_, n);
  bytesTaken_ += n;
  return n;
}

// The buffer positions and ended_ are left as they are; open() and openBytes() reset them.
void DosTextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fromBytes_ = false;
  bytes_.clear();
}

// ---- TextOutputFile

TextOutputFile::~TextOutputFile() { abandon(); }

bool TextOutputFile::open(StagedFile& file, Mode mode, LineEnds lineEnds) {
  abandon();
  if (!file.isOpen()) {
    errno = EBADF;
    return false;
  }
  // Truncate drops what the staged file holds, while Append goes on after it. The writer is
  // registered only after this has succeeded.
  if (!(mode == Mode::Truncate ? file.startAfresh() : file.moveToEnd())) return false;
  file_ = &file;
  name_ = file.name();
  lineEnds_ = lineEnds;
  buffer_.clear();
  openOutputFiles().push_back(this);
  return true;
}

bool TextOutputFile::openReplacing(std::string_view path, LineEnds lineEnds) {
  abandon();
  if (!own_.create(path)) return false;
  // open() calls abandon() again, but file_ is null by now, so the freshly created own_ is not
  // discarded.
  return open(own_, Mode::Truncate, lineEnds);
}

// Works on its arguments alone. "a\nb" is stored as "a\r\nb"; a carriage return already in the
// text is kept, so "\r\n" becomes "\r\r\n".
void TextOutputFile::appendStored(std::string& stored, std::string_view text, LineEnds lineEnds) {
  // The text between line feeds goes in whole; each line feed as CR LF.
  while (lineEnds == LineEnds::CrLf && !text.empty()) {
    const void* feed = std::memchr(text.data(), '\n', text.size());
    if (!feed) break;
    std::size_t line = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
    stored.append(text.data(), line);
    stored.append("\r\n", 2);
    text.remove_prefix(line + 1);
  }
  stored.append(text.data(), text.size());
}

void TextOutputFile::write(std::string_view text) {
  checkBreak();
  if (!file_) return;
  appendStored(buffer_, text, lineEnds_);
  // The size is tested after appending, so the buffer may pass the limit by the length of one
  // text.
  if (buffer_.size() >= kOutputBufferSize) flush();
}

void TextOutputFile::appendStoredLine(std::string& stored, std::string_view prefix, std::string_view text,
                                      LineEnds lineEnds) {
  appendStored(stored, prefix, lineEnds);
  appendStored(stored, text, lineEnds);
  appendStored(stored, "\n", lineEnds);
}

void TextOutputFile::writeLine(std::string_view prefix, std::string_view text) {
  checkBreak();
  if (!file_) return;
  appendStoredLine(buffer_, prefix, text, lineEnds_);
  if (buffer_.size() >= kOutputBufferSize) flush();
}

void TextOutputFile::writeStored(std::string_view bytes) {
  checkBreak();
  if (!file_) return;
  // Small pieces are gathered to save system calls; large ones skip the copy into the buffer.
  if (bytes.size() < kOutputBufferSize) {
    buffer_.append(bytes);
    if (buffer_.size() >= kOutputBufferSize) flush();
    return;
  }
  // A large piece goes out as it is, after what the buffer holds.
  flush();
  writeOut(bytes.data(), bytes.size());
}

void TextOutputFile::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  write(text);
}

// Takes the error as a value because the clean-up may change errno. name_ survives abandon(), so
// the message can still name the file.
void TextOutputFile::failToWrite(int error) {
  buffer_.clear();
  abandon();
  failRunWithSystemError(formatText("Unable to write \"%s\"", name_.c_str()), error);
}

void TextOutputFile::writeOut(const char* bytes, std::size_t size) {
  if (!writeAllToDescriptor(file_->descriptor(), bytes, size)) failToWrite(errno);
}

void TextOutputFile::flush() {
  if (!file_ || buffer_.empty()) return;
  writeOut(buffer_.data(), buffer_.size());
  buffer_.clear();  // the buffer keeps its room for the next writes
}

// The flush needs file_ still set. The writer then leaves the list before the commit, so a failed
// commit reaches failToWrite with nothing left to abandon here. A staged file passed in by the
// caller is not committed.
void TextOutputFile::close() {
  if (!file_) return;
  flush();
  bool own = file_ == &own_;
  file_ = nullptr;
  forgetOutputFile(this);
  if (own && !own_.commit()) failToWrite(errno);
}

void TextOutputFile::abandon() {
  // Cleared before the test, so nothing unwritten is carried into a later opening.
  buffer_.clear();
  if (!file_) return;
  if (file_ == &own_) own_.discard();
  file_ = nullptr;
  forgetOutputFile(this);
}

void closeAllOpenFiles() {
  // A copy is walked because abandon() erases the writer from the shared list, which would upset
  // the loop. The writers let go of their staged files before those are discarded.
  auto files = openOutputFiles();
  for (TextOutputFile* file : files) file->abandon();
  discardAllStagedFiles();
}
