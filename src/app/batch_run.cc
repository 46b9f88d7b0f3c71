#include "app/batch_run.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_merge.h"
#include "app/empty_scan_walk.h"
#include "console/console.h"
#include "marks/program_tally.h"
#include "model/date_texts.h"
#include "model/grand_totals.h"
#include "model/program_title.h"
#include "packet/control_file.h"
#include "packet/extraction.h"
#include "packet/network_mapping.h"
#include "packet/out_of_memory.h"
#include "packet/output_files.h"
#include "packet/packet_in_place.h"
#include "platform/break_signal.h"
#include "platform/ordered_pipeline.h"
#include "platform/run_end.h"
#include "platform/threads.h"
#include "reports/export_files.h"
#include "reports/quiplet_summary.h"
#include "reports/report_context.h"
#include "reports/report_dispatch.h"
#include "scan/message_scanner.h"
#include "scan/scan_status.h"
#include "setup/input_selection.h"

namespace {

// The inputs read at a time by a run that keeps texts.
constexpr unsigned kReadersKeepingTexts = 3;

/// What reading one input left, for its turn in the merge.
struct InputOutcome {
  InputOutcome() {}            // not an aggregate: the scan's census has no implicit default
  std::exception_ptr failure;  // what escaped the reading (the pipeline's)
  bool read = false;
  InputFailed failed;  // why it could not be read
  bool outOfMemory = false;
  InputScan scanned;
  std::unique_ptr<QuipletStore> store;
  std::vector<std::string> lines;  // the console's lines after its scan, as a one-input run shows them
};

// The control file's BBS name and conferences, as the walk or the DOS scan reads them.
void readControl(const Options& options, const Plan& plan, Input& input) {
  input.bbsName = options.bbsName.view();
  DosTextReader controlFile;
  openControlFile(input, controlFile);
  if (walksBlocks(plan, input)) {
    readWholeControlFile(controlFile, options, input);
  } else {
    readControlHeader(controlFile, options, input);
    readControlFile(controlFile, input.conferences);
  }
}

// An input read as a one-input run of it reads it, into a store of its own.
void readInput(const Options& options, const Plan& plan, const ReportDates& dates, Input& input,
               InputOutcome& outcome) {
  if (options.readQwikmailCfg) placeQwikmailCfg(options, input);
  PacketInPlace packet;
  // A run that keeps texts keeps to the memory of one input's run: its
  // packets are streamed, never inflated whole.
  const bool inPlace = openPacketInPlace(options, input, packet, !plan.storesTexts);
  if (!inPlace) extractPacket(options, input);
  ByteStream* stream = inPlace ? &packet.messages() : nullptr;
  readControl(options, plan, input);

  InputScan& scanned = outcome.scanned;
  scanned.table = std::move(input.conferences);
  QuietScanStatus quiet;
  scanMessageFiles(options, plan, input, dates, scanned.table, *outcome.store, scanned.scan, quiet, stream);
  if (!plan.walksBlocks && walkReadsWhatTheScanCannot(input, scanned.table, stream)) {
    walkInstead(options, plan, input, dates, *outcome.store, scanned, stream);
    outcome.lines.push_back(kCountedByTheWalk);
  }
  if (scanned.scan.walked) outcome.lines.push_back(walkClosingLine(scanned.scan.walk));
  std::string skipped = skippedConferencesLine(input);
  if (scanned.scan.walked && !skipped.empty()) outcome.lines.push_back(skipped);
  applyNetworkMapping(options, input, scanned.table);
  if (takesProgramCensus(plan, input)) scanned.census = programCensusOf(scanned.table, scanned.scan.programs);
  outcome.read = true;
}

// readInput with its failures captured: on a helper thread a pending break
// stops it too. Whatever ends it, what was unpacked for it goes.
void readCapturing(const Options& options, const Plan& plan, const ReportDates& dates, Input& input,
                   InputOutcome& outcome, bool helper) {
  FailureCapture capture(helper);
  // Whatever ends it, a break too, what was unpacked for it goes.
  struct Removal {
    const Options& options;
    Input& input;
    ~Removal() { removeExtractedFiles(options, input); }
  } removal{options, input};
  outcome.store = std::make_unique<QuipletStore>();
  if (plan.countsOccurrences) outcome.store->countOccurrences();
  try {
    readInput(options, plan, dates, input, outcome);
  } catch (const InputFailed& failed) {
    outcome.read = false;
    outcome.failed = failed;
  } catch (const ScanOutOfMemory&) {
    outcome.outOfMemory = true;
  } catch (const std::bad_alloc&) {
    outcome.outOfMemory = true;
  }
  if (!outcome.read) outcome.store.reset();
}

// The Packets report's entry of an input.
PacketEntry entryOf(const Input& input, const InputOutcome& outcome) {
  PacketEntry entry;
  entry.name = input.name.str();
  entry.read = outcome.read;
  if (!outcome.read) {
    entry.failure = outcome.failed.reason;
    return entry;
  }
  entry.bbsId = input.bbsId;
  entry.date = input.packetDate;
  entry.messages = sumOfUsedRows(outcome.scanned.table)[Counter::Messages];
  entry.walked = outcome.scanned.scan.walked;
  entry.inactive = outcome.scanned.scan.walk.inactive;
  entry.unlisted = outcome.scanned.scan.walk.unlisted;
  entry.damaged = outcome.scanned.scan.walk.damaged;
  return entry;
}

// The batch as one run: what the inputs read so far add up to.
struct Batch {
  BatchTotals totals;
  std::unique_ptr<QuipletStore> store;
  PacketList packets;
  WalkFigures walk;  // the walks' figures added up
  bool walked = false;
  std::vector<std::string> skipped;   // the conferences the walks' readings skipped, input by input
  std::vector<std::string> bbsNames;  // of the inputs read, each once
  std::optional<CalendarDate> oldest;
  std::optional<CalendarDate> newest;
};

// An input's turn: its failure told, or its counts, texts and figures added.
void merge(const Options& options, Input& input, InputOutcome& outcome, Batch& batch, ReportOutput& output) {
  if (outcome.outOfMemory) abortForLackOfMemory(options, input, output);
  batch.packets.entries.push_back(entryOf(input, outcome));
  Console& screen = console();
  screen.print("\r\n%s", input.name.c_str());
  if (!outcome.read) {
    const InputFailed& failed = outcome.failed;
    std::string message = failed.message.empty() ? failed.reason + "\n" : failed.message;
    writeStandardError("\a\n\"" + input.name.str() + "\": " + message);
    return;
  }
  for (const std::string& line : outcome.lines) screen.print("\r\n%s", line.c_str());
  const InputScan& scanned = outcome.scanned;
  batch.totals.addTable(scanned.table, input.packetDate);
  batch.totals.addCensus(scanned.census);
  if (!batch.store) {
    batch.store = std::move(outcome.store);
  } else {
    batch.store->absorb(*outcome.store);
    outcome.store.reset();
  }
  if (scanned.scan.walked) {
    batch.walked = true;
    batch.walk += scanned.scan.walk;
    std::string skipped = skippedConferencesLine(input);
    if (!skipped.empty()) batch.skipped.push_back(input.name.str() + ": " + skipped);
  }
  bool known = false;
  for (const std::string& name : batch.bbsNames) known = known || name == input.bbsName.view();
  if (!known) batch.bbsNames.push_back(input.bbsName.str());
  if (input.packetDate) {
    if (dateKeyOf(input.packetDate) < dateKeyOf(batch.oldest) || !batch.oldest) batch.oldest = input.packetDate;
    if (dateKeyOf(input.packetDate) > dateKeyOf(batch.newest)) batch.newest = input.packetDate;
  }
  // The rows are the batch's now: the outcome keeps nothing large.
  outcome.scanned = InputScan();
}

// The heading's name: BBSName, else the name every input read shares, else
// how many inputs from how many boards.
std::string headingName(const Options& options, const Batch& batch) {
  if (options.bbsNameSet) return options.bbsName.str();
  if (batch.bbsNames.size() == 1) return batch.bbsNames.front();
  std::size_t read = batch.packets.entries.size() - batch.packets.failedCount();
  return formatText("%zu packets from %zu boards", read, batch.bbsNames.size());
}

// Reads every input, side by side where there are processors for it, and
// merges each in its turn.
void readEveryInput(const Options& options, const Plan& plan, RunState& run, Batch& batch) {
  std::vector<Input>& inputs = run.inputs;
  // A run that keeps texts reads a few inputs at a time: each holds a store
  // of its own until its turn, beside the run's.
  const unsigned processors = availableProcessors();
  const unsigned most = plan.storesTexts ? kReadersKeepingTexts : processors;
  const unsigned workers = std::min(processors, most) > 1 ? std::min(processors, most) - 1 : 0;
  OrderedPipeline<InputOutcome> pipeline(
      inputs.size(), workers, workers + 1,
      [&](unsigned worker, std::size_t index, InputOutcome& outcome) {
        readCapturing(options, plan, run.dates, inputs[index], outcome, worker != workers);
      },
      TakerWork::Helps);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    InputOutcome& outcome = pipeline.next();
    checkBreak();
    // The handler ran while the taker read another input: the run is over.
    if (breakWasTaken()) endRun(0);
    if (outcome.failure) std::rethrow_exception(outcome.failure);
    merge(options, inputs[i], outcome, batch, run.output);
    pipeline.release();
  }
}

}  // namespace

