// The program census over any message text, with sysop forms taken from the
// input. The first byte says how many of the input's first lines are
// ProgramMark values (split at line feeds); the rest is the text of one
// message. Afterwards: every form and every name within its capacity and free
// of control bytes, at most eight tags and no name twice among them, the
// message's program the first program line that the reader names line by
// line, the memo of lines met answering each line as the reader does, and
// the census of many such messages adding up.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "marks/program_tally.h"
#include "platform/ascii.h"
#include "scan/message_view.h"
#include "setup/program_mark_key.h"

namespace {

void checkName(const ProgramName& name) {
  fuzz::checkText(name, "a program name past its capacity");
  for (char c : name.view()) {
    auto b = static_cast<unsigned char>(c);
    fuzz::require(b >= 0x20 && b != 0x7F, "a control byte in a program name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t formLines = data[0] % 4;
  std::string_view rest = fuzz::bytes(data + 1, size - 1);
  Options settings;
  for (std::size_t i = 0; i < formLines && !rest.empty(); ++i) {
    std::size_t end = rest.find('\n');
    addProgramMark(rest.substr(0, end), settings);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  for (std::size_t i = 0; i < settings.programMarkCount; ++i) {
    fuzz::checkText(settings.programMarks[i].start, "a form's start past its capacity");
    fuzz::require(!settings.programMarks[i].start.empty(), "a form without a start");
    checkName(settings.programMarks[i].name);
  }
  MarkLineReader reader(std::span(settings.programMarks.data(), settings.programMarkCount));

  std::string text(rest);
  MemorySource source(text);
  MessageWindow window(source);
  MessagePrograms message = readMessagePrograms(MessageView(window, 0, text.size()), reader);
  checkName(message.program);
  fuzz::require(message.tagCount <= message.tags.size(), "more tags than room");
  for (std::size_t i = 0; i < message.tagCount; ++i) {
    checkName(message.tags[i]);
    fuzz::require(!message.tags[i].empty(), "an empty tag");
    for (std::size_t j = 0; j < i; ++j) {
      fuzz::require(!equalsIgnoringCase(message.tags[i].view(), message.tags[j].view()), "a tag counted twice");
    }
  }

  // The same text line by line: the program is the first program line's,
  // and the memo of lines met answers each line as the reader does.
  ProgramName first;
  MarkLineMemo memo;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\xE3', start);
    if (end == std::string::npos) end = text.size();
    std::string_view bytes = std::string_view(text).substr(start, end - start);
    MarkLine line = reader.read(bytes);
    for (std::size_t from = 0; from < bytes.size() && from < 4; ++from) {
      const MarkLine& remembered = memo.read(reader, bytes.substr(from));
      MarkLine read = reader.read(bytes.substr(from));
      fuzz::require(remembered.kind == read.kind && remembered.name.view() == read.name.view(),
                    "the memo answers a line otherwise than the reader");
    }
    if (line.kind != MarkLine::Kind::None) fuzz::require(!line.name.empty(), "a mark line without a name");
    if (line.kind == MarkLine::Kind::Program && first.empty()) first = line.name;
    start = end + 1;
  }
  fuzz::require(first.view() == message.program.view(), "the program is not the first program line's");

  // A census of the message in every row counts each once.
  ProgramTally tally;
  for (std::size_t row = 0; row < 4; ++row) tally.countMessage(row, message);
  ConferenceTable table;
  for (std::size_t row = 0; row < 4; ++row) {
    table.row(row).number = std::to_string(row);
    table.row(row).name = "C";
    table.row(row).scanRow = static_cast<std::uint16_t>(3 - row);
  }
  ProgramCensus census = programCensusOf(table, tally);
  fuzz::require(census.messages == 4 && census.conferences.size() == 4, "the census lost a message");
  std::int64_t inRun = 0;
  for (const ProgramCount& c : census.run) inRun += c.messages;
  fuzz::require(inRun == 4, "the run's census does not add up");
  return 0;
}
