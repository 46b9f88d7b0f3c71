/*
 * Checks a lock that is represented by a file on disk, first within one process and then between
 * two. The second test forks a child that asks for the lock its parent holds and reports each step
 * as one letter through a pipe.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/fixtures.h"

TEST(FileLock, TheLockFileLastsAsLongAsTheLock) {
  ScratchDir dir;
  std::string path = dir.file("h.sav.lock");
  {
    FileLock lock;
    ASSERT_TRUE(lock.acquire(path, [] { FAIL() << "nobody else holds it"; }));
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(pathExists(path));
    FileLock moved = std::move(lock);
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(lock.held());
  }
  EXPECT_FALSE(pathExists(path));
  FileLock nowhere;
  // A lock file that cannot be created makes acquire fail instead of waiting.
  EXPECT_FALSE(nowhere.acquire(dir.file("missing/h.sav.lock"), nullptr));
  EXPECT_FALSE(nowhere.held());
}

TEST(FileLock, AnotherProcessWaitsSaysSoOnceAndTakesItWhenGivenUp) {
  ScratchDir dir;
  std::string path = dir.file("h.sav.lock");
  FileLock mine;
  ASSERT_TRUE(mine.acquire(path, nullptr));
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    FileLock theirs;
    bool got = theirs.acquire(path, [&] { (void)!::write(report[1], "w", 1); });
    // Held by the child now, on a lock file of its own.
    bool fileThere = ::access(path.c_str(), F_OK) == 0;
    (void)!::write(report[1], got && theirs.held() && fileThere ? "g" : "x", 1);
    theirs.release();
    ::_exit(::access(path.c_str(), F_OK) == 0 ? 1 : 0);
  }
  ::close(report[1]);
  char said = 0;
  // Blocks until the child has said it is waiting, so the release below cannot come before the
  // child's attempt.
  ASSERT_EQ(::read(report[0], &said, 1), 1);
  EXPECT_EQ(said, 'w');
  mine.release();
  ASSERT_EQ(::read(report[0], &said, 1), 1);
  EXPECT_EQ(said, 'g');
  // Zero means end of file, which needs every write end closed: the parent's above and the child's
  // by its exit.
  EXPECT_EQ(::read(report[0], &said, 1), 0);  // no second "waiting"
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(report[0]);
}
