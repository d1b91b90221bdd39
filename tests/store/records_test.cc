// The record layouts of room.dat, log.dat, hall.dat, grp.dat, room.tab,
// log.tab and etc.tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/config_record.h"
#include "board/records.h"

namespace varx {
namespace {

TEST(NameHash, FollowsTheShiftAndXorRule) {
  struct Case {
    const char* text;
    std::uint16_t hash;
  } cases[] = {
      {"", 0x0000},          {"A", 0x0041},    {"AB", 0x00C5},  // 'B' shifted by one
      {"abc", 0x01C9},                                          // letters count as capitals
      {"ABC", 0x01C9},       {"\xff", 0xFFFF},                  // byte 255 as sixteen set bits
      {"a\xff", 0xFFBF},                                        // ... shifted within 16 bits
      {"\xfe", 0x00FE},                                         // other high bytes as themselves
      {"AAAAAAAAA", 0x3F7E},  // the shift wraps after eight characters
      {"\xe9t\xe9", 0x03E5},  // only a..z change case
  };
  for (const Case& c : cases) EXPECT_EQ(nameHash(c.text), c.hash) << c.text;
}

TEST(Gen, SevenBitsWrapBothWays) {
  EXPECT_EQ(nextGen(5), 6);
  EXPECT_EQ(nextGen(127), 0);
  EXPECT_EQ(previousGen(0), 127);
  EXPECT_EQ(previousGen(nextGen(42)), 42);
}

// Random bytes with every bit that a record does not hold cleared (and the
// last byte of every string field, which always ends the string): decoding
// and encoding them again must give the same bytes, so every field sits at
// its own offset and none overlaps another.
struct Hole {
  std::size_t at;
  std::uint8_t keep;  // the bits of that byte that the record holds
};

template <typename Record>
void expectLosslessLayout(const std::vector<Hole>& holes) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::array<std::uint8_t, Record::kSize> bytes;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    for (const Hole& hole : holes) bytes[hole.at] &= hole.keep;
    std::array<std::uint8_t, Record::kSize> again{};
    Record::decode(bytes).encode(again);
    ASSERT_EQ(again, bytes) << "first difference at offset "
                            << (std::mismatch(again.begin(), again.end(), bytes.begin()).first -
                                again.begin());
  }
}

// The last byte of each string field of `widths` starting at `at`.
void stringEnds(std::vector<Hole>& holes, std::size_t at,
                std::initializer_list<std::size_t> widths) {
  for (std::size_t w : widths) {
    holes.push_back({at + w - 1, 0});
    at += w;
  }
}

TEST(RecordLayout, RoomRecordHoldsEveryByte) {
  std::vector<Hole> holes = {{2, 0x2B}};  // flags 2: bits 0, 1, 3, 5
  stringEnds(holes, 3, {31, 64, 13, 13});
  stringEnds(holes, 134, {81});
  expectLosslessLayout<RoomRecord>(holes);
}

TEST(RecordLayout, LogRecordHoldsEveryByte) {
  std::vector<Hole> holes = {{1095, 0xCB}, {1096, 0x1F}};
  stringEnds(holes, 0, {31, 31, 31, 31, 31, 31});
  stringEnds(holes, 1083, {10});
  for (int r = 0; r < kMaxRooms; ++r) {
    holes.push_back({266 + 3 * static_cast<std::size_t>(r) + 1, 0x7F});
    holes.push_back({266 + 3 * static_cast<std::size_t>(r) + 2, 0});
  }
  expectLosslessLayout<LogRecord>(holes);
}

TEST(RecordLayout, HallAndGroupRecordsHoldEveryByte) {
  std::vector<Hole> hall = {{32, 0x07}};
  stringEnds(hall, 0, {31});
  stringEnds(hall, 535, {13});
  for (int r = 0; r < kMaxRooms; ++r) {
    hall.push_back({34 + 2 * static_cast<std::size_t>(r), 0x03});
    hall.push_back({35 + 2 * static_cast<std::size_t>(r), 0});
  }
  expectLosslessLayout<HallRecord>(hall);

  std::vector<Hole> group = {{112, 0x0F}};
  stringEnds(group, 0, {31});
  stringEnds(group, 32, {80});
  expectLosslessLayout<GroupRecord>(group);
}

