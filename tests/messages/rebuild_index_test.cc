// The index rebuilt from the ring during configuration: it must equal the
// one kept while writing, however often the ring wrapped; damage is passed
// over; the rooms named by messages come back when room.dat was lost.
#include <gtest/gtest.h>

#include <random>

#include "messages/ring_fixture.h"
#include "store/data_files.h"
#include "store/record_files.h"
#include "support/numbered.h"

namespace varx::test {
namespace {

struct IndexState {
  std::vector<MsgTabEntry> entries;
  std::uint32_t base, oldest, newest, writePosition;
  bool operator==(const IndexState&) const = default;
};

void PrintTo(const IndexState& s, std::ostream* os) {
  *os << "base " << s.base << " oldest " << s.oldest << " newest " << s.newest << " write at "
      << s.writePosition << ", " << s.entries.size() << " entries:";
  for (const MsgTabEntry& e : s.entries) {
    std::array<std::uint8_t, MsgTabEntry::kSize> bytes{};
    e.encode(bytes);
    *os << "\n ";
    for (std::uint8_t b : bytes) *os << ' ' << std::hex << int{b} << std::dec;
  }
}

// True when following the copies from `slot` leaves the table: readers never
// get to such a message.
bool chainLeavesTable(const std::vector<MsgTabEntry>& entries, long slot) {
  for (int depth = 0; depth < 20 && entries[slot].copy; ++depth) {
    if (entries[slot].copyDistance > slot) return true;
    slot -= entries[slot].copyDistance;
  }
  return false;
}

// The slots in use. A copy whose chain of originals leaves the table is
// invisible to every reader; what it took over from them is not compared.
IndexState indexState(Board& board) {
  IndexState s{{},
               board.settings.config.msgTabBase,
               board.settings.config.oldestMessage,
               board.settings.config.newestMessage,
               board.settings.config.writePosition};
  long last = lastSlot(board);
  for (long slot = 0; slot <= last; ++slot) {
    MsgTabEntry e = board.messages.msgTab.entries[slot];
    if (e.copy && chainLeavesTable(board.messages.msgTab.entries, slot)) {
      e.toHash = e.authorHash = e.forwardHash = e.originHash = 0;
      e.sourceId = 0;
      e.mail = e.groupOnly = e.held = false;
    }
    s.entries.push_back(e);
  }
  return s;
}

// A message with a random mix of the fields readers index.
void randomMessage(Board& board, std::mt19937& rng, std::size_t maxText) {
  static const char* kNames[] = {"Bob", "alice", "Carol", "Testnode", "Dave"};
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  auto name = [&] { return kNames[rng() % 5]; };
  MessageBuffer& m = board.messages.msgBuf;
  m.clear();
  m.room = static_cast<std::uint8_t>(rng() % kMaxRooms);
  m.attribute = static_cast<std::uint8_t>(rng() % 8);
  board.caller.flags.loggedIn = chance(70);
  if (chance(15) && board.settings.config.newestMessage > 1) {
    m.copyOf = std::to_string(board.settings.config.newestMessage - rng() % 12);
  } else {
    // Nobody logged in writes under the node's name or none.
    m.author = board.caller.flags.loggedIn ? name() : chance(50) ? "Testnode" : "";
    if (chance(30)) m.recipient = name();
    if (chance(20)) m.forward = name();
    if (chance(20)) m.group = "Friends";
    if (chance(10)) m.hold = chance(50) ? "Y" : "M";
    if (chance(20)) m.sourceId = std::to_string(rng() % 100000);
    if (chance(20)) m.originNode = name();
    if (chance(20)) m.destNode = name();
  }
  m.text.assign(rng() % (maxText + 1), static_cast<char>('a' + rng() % 26));
  writeMessage(board, m);
}

// Writes random messages into a ring of `k` KB until it wrapped, then
// rebuilds the index and compares it with the one kept while writing.
void checkRebuildOfWrappedRing(std::uint32_t seed, std::mt19937& rng, int k, int slots,
                               std::size_t maxText) {
  Ring r(k, slots);
  int messages = 20 + static_cast<int>(rng() % 400);
  for (int i = 0; i < messages || r.config().oldestMessage == 1; ++i) {
    randomMessage(r.board(), rng, maxText);
    if (rng() % 8 == 0) {
      std::uint32_t span = r.config().newestMessage - r.config().msgTabBase + 1;
      std::uint32_t number = r.config().msgTabBase + static_cast<std::uint32_t>(rng() % span);
      setRoomAndAttribute(r.board(), number, static_cast<std::uint8_t>(rng() % 250),
                          static_cast<std::uint8_t>(rng() % 8));
    }
  }
  IndexState live = indexState(r.board());
  rebuildMsgTab(r.board(), false);
  ASSERT_EQ(indexState(r.board()), live)
      << "seed " << seed << ", " << k << "K, " << slots << " slots, " << messages << " messages";
}

TEST(RebuildIndex, EqualsTheIndexKeptWhileWriting) {
  const int kRingK[] = {1, 2, 3};
  const int kSlots[] = {4, 17, 60, 3000};
  for (std::uint32_t seed = 1; seed <= 48; ++seed) {
    std::mt19937 rng(seed);
    int k = kRingK[rng() % 3];
    int slots = kSlots[rng() % 4];
    checkRebuildOfWrappedRing(seed, rng, k, slots, static_cast<std::size_t>(k) * 1024 / 3);
  }
}

// A ring larger than the walk's read blocks: headers, values and texts
// are cut by block ends as well as by the end of the file.
TEST(RebuildIndex, EqualsTheIndexKeptWhileWritingAcrossReadBlocks) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    checkRebuildOfWrappedRing(seed, rng, 600, 3000, 2000);
  }
}

