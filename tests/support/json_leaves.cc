/*
 * Turns a JSON file into a map from leaf path to value and builds expected strings in the same
 * escaped form, so that tests can compare the two directly. A Python script does the parsing and
 * prints one path, a tab and a value per line, which jsonLeaves splits.
 */
#include "support/json_leaves.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/utf8.h"
#include "support/run_program.h"

std::map<std::string, std::string> jsonLeaves(const std::string& file) {
  std::map<std::string, std::string> leaves;
  std::string python = programOnPath("python3");
  if (python.empty()) {
    ADD_FAILURE() << "python3 is needed to parse the JSON document (Debian package python3)";
    return leaves;
  }
  ProgramRun run = runCommand({python, sourceDirectory() + "/tests/support/json_fields.py", file}, "/");
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t tab = line.find('\t');
    // Only the first tab separates, so a later one would stay in the value. Lines without a tab
    // are skipped.
    if (tab != std::string::npos) leaves[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return leaves;
}

std::string jsonQuoted(const std::string& utf8) {
  std::string out = "\"";
  for (std::size_t at = 0; at < utf8.size();) {
    // The loop has no step of its own; this call moves the position on.
    char32_t c = nextUtf8Character(utf8, at);
    auto unit = [&out](unsigned value) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", value);
      out += buffer;
    };
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\b') {
      out += "\\b";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c < 0x20 || c >= 0x7F) {
      if (c >= 0x10000) {
        // Characters above U+FFFF need two escapes, a surrogate pair. For U+1F600, v is 0xF600:
        // the upper bits give 0xD83D and the lower ten 0xDE00.
        char32_t v = c - 0x10000;
        unit(0xD800 + static_cast<unsigned>(v >> 10));
        unit(0xDC00 + static_cast<unsigned>(v & 0x3FF));
      } else {
        unit(static_cast<unsigned>(c));
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
