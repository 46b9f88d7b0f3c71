/*
 * Turns an input name into the names of the message files, control.dat and qwikmail.cfg, and reads
 * list files that name many message files at once. The tests call the functions directly, and use
 * runStep where a call may end the run, so that status and error text can be compared. A list
 * fills messageFiles and the conference rows side by side: entry i of one belongs to row i of the
 * other.
 */
#include "setup/input_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "setup/command_line.h"
#include "setup/config_file.h"
#include "setup/settings_test_support.h"
#include "support/fixtures.h"

namespace {

// Lets a test set earlier values before readList and then see what the list changed and what it
// left.
struct ListRead {
  Options options;
  Input input;
  StepResult result;
};

// Reads a list file of these bytes, named "@CONFS.LST" in a scratch directory.
void readList(const ScratchDir& dir, const std::string& bytes, ListRead& out) {
  writeFile(dir.file("CONFS.LST"), bytes);
  out.result = runStep([&] { readListFile(dir.file("@CONFS.LST"), out.options, out.input); });
}

}  // namespace

TEST(InputSelection, NamesAreDerivedByTheKindOfInput) {
  struct Case {
    const char* input;
    const char* messageFile;
    const char* controlPath;
    const char* qwikmailCfgPath;
    const char* inputExt;
  } cases[] = {
      {"C:\\QWK\\MAIL.QWK", "messages.dat", "control.dat", "qwikmail.cfg", ".QWK"},
      {"C:\\UP\\MYBBS.REP", "MYBBS.msg", "control.dat", "qwikmail.cfg", ".REP"},
      {"C:\\QWK\\FOO.DAT", "C:\\QWK\\messages.dat", "C:\\QWK\\control.dat", "C:\\QWK\\qwikmail.cfg", ".DAT"},
      {"C:\\QWK\\MESSAGES.DAT", "C:\\QWK\\messages.dat", "C:\\QWK\\control.dat", "C:\\QWK\\qwikmail.cfg", ".DAT"},
      {"A.MSG", "A.msg", "control.dat", "qwikmail.cfg", ".MSG"},
      {"in/box/Mail.Msg", "in/box/Mail.msg", "in/box/control.dat", "in/box/qwikmail.cfg", ".Msg"},
      {"longpacketname.qwk", "messages.dat", "control.dat", "qwikmail.cfg", ".qwk"},
  };
  // Packets give bare names, while a DAT or MSG input keeps its directory. For DAT the input's own
  // name does not matter: C:\QWK\FOO.DAT still gives C:\QWK\messages.dat. REP and MSG keep the
  // base name and take a lower-case .msg.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Options options;
    Input input;
    selectInput(c.input, options, input);
    EXPECT_EQ(input.name, c.input);
    EXPECT_EQ(input.extension, c.inputExt);
    EXPECT_EQ(input.messageFiles[0], c.messageFile);
    EXPECT_EQ(input.messageFiles[1], "");
    EXPECT_EQ(input.controlPath, c.controlPath);
    EXPECT_EQ(input.qwikmailCfgPath, c.qwikmailCfgPath);
    EXPECT_FALSE(input.listMode);
  }
}

TEST(InputSelection, KindsComeFromTheNameWithoutRegardToCase) {
  EXPECT_EQ(classifyInput("mail.QwK"), InputKind::QwkPacket);
  EXPECT_EQ(classifyInput("X.rep"), InputKind::ReplyPacket);
  EXPECT_EQ(classifyInput("REPORT.DAT"), InputKind::DatFile);
  EXPECT_EQ(classifyInput("a.MSG"), InputKind::MsgFile);
  EXPECT_EQ(classifyInput("C:\\QWK\\@CONFS.LST"), InputKind::ListFile);
  EXPECT_EQ(classifyInput("dir/@list.qwk"), InputKind::ListFile);
  EXPECT_EQ(classifyInput("REPORT.TXT"), InputKind::NotAnInput);
  EXPECT_EQ(classifyInput("REPORT"), InputKind::NotAnInput);
  EXPECT_EQ(classifyInput("?"), InputKind::NotAnInput);
  EXPECT_EQ(classifyInput("x.qwk.txt"), InputKind::NotAnInput);
  EXPECT_EQ(classifyInput("a@b.txt"), InputKind::NotAnInput);
}

TEST(InputSelection, TheListFilePathDropsTheAt) {
  EXPECT_EQ(listFilePathOf("C:\\QWK\\@CONFS.LST"), "C:\\QWK\\CONFS.LST");
  EXPECT_EQ(listFilePathOf("@LIST"), "LIST");
  // The colon of a drive ends the directory part as a slash or backslash does, so the @ after D:
  // is a leading one.
  EXPECT_EQ(listFilePathOf("D:@areas.longname"), "D:areas.longname");
}

