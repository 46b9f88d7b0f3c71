// The built program run as a user would: settings, help screen and errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/program_title.h"
#include "setup/usage_text.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {
const char* const kUsageRow = "        Usage:     quiplets [d:][path]filename <output>\n";
const char* const kNoteRow = "                   while DAT and MSG will bypass this step.";
}  // namespace

TEST(SettingsProgram, NoArgumentsShowTheBannerAndTheHelpScreen) {
  ScratchDir dir;
  // The program runs from a copy in the scratch directory, so what it finds beside itself is under
  // the test's control; here there is no configuration file.
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a");
  const std::string banner = std::string(titleBanner) + "\n";
  EXPECT_EQ(run.out.substr(0, banner.size()), banner);
  // The search starts after the first banner, so a second one has to follow: the banner opens the
  // output and appears again as the top row of the help screen.
  std::size_t help = run.out.find(std::string(titleBanner) + "\n\n" + kUsageRow, banner.size());
  ASSERT_NE(help, std::string::npos) << run.out;
  for (const char* row : {"        Switches:  /t - Quiplets Only           /u - Usage Report Only\n",
                          "                   /d - Don't extr. control.dat /? - Help (this screen)\n",
                          "                   /f[d:][path]filename - Save file (quiplets.sav default)\n\n",
                          "        Note:      An extension of QWK and REP will extract the packet\n"}) {
    EXPECT_NE(run.out.find(row, help), std::string::npos) << row;
  }
  EXPECT_NE(run.out.find(std::string(kNoteRow) + "\n\n"), std::string::npos) << run.out;
}

TEST(SettingsProgram, AMissingInputIsReportedOnStandardError) {
  ScratchDir dir;
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"NONE.QWK"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\nCould not find \"NONE.QWK\": No such file or directory\n");
}

