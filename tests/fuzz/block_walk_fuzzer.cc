// The block walk over any message file. The first input byte chooses the
// rules (network mode, the census, the size of the stretches, a DOS table or
// a whole one of numbers up to 65535) and the second the number of rows; the
// rest is the file. It is walked twice, in stretches
// of two sizes. Afterwards: no message counted twice (each stretch moves on,
// every header met takes a block of its own, both walks agree), the counted,
// inactive, unlisted and damaged figures add up to what the walk met and to
// the rows' counts and the census, no read outside the file, and every
// program name within its capacity.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scan/block_walk.h"

namespace {

// The file's bytes in a buffer of their own size, so a read past them is a
// sanitizer report; a request that starts outside the file breaks the invariant.
class CheckedSource : public MessageSource {
 public:
  CheckedSource(const std::uint8_t* data, std::size_t size) : bytes_(new unsigned char[size + 1]), size_(size) {
    if (size > 0) std::memcpy(bytes_.get(), data, size);
  }
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) override {
    fuzz::require(offset < size_, "a read outside the file");
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    std::memcpy(buffer, bytes_.get() + offset, n);
    return n;
  }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t size_;
};

struct Outcome {
  WalkFigures figures;
  std::vector<Counts> rows;  // by row of the table
  std::int64_t censusMessages = 0;
};

Outcome walkInStretches(const ConferenceTable& table, const std::uint8_t* data, std::size_t size, bool network,
                        const MarkLineReader* census, std::uint64_t stretch) {
  Outcome out;
  out.rows.resize(table.rowCount());
  CheckedSource source(data, size);
  MessageWindow window(source);
  BlockWalk walk(table, {network, true, census});
  WalkTally tally;
  WalkPosition at;
  ProgramTally programs;
  while (at.offset < size) {
    WalkPosition from = at;
    at = walk.walkStretch(window, at, at.offset + stretch, tally);
    fuzz::require(at.offset > from.offset, "a stretch that does not move on");
    fuzz::require(at.offset >= std::min<std::uint64_t>(from.offset + stretch, size), "a stretch ended early");
    fuzz::require(at.offset % kBlockSize == 0 || at.offset == size, "a stretch ended off a block");
    fuzz::require(
        tally.figures.met() <= static_cast<std::int64_t>((at.offset - from.offset + kBlockSize - 1) / kBlockSize),
        "more headers met than blocks walked");
    out.figures += tally.figures;
    tally.figures = WalkFigures{};
    programs.add(tally.programs);
    tally.programs.clear();
    for (std::size_t e = 0; e < tally.rows.size(); ++e) {
      const RowTallies::Entry& entry = tally.rows[e];
      fuzz::require(entry.row < table.rowCount(), "a count outside the table");
      for (Counter counter : kAllCounters) out.rows[entry.row][counter] += entry.counts[counter];
    }
    tally.rows.clear();
    for (std::size_t i = 0; i < tally.texts.size(); ++i) {
      fuzz::require(tally.texts[i].size() <= QuipletStore::kMaxTextLength, "a quiplet longer than 80 characters");
    }
    tally.texts.clear();
  }
  out.censusMessages = programs.messages();
  if (census) {
    ProgramCensus record = programCensusOf(table, programs);
    std::int64_t inRun = 0;
    auto checkNames = [](const ProgramCounts& counts) {
      for (const ProgramCount& c : counts) {
        fuzz::checkText(c.name, "a program name past its capacity");
        fuzz::require(!c.name.empty() && c.messages > 0, "an empty name or count in the census");
        for (char ch : c.name.view()) fuzz::require(static_cast<unsigned char>(ch) >= 0x20, "a control byte in a name");
      }
    };
    checkNames(record.run);
    checkNames(record.relayTags);
    for (const ConferencePrograms& c : record.conferences) checkNames(c.programs);
    for (const ProgramCount& c : record.run) inRun += c.messages;
    fuzz::require(inRun == record.messages, "the run's census does not add up");
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint8_t rules = data[0];
  std::size_t rows = data[1] % 8 == 0 ? 0 : 1 + data[1];
  const std::uint8_t* file = data + 2;
  std::size_t length = size - 2;
  bool network = rules & 1;
  static const std::uint64_t kStretches[] = {1, 128, 1000, 10240};
  std::uint64_t stretch = kStretches[(rules >> 1) % 4];

  const bool whole = rules & 16;
  static ConferenceTable table;
  if (whole) {
    // A hub's numbers: spread over the 16 bits, 65535 among them.
    std::vector<ConferenceRecord> records(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      records[i].number = std::to_string(i == 0 ? 65535 : (i * 257) % 65536);
      records[i].name = "C" + std::to_string(i);
      records[i].scanRow = static_cast<std::uint32_t>(i);
    }
    table = ConferenceTable::whole(std::move(records));
  } else {
    table = ConferenceTable();
    for (std::size_t i = 0; i < rows && i < kConferenceRows; ++i) {
      table.row(i).number = std::to_string(i % 50 == 49 ? 256 + i : i);
      table.row(i).name = "C" + std::to_string(i);
      table.row(i).scanRow = static_cast<std::uint32_t>(i);
    }
  }
  MarkLineReader census;
  const MarkLineReader* withCensus = (rules & 8) ? &census : nullptr;

  Outcome a = walkInStretches(table, file, length, network, withCensus, stretch);
  Outcome b = walkInStretches(table, file, length, network, withCensus, ~0ull / 2);
  fuzz::require(a.figures.met() == b.figures.met() && a.figures.counted == b.figures.counted &&
                    a.figures.damaged == b.figures.damaged,
                "the walk in stretches differs from the whole walk");
  std::int64_t inRows = 0;
  for (std::size_t i = 0; i < table.rowCount(); ++i) {
    fuzz::require(a.rows[i] == b.rows[i], "the rows of the two walks differ");
    inRows += a.rows[i][Counter::Messages];
    fuzz::require(i < rows || a.rows[i][Counter::Messages] == 0, "a message counted outside the used rows");
  }
  fuzz::require(inRows == a.figures.counted, "the rows' messages differ from the counted figure");
  fuzz::require(a.figures.met() == a.figures.counted + a.figures.inactive + a.figures.unlisted + a.figures.damaged,
                "the figures do not add up");
  std::int64_t blocks =
      length > kBlockSize ? static_cast<std::int64_t>((length - kBlockSize + kBlockSize - 1) / kBlockSize) : 0;
  fuzz::require(a.figures.met() <= blocks, "more headers met than blocks in the file");
  if (withCensus) fuzz::require(a.censusMessages == a.figures.counted, "the census missed or doubled a message");
  return 0;
}