int runBatch(const Plan& plan, RunState& run) {
  const Options& options = run.options;
  Console& screen = console();
  screen.clearScreen();
  screen.write(titleBanner);

  Batch batch;
  batch.packets.batch = true;
  readEveryInput(options, plan, run, batch);
  if (!batch.store) {
    batch.store = std::make_unique<QuipletStore>();
    if (plan.countsOccurrences) batch.store->countOccurrences();
  }

  ConferenceTable table = batch.totals.table();
  run.grandTotals = formGrandTotals(table);
  ProgramCensus census = batch.totals.census(table);
  // The period: from the oldest input's date to the newest's; without a
  // dated input, today's as a run of one input has it.
  if (batch.oldest) {
    run.dates.startDateText = dateText(*batch.oldest);
    run.dates.endDateText = dateText(*batch.newest);
  }
  const std::string name = headingName(options, batch);
  const ReportHeading heading{name, run.dates.startDateText.view(), run.dates.endDateText.view()};

  std::vector<std::string> closingLines;
  if (batch.walked) {
    closingLines.push_back(walkClosingLine(batch.walk));
    for (const std::string& line : batch.skipped) closingLines.push_back(line);
  }
  Plan shown = plan;
  if (batch.walked) shown.screenTexts = ScreenTexts::Utf8AsGlyphs;
  try {
    showQuipletSummary(shown, heading, run.grandTotals, *batch.store, run.output, closingLines);
    if (writesExportFiles(shown)) run.countsBeforeMerge = countsOf(table, run.grandTotals);
    const ReportContext context = reportContextOf(shown, table, run.grandTotals, heading);
    Input reportInput;
    runReports(shown, reportInput, context, run.output, census, batch.packets);
    RunRecord record{context, run.countsBeforeMerge, run.history, false, *batch.store, census, batch.packets};
    writeExportFiles(record, run.output);
  } catch (const std::bad_alloc&) {
    Input none;
    abortForLackOfMemory(options, none, run.output);
  }
  // The reports stand for the inputs read: they replace the old ones.
  putOutputsInPlace(run.output);
  return batch.packets.failedCount() > 0 ? 1 : 0;
}