TEST(SettingsProgram, TheConfigurationFileBesideTheProgramIsRead) {
  ScratchDir program;
  ScratchDir work;
  writeFile(program.file("quiplets.cfg"), dosText({"# the board's list", "InputFile=@CONFS.LST"}));
  writeFile(work.file("CONFS.LST"), dosText({"MAIN.DAT 256"}));
  // Two directories tell the lookups apart: quiplets.cfg is found beside the program, while the
  // relative @CONFS.LST is opened in the working directory. The number 256 is one too high, and
  // the resulting error proves that both files were read.
  ProgramRun run = runQuipletsCopy(program.path(), work.path(), {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n\t*** Invalid conference number in \"CONFS.LST\" ***\n");
}

TEST(SettingsProgram, TwoOutputFilesInTheConfigurationShowTheHelpScreen) {
  ScratchDir dir;
  writeFile(dir.file("quiplets.cfg"), dosText({"OutputFile=R1.TXT", "OutputFile=R2.TXT", "ScreenColor=YES"}));
  // These two bytes are no complete packet. The second OutputFile has to bring up the help screen
  // before unpacking could report an error of its own.
  writeFile(dir.file("MAIL.QWK"), "PK");
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"MAIL.QWK"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a");
  EXPECT_NE(run.out.find(kUsageRow), std::string::npos) << run.out;
  EXPECT_FALSE(pathExists(dir.file("R2.TXT")));
}

TEST(SettingsProgram, AQuestionMarkAsTheOnlyArgumentShowsTheHelpScreen) {
  ScratchDir dir;
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"?"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a");
  EXPECT_NE(run.out.find(kUsageRow), std::string::npos) << run.out;
  // A plain argument that is no input could be taken for an output name, so the test makes sure
  // that no such file was made.
  EXPECT_FALSE(pathExists(dir.file("?")));
}

TEST(SettingsProgram, AProgramDirectoryTooDeepForA79CharacterNameKeepsItsConfigurationAndHistoryNames) {
  ScratchDir work;
  // A program directory whose names quiplets.cfg and quiplets.sav are longer than 79 characters.
  std::string program = work.path() + "/" + std::string(std::max<std::size_t>(8, 80 - work.path().size()), 'd');
  std::filesystem::create_directories(program);
  writeFile(program + "/quiplets.cfg", dosText({"CumulativeData=YES"}));
  // One conference and one message are enough for a full run that ends with status 0 and saves the
  // history that CumulativeData=YES asks for.
  writeFile(work.file("control.dat"), controlDat("Deep BBS", {{1, "Main"}}));
  Message message;
  message.conference = 1;
  message.lines = {"Hello"};
  writeFile(work.file("messages.dat"), MessageFile().add(message).bytes());
  ProgramRun run = runQuipletsCopy(program, work.path(), {"messages.dat", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(pathExists(program + "/quiplets.sav")) << run.out;
  std::vector<std::string> names;
  // Listing the whole directory catches a file saved under a shortened name, which a check for
  // quiplets.sav alone would miss. The order of the entries is unspecified, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(program)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"quiplets", "quiplets.cfg", "quiplets.sav"}));
}

TEST(SettingsProgram, HelpAndVersionAnswerOnStandardOutputBeforeAnythingElse) {
  ScratchDir dir;
  // A configuration that cannot be read would end any other run with status 1.
  std::filesystem::create_directory(dir.file("quiplets.cfg"));
  // Arguments are taken from the left and the first that settles the run wins: --help is reached
  // before --frob, and --version before --help. The missing NONE.QWK is not reported.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--help"}, std::string(usageText())},
      {{"/t", "NONE.QWK", "--help", "--frob"}, std::string(usageText())},
      {{"--version"}, versionText()},
      {{"--json", "RUN.JSON", "--version", "--help"}, versionText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // With position 0, rfind can match at the start and nowhere else, so this tests a prefix; what
  // follows "built from" is left open.
  EXPECT_EQ(versionText().rfind("quiplets " QUIPLETS_VERSION "\nbuilt from ", 0), 0u) << versionText();

  // A wrong option before them ends the run first; after a bare "--" they are file names.
  ProgramRun wrong = runQuipletsCopy(dir.path(), dir.path(), {"--frob", "--help"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "quiplets: unknown option --frob; try --help\n");
  // The unreadable configuration has to go first, because it would end the next run with status 1
  // too, the same status the help screen gives.
  std::filesystem::remove(dir.file("quiplets.cfg"));
  ProgramRun ended = runQuipletsCopy(dir.path(), dir.path(), {"--", "--help"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.out.find(kUsageRow), std::string::npos) << ended.out;  // an output and no input
}

TEST(SettingsProgram, TheConfigurationIsLookedForBesideTheProgramThenForTheUserThenInEtc) {
  ScratchDir program;
  ScratchDir home;
  const std::string userConfig = home.file("config/quiplets/quiplets.cfg");
  std::filesystem::create_directories(home.file("config/quiplets"));
  writeFile(userConfig, dosText({"InputFile=@USER.LST"}));
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home.file("config"), "HOME=" + home.path()};
  // The runs start in the home directory, where neither list exists, so the list named in the
  // error tells which configuration was read.
  auto run = [&](const std::vector<std::string>& extraEnv) {
    return runCommand({installProgramCopy(program.path())}, home.path(), "", extraEnv);
  };
  // The user's file, named by XDG_CONFIG_HOME or found under HOME's .config.
  ProgramRun user = run(env);
  EXPECT_EQ(user.err, "\a\nUnable to open \"USER.LST\": No such file or directory\n");
  std::filesystem::rename(home.file("config"), home.file(".config"));
  // A relative XDG_CONFIG_HOME does not count, and the lookup falls back to .config under HOME,
  // where the rename has just put the same file.
  ProgramRun fromHome = run({"XDG_CONFIG_HOME=relative/is/ignored", "HOME=" + home.path()});
  EXPECT_EQ(fromHome.err, user.err);
  // The file beside the program comes first.
  writeFile(program.file("quiplets.cfg"), dosText({"InputFile=@BESIDE.LST"}));
  // The user's file is still in place under .config, so an error about BESIDE.LST shows that the
  // file beside the program wins over it.
  ProgramRun beside = run({"HOME=" + home.path()});
  EXPECT_EQ(beside.err, "\a\nUnable to open \"BESIDE.LST\": No such file or directory\n");
}
