/*
 * Writes configuration files byte by byte into a scratch directory, reads them over fresh defaults
 * and checks the resulting options and input. Most cases are tables of lines in which the order
 * matters, since a later line can replace, undo or leave alone what an earlier one set. The tests
 * of a file that is absent or cannot be opened call the reader inside runStep, because there the
 * status and the error text are what counts. The others go through one helper that returns options
 * and input as a single object.
 */
#include "setup/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "setup/settings_test_support.h"
#include "support/fixtures.h"

namespace {

// What the reader leaves: the options, and the input that InputFile names.
struct Read : Options {
  // Filled by the same call as the options it is kept with, so a check can look at both through
  // one argument.
  Input input;
};

// The options and the input after reading a configuration file of these bytes.
Read settingsFromConfig(const ScratchDir& dir, const std::string& bytes) {
  // The bytes are written as given, so the caller decides about line ends and a last line without
  // one.
  writeFile(dir.file("quiplets.cfg"), bytes);
  Read read;
  read.configPath = dir.file("quiplets.cfg");
  // The object is passed twice, once as the options it derives from and once as its own input
  // member.
  readConfigurationFile(read, read.input);
  return read;
}

// One table entry: the lines become a file through dosText, and expect checks what the reader made
// of them.
struct ConfigCase {
  const char* what;
  std::vector<std::string> lines;
  std::function<void(const Read&)> expect;
};

}  // namespace