TEST(ListFile, TakenLinesFillEntriesAndRows) {
  ScratchDir dir;
  ListRead read;
  // Both switches are set beforehand to show that taking a list turns them off, while the input
  // name KEEP.QWK must survive.
  read.options.qNetPacket = true;
  read.options.readQwikmailCfg = true;
  read.input.name = "KEEP.QWK";
  // Five of the ten lines are taken. A line that is empty or starts with a space, tab, backslash
  // or # is skipped without using up an entry, so MAIN.DAT lands in entry 1, right after
  // SYSOPS.MSG.
  readList(dir,
           dosText({"C:\\QWK\\SYSOPS.MSG 12", " SKIP.DAT 1", "\tSKIP.DAT 2", "\\SKIP.DAT 3", "#SKIP.DAT 4", "",
                    "MAIN.DAT 0", "9LIVES.DAT\t\t7 trailing words", "OTHER.DAT 12abc", "LONGERNAME.DAT 0255"}),
           read);
  ASSERT_EQ(read.result.status, -1) << read.result.err;
  const Options& o = read.options;
  const Input& s = read.input;
  EXPECT_TRUE(s.listMode);
  EXPECT_FALSE(o.qNetPacket);
  EXPECT_FALSE(o.readQwikmailCfg);
  EXPECT_EQ(s.name, "KEEP.QWK");
  EXPECT_EQ(s.extension, ".dat");
  EXPECT_EQ(s.listFilePath, dir.file("CONFS.LST"));
  EXPECT_EQ(s.controlPath, dir.path() + "/control.dat");
  EXPECT_EQ(s.qwikmailCfgPath, dir.path() + "/qwikmail.cfg");
  EXPECT_EQ(s.listCount, 5);

  const char* files[] = {"C:\\QWK\\SYSOPS.MSG", "MAIN.DAT", "9LIVES.DAT", "OTHER.DAT", "LONGERNAME.DAT"};
  const char* names[] = {"SYSOPS", "MAIN", "9LIVES", "OTHER", "LONGERNA"};
  // Numbers stay as text: reading stops at the first character that is not a digit, so 12abc gives
  // 12, and 0255 keeps its leading zero. The names above are base names cut to eight characters,
  // so LONGERNAME becomes LONGERNA.
  const char* numbers[] = {"12", "0", "7", "12", "0255"};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.messageFiles[i], files[i]);
    EXPECT_EQ(read.input.conferences.row(i).name, names[i]);
    EXPECT_EQ(read.input.conferences.row(i).number, numbers[i]);
  }
  EXPECT_EQ(s.messageFiles[5], "");
  EXPECT_TRUE(read.input.conferences.isEndRow(5));
  EXPECT_EQ(read.input.conferences.row(5).number, "");
  EXPECT_EQ(read.input.conferences.usedCount(), 5u);
}

TEST(ListFile, AListOfSkippedLinesFillsNoRow) {
  ScratchDir dir;
  ListRead read;
  // Old contents in row 0 prove that the end row is written even when no line is taken; otherwise
  // OLD would still pass for a conference.
  read.input.conferences.row(0).name = "OLD";
  read.input.conferences.row(0).number = "3";
  read.input.messageFiles[0] = "messages.dat";  // left by a packet named before the list
  readList(dir, dosText({" A.DAT 1", "# nothing", ""}), read);
  ASSERT_EQ(read.result.status, -1);
  EXPECT_EQ(read.input.listCount, 0);
  EXPECT_TRUE(read.input.conferences.isEndRow(0));
  EXPECT_EQ(read.input.conferences.row(0).number, "");
  EXPECT_EQ(read.input.messageFileCount(), 0u);
}

TEST(ListFile, ThreeHundredLinesFill256RowsAndNoEndRow) {
  ScratchDir dir;
  std::vector<std::string> lines;
  // The remainder keeps the numbers within 0 to 255. Index 256 is the 257th line: if reading went
  // past the 256 rows, the 999 put there would end the run with status 1.
  for (int i = 0; i < 300; ++i) lines.push_back("CONF" + std::to_string(i) + ".DAT " + std::to_string(i % 256));
  lines[256] = "BAD.DAT 999";  // never read
  ListRead read;
  readList(dir, dosText(lines), read);
  ASSERT_EQ(read.result.status, -1) << read.result.err;
  EXPECT_EQ(read.input.listCount, 256);
  EXPECT_EQ(read.input.messageFileCount(), 256u);
  EXPECT_EQ(read.input.conferences.usedCount(), 256u);
  EXPECT_EQ(read.input.messageFiles[255], "CONF255.DAT");
  EXPECT_EQ(read.input.conferences.row(255).name, "CONF255");
  EXPECT_EQ(read.input.conferences.row(255).number, "255");
  // A full table has no room for an end row, so code that walks the rows must also stop at 256.
  EXPECT_FALSE(read.input.conferences.isEndRow(255));
}

TEST(ListFile, AnInvalidConferenceNumberEndsTheRun) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"MAIN.DAT 256", "above 255"},
      {"MAIN.DAT", "no number"},
      {"MAIN.DAT abc", "no digits"},
      {"MAIN.DAT 00012", "more digits than a row holds"},
  };
  // 00012 has the allowed value 12 but five digits, and is refused, while 0255 with four digits is
  // taken in an earlier test. The limit on digits is separate from the limit of 255.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScratchDir dir;
    ListRead read;
    readList(dir, dosText({"FIRST.DAT 1", c.line, "LATER.DAT 2"}), read);
    EXPECT_EQ(read.result.status, 1);
    EXPECT_EQ(read.result.err, "\a\n\t*** Invalid conference number in \"" + dir.file("CONFS.LST") + "\" ***\n");
    EXPECT_EQ(read.input.messageFiles[0], "FIRST.DAT");  // lines before it stay as read
    EXPECT_EQ(read.input.conferences.row(0).number, "1");
  }
}

