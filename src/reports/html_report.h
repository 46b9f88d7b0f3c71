#pragma once
// The reports as one self-contained web page for the board's site: UTF-8,
// no script, no outside resource (its styles are in the page, and its
// content security policy forbids everything else), readable on a phone and
// on a desktop. It holds the period, the usage table, the bar charts (as bars
// whose widths come from the same scales as the text charts) and the quiplet
// list. Every text from outside is HTML-escaped.

#include <string>
#include <string_view>

#include "platform/files.h"
#include "reports/run_record.h"

/// Writes the page into `file` (opened with its line feeds kept).
void writeHtmlReport(const RunRecord& run, TextOutputFile& file);

/// A text from outside as HTML text: its characters in UTF-8 (control bytes
/// as their code page 437 glyphs) with &, <, >, " and ' as references.
std::string htmlText(std::string_view text);