// Whatever the table held before, every slot after the rebuild is what a
// rebuild into a cleared table gives, the slots past the newest message
// included (msg.tab holds them all): wrapped rings that grow the table
// downward, rings with more messages than slots, and numbers that jump.
TEST(RebuildIndex, NothingOfTheTableBeforeIsLeft) {
  MsgTabEntry stale;
  stale.location = 0x12345678;
  stale.room = 7;
  stale.copy = stale.mail = true;
  stale.copyDistance = 1;
  stale.authorHash = 0xBEEF;
  MsgTabEntry none;
  none.location = MsgTabEntry::kDeleted;
  auto entryBytes = [](const std::vector<MsgTabEntry>& entries) {
    std::vector<std::uint8_t> bytes;
    for (const MsgTabEntry& e : entries) {
      std::array<std::uint8_t, MsgTabEntry::kSize> one{};
      e.encode(one);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
  };
  auto check = [&](Ring& r, const std::string& name) {
    std::vector<MsgTabEntry>& entries = r.board().messages.msgTab.entries;
    std::fill(entries.begin(), entries.end(), none);
    rebuildMsgTab(r.board(), false);
    IndexState cleared = indexState(r.board());
    std::vector<std::uint8_t> clearedBytes = entryBytes(entries);
    std::fill(entries.begin(), entries.end(), stale);
    rebuildMsgTab(r.board(), false);
    EXPECT_EQ(indexState(r.board()), cleared) << name;
    EXPECT_EQ(entryBytes(entries), clearedBytes) << name;
  };
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    Ring r(2, seed % 2 == 0 ? 9 : 400);
    while (r.config().oldestMessage == 1 || rng() % 30 != 0) randomMessage(r.board(), rng, 300);
    check(r, numbered("seed ", static_cast<int>(seed)));
  }
  const std::vector<int> kJumps[] = {{10, 11, 12, 13, 21}, {10, 11, 30, 31, 32}, {40, 41, 10, 11}};
  for (const std::vector<int>& numbers : kJumps) {
    Ring r(1, 9);
    std::string ring;
    for (int number : numbers) {
      ring += std::string("\xFF\0\0", 3);
      ring += std::to_string(number);
      ring += std::string("\0MText\0", 7);
    }
    r.poke(0, ring);
    check(r, numbered("jumps from ", numbers[0]) + " to " + std::to_string(numbers.back()));
  }
}

TEST(RebuildIndex, FreshRingGivesMessageOneAndTheWritePositionAfterIt) {
  Ring r(100, 100);
  EXPECT_EQ(r.config().msgTabBase, 1u);
  EXPECT_EQ(r.config().writePosition, 7u);
  EXPECT_EQ(r.board().messages.msgTab.entries[0].room, kDumpSlot);
  EXPECT_EQ(r.board().messages.msgTab.entries[0].location, 0u);
}