TEST(ListFile, AListThatCannotBeOpenedEndsTheRun) {
  ScratchDir dir;
  Options options;
  Input input;
  StepResult result = runStep([&] { readListFile(dir.file("@NONE.LST"), options, input); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "\a\nUnable to open \"" + dir.file("NONE.LST") + "\": No such file or directory\n");
}

TEST(ListFile, TheListIsFoundWithoutRegardToLetterCase) {
  ScratchDir dir;
  writeFile(dir.file("CONFS.LST"), dosText({"MAIN.DAT 5"}));
  Options options;
  Input input;
  // selectInput reads the list itself when the name has a leading @, so this call can end the run
  // and needs runStep, unlike the packet names above.
  StepResult result = runStep([&] { selectInput(dir.file("@confs.lst"), options, input); });
  ASSERT_EQ(result.status, -1) << result.err;
  EXPECT_EQ(input.listCount, 1);
  EXPECT_EQ(input.conferences.row(0).number, "5");
}

TEST(QwikmailCfg, IsPlacedInQwkCfgPathOrBesideTheInput) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("net"));
  writeFile(dir.file("net/QWIKMAIL.CFG"), "");  // a DOS name, found without regard to case
  writeFile(dir.file("qwikmail.cfg"), "");
  struct Case {
    std::string qwkCfgPath;
    std::string input;
    std::string expected;
  } cases[] = {
      {dir.file("net/"), "C:\\QWK\\MESSAGES.DAT", dir.file("net/qwikmail.cfg")},
      {"", dir.path() + "/MESSAGES.DAT", dir.path() + "/qwikmail.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Options options;
    Input input;
    options.qwkCfgPath = c.qwkCfgPath;
    // The input's directory C:\QWK must give way to a qwkCfgPath that is set; with an empty one
    // the name stays beside the input.
    selectInput(c.input, options, input);
    StepResult result = runStep([&] { placeQwikmailCfg(options, input); });
    EXPECT_EQ(result.status, -1) << result.err;
    EXPECT_EQ(input.qwikmailCfgPath, c.expected);
  }
}

TEST(QwikmailCfg, AMissingFileEndsTheRun) {
  Options options;
  Input input;
  applyConfigurationLine("QwkCfgPath=D:\\NET\n", options, input);
  applySwitchGroup("/i", options);
  selectInput("C:\\QWK\\MESSAGES.DAT", options, input);
  EXPECT_TRUE(options.readQwikmailCfg);
  StepResult result = runStep([&] { placeQwikmailCfg(options, input); });
  // The name is set before the missing file is reported, so it can be checked although the step
  // failed.
  EXPECT_EQ(input.qwikmailCfgPath, "D:\\NET\\qwikmail.cfg");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "\a\nCould not find \"D:\\NET\\qwikmail.cfg\": No such file or directory\n");
}

TEST(QwikmailCfg, APlacedNameTooLongForItsFieldIsRefused) {
  Options options;
  Input input;
  // The directory with its backslash is 71 characters and qwikmail.cfg adds 12, so the placed name
  // would have 83.
  options.qwkCfgPath = std::string(70, 'd') + "\\";
  input.qwikmailCfgPath = "qwikmail.cfg";
  StepResult result = runStep([&] { placeQwikmailCfg(options, input); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "\a\nCould not find \"" + std::string(70, 'd') + "\\qwikmail.cfg\": File name too long\n");
}

TEST(InputSelection, ADirectoryTooLongForASplitIsRefused) {
  // With its slash the directory is 67 characters, two over the limit. The slash counts: 64
  // letters and a slash make the 65 that fit at the end of this test.
  const std::string directory = std::string(66, 'd') + "/";
  for (const std::string& input : {directory + "FOO.DAT", directory + "A.MSG", directory + "@L"}) {
    SCOPED_TRACE(input);
    Options options;
    Input named;
    StepResult result = runStep([&] { selectInput(input, options, named); });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\a\nDirectory longer than 65 characters \"" + input + "\"\n");
    // The refusal comes before a message file is set. For @L it also comes before the list is
    // opened, or the error would be about the list.
    EXPECT_EQ(named.messageFiles[0], "");
  }
  // A packet's own directory is not used for the names: it is unpacked where the run is.
  Options options;
  Input named;
  selectInput(directory + "MAIL.QWK", options, named);
  EXPECT_EQ(named.messageFiles[0], "messages.dat");
  // 65 characters fit.
  selectInput(std::string(64, 'd') + "/FOO.DAT", options, named);
  EXPECT_EQ(named.messageFiles[0], std::string(64, 'd') + "/messages.dat");
}
