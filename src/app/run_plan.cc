#include "app/run_plan.h"

#include "packet/output_files.h"
#include "setup/environment.h"

namespace {

// Which reports run: the listing unless a usage report is asked for alone,
// the usage reports unless the quiplets are.
void chooseReports(const Options& options, Plan& plan) {
  plan.quipletsOnly = options.quipletsOnly;
  plan.listsQuiplets = !options.usageOnly && !options.barChartOnly && !options.tableOnly;
  plan.drawsUsageTable = !options.quipletsOnly && !options.barChartOnly;
  plan.drawsBarCharts = !options.quipletsOnly && !options.tableOnly;
  plan.drawsMailPrograms = options.programCensus && !options.quipletsOnly;
}

// The report file, its twin and the screen.
void chooseForms(const Options& options, Plan& plan) {
  const ReportCharset charset = options.utf8Reports ? ReportCharset::Utf8 : ReportCharset::Cp437;
  plan.toFile = options.toFile();
  if (plan.toFile) plan.reportFileName = options.outputFileName;
  plan.reportForm = {options.ansiOutput, charset};
  plan.listingForm = {false, charset};
  plan.replacesReportFile = options.autoDeleteOutput;
  plan.withTwin = options.asciiAndAnsi && plan.toFile;
  // A batch's Packets report goes into the twin too.
  const bool drawsPackets = options.batch && !options.quipletsOnly;
  plan.drawsTwin =
      plan.withTwin && (plan.drawsUsageTable || plan.drawsBarCharts || plan.drawsMailPrograms || drawsPackets);
  if (plan.withTwin) plan.twinFileName = ansiTwinNameFor(options.outputFileName.view());
  plan.twinForm = {true, charset};
  plan.screenColor = options.screenColor;
  plan.scale = {options.autoScale, options.scale};
  plan.totalBarOnly = options.totalBarOnly;
  plan.confOnly = options.confOnly;
  plan.barChartOnly = options.barChartOnly;
}

}  // namespace

Plan planRun(const Options& options) {
  Plan plan;
  chooseReports(options, plan);
  chooseForms(options, plan);

  plan.exportFiles = options.exportFiles;
  // The JSON document and the web page list the quiplets, with how often each
  // came, whichever reports the switches choose.
  bool exportsQuiplets = false;
  for (const ExportFormatRow& row : kExportFormats) {
    if (row.listsQuiplets && !plan.exportFiles[indexOf(row.format)].empty()) exportsQuiplets = true;
  }
  plan.storesTexts = plan.listsQuiplets || exportsQuiplets;
  plan.countsOccurrences = exportsQuiplets;
  // --programs implies the walk.
  plan.walksBlocks = options.scanBlocks || options.programCensus;
  plan.takesCensus = options.programCensus;
  // Today's mode reads today's texts: the screen shows a UTF-8 one by its characters.
  plan.screenTexts = plan.walksBlocks ? ScreenTexts::Utf8AsGlyphs : ScreenTexts::AsBytes;

  plan.keepsHistory = options.cumulativeData;
  plan.historyPath = options.saveFileName;
  if (options.cumulativeData && !options.saveFileSet) {
    plan.historyPath = defaultHistoryPath(options.programDirectory.view());
  }
  return plan;
}
