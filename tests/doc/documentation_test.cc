// The manual page, the --help text and the example configuration name every
// key the configuration reader knows, every long option and every switch;
// the page renders without a warning.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "setup/command_line.h"
#include "setup/config_file.h"
#include "setup/long_options.h"
#include "setup/settings_test_support.h"
#include "setup/usage_text.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

std::string manualPageSource() { return sourceDirectory() + "/doc/quiplets.1"; }
std::string exampleConfiguration() { return sourceDirectory() + "/doc/quiplets.cfg.example"; }

// The page as man shows it on an 80-column terminal, with man's warnings.
ProgramRun renderedPage(const std::string& page) {
  ScratchDir dir;
  return runCommand({programOnPath("man"), "--warnings", "-E", "UTF-8", "-l", page}, dir.path(), "",
                    {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"});
}

// What every document must name: keys as "Key=", long options as "--name",
// the switches as "/x".
std::vector<std::string> namesToDocument() {
  std::vector<std::string> names;
  for (std::string_view key : configurationKeys()) names.push_back(std::string(key) + "=");
  for (std::string_view option : longOptionNames()) names.push_back("--" + std::string(option));
  // The scale switches are written "/1 to /9".
  for (char letter : std::string("abcdfghinoqstuwx19?")) names.push_back(std::string("/") + letter);
  return names;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(Documentation, TheHelpTextNamesEveryKeyOptionAndSwitchInLinesForATerminal) {
  std::string help(usageText());
  for (const std::string& name : namesToDocument()) EXPECT_NE(help.find(name), std::string::npos) << name;
  for (const std::string& line : linesOf(help)) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
}

TEST(Documentation, TheManualPageRendersWithoutWarningsAndNamesEveryKeyOptionAndSwitch) {
  if (programOnPath("man").empty()) GTEST_SKIP() << "man is not installed";
  ProgramRun page = renderedPage(manualPageSource());
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.err, "");  // man --warnings passes groff's warnings on here
  for (const std::string& name : namesToDocument()) EXPECT_NE(page.out.find(name), std::string::npos) << name;
  for (const char* section : {"SYNOPSIS", "SWITCHES", "OPTIONS", "CONFIGURATION", "UNATTENDED USE", "THE JSON DOCUMENT",
                              "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(page.out.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
  }
  for (const char* file : {"quiplets.cfg", "quiplets.sav", "qwikmail.cfg", "control.dat", "messages.dat"}) {
    EXPECT_NE(page.out.find(file), std::string::npos) << file;
  }
  for (const std::string& line : linesOf(page.out))
    EXPECT_LE(line.size(), 80u + 8u) << line;  // curly quotes are 3 bytes

  // The compressed page the build installs is the same page.
  ProgramRun installed = renderedPage(buildDirectory() + "/quiplets.1.gz");
  EXPECT_EQ(installed.out, page.out);
}

// A byte named with its glyph, "0xFE (■)", shows the glyph the screen and the
// UTF-8 reports show for it; so do the glyphs the page names by themselves.
TEST(Documentation, TheManualPageShowsTheCodePage437GlyphsItNamesInAUtf8Terminal) {
  if (programOnPath("man").empty()) GTEST_SKIP() << "man is not installed";
  ProgramRun page = renderedPage(manualPageSource());
  ASSERT_EQ(page.status, 0) << page.err;
  static const std::regex named(R"(0x([0-9A-F]{2})\s+\(([^)]*)\))");  // justified lines stretch the space
  int bytesNamed = 0;
  for (auto it = std::sregex_iterator(page.out.begin(), page.out.end(), named); it != std::sregex_iterator(); ++it) {
    std::string glyph;
    appendGlyphUtf8(glyph, static_cast<unsigned char>(std::stoi((*it)[1].str(), nullptr, 16)));
    EXPECT_EQ((*it)[2].str(), glyph) << (*it)[0].str();
    ++bytesNamed;
  }
  EXPECT_GE(bytesNamed, 2);  // 0xE1 (ß) and 0xFE (■) at least
  // Justified lines stretch their spaces where the page's filling puts them:
  // the texts are looked for with each run of spaces as one.
  std::string filled = std::regex_replace(page.out, std::regex(" +"), " ");
  for (const char* shown : {"ESC as \u2190", "bell as \u2022)", "(\u00fc, \u00df, \u25a0, \u2022)"}) {
    EXPECT_NE(filled.find(shown), std::string::npos) << shown;
  }
}

TEST(Documentation, TheManualPageNamesTheVersionOfTheBuild) {
  // The page's title line: .TH QUIPLETS 1 DATE "quiplets VERSION" "User Commands".
  std::string page = readFile(manualPageSource());
  std::size_t title = page.find("\n.TH QUIPLETS 1 ");
  ASSERT_NE(title, std::string::npos);
  std::string line = page.substr(title + 1, page.find('\n', title + 1) - title - 1);
  EXPECT_NE(line.find(" \"quiplets " QUIPLETS_VERSION "\" "), std::string::npos) << line;
}

TEST(Documentation, TheExampleConfigurationIsAllCommentsAndShowsEveryKeyWithItsDefault) {
  std::string example = readFile(exampleConfiguration());
  ASSERT_FALSE(example.empty());
  std::vector<std::string> lines = linesOf(example);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 79u) << line;  // a longer line would be read in two pieces
    EXPECT_TRUE(line.empty() || line[0] == '#') << line;
  }
  for (std::string_view key : configurationKeys()) {
    EXPECT_NE(example.find("\n#" + std::string(key) + "="), std::string::npos) << key;
  }

  // The flags' lines, their '#' removed, give the defaults they claim.
  std::vector<std::string> flagLines;
  for (const std::string& line : lines) {
    std::size_t equals = line.find('=');
    if (line.size() > 1 && line[0] == '#' && line[1] != ' ' && equals != std::string::npos) {
      std::string value = line.substr(equals + 1);
      if (value == "YES" || value == "NO" || value == "CP437") flagLines.push_back(line.substr(1));
    }
  }
  EXPECT_GE(flagLines.size(), 20u);
  ScratchDir dir;
  Options read;
  read.configPath = dir.file("quiplets.cfg");
  writeFile(read.configPath.str(), dosText(flagLines));
  Input input;
  StepResult result = runStep([&] { readConfigurationFile(read, input); });
  EXPECT_EQ(result.status, -1) << result.err;
  const Options defaults;
  auto flags = [](const Options& s) {
    return std::vector<bool>{s.quipletsOnly,   s.usageOnly,        s.barChartOnly,      s.tableOnly,
                             s.totalBarOnly,   s.confOnly,         s.ansiOutput,        s.asciiAndAnsi,
                             s.cumulativeData, s.readQwikmailCfg,  s.qNetPacket,        s.extractControlDat,
                             s.screenColor,    s.autoDeleteOutput, s.directScreenWrite, s.scanBlocks,
                             s.programCensus,  s.assumeYes,        s.utf8Reports,       s.quiet};
  };
  EXPECT_EQ(flags(read), flags(defaults));
}
