#include "setup/program_mark_key.h"

#include <string>

#include "console/cp437.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

namespace {
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A name written in UTF-8 stays so unless code page 437 holds all of it.
std::string nameBytes(std::string_view name) {
  if (isUtf8Text(name) && !fitsCodePage437(name)) return std::string(name);
  return utf8ToCp437(name);
}

// A name reaches screens and files: a control byte in it ends it.
std::string_view withoutControlBytes(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && static_cast<unsigned char>(name[end]) >= 0x20 && name[end] != 0x7F) ++end;
  return name.substr(0, end);
}
}  // namespace

std::optional<ProgramMarkForm> parseProgramMark(std::string_view value) {
  std::string_view rest = value;
  std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string start = utf8ToCp437(trimmed(rest.substr(0, bar)));
  rest.remove_prefix(bar + 1);
  std::size_t second = rest.find('|');
  std::string name = nameBytes(trimmed(rest.substr(0, second)));
  std::string_view kind = second == std::string_view::npos ? std::string_view() : trimmed(rest.substr(second + 1));
  ProgramMarkForm form;
  form.start = trimmed(start);  // cut at a NUL, as every text field is
  form.name = trimmed(withoutControlBytes(name));
  form.relayTag = equalsIgnoringCase(kind, "relay");
  if (form.start.empty()) return std::nullopt;
  return form;
}

void addProgramMark(std::string_view value, Options& options) {
  if (options.programMarkCount >= options.programMarks.size()) return;
  std::optional<ProgramMarkForm> form = parseProgramMark(value);
  if (form) options.programMarks[options.programMarkCount++] = *form;
}
