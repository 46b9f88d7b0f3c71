#include "platform/file_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/fixtures.h"

TEST(FileWindow, WindowsOfSeveralThreadsReadZerosWhereTheirFileVanished) {
  // Two files, a window onto each in a thread of its own: the one whose file
  // shrinks reads zeros there and says it was cut; the other is untouched.
  constexpr std::size_t kUnit = FileWindow::kUnit;
  ScratchDir dir;
  writeFile(dir.file("a.dat"), std::string(3 * kUnit, 'a'));
  writeFile(dir.file("b.dat"), std::string(2 * kUnit + 100, 'b'));
  int a = ::open(dir.file("a.dat").c_str(), O_RDONLY);
  int b = ::open(dir.file("b.dat").c_str(), O_RDONLY);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  FileWindow shrinking;
  FileWindow whole;
  ASSERT_EQ(shrinking.map(a, kUnit, 4 * kUnit), 2 * kUnit);  // as many bytes as the file has there
  ASSERT_EQ(whole.map(b, 0, 4 * kUnit), 2 * kUnit + 100);
  EXPECT_EQ(whole.map(b, 3 * kUnit, kUnit), 0u);  // past the end
  ASSERT_EQ(whole.map(b, 0, 4 * kUnit), 2 * kUnit + 100);
  ASSERT_EQ(::truncate(dir.file("a.dat").c_str(), static_cast<off_t>(2 * kUnit)), 0);

  unsigned char seenA[3] = {};
  unsigned char seenB = 0;
  std::thread reader([&] {
    seenA[0] = shrinking.bytes()[10];
    seenA[1] = shrinking.bytes()[kUnit + 10];
    seenA[2] = shrinking.bytes()[2 * kUnit - 1];
  });
  std::thread other([&] { seenB = whole.bytes()[2 * kUnit + 99]; });
  reader.join();
  other.join();
  EXPECT_EQ(seenA[0], 'a');
  EXPECT_EQ(seenA[1], 0);
  EXPECT_EQ(seenA[2], 0);
  EXPECT_TRUE(shrinking.cut());
  EXPECT_EQ(seenB, 'b');
  EXPECT_FALSE(whole.cut());
  shrinking.release();
  whole.release();
  ::close(a);
  ::close(b);
}
