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
#include "reports/packet_text.h"
#include "reports/run_record.h"

/// Writes the page into `file` (opened with its line feeds kept).
void writeHtmlReport(const RunRecord& run, TextOutputFile& file);

/// A text from outside as HTML text: htmlPlainText with its bidirectional
/// controls kept, inside a <bdi> element when it holds any, so that they
/// turn nothing around it (a count beside a name).
std::string htmlText(std::string_view text);

/// A text from outside as HTML character data: its characters in UTF-8
/// (control bytes as their code page 437 glyphs) with &, <, >, " and ' as
/// references, its bidirectional controls as `bidi` says (dropped where no
/// element may stand, as in the title).
std::string htmlPlainText(std::string_view text, BidiControls bidi);
