#include "app/driver.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_run.h"
#include "app/console_scan_status.h"
#include "app/empty_scan_walk.h"
#include "app/run_plan.h"
#include "app/run_state.h"
#include "console/console.h"
#include "console/prompts.h"
#include "marks/program_tally.h"
#include "model/dos_path.h"
#include "model/grand_totals.h"
#include "model/program_title.h"
#include "model/run_files.h"
#include "packet/control_file.h"
#include "packet/extraction.h"
#include "packet/network_mapping.h"
#include "packet/out_of_memory.h"
#include "packet/output_checks.h"
#include "packet/output_files.h"
#include "packet/report_dates.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/system.h"
#include "reports/export_files.h"
#include "reports/history_file.h"
#include "reports/quiplet_summary.h"
#include "reports/report_context.h"
#include "reports/report_dispatch.h"
#include "scan/message_scanner.h"
#include "setup/batch_inputs.h"
#include "setup/command_line.h"
#include "setup/config_file.h"
#include "setup/environment.h"
#include "setup/help_screen.h"
#include "setup/input_selection.h"
#include "setup/long_options.h"

void onUserBreak() {
  closeAllOpenFiles();
  writeStandardError(std::string("\a\n\tUser Break in ") + titleBanner + "\n");
  console().normalVideo();
  endRun(0);
}

