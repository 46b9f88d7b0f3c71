/*
 * Runs a configuration file and then an argument list through the two settings readers and checks
 * the options, the input and the way the run ended. Both readers work on one set of options, so
 * the cases can show what a switch does to a value the file left. They run inside runStep, which
 * hands back a status and the error text; the tests take status -1 to mean that the run goes on.
 * Most cases sit in tables whose entries carry their own checks. The last part of the switch tests
 * calls the functions that tell a switch group from a path directly.
 */
#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "setup/config_file.h"
#include "setup/settings_test_support.h"
#include "support/fixtures.h"

namespace {

// A run's options and input from configuration lines and then an argument list.
struct Parse {
  Options options;
  Input input;
  // When a step ends the run, options and input still hold what was set before that point.
  StepResult result;
};

// Writes the configuration file even when there are no lines for it, so each call replaces the one
// an earlier call left in the same directory.
Parse parse(const ScratchDir& dir, const std::vector<std::string>& configLines, const std::vector<std::string>& args) {
  Parse p;
  p.options.configPath = dir.file("quiplets.cfg");
  writeFile(p.options.configPath.str(), dosText(configLines));
  ArgumentList list(args);
  p.result = runStep([&] {
    // The file has to be read first, because the switches toggle: ScreenColor=NO followed by /c
    // gives colours on.
    readConfigurationFile(p.options, p.input);
    walkCommandLine(list.argc(), list.argv(), p.options, p.input);
  });
  return p;
}

// The flags a switch can change, in one comparable value.
std::vector<bool> flagsOf(const Options& s) {
  // The scale, the file names and the flags of the long options, such as assumeYes, are not in
  // this list. Equal vectors say nothing about those.
  return {s.quipletsOnly, s.usageOnly,         s.barChartOnly, s.tableOnly,        s.totalBarOnly,
          s.confOnly,     s.ansiOutput,        s.asciiAndAnsi, s.cumulativeData,   s.readQwikmailCfg,
          s.qNetPacket,   s.extractControlDat, s.screenColor,  s.autoDeleteOutput, s.directScreenWrite,
          s.autoScale,    s.saveFileSet};
}

// One table entry: the configuration lines are read before the arguments, and expect then checks
// the finished parse. The text in what names the case in a failure message.
struct ArgsCase {
  const char* what;
  std::vector<std::string> config;
  std::vector<std::string> args;
  std::function<void(const Parse&)> expect;
};

// A name in the scratch directory from the current one, as a user would
// most often type it.
std::string relativePath(const std::string& path) { return std::filesystem::relative(path).string(); }

void expectNormalEnd(const Parse& p) { EXPECT_EQ(p.result.status, -1) << p.result.err; }
// The help text goes to the console screen and only the bell to the error text, so the usage line
// is looked up in the screen's row 3.
void expectHelpScreen(const Parse& p) {
  EXPECT_EQ(p.result.status, 1);
  EXPECT_EQ(p.result.err, "\a");
  EXPECT_EQ(console().screen().trimmedRow(3), "        Usage:     quiplets [d:][path]filename <output>");
}

}  // namespace

