#pragma once
// Files as the program sees them. Paths may use '\' or '/'; '\' becomes '/'
// on the way to the system. A name to be read, tested or deleted that does not
// exist exactly falls back to a file in the same directory whose name matches
// it without regard to ASCII letter case (packets made on DOS hold
// MESSAGES.DAT). Files created for writing keep their exact name, and are
// staged beside it until they are whole (staged_file.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_paths.h"
#include "platform/file_window.h"
#include "platform/staged_file.h"

/// True when something of that name (or its case-insensitive twin) exists.
bool fileExists(std::string_view path);

/// True when a directory of that name exists.
bool directoryExists(std::string_view path);

/// True when something of exactly that name exists.
bool exactFileExists(std::string_view path);

/// True when an entry of exactly that name exists, a link that points nowhere
/// included.
bool exactNameTaken(std::string_view path);

/// Deletes the file found for `path`; false (and errno set) on failure.
bool removeFile(std::string_view path);

/// Last-change time in seconds since 1970, or nothing when the file is absent.
std::optional<std::int64_t> modificationTime(std::string_view path);

/// A file read as raw bytes, by reads into the caller's buffer or through
/// read-only memory windows onto the file (no copy).
class RawFile {
 public:
  /// Window sizes are multiples of this: a whole number of pages.
  static constexpr std::size_t kWindowUnit = FileWindow::kUnit;

  RawFile() = default;
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  /// Opens a regular file for reading; false with errno set on failure (a
  /// directory fails with EISDIR, a FIFO or a device with EINVAL, at once).
  bool open(std::string_view path);
  /// Reads up to `size` bytes, retrying short reads until `size` or the end;
  /// returns the count (0 at the end; a read error counts as the end).
  std::size_t read(void* buffer, std::size_t size);
  /// True when the open file can be read through windows (a regular file).
  bool windowsPossible() const { return mappable_; }
  /// Gives back the last window and maps the next stretch of the file, at
  /// most `size` bytes (a multiple of kWindowUnit), from where the last one
  /// ended; `bytes` points at them until the next call or close. Returns the
  /// count: 0 at the end, and a failure counts as the end. Should the file
  /// shrink while a window is in use, its vanished bytes read as zeros and the
  /// file ends there.
  std::size_t mapNext(std::size_t size, const unsigned char*& bytes);
  /// Reads up to `size` bytes from `offset` of a regular file, retrying short
  /// reads, without moving the file position; returns the count (fewer only
  /// at the end; a read error counts as the end).
  std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t size);
  /// readAt without a test for a pending break: for threads beside the main
  /// one, which must never run the break's handler (the main thread tests it).
  std::size_t readAtQuietly(std::uint64_t offset, void* buffer, std::size_t size) const;
  /// The size of the open file when it is a regular file.
  std::optional<std::uint64_t> size() const;
  /// Last-change time of the open file.
  std::int64_t modificationTime() const;
  /// True when the open file is no longer as it was opened: another size or
  /// another last-change time, or it shrank under a window.
  bool changedSinceOpened() const;
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  void unmapWindow();
  int fd_ = -1;
  bool mappable_ = false;
  std::uint64_t mappedTo_ = 0;  // file offset after the last window
  FileWindow window_;
  bool cut_ = false;  // the file shrank under a window: it ends there
  // The size and the last-change time (in nanoseconds) when it was opened.
  std::uint64_t openedSize_ = 0;
  std::int64_t openedChange_ = 0;
};

/// One piece of a DOS text line as the program reads it: at most 79 bytes with
/// the line feed included, so a longer line comes in several pieces, each
/// taken as a line of its own (C's fgets with a buffer of 80 bytes).
struct LinePiece {
  static constexpr std::size_t kSize = 80;
  char bytes[kSize] = {};

  /// The bytes read, the line feed included.
  std::string_view text() const;
  /// The bytes read without a line feed at their end.
  std::string_view withoutLineFeed() const;
};

/// A DOS text file read a line at a time: carriage returns are dropped and a
/// byte 0x1A ends the file.
class DosTextReader {
 public:
  DosTextReader() = default;
  ~DosTextReader();
  DosTextReader(const DosTextReader&) = delete;
  DosTextReader& operator=(const DosTextReader&) = delete;

