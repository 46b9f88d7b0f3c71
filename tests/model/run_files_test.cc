/*
 * Checks the list of files a run writes and reads, which runFilesOf builds from the plan, the
 * options and the input. The tests turn its entries into sentences, so one vector comparison
 * covers use, label, name and order.
 */
#include "model/run_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Any use other than Output comes out as "reads".
std::vector<std::string> described(const std::vector<RunFile>& files) {
  std::vector<std::string> lines;
  for (const RunFile& file : files) {
    lines.push_back(std::string(file.use == FileUse::Output ? "writes " : "reads ") + std::string(file.called) + " " +
                    file.name);
  }
  return lines;
}

}  // namespace

TEST(RunFiles, EveryOutputInItsOrderThenEveryInputTheRunReads) {
  Plan plan;
  plan.toFile = true;
  plan.reportFileName = "R.TXT";
  // withTwin alone does not list the twin: the second test clears only drawsTwin and the twin is
  // gone.
  plan.withTwin = plan.drawsTwin = true;
  plan.twinFileName = "RG.TXT";
  plan.exportFiles[indexOf(ExportFormat::Json)] = "run.json";
  plan.exportFiles[indexOf(ExportFormat::Html)] = "run.html";
  plan.keepsHistory = true;
  plan.historyPath = "/var/quiplets.sav";
  Options options;
  options.readQwikmailCfg = true;
  options.configPath = "/opt/quiplets.cfg";
  Input packet;
  packet.name = "MAIL.QWK";
  packet.extension = ".QWK";
  packet.messageFiles[0] = "messages.dat";
  packet.controlPath = "control.dat";
  packet.qwikmailCfgPath = "qwikmail.cfg";
  EXPECT_EQ(described(runFilesOf(plan, options, packet)),
            (std::vector<std::string>{"writes the report file R.TXT", "writes the ANSI twin RG.TXT",
                                      "writes the JSON file run.json", "writes the HTML file run.html",
                                      "writes the history file /var/quiplets.sav", "reads the input MAIL.QWK",
                                      "reads the input control.dat", "reads the input messages.dat",
                                      "reads the input qwikmail.cfg", "reads the input /opt/quiplets.cfg"}));
}

TEST(RunFiles, TheTwinUnderTheReportsNameIsTheReportAndAListReadsItsFiles) {
  Plan plan;
  plan.toFile = true;
  plan.reportFileName = "REPORTSG.TXT";
  plan.withTwin = plan.drawsTwin = true;
  // Both outputs share one name, so the expected list has a single "writes" line.
  plan.twinFileName = "REPORTSG.TXT";
  Options options;
  options.configPath = "quiplets.cfg";
  Input list;
  list.listMode = true;
  list.name = "BEFORE.QWK";  // named before the list, which replaced it
  list.listFilePath = "CONFS.LST";
  // Set on purpose although this is a list: the expected files leave out control.dat, as they do
  // the packet named above.
  list.controlPath = "control.dat";
  list.messageFiles[0] = "ONE.MSG";
  list.messageFiles[1] = "TWO.MSG";
  EXPECT_EQ(
      described(runFilesOf(plan, options, list)),
      (std::vector<std::string>{"writes the report file REPORTSG.TXT", "reads the input CONFS.LST",
                                "reads the input ONE.MSG", "reads the input TWO.MSG", "reads the input quiplets.cfg"}));
  // A twin no report is drawn into (/t) is no output of the run.
  plan.twinFileName = "OTHERG.TXT";
  plan.drawsTwin = false;
  // Five are the report, the list, its two message files and the configuration; a counted twin
  // would make six.
  EXPECT_EQ(runFilesOf(plan, options, list).size(), 5u);
}