// Each case starts from the defaults in a directory of its own. A letter given twice undoes
// itself, while /f and the digits set values.
TEST(CommandLine, SwitchesToggleWhatTheDefaultsAndTheFileLeft) {
  const ArgsCase cases[] = {
      {"/tt turns quipletsOnly on and off", {}, {"/tt"}, [](const Parse& p) { EXPECT_FALSE(p.options.quipletsOnly); }},
      {"/t", {}, {"/t"}, [](const Parse& p) { EXPECT_TRUE(p.options.quipletsOnly); }},
      {"/c turns the colours off", {}, {"/c"}, [](const Parse& p) { EXPECT_FALSE(p.options.screenColor); }},
      {"/c after ScreenColor=NO turns them on",
       {"ScreenColor=NO"},
       {"/c"},
       [](const Parse& p) { EXPECT_TRUE(p.options.screenColor); }},
      {"/d stops the unpacking", {}, {"/d"}, [](const Parse& p) { EXPECT_FALSE(p.options.extractControlDat); }},
      {"/d after ExtractControlDatFile=NO",
       {"ExtractControlDatFile=NO"},
       {"/D"},
       [](const Parse& p) { EXPECT_TRUE(p.options.extractControlDat); }},
      {"/fC:\\DATA\\MY.SAV",
       {},
       {"/fC:\\DATA\\MY.SAV"},
       [](const Parse& p) {
         // One /f sets three things: the name with its case kept, the mark that a name was given,
         // and cumulativeData.
         EXPECT_EQ(p.options.saveFileName, "C:\\DATA\\MY.SAV");
         EXPECT_TRUE(p.options.saveFileSet);
         EXPECT_TRUE(p.options.cumulativeData);
       }},
      {"/f alone",
       {"QuipletsSaveFile=OLD.SAV"},
       {"/f"},
       [](const Parse& p) {
         // An empty name replaces OLD.SAV and still counts as given.
         EXPECT_EQ(p.options.saveFileName, "");
         EXPECT_TRUE(p.options.saveFileSet);
         EXPECT_TRUE(p.options.cumulativeData);
       }},
      {"/f takes the rest of its group",
       {},
       {"/tFx.sav/b"},
       [](const Parse& p) {
         // The t acts first, then the F takes "x.sav/b" whole. The '/' in it therefore brings no
         // help screen and the b is not read as a switch.
         EXPECT_TRUE(p.options.quipletsOnly);
         EXPECT_EQ(p.options.saveFileName, "x.sav/b");
         EXPECT_FALSE(p.options.barChartOnly);
       }},
      {"/h after /f turns cumulativeData off",
       {},
       {"-fA.SAV", "-h"},
       [](const Parse& p) {
         // /f turned cumulativeData on and /h toggles it off again; the file name stays set.
         EXPECT_TRUE(p.options.saveFileSet);
         EXPECT_FALSE(p.options.cumulativeData);
       }},
      {"/3",
       {},
       {"/3"},
       [](const Parse& p) {
         // A digit fixes the scale, so automatic scaling has to go off with it.
         EXPECT_EQ(p.options.scale, 3);
         EXPECT_FALSE(p.options.autoScale);
       }},
      {"/9 after Scale=40", {"Scale=40"}, {"-9"}, [](const Parse& p) { EXPECT_EQ(p.options.scale, 9); }},
      {"/ alone does nothing",
       {},
       {"/", "-"},
       [](const Parse& p) {
         expectNormalEnd(p);
         // With no configuration lines, a fresh Options is the right thing to compare with.
         EXPECT_EQ(flagsOf(p.options), flagsOf(Options{}));
       }},
      {"ANSI=YES then /a",
       {"ANSI=YES"},
       {"/a"},
       [](const Parse& p) {
         // ANSI=YES turned ansiOutput on and the colours off. /a takes back only the first, so the
         // colours stay off.
         EXPECT_FALSE(p.options.ansiOutput);
         EXPECT_FALSE(p.options.screenColor);
       }},
      {"/a then /g",
       {},
       {"/a", "/g"},
       [](const Parse& p) {
         // /g takes the place of /a's ansiOutput, but the colours that /a turned off do not come
         // back.
         EXPECT_TRUE(p.options.asciiAndAnsi);
         EXPECT_FALSE(p.options.ansiOutput);
         EXPECT_FALSE(p.options.screenColor);
       }},
      {"/g then /a: /a is ignored",
       {},
       {"/ga"},
       [](const Parse& p) {
         EXPECT_TRUE(p.options.asciiAndAnsi);
         EXPECT_FALSE(p.options.ansiOutput);
         // The colours show that /a was ignored as a whole: had it acted, they would be off.
         EXPECT_TRUE(p.options.screenColor);
       }},
      {"/w then /x: /x is ignored",
       {},
       {"/w", "/x"},
       [](const Parse& p) {
         // confOnly wins over totalBarOnly in either order; here the later /x has no effect, and
         // in the next case the later /w clears what /x set.
         EXPECT_TRUE(p.options.confOnly);
         EXPECT_FALSE(p.options.totalBarOnly);
       }},
      {"/x then /w",
       {},
       {"/xw"},
       [](const Parse& p) {
         EXPECT_TRUE(p.options.confOnly);
         EXPECT_FALSE(p.options.totalBarOnly);
       }},
      {"/q then /i",
       {},
       {"/q", "/i"},
       [](const Parse& p) {
         // /q turns readQwikmailCfg on along with qNetPacket, and /i then toggles only
         // readQwikmailCfg back off.
         EXPECT_TRUE(p.options.qNetPacket);
         EXPECT_FALSE(p.options.readQwikmailCfg);
       }},
      {"the remaining toggles",
       {},
       {"/unhosi"},
       [](const Parse& p) {
         // In the order of the letters u, n, h, o, s, i. directScreenWrite is the one that is on
         // by default, so its toggle turns it off.
         EXPECT_TRUE(p.options.usageOnly);
         EXPECT_TRUE(p.options.tableOnly);
         EXPECT_TRUE(p.options.cumulativeData);
         EXPECT_TRUE(p.options.autoDeleteOutput);
         EXPECT_FALSE(p.options.directScreenWrite);
         EXPECT_TRUE(p.options.readQwikmailCfg);
       }},
      {"/0 shows the help screen", {}, {"/0"}, expectHelpScreen},
      {"/e shows the help screen", {}, {"/e"}, expectHelpScreen},
      {"/? shows the help screen", {}, {"/?"}, expectHelpScreen},
      {"a second '/' in a group",
       {},
       {"/t/b"},
       [](const Parse& p) {
         // The second '/' ends the run on the spot, so the b after it never acts.
         expectHelpScreen(p);
         EXPECT_TRUE(p.options.quipletsOnly);  // switches before it have acted
         EXPECT_FALSE(p.options.barChartOnly);
       }},
  };
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    c.expect(parse(dir, c.config, c.args));
  }
}

