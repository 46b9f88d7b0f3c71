/*
 * Builds test inputs byte by byte, as strings that can be written to disk. MessageFile gathers a
 * packet in one string: the constructor lays down the first 128-byte block, then add appends a
 * header and a body and works out the block count that the header carries. The control file and
 * board message builders return finished strings. The two guard classes change the file system or
 * the process in their constructors and undo it in their destructors, so their scope decides how
 * long the change lasts.
 */
#include "support/fixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the six X's in place, so it needs a writable string, and pattern holds the
  // real name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "quiplets-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // Null when no test is running, in which case the directory is removed. Only failures recorded
  // before this destructor runs can keep it.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  bool failed = info && info->result() && info->result()->Failed();
  if (failed) {
    std::fprintf(stderr, "scratch directory kept: %s\n", path_.c_str());
    return;
  }
  // With an error_code, remove_all reports file system errors there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is saved and changed. The hard limit stays as it was, so the destructor
  // can raise the soft one again without privileges.
  previous_ = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // The signal of a write past the limit would end the test; the write fails instead.
  handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previous_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // Comes after the limit is restored, so that no write meets the small limit with the old signal
  // handling back in place.
  std::signal(SIGXFSZ, handler_);
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool pathExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

void setModificationTime(const std::string& path, std::int64_t seconds) {
  struct timeval times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_usec = 0;
  // utimes takes the access time first and the modification time second; both get the same whole
  // second.
  times[1] = times[0];
  ::utimes(path.c_str(), times);
}

std::string dosText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string controlDat(const std::string& bbsName, const std::vector<Conference>& conferences) {
  // The eleventh line is the number of conferences less one: "2" for three. An empty list is
  // handled apart, because 0 - 1 would wrap in the unsigned size.
  std::vector<std::string> lines = {bbsName,
                                    "Anytown, USA",
                                    "555-555-1212",
                                    "John Sysop, Sysop",
                                    "00000,MYBBS",
                                    "01-15-94,12:00:00",
                                    "JOHN DOE",
                                    "",
                                    "0",
                                    "1",
                                    std::to_string(conferences.empty() ? 0 : conferences.size() - 1)};
  for (const Conference& c : conferences) {
    lines.push_back(std::to_string(c.number));
    lines.push_back(c.name);
  }
  lines.push_back("WELCOME");
  lines.push_back("NEWS");
  lines.push_back("GOODBYE");
  return dosText(lines);
}

namespace {
// Cuts or fills to exactly width bytes, so a long name cannot shift the fields after it.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}
}  // namespace

MessageFile::MessageFile(std::string_view producer) { bytes_ = padded(producer, 128); }

std::string MessageFile::body(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out.push_back(static_cast<char>(0xE3));
  }
  // Without lines the body becomes one space, which the rounding below turns into a full block
  // instead of none. A body of 6 bytes also gives 128, one of 129 gives 256.
  if (out.empty()) out = " ";
  out.resize((out.size() + 127) / 128 * 128, ' ');
  return out;
}

// The widths add up to 128 bytes, with the block count at 116, the flag at 122 and the tag at 127.
// Changing one width moves everything after it.
std::string MessageFile::header(const Message& m, int blocks) {
  std::string h;
  h.push_back(m.status);
  h += padded(m.number, 7);
  h += padded(m.date, 8);
  h += padded("12:00", 5);
  h += padded(m.to, 25);
  h += padded(m.from, 25);
  h += padded(m.subject, 25);
  h += padded("", 12);
  h += padded("", 8);
  std::string count = std::to_string(blocks);
  // With rightAligned a count of 4 becomes five spaces and "4"; otherwise padded puts the spaces
  // behind it.
  if (m.rightAligned && count.size() < 6) count.insert(0, 6 - count.size(), ' ');
  h += padded(m.blockCountText.empty() ? count : m.blockCountText, 6);
  h.push_back(static_cast<char>(m.flag));
  // Low byte first: conference 12345 is 0x3039 and is written as 0x39, 0x30.
  h.push_back(static_cast<char>(m.conference & 0xFF));
  h.push_back(static_cast<char>(m.conference >> 8));
  h.push_back(1);
  h.push_back(0);
  h.push_back(static_cast<char>(m.tag));
  return h;
}

MessageFile& MessageFile::add(const Message& m) {
  std::string text = m.rawBody.empty() ? body(m.lines) : m.rawBody;
  // The count includes the header block: a raw body of 300 bytes needs 3 blocks and gives 4. A raw
  // body is not padded here, so padToBlock must follow when the next message is to start on a
  // block.
  int blocks = static_cast<int>(1 + (text.size() + 127) / 128);
  // An override of 0 is written too, since only negative values mean none; blockCountText, when
  // set, wins over both.
  bytes_ += header(m, m.blockCountOverride >= 0 ? m.blockCountOverride : blocks);
  bytes_ += text;
  return *this;
}

MessageFile& MessageFile::raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

MessageFile& MessageFile::padToBlock() {
  bytes_.resize((bytes_.size() + 127) / 128 * 128, ' ');
  return *this;
}

std::string boardMessage(const std::string& date, const std::string& markLine) {
  std::string header(128, ' ');
  // Replaces eight bytes, so the date must have eight characters for the header to stay at 128 and
  // the flag to stay at byte 120.
  header.replace(10, 8, date);
  header[120] = static_cast<char>(0xE1);
  header[121] = 1;
  header[122] = 0;
  return header + MessageFile::body({"Text of a board message", markLine});
}

namespace mark {
std::string ezReader(std::string_view quiplet) { return std::string("\xFE EZ 1.20 \xFE ") + std::string(quiplet); }
std::string qmailDeluxe(std::string_view quiplet) {
  return std::string("* QDeLuxe 1.10 #123 * ") + std::string(quiplet);
}
std::string relayMail(std::string_view quiplet) { return std::string("-> RelayMail 1.00 ") + std::string(quiplet); }
std::string proDoor() { return "* Via ProDoor 3.44"; }
std::string qNet() { return "* QNet 2.04: MYBBS Hub"; }
std::string relayNet() { return "-> RIME Net"; }
}  // namespace mark
