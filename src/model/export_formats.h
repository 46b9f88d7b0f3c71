#pragma once
// The files the run writes beside its reports, for other programs: one row
// per format, which the long options, the configuration reader, the plan and
// the output record all read. A new format is one row here and one writer
// in reports/export_files.cc.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/path_text.h"
#include "platform/files.h"

/// The export formats, in the order of their table.
enum class ExportFormat : std::uint8_t {
  Json,  // the run as one JSON document
  Csv,   // the usage table as CSV
  Html,  // a web page of the reports
};

constexpr std::size_t kExportFormatCount = 3;

/// One format: how a run asks for it and how its file is written.
struct ExportFormatRow {
  ExportFormat format;
  std::string_view longOption;        // "--json FILE", without its dashes
  std::string_view configurationKey;  // "JsonFile=FILE"
  std::string_view called;            // how a message names the file: "the JSON file"
  TextOutputFile::LineEnds lineEnds;  // how the file stores a line feed
  bool listsQuiplets;                 // the file lists the quiplets, whichever reports the switches choose
};

/// Every export format.
inline constexpr std::array<ExportFormatRow, kExportFormatCount> kExportFormats{{
    {ExportFormat::Json, "json", "JsonFile", "the JSON file", TextOutputFile::LineEnds::Lf, true},
    // RFC 4180 ends each record with CR LF.
    {ExportFormat::Csv, "csv", "CsvFile", "the CSV file", TextOutputFile::LineEnds::CrLf, false},
    {ExportFormat::Html, "html", "HtmlFile", "the HTML file", TextOutputFile::LineEnds::Lf, true},
}};

/// The place of a format in its table and in every array indexed by format.
constexpr std::size_t indexOf(ExportFormat format) { return static_cast<std::size_t>(format); }

/// One file name per format; an empty one is a format not asked for.
using ExportFileNames = std::array<ProgramPathText, kExportFormatCount>;

namespace export_formats_detail {
constexpr bool inFormatOrder() {
  for (std::size_t i = 0; i < kExportFormats.size(); ++i) {
    if (indexOf(kExportFormats[i].format) != i) return false;
  }
  return true;
}
}  // namespace export_formats_detail
static_assert(export_formats_detail::inFormatOrder(), "kExportFormats lists the formats in their order");
