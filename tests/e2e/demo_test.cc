// make demo as a user runs it: the sample packet on the screen of a
// terminal, where N at "-more-" stops the demo without a make error, and
// the demo's script, which fails only when the program did.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/tmux.h"

namespace {

std::string demoScript() { return sourceDirectory() + "/samples/run-demo.sh"; }

}  // namespace

TEST(Demo, NAtMoreEndsTheMakeTargetWithoutAnError) {
  SKIP_WITHOUT_TMUX();
  if (programOnPath("make").empty()) GTEST_SKIP() << "make is not installed";
  // The target runs the plain build's program; -o build keeps make from building it again.
  if (!std::filesystem::exists(sourceDirectory() + "/build/quiplets")) GTEST_SKIP() << "no plain build";
  ScratchDir dir;
  // A make of its own: none of the make that may run these tests.
  const std::string make = "make -C '" + sourceDirectory() + "' -o build demo\n";
  writeFile(dir.file("run.sh"), "unset MAKEFLAGS MFLAGS MAKELEVEL\n" + make + "echo $? > status.txt\n" +
                                    "printf '\\033]2;finished\\033\\\\'\n"
                                    "exec sleep 100000\n");
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(TmuxSession::waitFor([&] {
    std::vector<std::string> rows = session.rows();
    return rows.size() >= 25 && rows[24] == "-more-";
  })) << "no -more- on row 25";
  session.sendKeys({"n"});
  ASSERT_TRUE(session.waitForTitle("finished"));
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
  std::string shown;
  for (const std::string& row : session.rows()) shown += row + "\n";
  EXPECT_EQ(shown.find("make: ***"), std::string::npos) << shown;
  EXPECT_NE(shown.find("-more-"), std::string::npos) << shown;
  // The unpacked files are gone again.
  EXPECT_FALSE(pathExists(sourceDirectory() + "/samples/messages.dat"));
  EXPECT_FALSE(pathExists(sourceDirectory() + "/samples/control.dat"));
}

TEST(Demo, TheScriptFailsWithTheProgramAndItsMessageOnly) {
  struct Case {
    const char* what;
    std::string packet;
    int status;
  } cases[] = {
      {"the sample packet, to its end", readFile(sourceDirectory() + "/samples/DEMO.QWK"), 0},
      {"a damaged packet", "PK\x03\x04 not a ZIP archive", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeFile(dir.file("DEMO.QWK"), c.packet);
    ProgramRun demo = runCommand({programOnPath("bash"), demoScript(), buildDirectory()}, dir.path());
    ProgramRun program = runQuipletsIn(dir.path(), {"DEMO.QWK"});
    EXPECT_EQ(demo.status, c.status) << demo.err;
    EXPECT_EQ(program.status, c.status);
    // Standard error as the program writes it, the failure's message included.
    EXPECT_EQ(demo.err, program.err);
    EXPECT_EQ(demo.out, program.out);
  }
}