TEST(RebuildIndex, GrowsDownwardAndSkipsWhatDoesNotFit) {
  // Message 10..14 at the start of the file, 5..9 after them: the walk
  // meets the newer ones first.
  Ring r(1, 100);
  std::string ring;
  auto add = [&](int number) {
    ring += "\xFF";
    ring += '\0';
    ring += '\0';
    ring += std::to_string(number);
    ring += std::string("\0MText\0", 7);
  };
  for (int n = 10; n <= 14; ++n) add(n);
  std::size_t writeAt = ring.size();
  for (int n = 5; n <= 9; ++n) add(n);
  ring.resize(1024, '\0');
  r.poke(0, ring);

  rebuildMsgTab(r.board(), false);
  EXPECT_EQ(r.config().oldestMessage, 5u);
  EXPECT_EQ(r.config().newestMessage, 14u);
  EXPECT_EQ(r.config().msgTabBase, 5u);
  EXPECT_EQ(r.config().writePosition, writeAt);
  for (int n = 5; n <= 14; ++n)
    EXPECT_EQ(r.readNumber(static_cast<std::uint32_t>(n)).number, std::to_string(n));

  // With room for four slots only the newest four are indexed.
  r.config().nMessages = 4;
  r.board().messages.msgTab.allocate(4);
  rebuildMsgTab(r.board(), false);
  EXPECT_EQ(r.config().oldestMessage, 5u);
  EXPECT_EQ(r.config().msgTabBase, 11u);
  EXPECT_EQ(lastSlot(r.board()), 3);
  for (int n = 11; n <= 14; ++n)
    EXPECT_EQ(r.readNumber(static_cast<std::uint32_t>(n)).number, std::to_string(n));
}

TEST(RebuildIndex, DamagedMessagesArePassedOver) {
  Ring r(2, 100);
  std::vector<std::uint32_t> kept;
  for (int i = 0; i < 12; ++i) kept.push_back(r.post("message " + std::to_string(i), 0));
  // A number that is not a number, and a start byte lost.
  r.poke(r.board().messages.msgTab.entries[kept[4] - r.config().msgTabBase].location + 3, "x");
  r.poke(r.board().messages.msgTab.entries[kept[7] - r.config().msgTabBase].location, "\x01");
  rebuildMsgTab(r.board(), false);
  EXPECT_EQ(r.config().newestMessage, kept.back());
  for (std::uint32_t n : kept) {
    const MsgTabEntry& e = r.board().messages.msgTab.entries[n - r.config().msgTabBase];
    if (n == kept[4] || n == kept[7]) {
      EXPECT_TRUE(e.deleted()) << n;
    } else {
      EXPECT_EQ(r.readNumber(n).text, "message " + std::to_string(n - kept[0])) << n;
    }
  }
}

// A room.dat of unused rooms for the rooms-from-messages repair to write.
void openEmptyRoomFile(Ring& r) {
  RecordFile rooms;
  rooms.create(r.home().file("room.dat"));
  rooms.writeAt(0, std::vector<std::uint8_t>(kMaxRooms * RoomRecord::kSize, 0));
  rooms.close();
  ASSERT_TRUE(openDataFile(r.board(), kRoomFile, r.home().file("room.dat")));
}

class RoomsFromMessages : public ::testing::Test {
 protected:
  void SetUp() override { openEmptyRoomFile(r); }
  Ring r{4, 100};
};

