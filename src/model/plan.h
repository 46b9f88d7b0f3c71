#pragma once
// The plan of the run: worked out once from the options, before anything is
// opened. It says which reports run and in which forms, which files the run
// writes, what the scan keeps and where the history lies; the phases read it
// and never change it.

#include <cstdint>

#include "model/export_formats.h"
#include "model/input.h"
#include "model/path_text.h"
#include "model/report_output.h"

/// The reader scale of the bar charts: a fixed number of messages per bar
/// block (/1 to /9, Scale=), or automatic: worked out from the largest reader
/// count once the counts are known.
struct ChartScale {
  bool automatic = true;
  std::int32_t fixed = 1;
};

/// What the run does, as the options ask.
struct Plan {
  // Which reports run.
  bool listsQuiplets = true;       // the quiplet listing and summary (not with /u, /b or /n)
  bool quipletsOnly = false;       // /t: no usage report follows the summary
  bool drawsUsageTable = true;     // not with /t or /b
  bool drawsBarCharts = true;      // not with /t or /n
  bool drawsMailPrograms = false;  // --programs, not with /t: where the scan took the census

  // Where the reports go, and in which forms.
  bool toFile = false;  // into the report file; else on the screen
  PathText reportFileName;
  ReportForm reportForm;            // /a: with ANSI colours; --utf8: in UTF-8
  ReportForm listingForm;           // the report file's heading, listing and summary: never in ANSI colours
  bool replacesReportFile = false;  // /o: an existing report file is replaced without a question
  bool withTwin = false;            // /g: each usage report is drawn into the ANSI twin as well
  bool drawsTwin = false;           // a report goes into the twin (not with /t): an existing one is asked about
  PathText twinFileName;            // the twin's name, when withTwin
  ReportForm twinForm;              // the twin: ANSI colours, in the report file's character set
  bool screenColor = true;          // the screen in colour
  // The walk modes show a text from outside that is UTF-8 in code page 437 glyphs.
  ScreenTexts screenTexts = ScreenTexts::AsBytes;
  ChartScale scale;           // the bar charts' reader scale
  bool totalBarOnly = false;  // /x: the charts' totals section only
  bool confOnly = false;      // /w: each conference as one bar of its messages
  bool barChartOnly = false;  // /b: the charts are the only usage report

  // The files beside the reports, by kExportFormats.
  ExportFileNames exportFiles;

  // What the scan keeps and how it reads.
  bool storesTexts = true;         // the quiplets' texts: for the listing, the JSON document, the web page
  bool countsOccurrences = false;  // how often each quiplet came: the JSON document and the web page tell it
  bool walksBlocks = false;        // --blocks or --programs: QWK message files walked by their block counts
  bool takesCensus = false;        // --programs: each message's mail program named

  // The history that carries the counts from run to run.
  bool keepsHistory = false;    // /h, CumulativeData
  ProgramPathText historyPath;  // the history file: the one named, else the default one (when kept)
};

/// Some file of the export formats is written.
inline bool writesExportFiles(const Plan& plan) {
  for (const auto& name : plan.exportFiles) {
    if (!name.empty()) return true;
  }
  return false;
}

/// The input's message files are walked by their block counts: a list's
/// files keep the chunk scan.
inline bool walksBlocks(const Plan& plan, const Input& input) { return plan.walksBlocks && !input.listMode; }

/// The program census is taken of the input (on a walk).
inline bool takesProgramCensus(const Plan& plan, const Input& input) { return plan.takesCensus && !input.listMode; }
