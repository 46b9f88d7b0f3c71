// A whole message file over any bytes, as the run meets it: scanned from the
// disk behind a control file's rows, then the quiplets listed into the report
// file. The first input byte chooses network mode and the place of the
// bytes in the file. Afterwards: every row and
// text within its field, the report a line per stored quiplet and no longer
// lines than a quiplet allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/console_scan_status.h"
#include "app/run_plan.h"
#include "fuzz/fuzz_support.h"
#include "model/report_output.h"
#include "platform/files.h"
#include "reports/file_sinks.h"
#include "reports/quiplet_listing.h"
#include "scan/message_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::silenceConsole();
  static Options settings;
  static Input input;
  static ConferenceTable table;
  settings = Options{};
  input = Input{};
  settings.qNetPacket = data[0] & 1;
  settings.fileArgCount = 2;
  // With the second bit, spaces before the bytes put their middle on the end
  // of the first chunk, so headers and marks are cut off by it.
  std::string file;
  if (data[0] & 2) file.assign(kChunkSize - std::min((size - 1) / 2, kChunkSize), ' ');
  file.append(fuzz::bytes(data + 1, size - 1));
  input.messageFiles[0] =
      fuzz::writeInput("messages.dat", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  table.clear();
  for (std::size_t i = 0; i < 3; ++i) {
    table.row(i).number = std::to_string(i);
    table.row(i).name = "Conference " + std::to_string(i);
  }

  auto store = std::make_unique<QuipletStore>();
  ReportOutput output;
  ReportDates dates;
  ScanState scan;
  std::string report = fuzz::scratch().file("REPORT.TXT");
  fuzz::require(output.report.create(report), "the report could not be staged");
  fuzz::require(output.reportFile.open(output.report, TextOutputFile::Mode::Truncate), "the report did not open");
  int status = fuzz::runPhase([&] {
    ConsoleScanStatus status(console(), !settings.toFile(), settings.screenColor);
    scanMessageFiles(settings, planRun(settings), input, dates, table, *store, scan, status);
    std::unique_ptr<ReportSink> sinkForm = makeFileSink(output.reportFile, ReportForm{false});
    ReportSink& sink = *sinkForm;
    listQuiplets(*store, sink);
    output.reportFile.close();
    fuzz::require(output.report.commit(), "the report could not be put in place");
  });
  fuzz::require(status == -1, "the scan of a readable file ended the run");
  fuzz::checkTable(table);

  // One line per quiplet: a tab, the text, CR LF. The file is read as raw
  // bytes: a quiplet may hold a 0x1A, where a DOS text reader would stop.
  std::ifstream in(report, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::uint32_t lines = 0;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
    // A quiplet may hold a line feed of its own, which the file shows as a line end.
    fuzz::require(end - start <= 1 + QuipletStore::kMaxTextLength + 1, "a report line longer than a quiplet");
    ++lines;
    start = end + 1;
  }
  fuzz::require(start == bytes.size(), "the report does not end with a line end");
  fuzz::require(lines >= store->size(), "fewer report lines than quiplets");
  return 0;
}
