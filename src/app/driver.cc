#include "app/driver.h"

#include <new>
#include <string>

#include "app/console_scan_status.h"
#include "console/console.h"
#include "console/prompts.h"
#include "marks/program_tally.h"
#include "model/dos_path.h"
#include "model/grand_totals.h"
#include "packet/control_file.h"
#include "packet/extraction.h"
#include "packet/network_mapping.h"
#include "packet/out_of_memory.h"
#include "packet/output_files.h"
#include "packet/report_dates.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/system.h"
#include "reports/export_files.h"
#include "reports/history_file.h"
#include "reports/quiplet_summary.h"
#include "reports/report_dispatch.h"
#include "scan/message_scanner.h"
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

void locateProgram(const char* programPath, RunSettings& settings) {
  // The program's real directory as it stands: an installed program may lie
  // deeper than a DOS directory of 65 characters.
  std::string_view path = programPath ? programPath : "";
  std::size_t slash = path.find_last_of("\\/");
  std::string directory(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  settings.programDirectory = directory;
  settings.configPath = configurationPath(directory);
}

namespace {

// The checks after the parse, with the banner on a cleared screen: the help
// screen for "?" as the output name and for an impossible set of file names.
void checkSettings(RunSettings& settings) {
  Console& screen = console();
  screen.clearScreen();
  if (settings.toFile()) settings.screenColor = false;
  if (settings.screenColor) screen.setTextAttribute(attr::kWhiteOnBlue);
  screen.write(titleBanner);
  screen.write("\r\n");
  if (settings.outputFileName == "?") showHelpScreen(settings.screenColor);
  if (settings.fileArgCount > 2 || settings.inputArgCount != 1) showHelpScreen(settings.screenColor);
}

// The packet unpacked, the control file read and the report dates stamped.
void preparePacket(RunState& state) {
  RunSettings& settings = state.settings;
  if (settings.isPacketInput()) extractPacket(settings);
  if (!settings.listMode) openControlFile(settings, state.controlFile);
  if (settings.asciiAndAnsi && settings.toFile()) makeAnsiTwinName(settings, state.output);
  if (settings.cumulativeData && !settings.saveFileSet) {
    settings.saveFileName = defaultHistoryPath(settings.programDirectory.view());
  }
  if (!settings.listMode) readControlHeader(state.controlFile, settings);
  stampReportDates(settings, state.dates);
  if (!settings.listMode) {
    readControlFile(state.controlFile, state.table);
  } else {
    readDateFilter(settings, state.dates);
  }
}

// The scan, and what follows from its counts; running out of memory for the
// quiplets aborts the run.
void analyse(RunState& state) {
  RunSettings& settings = state.settings;
  console().clearScreen();
  console().write(titleBanner);
  // The JSON document and the web page tell how often each quiplet came.
  if (settings.exportsQuiplets()) state.quiplets.countOccurrences();
  try {
    ConsoleScanStatus status(console(), !settings.toFile(), settings.screenColor);
    scanMessageFiles(settings, state.dates, state.table, state.quiplets, state.scan, status);
  } catch (const ScanOutOfMemory& full) {
    abortForLackOfMemory(settings, full.messageEntry, state.output);
  }
  if (settings.readQwikmailCfg) applyNetworkMapping(settings, state.table);
  if (settings.listMode) sortConferenceRows(state.table, static_cast<std::size_t>(settings.listCount));
  // The census follows each row, renumbered and sorted, by its scan place.
  if (settings.takesProgramCensus()) state.census = programCensusOf(state.table, state.scan.programs);
  state.grandTotals = formGrandTotals(state.table);
  if (settings.isPacketInput()) removeExtractedFiles(settings);
}

// The listing and summary, the history, the reports and the new files.
void report(RunState& state) {
  RunSettings& settings = state.settings;
  // The report file announced, the quiplets listed and summed up.
  showQuipletSummary(settings, state.dates, state.grandTotals, state.quiplets, state.output,
                     state.scan.walked ? walkClosingLine(state.scan.walk) : std::string());
  {
    FileLock historyLock = lockHistoryFile(settings);
    state.countsBeforeMerge = countsOf(state.table, state.grandTotals);
    mergeHistoryFile(settings, state.scan.lastInputTime, state.table, state.grandTotals, state.dates, state.history);
    writeHistoryFile(settings, state.table, state.dates, state.history);
  }
  runReports(settings, state.table, state.grandTotals, state.dates, state.output, state.census);

  // settings.scale now holds the reader scale the charts were drawn with.
  RunRecord record{reportContextOf(settings, state.table, state.grandTotals, state.dates, settings.scale),
                   state.countsBeforeMerge,
                   state.history,
                   settings.cumulativeData,
                   state.quiplets,
                   state.census};
  writeExportFiles(record, state.output);
}

}  // namespace

int runQuiplets(int argc, char** argv, RunState& state) {
  RunSettings& settings = state.settings;
  installBreakSignal();
  setBreakHandler(onUserBreak);
  ignoreBrokenPipes();
  locateProgram(executablePath(argc > 0 ? argv[0] : nullptr).c_str(), settings);
  answerInformationOptions(argc, argv);
  applyColourPreference(settings);

  readConfigurationFile(settings, state.table);
  walkCommandLine(argc, argv, settings, state.table);
  answerEveryQuestionYes(settings.assumeYes);
  checkSettings(settings);

  if (settings.readQwikmailCfg) placeQwikmailCfg(settings);
  // The new files first: a name that cannot be written leaves the report file as it was.
  openExportFiles(settings, state.output);
  if (settings.toFile()) openOutputFile(settings, state.output);
  preparePacket(state);
  analyse(state);
  try {
    report(state);
  } catch (const std::bad_alloc&) {
    // Memory that runs out after the scan (the listing's sort, a report)
    // ends the run as it does during the scan, not by the terminate of an
    // exception nobody catches; the unpacked files are gone already.
    abortForLackOfMemory(settings, kMessageFileEntries, state.output);
  }
  return 0;
}
