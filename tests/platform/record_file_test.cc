// Reads of a record file through the block it keeps for small reads near
// each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

std::string near(RecordFile& file, std::int64_t offset, std::size_t size) {
  std::vector<std::uint8_t> out(size, '?');
  long got = file.readSomeNear(offset, out);
  return got < 0 ? "failed" : std::string(out.begin(), out.begin() + got);
}

TEST(RecordFile, NearReadsAreTheFilesBytesAcrossBlocksWritesAndItsEnd) {
  TempHome home;
  constexpr std::size_t kBlock = RecordFile::kNearBlock;
  std::string bytes;
  for (std::size_t i = 0; i < 2 * kBlock + 300; ++i) bytes += static_cast<char>('a' + i % 23);
  RecordFile file;
  ASSERT_TRUE(file.create(home.file("ring.dat")));
  ASSERT_TRUE(file.writeAt(
      0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
  struct Case {
    std::int64_t offset;
    std::size_t size;
  };
  for (Case c : {Case{0, 10}, Case{kBlock - 5, 20}, Case{2 * kBlock - 1, 2}, Case{7, kBlock / 2},
                 Case{2 * kBlock + 290, 40}, Case{3 * kBlock, 8}}) {
    std::string want = c.offset < static_cast<std::int64_t>(bytes.size())
                           ? bytes.substr(static_cast<std::size_t>(c.offset), c.size)
                           : "";
    EXPECT_EQ(near(file, c.offset, c.size), want) << c.offset << " " << c.size;
  }
  // A write through the file is seen by the next read, in the kept block
  // and past the old end.
  EXPECT_EQ(near(file, 100, 4), bytes.substr(100, 4));
  const std::uint8_t changed[] = {'X', 'Y'};
  ASSERT_TRUE(file.writeAt(101, changed));
  ASSERT_TRUE(file.writeAt(static_cast<std::int64_t>(bytes.size()), changed));
  EXPECT_EQ(near(file, 100, 4), bytes.substr(100, 1) + "XY" + bytes.substr(103, 1));
  EXPECT_EQ(near(file, static_cast<std::int64_t>(bytes.size()) - 1, 8),
            bytes.back() + std::string("XY"));
  // Opened again, the file is read afresh.
  RecordFile other;
  ASSERT_TRUE(other.openUpdate(home.file("ring.dat")));
  ASSERT_TRUE(other.writeAt(0, changed));
  ASSERT_TRUE(file.openRead(home.file("ring.dat")));
  EXPECT_EQ(near(file, 0, 3), "XY" + bytes.substr(2, 1));
}

// Messages read newest first walk back across a block's start, each read
// reaching into the next block: both blocks stay kept, so the reads find
// them without the file (a change made behind the file's back shows that).
TEST(RecordFile, ReadsWalkingBackAcrossABlocksStartKeepBothBlocks) {
  TempHome home;
  constexpr std::int64_t kBlock = RecordFile::kNearBlock;
  std::string bytes;
  for (std::int64_t i = 0; i < 2 * kBlock; ++i) bytes += static_cast<char>('a' + i % 19);
  RecordFile file;
  ASSERT_TRUE(file.create(home.file("ring.dat")));
  ASSERT_TRUE(file.writeAt(
      0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
  for (std::int64_t at = kBlock + 50; at > kBlock - 2000; at -= 360)
    ASSERT_EQ(near(file, at, 2048), bytes.substr(static_cast<std::size_t>(at), 2048)) << at;

  RecordFile other;
  ASSERT_TRUE(other.openUpdate(home.file("ring.dat")));
  const std::uint8_t changed[] = {'X', 'Y'};
  ASSERT_TRUE(other.writeAt(kBlock - 1, changed));
  EXPECT_EQ(near(file, kBlock - 1, 2), bytes.substr(static_cast<std::size_t>(kBlock - 1), 2));
}

}  // namespace
}  // namespace varx::test
