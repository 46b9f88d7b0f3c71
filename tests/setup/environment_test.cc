/*
 * Checks how environment variables feed the settings: NO_COLOR for the screen colour,
 * XDG_STATE_HOME and HOME for the place of the history file. ScopedVariable changes the process
 * environment, which the tests share, so its destructor restores the old state before the next
 * case. Scratch directories play the program's and the user's directories.
 */
#include "setup/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "setup/command_line.h"
#include "setup/config_file.h"
#include "setup/settings_test_support.h"
#include "support/fixtures.h"

namespace {

// Sets an environment variable for one scope (nothing: unset), then puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied at once, since setenv or unsetenv may invalidate the pointer getenv
    // returned. If the variable was unset, old_ stays empty and the destructor unsets it again
    // instead of leaving an empty value.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Environment, NoColorTurnsTheColoursOffBeforeTheFileAndTheSwitchesAct) {
  struct Case {
    std::optional<std::string> noColor;
    std::vector<std::string> config;
    std::vector<std::string> args;
    bool colour;
  } cases[] = {
      {std::nullopt, {}, {}, true}, {"", {}, {}, true},  // an empty value asks for nothing
      {"1", {}, {}, false},         {"anything", {}, {}, false}, {"1", {"ScreenColor=YES"}, {}, true},
      {"1", {}, {"/c"}, true},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noColor.value_or("(unset)"));
    ScopedVariable noColor("NO_COLOR", c.noColor);
    Options options;
    Input input;
    options.configPath = dir.file("quiplets.cfg");
    writeFile(options.configPath.str(), dosText(c.config));
    ArgumentList args(c.args);
    StepResult result = runStep([&] {
      // Later steps override earlier ones: NO_COLOR at 1 turns the colours off, then
      // ScreenColor=YES in the file or /c on the command line turns them on again. With the
      // preference applied last, both cases would fail.
      applyColourPreference(options);
      readConfigurationFile(options, input);
      walkCommandLine(args.argc(), args.argv(), options, input);
    });
    EXPECT_EQ(result.status, -1) << result.err;
    EXPECT_EQ(options.screenColor, c.colour);
  }
}

TEST(Environment, TheDefaultHistoryLiesBesideTheProgramOrInTheUsersStateDirectory) {
  ScratchDir program;
  ScratchDir home;
  EXPECT_EQ(defaultHistoryPath(program.path() + "/"), program.file("quiplets.sav"));

  // A program directory that cannot take the file: the state directory, made as needed.
  const std::string readOnly = program.file("gone/");
  {
    ScopedVariable state("XDG_STATE_HOME", home.file("state"));
    EXPECT_EQ(defaultHistoryPath(readOnly), home.file("state/quiplets/quiplets.sav"));
    struct stat info {};
    ASSERT_EQ(::stat(home.file("state/quiplets").c_str(), &info), 0);
    // The mask drops the file type; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  {
    ScopedVariable state("XDG_STATE_HOME", std::nullopt);
    ScopedVariable homeVariable("HOME", home.path());
    EXPECT_EQ(defaultHistoryPath(readOnly), home.file(".local/state/quiplets/quiplets.sav"));
    EXPECT_TRUE(std::filesystem::is_directory(home.file(".local/state/quiplets")));
  }
  {
    // A relative XDG_STATE_HOME is passed over, and with HOME unset the path falls back to the
    // program directory, although that does not exist.
    ScopedVariable state("XDG_STATE_HOME", "relative/state");
    ScopedVariable homeVariable("HOME", std::nullopt);
    EXPECT_EQ(defaultHistoryPath(readOnly), readOnly + "quiplets.sav");  // nowhere else to go
  }
}
