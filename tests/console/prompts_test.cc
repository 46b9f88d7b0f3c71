#include "console/prompts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/plain_stream.h"
#include "support/fixtures.h"
#include "support/run_capture.h"

namespace {

// A console whose plain stream goes to a file, with scripted keys, installed
// for one test; the keys' reads are counted.
class StreamConsole {
 public:
  explicit StreamConsole(std::deque<int> keys) {
    fd_ = ::open(dir_.file("stream").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto scripted = std::make_unique<ScriptedKeys>(std::move(keys));
    // The raw pointer is taken before the keys move into the console; it stays usable only while
    // that console lives.
    keys_ = scripted.get();
    previous_ =
        installConsole(std::make_unique<Console>(std::make_unique<PlainStreamRenderer>(fd_), std::move(scripted)));
  }
  ~StreamConsole() {
    // The stream console is replaced before the descriptor closes, so its renderer never outlives
    // the file it writes to.
    installConsole(std::move(previous_));
    ::close(fd_);
  }
  std::string stream() {
    // Output the console still holds must reach the file before it is read back.
    console().flush();
    return readFile(dir_.file("stream"));
  }
  int keysRead() const { return keys_->readCount(); }

 private:
  ScratchDir dir_;
  int fd_ = -1;
  ScriptedKeys* keys_ = nullptr;
  std::unique_ptr<Console> previous_;
};

}  // namespace

TEST(Pauses, OnThePlainStreamNeitherPromptNorWait) {
  StreamConsole stream({'n', 'n'});
  PhaseEnd end = runPhase([] {
    console().write("first page");
    pagePause("\r\n-more-", false);
    console().write("second page\r\n");
    keyPause();
    console().clearScreen();
    console().write("last page");
  });
  EXPECT_FALSE(end.ended);  // the 'n' waiting for "-more-" was never read
  EXPECT_EQ(stream.keysRead(), 0);
  // A cleared screen ends the line the stream stands on, and only then.
  EXPECT_EQ(stream.stream(), "first page\nsecond page\nlast page");
}

TEST(Pauses, OnAWatchedScreenPromptAndWait) {
  installConsole(makeTestConsole({'x', 'n'}));
  PhaseEnd end = runPhase([] {
    keyPause();
    // The prompt still stands on row 25 after 'x' has released the pause; the 'n' is left for the
    // next one.
    EXPECT_EQ(console().screen().trimmedRow(25), "Press any key to continue...");
    pagePause("-more-", false);
  });
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.status, 1);
}

TEST(Questions, AreAnsweredByAKeyOrWithoutOneByYesOrByNobody) {
  struct Case {
    const char* what;
    Answering answering;
    std::deque<int> keys;
    bool yes;
    std::string err;
    int keysRead;
  } cases[] = {
      {"y", Answering::ByKey, {'y'}, true, "\a\nOverwrite? after yes", 1},
      {"Y", Answering::ByKey, {'Y'}, true, "\a\nOverwrite? after yes", 1},
      {"another key", Answering::ByKey, {'x'}, false, "\a\nOverwrite?", 1},
      {"the end of input", Answering::ByKey, {}, false, "\a\nOverwrite?", 1},
      {"--yes", Answering::AllYes, {'n'}, true, "\nOverwrite? yes (--yes)\n", 0},
      // A key waiting on standard input is nobody's answer under --quiet.
      {"--quiet", Answering::Nobody, {'y'}, false, "\a\nOverwrite? no (--quiet)\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StreamConsole stream(c.keys);
    setAnswering(c.answering);
    bool yes = false;
    PhaseEnd end = runPhase([&] { yes = askYesNo("Overwrite?", " after yes"); });
    setAnswering(Answering::ByKey);
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(end.err, c.err);
    EXPECT_EQ(stream.keysRead(), c.keysRead);
    EXPECT_EQ(stream.stream(), "");  // questions go to standard error only
  }
}
