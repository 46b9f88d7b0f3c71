// The includes between the folders of src/ follow the stack of layers: no
// folder includes one above it or beside it, and no files include each other
// in a circle. The build refuses such includes already; this reads them from
// the sources, headers that no layer compiles included. The links that each
// folder's CMakeLists.txt declares make exactly that stack, and every one of
// them is used by an include. No folder holds more than a quarter of the
// lines of src/.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each layer and the layers it may include, itself among them: the stack
// that ARCHITECTURE.md draws.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {"platform"}},
    {"zip", {"zip", "platform"}},
    {"console", {"console", "platform"}},
    {"model", {"model", "platform"}},
    {"store", {"store", "platform"}},
    {"marks", {"marks", "model", "platform"}},
    {"scan", {"scan", "marks", "store", "model", "platform"}},
    {"setup", {"setup", "model", "console", "platform"}},
    {"packet", {"packet", "model", "console", "zip", "platform"}},
    {"reports", {"reports", "store", "model", "console", "platform"}},
    {"app", {"app", "reports", "setup", "packet", "scan", "marks", "store", "model", "console", "zip", "platform"}},
};

const fs::path kSourceRoot = fs::path(QUIPLETS_SOURCE_DIR) / "src";

struct Include {
  std::string from;  // "model/conference_table.cc"
  std::string to;    // "platform/ascii.h"
};

bool isSource(const fs::directory_entry& entry) {
  std::string ext = entry.path().extension().string();
  return entry.is_regular_file() && (ext == ".h" || ext == ".cc");
}

std::vector<Include> includesOfSources() {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
    if (!isSource(entry)) continue;
    std::string from = fs::relative(entry.path(), kSourceRoot).generic_string();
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

// The LINKS of each folder's quiplets_layer(...) in its CMakeLists.txt.
std::map<std::string, std::vector<std::string>> declaredLinks() {
  const std::regex layer(R"re(quiplets_layer\(\s*(\w+)([^)]*)\))re");
  std::map<std::string, std::vector<std::string>> links;
  for (const auto& entry : fs::directory_iterator(kSourceRoot)) {
    if (!entry.is_directory()) continue;
    std::ifstream in(entry.path() / "CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string cmake = text.str();
    std::smatch match;
    if (!std::regex_search(cmake, match, layer)) continue;
    std::vector<std::string>& declared = links[match[1]];
    std::istringstream words(match[2].str());
    bool inLinks = false;
    for (std::string word; words >> word;) {
      if (word == "LINKS" || word == "SOURCES") {
        inLinks = word == "LINKS";
      } else if (inLinks) {
        declared.push_back(word);
      }
    }
  }
  return links;
}

// The lines of the sources of each folder.
std::map<std::string, std::size_t> linesByFolder() {
  std::map<std::string, std::size_t> lines;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
    if (!isSource(entry)) continue;
    std::ifstream in(entry.path());
    std::size_t& count = lines[folderOf(fs::relative(entry.path(), kSourceRoot).generic_string())];
    for (std::string line; std::getline(in, line);) ++count;
  }
  return lines;
}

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

TEST(Layers, TheDeclaredLinksMakeTheStackAndEachIsUsedByAnInclude) {
  const std::map<std::string, std::vector<std::string>> links = declaredLinks();
  std::set<std::string> folders;
  for (const auto& [folder, may] : kMayInclude) folders.insert(folder);
  std::set<std::string> declaredFolders;
  for (const auto& [folder, declared] : links) declaredFolders.insert(folder);
  ASSERT_EQ(declaredFolders, folders) << "every folder of src/ is a layer of the stack";

  // What a layer sees: itself and, through its links, what they see.
  std::function<std::set<std::string>(const std::string&)> visible = [&](const std::string& folder) {
    std::set<std::string> seen{folder};
    for (const std::string& lower : links.at(folder)) {
      std::set<std::string> below = visible(lower);
      seen.insert(below.begin(), below.end());
    }
    return seen;
  };
  std::set<std::pair<std::string, std::string>> used;  // (folder, folder it includes)
  for (const Include& include : includesOfSources()) used.insert({folderOf(include.from), folderOf(include.to)});
  for (const auto& [folder, declared] : links) {
    EXPECT_EQ(visible(folder), kMayInclude.at(folder)) << folder << "'s links";
    for (const std::string& lower : declared) {
      EXPECT_TRUE(used.count({folder, lower})) << folder << " links " << lower << " but includes nothing of it";
    }
  }
}

TEST(Layers, NoFolderHoldsMoreThanAQuarterOfTheLines) {
  std::map<std::string, std::size_t> lines = linesByFolder();
  std::size_t total = 0;
  for (const auto& [folder, count] : lines) total += count;
  ASSERT_GT(total, 1000u);
  for (const auto& [folder, count] : lines) {
    EXPECT_LE(count * 4, total) << folder << " holds " << count << " of " << total << " lines";
  }
}