TEST(CommandLine, SwitchLettersAndPrefixesAreAlike) {
  ScratchDir dir;
  std::vector<bool> expected = flagsOf(parse(dir, {}, {"/TB"}).options);
  EXPECT_EQ(flagsOf(parse(dir, {}, {"/tb"}).options), expected);
  EXPECT_EQ(flagsOf(parse(dir, {}, {"-t", "-b"}).options), expected);
  // Built by hand, so that the three spellings cannot agree merely by doing nothing.
  Options plain;
  plain.quipletsOnly = true;
  plain.barChartOnly = true;
  EXPECT_EQ(expected, flagsOf(plain));
}

// An argument is taken as input or output by its name and not by its place. fileArgCount counts
// both kinds, inputArgCount only the inputs.
TEST(CommandLine, FileArgumentsAreCountedByTheirNames) {
  ScratchDir dir;
  const std::string mail = relativePath(dir.file("MAIL.QWK"));
  const std::string other = relativePath(dir.file("B.QWK"));
  const std::string list = relativePath(dir.file("@LIST"));
  const std::string reportDat = relativePath(dir.file("REPORT.DAT"));
  // The inputs must exist, since a missing one ends the run with status 1.
  writeFile(mail, "PK");
  writeFile(other, "PK");
  // The file's own name has no '@'; in the argument that sign, put before the last part of the
  // path, marks a list.
  writeFile(dir.file("LIST"), dosText({"MAIN.DAT 1", "SYSOPS.DAT 2"}));
  writeFile(dir.file("REPORT.DAT"), "");
  const ArgsCase cases[] = {
      {"input then output",
       {},
       {mail, "REPORT.TXT"},
       [&](const Parse& p) {
         EXPECT_EQ(p.input.name, mail);
         EXPECT_EQ(p.options.outputFileName, "REPORT.TXT");
         EXPECT_EQ(p.options.inputArgCount, 1);
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"output then input",
       {},
       {"REPORT.TXT", mail},
       [&](const Parse& p) {
         EXPECT_EQ(p.input.name, mail);
         EXPECT_EQ(p.options.outputFileName, "REPORT.TXT");
         EXPECT_EQ(p.options.inputArgCount, 1);
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"a later input replaces an earlier one",
       {},
       {mail, other},
       [&](const Parse& p) {
         EXPECT_EQ(p.input.name, other);
         // The second input takes the first one's place in the counts too, so both stay at 1.
         EXPECT_EQ(p.options.inputArgCount, 1);
         EXPECT_EQ(p.options.fileArgCount, 1);
       }},
      {"a later output replaces an earlier one",
       {},
       {mail, "OUT1", "OUT2"},
       [&](const Parse& p) {
         EXPECT_EQ(p.options.outputFileName, "OUT2");
         // One input and one output, although three names were given.
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"the command line replaces InputFile",
       {"InputFile=C:\\OLD.QWK", "OutputFile=OLD.TXT"},
       {other, "NEW.TXT"},
       [&](const Parse& p) {
         EXPECT_EQ(p.input.name, other);
         EXPECT_EQ(p.options.outputFileName, "NEW.TXT");
         // The file had already counted one input and one output. The new names replace them, so
         // the counts are 1 and 2 and not 2 and 4.
         EXPECT_EQ(p.options.inputArgCount, 1);
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"a list replaces an input before it",
       {},
       {mail, list},
       [&](const Parse& p) {
         EXPECT_TRUE(p.input.listMode);
         EXPECT_EQ(p.input.extension, ".dat");
         // Slots are filled in the order of the lines: "MAIN.DAT 1" goes to slot 0, and with two
         // lines slot 2 stays empty. The number after a name is not its slot.
         EXPECT_EQ(p.input.messageFiles[0], "MAIN.DAT");
         EXPECT_EQ(p.input.messageFiles[2], "");
         EXPECT_EQ(p.options.inputArgCount, 1);
         EXPECT_EQ(p.options.fileArgCount, 1);
       }},
      {"an input after a list makes two",
       {},
       {list, mail},
       [&](const Parse& p) {
         // A list is not replaced by a later input as a single file is, so both count. The next
         // case shows the same for a list that came from InputFile.
         EXPECT_EQ(p.options.inputArgCount, 2);
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"an input after InputFile=@LIST makes two",
       {"InputFile=" + list},
       {mail},
       [&](const Parse& p) {
         EXPECT_EQ(p.options.inputArgCount, 2);
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"? is an output name",
       {},
       {mail, "?"},
       [&](const Parse& p) {
         // Without a '/' or '-' before it, the '?' does not ask for the help screen.
         expectNormalEnd(p);
         EXPECT_EQ(p.options.outputFileName, "?");
         EXPECT_EQ(p.options.fileArgCount, 2);
       }},
      {"REPORT.DAT is an input",
       {},
       {mail, reportDat},
       [&](const Parse& p) {
         // The .DAT ending makes this an input, which replaces the packet before it. The messages
         // are then looked for in messages.dat of the same directory, not in the named file.
         EXPECT_EQ(p.input.name, reportDat);
         EXPECT_EQ(p.options.outputFileName, "");
         EXPECT_EQ(p.input.messageFiles[0], relativePath(dir.path()) + "/messages.dat");
       }},
      {"a list turns qNetPacket off",
       {"QNetPacket=YES"},
       {list},
       [&](const Parse& p) {
         // QNetPacket=YES had turned both flags on, and the list turns both off.
         EXPECT_FALSE(p.options.qNetPacket);
         EXPECT_FALSE(p.options.readQwikmailCfg);
       }},
      {"/q after a list turns it on again",
       {"QNetPacket=YES"},
       {list, "/q"},
       [&](const Parse& p) {
         // /q toggles what the list left, off to on, and brings readQwikmailCfg with it.
         EXPECT_TRUE(p.options.qNetPacket);
         EXPECT_TRUE(p.options.readQwikmailCfg);
       }},
      {"three file names",
       {"OutputFile=R1", "OutputFile=R2"},
       {mail},
       [&](const Parse& p) { EXPECT_EQ(p.options.fileArgCount, 3); }},
  };
  // The cases share one directory because they capture paths into it. In the last one the two
  // OutputFile lines count 2 and the packet adds 1, which makes 3.
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.expect(parse(dir, c.config, c.args));
  }
}

TEST(CommandLine, AMissingInputEndsTheRun) {
  ScratchDir dir;
  Parse p = parse(dir, {}, {"NONE.QWK"});
  EXPECT_EQ(p.result.status, 1);
  EXPECT_EQ(p.result.err, "\a\nCould not find \"NONE.QWK\": No such file or directory\n");
  // REPORT.DAT is not created here. Its ending alone makes it an input, so it is reported as not
  // found and not taken as the name of an output.
  const std::string reportDat = relativePath(dir.file("REPORT.DAT"));
  Parse dat = parse(dir, {}, {reportDat});
  EXPECT_EQ(dat.result.err, "\a\nCould not find \"" + reportDat + "\": No such file or directory\n");
}

TEST(CommandLine, NamesLongerThan79CharactersAreRefused) {
  ScratchDir dir;
  // 77 letters and ".TXT" make 81 characters. The limit applies to the name alone, so the message
  // leaves out the "/f" in front of it.
  const std::string longName = std::string(77, 'r') + ".TXT";
  for (const std::string& arg : {longName, "/f" + longName}) {
    SCOPED_TRACE(arg);
    Parse p = parse(dir, {}, {arg});
    EXPECT_EQ(p.result.status, 1);
    EXPECT_EQ(p.result.err, "\a\nName longer than 79 characters \"" + longName + "\"\n");
    EXPECT_EQ(p.options.outputFileName, "");
  }
  // Exactly 79 characters is the longest name that passes.
  const std::string fits(79, 'r');
  Parse p = parse(dir, {}, {fits});
  expectNormalEnd(p);
  EXPECT_EQ(p.options.outputFileName, fits);
}

TEST(CommandLine, AnArgumentWithASecondSlashIsAPathUnlessItIsAValidSwitchGroup) {
  struct Case {
    std::string argument;
    bool switchGroup;
  } cases[] = {
      {"/t", true},
      {"/tb", true},
      {"/", true},
      {"/e", true},                 // no second '/': the help screen, as ever
      {"/t/b", true},               // valid switches around the '/': the help screen
      {"//", true},                 // the prefix and an empty part
      {"/f/new/name", true},        // /f takes the rest: a history file name
      {"/tF/nowhere/q.sav", true},  // so does an F after other switches
      {"/3/?", true},
      {"-home/bbs", true},  // a '-' always begins a switch group
      {"/home/bbs/nodir/MAIL.QWK", false},
      {"/tmp/MAIL.QWK", false},
      {"/bbs/mail/MAIL.QWK", false},  // "bbs" is made of switches, "mail" is not
      {"/t/e", false},
      {"MAIL.QWK", false},
      {"", false},
  };
  // A '-' or a lone '/' prefix settles it. With a second '/', one character that is no switch
  // makes the whole a path, as the m in "/tmp". An e does so too in "/t/e", while a '?' does not
  // in "/3/?".
  for (const Case& c : cases) EXPECT_EQ(isSwitchGroupArgument(c.argument), c.switchGroup) << c.argument;
}

TEST(CommandLine, AValidSwitchGroupHoldsOnlyCharactersThatDoNotShowTheHelpScreen) {
  // Checked against the switch walk itself, character by character.
  for (int c = 1; c < 256; ++c) {
    const std::string group = std::string("/") + static_cast<char>(c);
    // These follow rules of their own: '/' and '?' may stand in a valid group though they show the
    // help screen, and an f would take the added "/x" as its file name.
    if (c == '/' || c == '?' || c == 'f' || c == 'F') continue;
    StepResult walked = runStep([&] {
      Options options;
      applySwitchGroup(group, options);
    });
    // The added "/x" supplies the second '/', and x is a valid switch, so the answer depends on
    // the character under test alone.
    EXPECT_EQ(isValidSwitchGroup(group + "/x"), walked.status == -1) << "character " << c;
  }
}

TEST(CommandLine, AMistypedPathIsReportedWithTheSystemsReason) {
  ScratchDir dir;
  // The path has more than one '/', so it must not be read as switches; that would show the help
  // screen in place of this message.
  const std::string missing = dir.file("nodir/MAIL.QWK");
  Parse p = parse(dir, {}, {missing});
  EXPECT_EQ(p.result.status, 1);
  EXPECT_EQ(p.result.err, "\a\nCould not find \"" + missing + "\": No such file or directory\n");
}

TEST(CommandLine, ABareDoubleDashMakesEveryLaterArgumentAFileArgument) {
  ScratchDir dir;
  const std::string input = relativePath(dir.file("MAIL.QWK"));
  writeFile(input, "PK");
  Parse p = parse(dir, {}, {"/o", "--", "-report.txt", input, "--yes"});
  expectNormalEnd(p);
  // The /o stands before the "--" and still acts as a switch.
  EXPECT_TRUE(p.options.autoDeleteOutput);
  EXPECT_EQ(p.input.name, input);
  EXPECT_EQ(p.options.outputFileName, "--yes");  // the later output name replaces -report.txt
  EXPECT_FALSE(p.options.assumeYes);
  EXPECT_EQ(p.options.fileArgCount, 2);
}

TEST(CommandLine, LongOptionsSetWhatTheirKeysSetAndActAfterTheFile) {
  ScratchDir dir;
  Parse p = parse(dir, {"JsonFile=FROM.CFG", "CsvFile=KEPT.CSV"},
                  {"--blocks", "--programs", "--utf8", "--yes", "--json", "RUN.JSON", "--html=RUN.HTML"});
  expectNormalEnd(p);
  EXPECT_TRUE(p.options.scanBlocks);
  EXPECT_TRUE(p.options.programCensus);
  EXPECT_TRUE(p.options.utf8Reports);
  EXPECT_TRUE(p.options.assumeYes);
  // The command line's name replaces the one from JsonFile, while KEPT.CSV stays because no --csv
  // was given. A value may follow as the next argument or after '='.
  EXPECT_EQ(p.options.exportFiles[indexOf(ExportFormat::Json)], "RUN.JSON");
  EXPECT_EQ(p.options.exportFiles[indexOf(ExportFormat::Csv)], "KEPT.CSV");
  EXPECT_EQ(p.options.exportFiles[indexOf(ExportFormat::Html)], "RUN.HTML");
  EXPECT_EQ(p.options.fileArgCount, 0);  // a long option's file is no file argument
}

// These errors give status 2 and a line without the bell, unlike the status 1 of a file that is
// not found. Long names are matched with their case, so --Help is unknown.
TEST(CommandLine, AWrongLongOptionEndsTheRunWithStatusTwo) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--frob"}, "quiplets: unknown option --frob; try --help\n"},
      {{"--frob=1"}, "quiplets: unknown option --frob; try --help\n"},
      {{"--Help"}, "quiplets: unknown option --Help; try --help\n"},
      {{"--yes=no"}, "quiplets: option --yes takes no value; try --help\n"},
      {{"--json"}, "quiplets: option --json needs a file name; try --help\n"},
      {{"--csv="}, "quiplets: option --csv needs a file name; try --help\n"},
      {{"--html=" + std::string(4097, 'h')}, "quiplets: the file name of --html is too long; try --help\n"},
  };
  for (const Case& c : cases) {
    // Shortened, because the last argument is 4,104 characters long.
    SCOPED_TRACE(c.args[0].substr(0, 20));
    Parse p = parse(dir, {}, c.args);
    EXPECT_EQ(p.result.status, 2);
    EXPECT_EQ(p.result.err, c.err);
  }
}

TEST(CommandLine, AnInputNamedByItsAbsolutePathIsSelected) {
  ScratchDir dir;
  writeFile(dir.file("MESSAGES.DAT"), std::string(128, ' '));
  // The path and the switch both begin with '/' in one argument list, and each has to be taken for
  // what it is.
  Parse p = parse(dir, {}, {dir.file("MESSAGES.DAT"), "/o"});
  expectNormalEnd(p);
  EXPECT_EQ(p.input.name, dir.file("MESSAGES.DAT"));
  EXPECT_EQ(p.options.inputArgCount, 1);
  EXPECT_TRUE(p.options.autoDeleteOutput);
}
