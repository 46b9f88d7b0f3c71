// The includes between the folders of src/ follow the stack of layers: no
// folder includes one above it or beside it, and no files include each other
// in a circle. The build refuses such includes already; this reads them from
// the sources, headers that no layer compiles included.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each layer and the layers it may include, itself among them.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {"platform"}},
    {"console", {"console", "platform"}},
    {"model", {"model", "console", "platform"}},
    {"store", {"store", "platform"}},
    {"setup", {"setup", "model", "console", "platform"}},
    {"packet", {"packet", "model", "console", "platform"}},
    {"marks", {"marks", "model", "console", "platform"}},
    {"scan", {"scan", "marks", "store", "model", "platform"}},
    {"reports", {"reports", "setup", "packet", "scan", "marks", "store", "model", "console", "platform"}},
    {"app", {"app", "reports", "setup", "packet", "scan", "marks", "store", "model", "console", "platform"}},
};

struct Include {
  std::string from;  // "model/conference_table.cc"
  std::string to;    // "platform/ascii.h"
};

std::vector<Include> includesOfSources() {
  const fs::path root = fs::path(QUIPLETS_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
    std::string from = fs::relative(entry.path(), root).generic_string();
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, include)) found.push_back({from, match[1]});
    }
  }
  return found;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// A module is a header and its source: "model/conference_table".
std::string moduleOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

}  // namespace

TEST(Layers, NoFolderIncludesOneAboveOrBesideIt) {
  std::vector<Include> includes = includesOfSources();
  ASSERT_GT(includes.size(), 100u);
  for (const Include& include : includes) {
    std::string from = folderOf(include.from);
    std::string to = folderOf(include.to);
    ASSERT_TRUE(kMayInclude.count(from)) << "a folder outside the stack: " << include.from;
    EXPECT_TRUE(kMayInclude.at(from).count(to)) << include.from << " includes " << include.to;
  }
}

TEST(Layers, NoModulesIncludeEachOtherInACircle) {
  std::map<std::string, std::set<std::string>> uses;
  for (const Include& include : includesOfSources()) {
    std::string from = moduleOf(include.from);
    std::string to = moduleOf(include.to);
    if (from != to) uses[from].insert(to);
  }
  // A depth-first walk; a module met again while it is on the walk closes a circle.
  std::map<std::string, int> state;  // 1 on the walk, 2 done
  std::vector<std::string> walk;
  std::function<void(const std::string&)> visit = [&](const std::string& module) {
    state[module] = 1;
    walk.push_back(module);
    for (const std::string& next : uses[module]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto it = std::find(walk.begin(), walk.end(), next); it != walk.end(); ++it) circle += *it + " -> ";
        ADD_FAILURE() << "a circle: " << circle << next;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    walk.pop_back();
    state[module] = 2;
  };
  for (const auto& [module, used] : uses) {
    if (state[module] == 0) visit(module);
  }
}