void locateProgram(const char* programPath, Options& options) {
  // The program's real directory as it stands: an installed program may lie
  // deeper than a DOS directory of 65 characters.
  std::string_view path = programPath ? programPath : "";
  std::size_t slash = path.find_last_of("\\/");
  std::string directory(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  options.programDirectory = directory;
  options.configPath = configurationPath(directory);
}

namespace {

// The checks after the parse, with the banner on a cleared screen: the help
// screen for "?" as the output name and for an impossible set of file names.
void checkOptions(Options& options) {
  Console& screen = console();
  screen.clearScreen();
  if (options.toFile()) options.screenColor = false;
  if (options.screenColor) screen.setTextAttribute(attr::kWhiteOnBlue);
  screen.write(titleBanner);
  screen.write("\r\n");
  if (options.outputFileName == "?") showHelpScreen(options.screenColor);
  // A batch names its report with --report (or OutputFile), and any number of inputs.
  if (options.batch) {
    if (options.batchInputs.empty()) showHelpScreen(options.screenColor);
    return;
  }
  if (options.fileArgCount > 2 || options.inputArgCount != 1) showHelpScreen(options.screenColor);
}

// --quiet or Quiet=YES: nothing more on standard output, so that not even
// the help screen of a bad switch shows there.
void silenceIfQuiet(int argc, char** argv, const Options& options) {
  if (options.quiet || asksForQuiet(argc, argv)) console().silence();
}

// Who answers the questions: --yes, else nobody under --quiet, else a key.
Answering answeringOf(const Options& options) {
  if (options.assumeYes) return Answering::AllYes;
  return options.quiet ? Answering::Nobody : Answering::ByKey;
}

// Setup: the defaults, the configuration file and the command line give the
// options and name the input; after it the options stay as they are.
void setUp(int argc, char** argv, Options& options, Input& input) {
  locateProgram(executablePath(argc > 0 ? argv[0] : nullptr).c_str(), options);
  answerInformationOptions(argc, argv);
  applyColourPreference(options);
  readConfigurationFile(options, input);
  silenceIfQuiet(argc, argv, options);
  walkCommandLine(argc, argv, options, input);
  if (options.batch || asksForBatch(argc, argv)) {
    options.batch = true;
    checkBatchOptions(options, input);
  }
  setAnswering(answeringOf(options));
  checkOptions(options);
  if (!options.batch) refuseDirectoryInput(input);
}

// The packet unpacked, and its conferences and BBS name read from its
// control file (a list brings its conferences along).
void prepareInput(const Options& options, const Plan& plan, Input& input, ReportDates& dates) {
  if (input.isPacket()) extractPacket(options, input);
  input.bbsName = options.bbsName.view();
  if (input.listMode) {
    readDateFilter(plan, input, dates);
    return;
  }
  DosTextReader controlFile;
  openControlFile(input, controlFile);
  if (walksBlocks(plan, input)) {
    readWholeControlFile(controlFile, options, input);
    return;
  }
  readControlHeader(controlFile, options, input);
  readControlFile(controlFile, input.conferences);
}

// The lines a walk adds to the console after its closing line, and to the
// report file after the summary: the closing line and the pairs of the
// control file it had to skip.
std::vector<std::string> walkLines(const Input& input, const ScanState& scan) {
  std::vector<std::string> lines;
  if (!scan.walked) return lines;
  lines.push_back(walkClosingLine(scan.walk));
  std::string skipped = skippedConferencesLine(input);
  if (!skipped.empty()) lines.push_back(skipped);
  return lines;
}

// The scan of one input, and what follows from its counts; running out of
// memory for the quiplets aborts the run.
InputScan scanInput(const Options& options, const Plan& plan, Input& input, RunState& run) {
  InputScan scanned;
  // The scan takes the rows over (a hub's table is not copied).
  scanned.table = std::move(input.conferences);
  console().clearScreen();
  console().write(titleBanner);
  try {
    ConsoleScanStatus status(console(), !plan.toFile, plan.screenColor);
    scanMessageFiles(options, plan, input, run.dates, scanned.table, run.quiplets, scanned.scan, status);
    if (!plan.walksBlocks && walkReadsWhatTheScanCannot(input, scanned.table)) {
      countByTheWalkInstead(options, plan, input, run, scanned);
    }
  } catch (const ScanOutOfMemory&) {
    abortForLackOfMemory(options, input, run.output);
  }
  // The pairs a walk's reading of the control file skipped, under its closing line.
  std::string skipped = skippedConferencesLine(input);
  if (scanned.scan.walked && !skipped.empty()) console().print("\r\n%s", skipped.c_str());
  applyNetworkMapping(options, input, scanned.table);
  if (input.listMode) sortConferenceRows(scanned.table, static_cast<std::size_t>(input.listCount));
  // The census follows each row, renumbered and sorted, by its scan place.
  if (takesProgramCensus(plan, input)) scanned.census = programCensusOf(scanned.table, scanned.scan.programs);
  if (input.isPacket()) removeExtractedFiles(options, input);
  return scanned;
}

// The listing and summary, the history, the reports and the new files.
void report(const Plan& runPlan, const Input& input, RunState& run) {
  ConferenceTable& table = run.scanned.table;
  const ScanState& scan = run.scanned.scan;
  // A default run whose file was counted by the walk shows its texts on the
  // screen as --blocks shows them.
  Plan plan = runPlan;
  if (scan.walked) plan.screenTexts = ScreenTexts::Utf8AsGlyphs;
  // The report file announced, the quiplets listed and summed up.
  showQuipletSummary(plan, headingOf(input, run.dates), run.grandTotals, run.quiplets, run.output,
                     walkLines(input, scan));
  {
    FileLock historyLock = lockHistoryFile(plan);
    // This run's own counts, which the files of the export formats show
    // beside the merged ones (a copy of a hub's 65,536 rows, made only then).
    if (writesExportFiles(plan)) run.countsBeforeMerge = countsOf(table, run.grandTotals);
    HistoryMerge merge = mergeHistoryFile(plan, input, scan.lastInputTime, table);
    takeMergedCounts(merge, table, run.grandTotals, run.dates);
    run.history = merge.state;
    writeHistoryFile(plan, table, run.dates, run.history, run.output.history);
  }
  const ReportContext context = reportContextOf(plan, table, run.grandTotals, headingOf(input, run.dates));
  runReports(plan, input, context, run.output, run.scanned.census);

  RunRecord record{context,      run.countsBeforeMerge, run.history, plan.keepsHistory,
                   run.quiplets, run.scanned.census,    {}};
  writeExportFiles(record, run.output);
}

// Whatever ends the run (its end, an error, a break, a refused question),
// the files unpacked from its packets go, by the clean-up's own rules.
class UnpackedFilesRemoval {
 public:
  UnpackedFilesRemoval(const Options& options, std::vector<Input>& inputs) : options_(options), inputs_(inputs) {}
  ~UnpackedFilesRemoval() {
    for (Input& input : inputs_) removeExtractedFiles(options_, input);
  }
  UnpackedFilesRemoval(const UnpackedFilesRemoval&) = delete;
  UnpackedFilesRemoval& operator=(const UnpackedFilesRemoval&) = delete;

 private:
  const Options& options_;
  std::vector<Input>& inputs_;
};

// Before anything is written: the outputs are the run's own, and each is
// staged beside its name. The new files first: a name that cannot be written
// leaves the report file as it was, and its question unasked.
void openOutputs(const Options& options, const Plan& plan, RunState& run) {
  for (const Input& input : run.inputs) refuseUnsafeOutputs(runFilesOf(plan, options, input));
  openExportFiles(plan, run.output);
  stageHistoryFile(plan, run.output.history);
  openOutputFile(plan, run.output);
}

}  // namespace

int runQuiplets(int argc, char** argv, RunState& run) {
  installBreakSignal();
  setBreakHandler(onUserBreak);
  ignoreBrokenPipes();
  run.inputs.assign(1, Input{});
  setUp(argc, argv, run.options, run.inputs.front());
  if (run.options.batch) run.inputs = batchInputsOf(run.options);
  const Options& options = run.options;
  for (Input& input : run.inputs) {
    // A batch's input that lacks its qwikmail.cfg is one that cannot be read.
    if (options.readQwikmailCfg && !options.batch) placeQwikmailCfg(options, input);
  }
  const Plan plan = planRun(options);
  openOutputs(options, plan, run);
  stampReportDates(plan, run.dates);
  // The JSON document and the web page tell how often each quiplet came.
  if (plan.countsOccurrences) run.quiplets.countOccurrences();
  if (options.batch) return runBatch(plan, run);

  UnpackedFilesRemoval unpackedFiles(options, run.inputs);
  for (Input& input : run.inputs) {
    prepareInput(options, plan, input, run.dates);
    // One input today: its counts are the run's.
    run.scanned = scanInput(options, plan, input, run);
    run.grandTotals = formGrandTotals(run.scanned.table);
  }
  Input& input = run.inputs.back();
  try {
    report(plan, input, run);
  } catch (const std::bad_alloc&) {
    // Memory that runs out after the scan (the listing's sort, a report)
    // ends the run as it does during the scan, not by the terminate of an
    // exception nobody catches; the unpacked files are gone already.
    abortForLackOfMemory(options, input, run.output);
  }
  // The run has succeeded: its reports and files replace the old ones.
  putOutputsInPlace(run.output);
  return 0;
}