// The walk reads most headers where they lie in its block, but reads every
// header into the message buffer while it repairs rooms from them: both
// give the same table, counters and buffer, however the headers are made.
TEST(RebuildIndex, HeadersReadInPlaceIndexAsReadIntoTheBuffer) {
  auto message = [](const std::string& number, const std::string& fields) {
    return std::string("\xFF\x05\x02", 3) + number + std::string(1, '\0') + fields +
           std::string("MText\0", 6);
  };
  const std::string kLong(40, 'n');
  const std::string z = std::string(1, '\0');
  const std::vector<std::string> kHandMade[] = {
      {message("10", "ABob" + z + "AAl" + z), message("11", "TCarolyn" + z + "TDi" + z),
       message("12", "DAAA" + z + "D1" + z + "ABob" + z)},
      {message("10", "A" + kLong + z + "T" + kLong + z + "F" + kLong + z),
       message("11", "Kjunk" + z + "ABob" + z),
       message("12", "ABob" + z + "\x01x" + z + "TAl" + z)},
      {message("10", "Lfile.txt" + z + "TAl" + z), message("x1", "ABob" + z),
       message("12", "ZTESTNODE" + z + "TAl" + z),
       message("13", "ZFar" + z + "TAl" + z + "S77" + z),
       message("14", "C12" + z + "GFriends" + z + "XY" + z + "OFar" + z)},
  };
  auto state = [](Ring& r) {
    std::vector<std::uint8_t> bytes;
    for (const MsgTabEntry& e : r.board().messages.msgTab.entries) {
      std::array<std::uint8_t, MsgTabEntry::kSize> one{};
      e.encode(one);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    const MessageBuffer& m = r.board().messages.msgBuf;
    const auto* header =
        reinterpret_cast<const std::uint8_t*>(static_cast<const MessageHeader*>(&m));
    bytes.insert(bytes.end(), header, header + sizeof(MessageHeader));
    const ConfigRecord& c = r.config();
    for (std::uint32_t n : {c.msgTabBase, c.oldestMessage, c.newestMessage, c.writePosition})
      bytes.push_back(static_cast<std::uint8_t>(n)),
          bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    return bytes;
  };
  auto check = [&](Ring& r, const std::string& name) {
    openEmptyRoomFile(r);
    rebuildMsgTab(r.board(), false);
    std::vector<std::uint8_t> inPlace = state(r);
    rebuildMsgTab(r.board(), true);
    EXPECT_EQ(state(r), inPlace) << name;
  };
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    std::mt19937 rng(seed);
    Ring r(600, 3000);
    while (r.config().oldestMessage == 1 || rng() % 40 != 0) randomMessage(r.board(), rng, 2000);
    check(r, numbered("seed ", static_cast<int>(seed)));
  }
  for (const std::vector<std::string>& messages : kHandMade) {
    // From the start of the file, and across its end.
    std::string ring;
    for (const std::string& m : messages) ring += m;
    for (std::size_t at : {std::size_t{0}, 1024 - ring.size() / 2}) {
      Ring r(1, 20);
      r.poke(0, std::string(1024, '\0'));
      r.poke(static_cast<std::int64_t>(at), ring.substr(0, 1024 - at));
      if (ring.size() > 1024 - at) r.poke(0, ring.substr(1024 - at));
      check(r, messages[0].substr(3, 2) + " at " + std::to_string(at));
    }
  }
}

TEST_F(RoomsFromMessages, RoomsNamedByMessagesComeBack) {
  Board& b = r.board();
  b.store.roomTab[kMailSlot].name = "Mail";
  b.store.roomTab[17].name = "Games";
  b.store.roomTab[40].name = "Copies only";
  std::uint32_t games = r.post("in games", 17);
  r.post("in mail", kMailSlot);
  b.messages.msgBuf.clear();
  b.messages.msgBuf.copyOf = std::to_string(games);
  b.messages.msgBuf.room = 40;
  writeMessage(b, b.messages.msgBuf);

  // room.dat lost and made new: the permanent rooms only.
  b.place.roomBuf = RoomRecord{};
  b.place.roomBuf.name = "Mail";
  b.place.roomBuf.flags.inUse = b.place.roomBuf.flags.permanent = b.place.roomBuf.flags.publicRoom =
      true;
  putRoom(b, kMailSlot);

  rebuildMsgTab(b, true);
  getRoom(b, 17);
  EXPECT_EQ(b.place.roomBuf.name, "Games");
  EXPECT_TRUE(b.place.roomBuf.flags.inUse);
  EXPECT_TRUE(b.place.roomBuf.flags.publicRoom);
  EXPECT_FALSE(b.place.roomBuf.flags.permanent);
  getRoom(b, kMailSlot);
  EXPECT_TRUE(b.place.roomBuf.flags.permanent);
  getRoom(b, 40);  // a copy names no room
  EXPECT_FALSE(b.place.roomBuf.flags.inUse);

  // Without the repair switch nothing is written.
  b.place.roomBuf = RoomRecord{};
  putRoom(b, 17);
  rebuildMsgTab(b, false);
  getRoom(b, 17);
  EXPECT_FALSE(b.place.roomBuf.flags.inUse);
}

}  // namespace
}  // namespace varx::test