// Each case reads its lines over the defaults, so a check for the default value shows that a line
// was ignored. Scale wraps as a signed 16-bit number: 40000 - 65536 gives -25536, and 65537 -
// 65536 gives 1.
TEST(ConfigFile, LinesSetTheFieldsOfTheKeyTable) {
  const std::string sixty(60, 'N');
  const ConfigCase cases[] = {
      {"BBSName keeps its trailing space",
       {"bbsname=My Board "},
       [](const Read& s) {
         // A space does not end the board's name, as it ends the value of OutputFile.
         EXPECT_EQ(s.bbsName, "My Board ");
         EXPECT_TRUE(s.bbsNameSet);
       }},
      {"BBSName keeps leading spaces",
       {"BBSName=  Two  Words"},
       [](const Read& s) { EXPECT_EQ(s.bbsName, "  Two  Words"); }},
      {"a 60-character name keeps 50",
       {"BBSName=" + sixty},
       [&](const Read& s) { EXPECT_EQ(s.bbsName, sixty.substr(0, 50)); }},
      {"ANSI=yes",
       {"ANSI=yes"},
       [](const Read& s) {
         // Turning ANSI on also turns the screen colours off; a ScreenColor line after it can turn
         // them on again.
         EXPECT_TRUE(s.ansiOutput);
         EXPECT_FALSE(s.screenColor);
       }},
      {"ANSI=yes then ScreenColor=YES",
       {"ANSI=yes", "ScreenColor=YES"},
       [](const Read& s) {
         EXPECT_TRUE(s.ansiOutput);
         EXPECT_TRUE(s.screenColor);
       }},
      {"ANSI=1 is ignored",
       {"ANSI=yes", "ScreenColor=YES", "ANSI=1"},
       [](const Read& s) {
         // Neither YES nor NO was understood: YES would have turned the colours off again, and NO
         // would have cleared ansiOutput.
         EXPECT_TRUE(s.ansiOutput);
         EXPECT_TRUE(s.screenColor);
       }},
      {"ANSI=No leaves the colours",
       {"ANSI=YES", "ScreenColor=YES", "ANSI=No"},
       [](const Read& s) {
         // NO is not the reverse of YES here, as it leaves the colours alone.
         EXPECT_FALSE(s.ansiOutput);
         EXPECT_TRUE(s.screenColor);
       }},
      {"ASCIIandANSI then ANSI",
       {"ASCIIandANSI=YES", "ANSI=YES"},
       [](const Read& s) {
         // Once asciiAndAnsi is on, a later ANSI=YES is ignored as a whole, so the colours stay on
         // too.
         EXPECT_TRUE(s.asciiAndAnsi);
         EXPECT_FALSE(s.ansiOutput);
         EXPECT_TRUE(s.screenColor);
       }},
      {"ANSI then ASCIIandANSI",
       {"ANSI=YES", "ASCIIandANSI=yes"},
       [](const Read& s) {
         // In this order ansiOutput was on already and is cleared, so the two are not on together
         // either way.
         EXPECT_TRUE(s.asciiAndAnsi);
         EXPECT_FALSE(s.ansiOutput);
       }},
      {"ConfOnly then TotalBarOnly",
       {"ConfOnly=YES", "TotalBarOnly=YES"},
       [](const Read& s) {
         // confOnly wins in both orders: here the later line is ignored, and in the next case it
         // clears totalBarOnly.
         EXPECT_TRUE(s.confOnly);
         EXPECT_FALSE(s.totalBarOnly);
       }},
      {"TotalBarOnly then ConfOnly",
       {"TotalBarOnly=YES", "ConfOnly=YES"},
       [](const Read& s) {
         EXPECT_TRUE(s.confOnly);
         EXPECT_FALSE(s.totalBarOnly);
       }},
      {"TotalBarOnly alone", {"TotalBarOnly=Yes"}, [](const Read& s) { EXPECT_TRUE(s.totalBarOnly); }},
      {"QNetPacket=YES",
       {"QNetPacket=YES"},
       [](const Read& s) {
         // YES brings readQwikmailCfg with it.
         EXPECT_TRUE(s.qNetPacket);
         EXPECT_TRUE(s.readQwikmailCfg);
       }},
      {"QNetPacket=NO after InterlinkSysOp",
       {"InterlinkSysOp=YES", "QNetPacket=NO"},
       [](const Read& s) {
         // NO clears only qNetPacket, so the readQwikmailCfg that InterlinkSysOp set stays on.
         EXPECT_FALSE(s.qNetPacket);
         EXPECT_TRUE(s.readQwikmailCfg);
       }},
      {"QNetPacket=NO alone", {"QNetPacket=NO"}, [](const Read& s) { EXPECT_FALSE(s.readQwikmailCfg); }},
      {"QwkCfgPath gets a backslash",
       {"QwkCfgPath=C:\\QWIKMAIL"},
       [](const Read& s) { EXPECT_EQ(s.qwkCfgPath, "C:\\QWIKMAIL\\"); }},
      {"QwkCfgPath with a slash stays", {"QwkCfgPath=C:/Q/"}, [](const Read& s) { EXPECT_EQ(s.qwkCfgPath, "C:/Q/"); }},
      {"Scale=12abc",
       {"Scale=12abc"},
       [](const Read& s) {
         // The digits at the start are used and the rest is dropped.
         EXPECT_EQ(s.scale, 12);
         EXPECT_FALSE(s.autoScale);
       }},
      {"Scale=x is ignored",
       {"Scale=x"},
       [](const Read& s) {
         // With no digit at the start the line has no effect, and automatic scaling stays on.
         EXPECT_EQ(s.scale, 1);
         EXPECT_TRUE(s.autoScale);
       }},
      {"Scale=40000 wraps", {"Scale=40000"}, [](const Read& s) { EXPECT_EQ(s.scale, -25536); }},
      {"Scale=65537 wraps to 1", {"Scale=65537"}, [](const Read& s) { EXPECT_EQ(s.scale, 1); }},
      {"comments and blank lines",
       {"   # ANSI=YES", "12#ANSI=YES", "#ANSI=YES", "   ", ""},
       [](const Read& s) {
         // A '#' also starts a comment after blanks or digits. ANSI=YES would have turned the
         // colours off, so both checks show that none of the lines acted.
         EXPECT_FALSE(s.ansiOutput);
         EXPECT_TRUE(s.screenColor);
       }},
      {"leading punctuation before the key", {"  ;ANSI=YES"}, [](const Read& s) { EXPECT_TRUE(s.ansiOutput); }},
      {"OutputFile stops at a space",
       {"OutputFile=REPORT.TXT extra words"},
       [](const Read& s) {
         // The value ends at the first space, and the name counts as a file argument but not as an
         // input.
         EXPECT_EQ(s.outputFileName, "REPORT.TXT");
         EXPECT_EQ(s.fileArgCount, 1);
         EXPECT_EQ(s.inputArgCount, 0);
       }},
      {"a tab does not end a value",
       {"Archive=pk\tunzip"},
       [](const Read& s) { EXPECT_EQ(s.archiverName, "pk\tunzip"); }},
      {"a space before '=' matches no key", {"ANSI =YES"}, [](const Read& s) { EXPECT_FALSE(s.ansiOutput); }},
      {"a space after '=' is an empty value", {"ANSI= YES"}, [](const Read& s) { EXPECT_FALSE(s.ansiOutput); }},
      {"no '=' at all", {"ANSI YES"}, [](const Read& s) { EXPECT_FALSE(s.ansiOutput); }},
      {"keys and YES without regard to case",
       {"quipletsonly=yes", "USAGEONLY=Yes", "BarChartOnly=YeS"},
       [](const Read& s) {
         EXPECT_TRUE(s.quipletsOnly);
         EXPECT_TRUE(s.usageOnly);
         EXPECT_TRUE(s.barChartOnly);
       }},
      {"other words mean off",
       {"ScreenColor=Y", "ExtractControlDatFile=YESS", "DirectScreenWrite=off"},
       [](const Read& s) {
         // These three are on by default, so off shows that the lines acted. "YESS" is not YES,
         // because the whole word must match.
         EXPECT_FALSE(s.screenColor);
         EXPECT_FALSE(s.extractControlDat);
         EXPECT_FALSE(s.directScreenWrite);
       }},
      {"plain flags",
       {"TableOnly=YES", "CumulativeData=YES", "AutoDeleteOutput=YES", "InterlinkSysOp=YES"},
       [](const Read& s) {
         // These are off by default. InterlinkSysOp has no field of its own name and sets
         // readQwikmailCfg.
         EXPECT_TRUE(s.tableOnly);
         EXPECT_TRUE(s.cumulativeData);
         EXPECT_TRUE(s.autoDeleteOutput);
         EXPECT_TRUE(s.readQwikmailCfg);
       }},
      {"a text value from byte 0x80 is ignored",
       {"BBSName=\x80"
        "Board"},
       [](const Read& s) {
         // The line has no effect at all, not even on the mark that a name was given. The literal
         // is split because the B would otherwise be read as part of the hex escape.
         EXPECT_EQ(s.bbsName, "");
         EXPECT_FALSE(s.bbsNameSet);
       }},
      {"the last line wins",
       {"Archive=pkunzip", "archive=pak"},
       [](const Read& s) { EXPECT_EQ(s.archiverName, "pak"); }},
      {"QuipletsSaveFile leaves CumulativeData",
       {"QuipletsSaveFile=C:\\DATA\\MY.SAV"},
       [](const Read& s) {
         EXPECT_EQ(s.saveFileName, "C:\\DATA\\MY.SAV");
         EXPECT_TRUE(s.saveFileSet);
         // The /f switch turns cumulativeData on; this key does not.
         EXPECT_FALSE(s.cumulativeData);
       }},
      {"unknown keys are ignored",
       {"Colour=YES", "Scales=3"},
       [](const Read& s) {
         // "Scales" begins with a known key but does not match it, so the scale keeps its default.
         EXPECT_EQ(s.scale, 1);
         EXPECT_TRUE(s.autoScale);
       }},
      {"InputFile names a packet",
       {"InputFile=C:\\QWK\\MAIL.QWK"},
       [](const Read& s) {
         // No such packet is created here: the key takes the name as it is, where the command line
         // ends the run when the file is not there.
         EXPECT_EQ(s.input.name, "C:\\QWK\\MAIL.QWK");
         EXPECT_EQ(s.input.extension, ".QWK");
         EXPECT_EQ(s.input.messageFiles[0], "messages.dat");
         EXPECT_EQ(s.input.controlPath, "control.dat");
         EXPECT_EQ(s.inputArgCount, 1);
         EXPECT_EQ(s.fileArgCount, 1);
       }},
      {"InputFile of another kind is ignored",
       {"InputFile=MAIL.TXT"},
       [](const Read& s) {
         // A name of another kind is neither stored nor counted.
         EXPECT_EQ(s.input.name, "");
         EXPECT_EQ(s.inputArgCount, 0);
         EXPECT_EQ(s.fileArgCount, 0);
       }},
      {"every InputFile and OutputFile counts",
       {"InputFile=A.QWK", "OutputFile=R1", "OutputFile=R2"},
       [](const Read& s) {
         EXPECT_EQ(s.outputFileName, "R2");
         EXPECT_EQ(s.inputArgCount, 1);
         // One input and two outputs make 3, although R2 has replaced R1.
         EXPECT_EQ(s.fileArgCount, 3);
       }},
      {"two InputFile lines are two inputs",
       {"InputFile=A.QWK", "InputFile=B.DAT"},
       [](const Read& s) {
         // The second name replaces the first, but both are counted. On the command line a later
         // input leaves the count at 1.
         EXPECT_EQ(s.input.name, "B.DAT");
         EXPECT_EQ(s.inputArgCount, 2);
       }},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // A directory of its own for each case, so no file is left over from the one before.
    c.expect(settingsFromConfig(dir, dosText(c.lines)));
  }
}

