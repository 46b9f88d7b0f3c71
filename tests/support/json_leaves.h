#pragma once
// A JSON file read by a strict parser (Python's, through
// tests/support/json_fields.py) as its leaves: path -> compact JSON value.

#include <map>
#include <string>

/// The leaves of the document ("conferences.0.counts.messages" -> "40",
/// "bbsName" -> "\"My BBS\""); the test fails when the file is no strict JSON.
std::map<std::string, std::string> jsonLeaves(const std::string& file);

/// A text as the leaves hold it: in double quotes, non-ASCII as \uXXXX escapes
/// (from UTF-8), as Python's json.dumps writes it.
std::string jsonQuoted(const std::string& utf8);
