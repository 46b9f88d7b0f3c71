// Writes message files of hostile shapes for the benchmarks, with a control
// file that lists their conferences: make_shapes SHAPE SIZE_MIB OUTDIR writes
// OUTDIR/messages.dat (about SIZE_MIB MiB) and OUTDIR/control.dat.
//
//   collisions  messages whose quiplets all share one value of an unkeyed hash
//               of the store (the one it used before its key was drawn per run)
//   stars       messages whose texts are lines of '*'
//   flags       "   " 0xE1 over and over: a header every four bytes
//   onebucket   messages whose distinct quiplets all begin "A "
//   amplify     the walk amplification file: just past the start of each
//               stretch of the threaded block walk (2,048,000 bytes) lies a
//               block of a message's text that looks like the header of a
//               message running to the end of the file (up to 128 MB)
//   misses      the same with a false header of 50 blocks: every guessed walk
//               of a stretch fails and the stretch is walked again
//
// The same shape and size give the same bytes on every machine.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"

namespace {

constexpr std::size_t kBlock = 128;
constexpr char kLineEnd = '\xE3';

/// Writes the file through a large buffer.
class Output {
 public:
  explicit Output(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }
  ~Output() {
    flush();
    std::fclose(file_);
  }
  void write(std::string_view bytes) {
    buffer_.append(bytes);
    written_ += bytes.size();
    if (buffer_.size() >= (8u << 20)) flush();
  }
  std::uint64_t written() const { return written_; }

 private:
  void flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      std::perror("write");
      std::exit(1);
    }
    buffer_.clear();
  }
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

/// A message header block of `blocks` blocks (header included) in conference `number`.
std::string header(std::uint16_t number, std::size_t blocks) {
  std::string h(kBlock, ' ');
  std::memcpy(&h[1], "1", 1);
  std::memcpy(&h[8], "03-14-95", 8);
  std::memcpy(&h[16], "12:00", 5);
  std::memcpy(&h[21], "ALL", 3);
  std::memcpy(&h[46], "A SYSOP", 7);
  std::memcpy(&h[71], "Shapes", 6);
  std::string count = std::to_string(blocks);
  std::memcpy(&h[116], count.data(), count.size());
  h[122] = '\xE1';
  h[123] = static_cast<char>(number & 0xFF);
  h[124] = static_cast<char>(number >> 8);
  return h;
}

/// The packet's first block: no flag in it.
std::string packetHeader() {
  std::string h(kBlock, ' ');
  std::memcpy(&h[0], "Produced by the quiplets bench", 30);
  return h;
}

/// Lines ended by 0xE3, padded with spaces to whole blocks.
std::string body(std::string_view text) {
  std::string b(text);
  b.append((kBlock - b.size() % kBlock) % kBlock, ' ');
  return b;
}

/// A message of one conference ended by an EZReader mark and its quiplet.
std::string markedMessage(std::string_view text, std::string_view quiplet) {
  std::string lines(text);
  lines += "\xFE EZ 1.20 \xFE ";
  lines += quiplet;
  lines += kLineEnd;
  std::string b = body(lines);
  return header(1, 1 + b.size() / kBlock) + b;
}

// ---- collisions: the unkeyed hash the store used, and texts made to share one value of it.

constexpr std::uint64_t kMix = 0xBF58476D1CE4E5B9ull;

std::uint64_t inverseOf(std::uint64_t odd) {
  std::uint64_t x = odd;  // Newton's iteration doubles the correct low bits
  for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
  return x;
}
std::uint64_t undoShift31(std::uint64_t y) { return y ^ (y >> 31) ^ (y >> 62); }
std::uint64_t step(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * kMix;
  return h ^ (h >> 31);
}

// 24-byte texts: a free word, a word that brings the state to one value, a fixed word.
std::string collidingText(Random& random) {
  const std::uint64_t start = 0x9E3779B97F4A7C15ull ^ (24 * 0xFF51AFD7ED558CCDull);
  const std::uint64_t target = 0x0123456789ABCDEFull;
  const std::uint64_t before = undoShift31(target) * inverseOf(kMix);
  for (;;) {
    char free[8];
    std::uint64_t r = random.next();
    for (int i = 0; i < 8; ++i) free[i] = static_cast<char>('a' + (r >> (5 * i)) % 26);
    std::uint64_t first;
    std::memcpy(&first, free, 8);
    std::uint64_t second = step(start, first) ^ before;
    char bytes[8];
    std::memcpy(bytes, &second, 8);
    bool usable = true;  // no byte that ends or cuts the text
    for (char c : bytes) usable = usable && c != '\0' && c != kLineEnd;
    if (!usable) continue;
    return std::string(free, 8) + std::string(bytes, 8) + "Collides";
  }
}

// ---- the shapes

void writeCollisions(Output& out, std::uint64_t limit) {
  Random random(7);
  while (out.written() + 2 * kBlock <= limit)
    out.write(markedMessage("Hi there" + std::string(1, kLineEnd), collidingText(random)));
}

