#pragma once
// Builders for the files the program reads, byte for byte, and a scratch
// directory per test (kept when the test fails, for a look afterwards).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A fresh directory under the system's temporary directory.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  /// path() + "/" + name
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

/// While it lasts no file of the process may grow past `bytes` (a write
/// there fails with EFBIG, "File too large"), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t previous_ = 0;
  void (*handler_)(int) = nullptr;
};

/// Writes bytes to a file as they are (creating directories is the caller's job).
void writeFile(const std::string& path, std::string_view bytes);
/// The whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);
bool pathExists(const std::string& path);
/// Sets the last-change time of a file.
void setModificationTime(const std::string& path, std::int64_t secondsSince1970);

/// Lines as a DOS text file: each followed by CR LF.
std::string dosText(const std::vector<std::string>& lines);

/// A control.dat: BBS name, ten header lines, then number/name pairs and the
/// three trailing file names (WELCOME, NEWS, GOODBYE).
struct Conference {
  int number;
  std::string name;
};
std::string controlDat(const std::string& bbsName, const std::vector<Conference>& conferences);

/// One message of a message file.
struct Message {
  std::uint16_t conference = 0;
  std::string date = "01-15-94";   // MM-DD-YY
  std::vector<std::string> lines;  // joined with 0xE3, each line ended by it
  std::string rawBody;             // used as the body when not empty
  char status = ' ';
  std::string number = "1";
  std::string from = "JOHN DOE";
  std::string to = "ALL";
  std::string subject = "Hello";
  unsigned char tag = ' ';      // header byte 127
  int blockCountOverride = -1;  // write this block count instead of the real one
  bool rightAligned = false;    // the block count right-aligned, as today's BBS programs write it
  std::string blockCountText;   // the six bytes 116-121 as given, when not empty
  unsigned char flag = 0xE1;    // byte 122: 0xE1 active, 0xE2 inactive
};

/// A message file of 128-byte blocks: the packet header block, then the messages.
class MessageFile {
 public:
  explicit MessageFile(std::string_view producer = "Produced by Qmail...Copyright (c) 1987-1992 by Sparkware.");
  MessageFile& add(const Message& message);
  /// Appends bytes as they are.
  MessageFile& raw(std::string_view bytes);
  /// Pads with spaces to the next multiple of 128 bytes.
  MessageFile& padToBlock();
  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  /// A header block alone.
  static std::string header(const Message& message, int blocks);
  /// Lines joined as a message body: each ended by 0xE3, padded with spaces to 128.
  static std::string body(const std::vector<std::string>& lines);

 private:
  std::string bytes_;
};

/// One message of a board's own conference message file (the files of a list):
/// the date at byte 10, the active flag at byte 120, then the body.
std::string boardMessage(const std::string& date, const std::string& markLine);

/// Reader marks as they stand in messages, for tests. Each is a mark of its
/// class; the quiplet the recognition takes from it is not always the text
/// given, because the text taking stops where the mark's bytes say (and an
/// 'l' three bytes before the mark changes it too):
namespace mark {
// 0xFE " EZ 1.20 " 0xFE " text": EZReader, quiplet "text"
std::string ezReader(std::string_view quiplet);
// "* QDeLuxe 1.10 #123 * text": QMail ('*', b2 'Q', b3 'D'), quiplet "* text"
std::string qmailDeluxe(std::string_view quiplet);
// "-> RelayMail 1.00 text": RelayMail (b8 'M'), quiplet "1.00 text"
std::string relayMail(std::string_view quiplet);
// Marks that end the message without a quiplet:
std::string proDoor();   // "* Via ProDoor 3.44": '*', b6 'P'
std::string qNet();      // "* QNet 2.04: ...": b2 'Q', b3 'N'
std::string relayNet();  // "-> RIME Net": '-', '>', b8 'N'
}  // namespace mark