TEST(RecordLayout, TableEntriesHoldEveryByte) {
  std::vector<Hole> room = {{4, 0x2B}};
  stringEnds(room, 5, {31});
  expectLosslessLayout<RoomTabEntry>(room);
  expectLosslessLayout<LogTabEntry>({{12, 0x01}});
}

TEST(RecordLayout, ConfigRecordHoldsEveryByte) {
  std::vector<Hole> holes = {{2061, 0x3F}, {2062, 0x0F}};
  stringEnds(holes, 0, {20, 20});
  stringEnds(holes, 62, {31, 31, 31, 64, 64, 64});
  stringEnds(holes, 967, {64, 21});
  stringEnds(holes, 1070, {64, 64, 64, 64, 64, 64, 64, 64, 64});
  stringEnds(holes, 1710, {64, 64, 64, 64, 13});
  expectLosslessLayout<ConfigRecord>(holes);
}

// A few fields at their documented offsets, to pin the layouts to the
// files other programs read.
TEST(RecordLayout, FieldsSitAtTheirOffsets) {
  LogRecord log;
  log.name = "Ann";
  log.defaultHall = 0x1234;
  log.lastCall = -2;
  log.balance = 1.5f;
  log.rooms[249] = LogRoomEntry{0x55, true, true, 15};
  log.visit[15] = 0xA1B2C3D4;
  log.sysop = true;
  log.locked = true;
  log.haveSound = true;
  auto b = encodeRecord(log);
  EXPECT_EQ(b[0], 'A');
  EXPECT_EQ(b[186], 0x34);
  EXPECT_EQ(b[187], 0x12);
  EXPECT_EQ(b[190], 0xFE);
  EXPECT_EQ(b[193], 0xFF);
  EXPECT_EQ(b[200], 0xC0);  // 1.5f is 3FC00000
  EXPECT_EQ(b[201], 0x3F);
  EXPECT_EQ(b[266 + 747], 0x55);
  EXPECT_EQ(b[266 + 748], 0x3F);  // excluded, mail waiting, visitIndex 15
  EXPECT_EQ(b[1076], 0xD4);
  EXPECT_EQ(b[1079], 0xA1);
  EXPECT_EQ(b[1094], 0x04);
  EXPECT_EQ(b[1095], 0x80);
  EXPECT_EQ(b[1096], 0x10);

  ConfigRecord config;
  config.maxLogTab = 10000;
  config.writePosition = 7;
  config.subHubs = 3;
  config.roomTell = true;
  config.privateMode = 31;
  config.surnamesTwo = true;
  config.trap[kTrapChat] = 1;
  ConfigRecord::Bytes c;
  config.encode(c);
  EXPECT_EQ(c[1994], 0x10);
  EXPECT_EQ(c[1995], 0x27);
  EXPECT_EQ(c[1990], 7);
  EXPECT_EQ(c[2058] & 0x83, 0x83);
  EXPECT_EQ(c[2061], 0x3F);
  EXPECT_EQ(c[2011 + kTrapChat], 1);
}

TEST(LogTab, MostRecentCallersFirstAndUnusedSlotsLast) {
  std::vector<LogTabEntry> tab = {
      {0, 0, 0, 0, 900, false},  // unused, whatever its call number
      {1, 1, 11, 1, 5, false},
      {1, 1, 12, 2, 70, true},
      {1, 1, 13, 3, 6, false},
  };
  std::stable_sort(tab.begin(), tab.end(), logTabBefore);
  std::vector<int> slots;
  for (const auto& e : tab) slots.push_back(e.slot);
  EXPECT_EQ(slots, (std::vector<int>{2, 3, 1, 0}));
}

}  // namespace
}  // namespace varx