void writeStars(Output& out, std::uint64_t limit) {
  std::string lines;
  for (int i = 0; i < 100; ++i) {
    lines.append(79, '*');
    lines += kLineEnd;
  }
  std::string b = body(lines);
  std::string message = header(1, 1 + b.size() / kBlock) + b;
  while (out.written() + message.size() <= limit) out.write(message);
}

void writeFlags(Output& out, std::uint64_t limit) {
  std::string pattern;
  for (int i = 0; i < 4096; ++i) pattern += "   \xE1";
  while (out.written() + pattern.size() <= limit) out.write(pattern);
}

void writeOneBucket(Output& out, std::uint64_t limit) {
  Random random(11);
  const char* words[] = {"modem", "sysop", "byte", "packet", "door", "reply", "baud", "cable"};
  for (std::uint64_t serial = 0; out.written() + 2 * kBlock <= limit; ++serial) {
    std::string quiplet = "A " + std::string(words[random.next() % 8]) + " " + std::to_string(serial) + " " +
                          std::string(words[random.next() % 8]);
    out.write(markedMessage("Hi there" + std::string(1, kLineEnd), quiplet));
  }
}

// The walk's stretches, as the program cuts a file for its threads.
constexpr std::uint64_t kWalkStretch = 2'048'000;

void writeMisses(Output& out, std::uint64_t limit) {
  const std::string shortMessage = markedMessage("Hi there" + std::string(1, kLineEnd), "A short one");
  const std::string headerOnly = header(1, 1);
  const std::string text = body("\xFE EZ 1.20 \xFE Across the edge" + std::string(1, kLineEnd));
  for (std::uint64_t boundary = kWalkStretch; boundary + 3 * kBlock <= limit; boundary += kWalkStretch) {
    while (out.written() + shortMessage.size() + kBlock <= boundary) out.write(shortMessage);
    while (out.written() + kBlock < boundary) out.write(headerOnly);
    out.write(header(1, 3));
    out.write(header(1, 50));
    out.write(text);
  }
  while (out.written() + shortMessage.size() <= limit) out.write(shortMessage);
}

void writeAmplify(Output& out, std::uint64_t limit) {
  // Messages without a mark: a walk that takes the false header for one
  // searches all that follows it for a mark.
  const std::string text = body("Hi there, no mark in here" + std::string(1, kLineEnd));
  const std::string shortMessage = header(1, 1 + text.size() / kBlock) + text;
  const std::string headerOnly = header(1, 1);
  for (std::uint64_t boundary = kWalkStretch; boundary + 3 * kBlock <= limit; boundary += kWalkStretch) {
    while (out.written() + shortMessage.size() + kBlock <= boundary) out.write(shortMessage);
    while (out.written() + kBlock < boundary) out.write(headerOnly);
    // A message of three blocks across the boundary; its first text block,
    // the first block of the stretch, looks like a header whose message runs
    // to the end of the file.
    std::string fake = header(1, std::min<std::uint64_t>(999999, (limit - boundary) / kBlock));
    out.write(header(1, 1 + (fake.size() + text.size()) / kBlock));
    out.write(fake);
    out.write(text);
  }
  while (out.written() + shortMessage.size() <= limit) out.write(shortMessage);
}

void writeControl(const std::string& path, bool flags) {
  Output out(path);
  const char* lines[] = {"Shapes BBS", "Bench", "", "", "SYSOP", "", "", "", "", "", ""};
  for (const char* line : lines) {
    out.write(line);
    out.write("\r\n");
  }
  // The flags shape's headers stand in conference 8224 (0x2020) by their two
  // bytes after the flag, and in 32 by the low byte alone.
  const std::vector<int> numbers = flags ? std::vector<int>{32, 8224} : std::vector<int>{1};
  for (int number : numbers) {
    out.write(std::to_string(number) + "\r\nShapes " + std::to_string(number) + "\r\n");
  }
  out.write("HELLO\r\nNEWS\r\nGOODBYE\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_shapes collisions|stars|flags|onebucket|amplify|misses SIZE_MIB OUTDIR\n");
    return 2;
  }
  const std::string shape = argv[1];
  char* end = nullptr;
  const std::uint64_t mib = std::strtoull(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || mib == 0 || mib > 65536) {
    std::fprintf(stderr, "make_shapes: the size must be 1 to 65536 MiB\n");
    return 2;
  }
  const std::string dir = argv[3];
  const std::uint64_t limit = mib << 20;
  {
    Output out(dir + "/messages.dat");
    out.write(packetHeader());
    if (shape == "collisions") {
      writeCollisions(out, limit);
    } else if (shape == "stars") {
      writeStars(out, limit);
    } else if (shape == "flags") {
      writeFlags(out, limit);
    } else if (shape == "onebucket") {
      writeOneBucket(out, limit);
    } else if (shape == "amplify") {
      writeAmplify(out, limit);
    } else if (shape == "misses") {
      writeMisses(out, limit);
    } else {
      std::fprintf(stderr, "make_shapes: unknown shape %s\n", shape.c_str());
      return 2;
    }
    std::printf("%s: %llu bytes\n", shape.c_str(), static_cast<unsigned long long>(out.written()));
  }
  writeControl(dir + "/control.dat", shape == "flags");
  return 0;
}