TEST(ConfigFile, ALastLineWithoutLineEndReadsTheSame) {
  ScratchDir dir;
  Read withEnd = settingsFromConfig(dir, "Archive=pak\r\nANSI=YES\r\n");
  // The same two lines without the last CR LF; the end of the file must end a line as well.
  Read withoutEnd = settingsFromConfig(dir, "Archive=pak\r\nANSI=YES");
  EXPECT_TRUE(withoutEnd.ansiOutput);
  EXPECT_FALSE(withoutEnd.screenColor);
  EXPECT_EQ(withoutEnd.ansiOutput, withEnd.ansiOutput);
  EXPECT_EQ(withoutEnd.archiverName, withEnd.archiverName);
}

// One '#' and 78 dashes fill the first piece exactly, so the second begins at ANSI=YES and is read
// as if it were a new line.
TEST(ConfigFile, ALongLineIsReadInPiecesOf79Bytes) {
  ScratchDir dir;
  // The first 79 bytes are a comment; the rest of the line is a setting of its own.
  Read s = settingsFromConfig(dir, "#" + std::string(78, '-') + "ANSI=YES\r\nArchive=pak\r\n");
  EXPECT_TRUE(s.ansiOutput);
  EXPECT_EQ(s.archiverName, "pak");
  // A setting cut at byte 79 keeps the part that fitted; Ctrl-Z ends the file.
  Read cut = settingsFromConfig(dir, "Archive=" + std::string(71, 'a') +
                                         "bcd\r\n\x1a"
                                         "ANSI=YES\r\n");
  // "Archive=" is 8 bytes, which leaves room for 71 letters. The "bcd" becomes a piece of its own
  // and matches no key.
  EXPECT_EQ(cut.archiverName, std::string(71, 'a'));
  // The setting stands after the Ctrl-Z and is not read.
  EXPECT_FALSE(cut.ansiOutput);
}

