// The reports over counts from any history file: the history (after two
// bytes of settings) is added into a table of four conferences, then the usage
// table and the bar charts are drawn into the report file and its ANSI twin
// (in code page 437 or UTF-8), or on the screen, and the JSON document, the
// CSV table and the web page are written. Afterwards: the run ended normally,
// no report line grows without bound (a bar keeps to its 52 blocks, a count
// to its digits), and the new files are UTF-8 without a raw control byte
// but tabs and line ends (the history's start date is a text from outside).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "app/run_plan.h"
#include "fuzz/fuzz_support.h"
#include "packet/output_files.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "reports/export_files.h"
#include "reports/history_file.h"
#include "reports/report_dispatch.h"

namespace {

constexpr std::size_t kWidestLine = 160;

void fillTable(ConferenceTable& table) {
  table.clear();
  const char* names[] = {"Main", "General", "Trade", "Ten"};
  const char* numbers[] = {"0", "1", "2", "10"};
  for (std::size_t i = 0; i < 4; ++i) {
    table.row(i).number = numbers[i];
    table.row(i).name = names[i];
    table.row(i).counts[Counter::Messages] = 1;
  }
}

void applySettings(Options& s, Input& input, std::uint8_t a, std::uint8_t b) {
  s = Options{};
  input = Input{};
  input.listMode = true;  // the history's counts are added
  s.cumulativeData = true;
  s.saveFileSet = true;
  s.autoDeleteOutput = true;  // the report of the input before is replaced without a question
  s.fileArgCount = (a & 1) ? 2 : 1;
  s.asciiAndAnsi = a & 2;
  s.ansiOutput = !s.asciiAndAnsi && (a & 4);
  s.confOnly = a & 8;
  s.totalBarOnly = !s.confOnly && (a & 16);
  s.barChartOnly = a & 32;
  s.tableOnly = !s.barChartOnly && (a & 64);
  s.screenColor = a & 128;
  s.autoScale = (b & 0x10) == 0;
  s.scale = static_cast<std::int32_t>(b & 0x0F) - 2;  // also 0 and below
  input.bbsName = "Fuzz Board";
  input.extension = (b & 0x20) ? ".dat" : ".qwk";
  s.utf8Reports = b & 0x40;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines of a file report: at most `width` characters before the line end,
// ANSI sequences not counted (in UTF-8, a character is its lead byte).
void checkLines(const std::string& bytes, std::size_t width, bool utf8) {
  std::size_t columns = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1b') {
      while (i < bytes.size() && bytes[i] != 'm' && bytes[i] != 'J') ++i;
      continue;
    }
    if (c == '\n' || c == '\r') {
      columns = 0;
      lineStart = i + 1;
      continue;
    }
    if (utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    if (++columns > width) {
      std::fprintf(stderr, "line: %s\n", bytes.substr(lineStart, bytes.find('\n', lineStart) - lineStart).c_str());
      fuzz::violated("a report line wider than the layouts");
    }
  }
}

// A new file: well-formed UTF-8 (or ASCII), and no control byte but line
// ends (CR LF in the CSV) and tabs (a text's tab stays a tab in the page).
void checkExport(const std::string& bytes) {
  if (!isUtf8Text(bytes)) {
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) >= 0x80) fuzz::violated("a new file that is not UTF-8");
    }
  }
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n' && c != '\r' && c != '\t') || b == 0x7F)
      fuzz::violated("a raw control byte in a new file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::silenceConsole();
  static Options settings;
  static Input input;
  static ConferenceTable table;
  applySettings(settings, input, data[0], data[1]);
  settings.saveFileName = fuzz::writeInput("quiplets.sav", data + 2, size - 2);
  std::string report = fuzz::scratch().file("REPORT.TXT");
  std::string twin = fuzz::scratch().file("REPORTG.TXT");  // the twin of REPORT.TXT
  settings.outputFileName = report;
  fillTable(table);

  GrandTotals totals;
  ReportDates dates;
  HistoryState history;
  ReportOutput output;
  settings.exportFiles[indexOf(ExportFormat::Json)] = fuzz::scratch().file("run.json");
  settings.exportFiles[indexOf(ExportFormat::Csv)] = fuzz::scratch().file("run.csv");
  settings.exportFiles[indexOf(ExportFormat::Html)] = fuzz::scratch().file("run.html");
  const Plan plan = planRun(settings);
  static QuipletStore quiplets;
  static const ProgramCensus census;
  int status = fuzz::runPhase([&] {
    openExportFiles(plan, output);
    openOutputFile(plan, output);
    TableCounts thisRun = countsOf(table, totals);
    HistoryMerge merge = mergeHistoryFile(plan, input, 0, table);
    takeMergedCounts(merge, table, totals, dates);
    history = merge.state;
    const ReportContext context = reportContextOf(plan, table, totals, headingOf(input, dates));
    runReports(plan, input, context, output);
    const PacketList packets;
    RunRecord record{context, thisRun, history, true, quiplets, census, packets};
    writeExportFiles(record, output);
    putOutputsInPlace(output);
  });
  // A history of the walk modes' conferences is refused by this DOS table:
  // the run ends before anything is written.
  if (status == 1) {
    fuzz::require(fileBytes(settings.saveFileName.str()) == fuzz::bytes(data + 2, size - 2),
                  "a refused history changed");
    return 0;
  }
  fuzz::require(status == -1, "the reports ended the run");
  fuzz::checkTable(table);
  if (settings.toFile()) {
    // Counts of ten digits and more widen the table's columns past 80, as
    // printf's field widths do; no line grows without bound.
    checkLines(fileBytes(report), kWidestLine, settings.utf8Reports);
    if (settings.asciiAndAnsi) checkLines(fileBytes(twin), kWidestLine, settings.utf8Reports);
  }
  std::string json = fileBytes(settings.exportFiles[indexOf(ExportFormat::Json)].str());
  fuzz::require(json.rfind("{\n  \"format\": \"quiplets-run\"", 0) == 0 && json.back() == '\n', "no JSON document");
  checkExport(json);
  checkExport(fileBytes(settings.exportFiles[indexOf(ExportFormat::Csv)].str()));
  checkExport(fileBytes(settings.exportFiles[indexOf(ExportFormat::Html)].str()));
  return 0;
}