  /// Opens a regular file for reading; false with errno set on failure (as RawFile::open).
  bool open(std::string_view path);
  /// Reads these bytes instead of a file (a packet's member read in place).
  void openBytes(std::string bytes);
  /// Reads the next piece; false, with the piece emptied, when the end of the
  /// file comes before any byte.
  bool readPiece(LinePiece& piece);
  /// Reads the next line whole, without its line feed, into `line`: its
  /// first `kept` bytes, the rest of the line read and dropped. A zero byte
  /// ends the line's text, as it ends a piece's (the rest of the line is read
  /// and dropped too). False, with the line emptied, when the end of the file
  /// comes before any byte.
  bool readLine(std::string& line, std::size_t kept);
  /// True once the end of the file (or a 0x1A) has been met.
  bool atEnd();
  std::int64_t modificationTime() const;
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  int peekByte();  // next byte after dropping CRs, -1 at the end
  bool isReading() const { return fd_ >= 0 || fromBytes_; }
  std::size_t takeBytes();  // the next bytes_ into the buffer
  int fd_ = -1;
  bool fromBytes_ = false;  // the bytes_ are read, not a file
  std::string bytes_;
  std::size_t bytesTaken_ = 0;
  bool ended_ = false;
  unsigned char buffer_[4096];
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

/// A text file written by the program: a DOS text file, each line feed
/// stored as carriage return and line feed, unless opened with line feeds
/// kept. Its bytes go into a staged file (staged_file.h), which the run puts
/// in place when it has succeeded: opened afresh or after what it holds, as
/// a DOS program opened a file with "w" or "a", so that several drawings
/// (the report and its twin under one name) can share it. A write that
/// fails (a full disk) ends the run with "Unable to write "name"" and the
/// system's text.
class TextOutputFile {
 public:
  /// How a staged file is opened: afresh ("w"), or after what it holds ("a").
  enum class Mode { Truncate, Append };
  /// How a line feed is stored: as CR LF (DOS text), or as it is.
  enum class LineEnds { CrLf, Lf };

  TextOutputFile() = default;
  ~TextOutputFile();
  TextOutputFile(const TextOutputFile&) = delete;
  TextOutputFile& operator=(const TextOutputFile&) = delete;

  /// Opens the staged file in `mode`; false with errno set on failure. The
  /// staged file must outlive the opening; close() leaves it staged.
  bool open(StagedFile& file, Mode mode, LineEnds lineEnds = LineEnds::CrLf);
  /// Opens a file of its own that replaces `path` whole: staged beside it,
  /// put in its place by close() (a link is followed: its target is
  /// replaced and the link stays; the new file keeps the old one's mode).
  /// False with errno set when it cannot be made.
  bool openReplacing(std::string_view path, LineEnds lineEnds = LineEnds::CrLf);
  void write(std::string_view text);
  /// write(prefix + text + "\n") without building the line: for many short
  /// lines, e.g. a listing.
  void writeLine(std::string_view prefix, std::string_view text);
  /// Appends to `stored` the bytes that write(text) stores in a file of these
  /// line ends (from any thread).
  static void appendStored(std::string& stored, std::string_view text, LineEnds lineEnds);
  /// Appends to `stored` the bytes that writeLine(prefix, text) stores.
  static void appendStoredLine(std::string& stored, std::string_view prefix, std::string_view text, LineEnds lineEnds);
  /// Writes bytes as they are to be stored (made by appendStoredLine).
  void writeStored(std::string_view bytes);
  LineEnds lineEnds() const { return lineEnds_; }
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Writes out the buffer (ends the run on a write error).
  void flush();
  /// Flushes and closes; a file of its own (openReplacing) is put in place.
  void close();
  /// Closes without ending the run on errors, dropping what is not written
  /// out; a file of its own is discarded, so the old one stays.
  void abandon();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }

 private:
  // Writes the bytes to the file (ends the run on a write error).
  void writeOut(const char* bytes, std::size_t size);
  [[noreturn]] void failToWrite(int error);

  StagedFile* file_ = nullptr;  // where the bytes go while open
  StagedFile own_;              // the staged file of openReplacing
  LineEnds lineEnds_ = LineEnds::CrLf;
  std::string name_;  // as the user gave it, for messages
  std::string buffer_;
};

/// Break handling: closes every open output file and drops every staged
/// one, so that each file the run would write stays as it was. Input files
/// close with their owners.
void closeAllOpenFiles();