// A file that is not there is no error: the step ends normally, without a message.
TEST(ConfigFile, AMissingFileLeavesTheDefaults) {
  ScratchDir dir;
  Options settings;
  settings.configPath = dir.file("quiplets.cfg");
  Input input;
  StepResult result = runStep([&] { readConfigurationFile(settings, input); });
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(settings.screenColor);
  EXPECT_TRUE(settings.autoScale);
}

TEST(ConfigFile, AFileThatCannotBeOpenedEndsTheRun) {
  ScratchDir dir;
  // A directory under the file's name exists but cannot be read as a file, which sets this case
  // apart from a missing one.
  std::filesystem::create_directory(dir.file("quiplets.cfg"));
  Options settings;
  settings.configPath = dir.file("quiplets.cfg");
  Input input;
  StepResult result = runStep([&] { readConfigurationFile(settings, input); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "\a\nUnable to open \"" + dir.file("quiplets.cfg") + "\": Is a directory\n");
}

TEST(ConfigFile, InputFileReadsAListFile) {
  ScratchDir dir;
  // The file is written without the '@', which only marks the name in InputFile as a list.
  writeFile(dir.file("CONFS.LST"), dosText({"MAIN.DAT 0", "SYSOPS.MSG 12"}));
  Read s = settingsFromConfig(dir, dosText({"QNetPacket=YES", "InputFile=" + dir.file("@CONFS.LST")}));
  EXPECT_TRUE(s.input.listMode);
  // QNetPacket=YES comes first in the file, and the list then turns it off together with
  // readQwikmailCfg.
  EXPECT_FALSE(s.qNetPacket);
  EXPECT_FALSE(s.readQwikmailCfg);
  EXPECT_EQ(s.input.listCount, 2);
  // Slots follow the order of the lines, so conference 12 is in slot 1.
  EXPECT_EQ(s.input.messageFiles[1], "SYSOPS.MSG");
  // A list leaves the name of a single input empty, yet it counts as one input.
  EXPECT_EQ(s.input.name, "");
  EXPECT_EQ(s.inputArgCount, 1);
  EXPECT_EQ(s.fileArgCount, 1);
}

TEST(ConfigFile, ProgramMarkLinesAddFormsInTheirOrder) {
  ScratchDir dir;
  std::vector<std::string> lines = {
      "ProgramMark=\xFE MyDoor | My Door ",         // code page 437, spaces around the fields dropped
      "programmark=\xE2\x96\xA0 Other|Other Door",  // UTF-8: "■" is the byte 0xFE
      "ProgramMark=--- HubMail|HubMail|relay",      // a relay form
      "ProgramMark=* Note|",                        // no program
      "ProgramMark=no bar here",                    // ignored
      "ProgramMark=|Nameless",                      // ignored: no start
      "ProgramMark=* Ctrl|Bad\x1b[31m",             // a control byte ends the name
  };
  Read s = settingsFromConfig(dir, dosText(lines));
  // Seven lines give five forms. The two ignored ones take no slot, so the last line ends up in
  // slot 4.
  ASSERT_EQ(s.programMarkCount, 5u);
  EXPECT_EQ(s.programMarks[0].start, "\xFE MyDoor");
  EXPECT_EQ(s.programMarks[0].name, "My Door");
  EXPECT_FALSE(s.programMarks[0].relayTag);
  EXPECT_EQ(s.programMarks[1].start, "\xFE Other");
  EXPECT_EQ(s.programMarks[2].name, "HubMail");
  EXPECT_TRUE(s.programMarks[2].relayTag);
  EXPECT_EQ(s.programMarks[3].start, "* Note");
  // A form with nothing after the bar is kept, with an empty name.
  EXPECT_TRUE(s.programMarks[3].name.empty());
  // The name stops before the byte 0x1B, so the "[31m" after it is dropped as well.
  EXPECT_EQ(s.programMarks[4].name, "Bad");

  // A name in UTF-8 becomes code page 437 only where every character is there.
  Read names = settingsFromConfig(dir, dosText({
                                           "ProgramMark=* DLX|Qmail DeLuxe\xC2\xB2",  // ² is 0xFD
                                           "ProgramMark=* JP|\xE6\x97\xA5\xE6\x9C\xAC Reader \xC3\xA9",
                                           "ProgramMark=* Old|Caf\x82",  // code page 437 as it is
                                       }));
  ASSERT_EQ(names.programMarkCount, 3u);
  EXPECT_EQ(names.programMarks[0].name, "Qmail DeLuxe\xFD");
  // Code page 437 has the é but not the two characters at the start, so the whole name stays in
  // UTF-8 and is not converted in part.
  EXPECT_EQ(names.programMarks[1].name, "\xE6\x97\xA5\xE6\x9C\xAC Reader \xC3\xA9");
  // A lone 0x82 is not valid UTF-8, so the byte is kept as it is.
  EXPECT_EQ(names.programMarks[2].name, "Caf\x82");

  // At most 32 forms; the others are ignored.
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) many.push_back("ProgramMark=* P" + std::to_string(i) + "|P" + std::to_string(i));
  Read full = settingsFromConfig(dir, dosText(many));
  EXPECT_EQ(full.programMarkCount, kProgramMarkForms);
  // The first 32 lines are the ones kept, from P0 in slot 0 to P31 in slot 31.
  EXPECT_EQ(full.programMarks[kProgramMarkForms - 1].name, "P31");
}
