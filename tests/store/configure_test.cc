// A new system built from the sample config.vrx, its fresh records, and the
// starts that load the saved tables or fall back to building them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "store/fatal.h"
#include "store/table_files.h"
#include "store_fixture.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

// The sample config.vrx sets #MAXLOGTAB 200, #NMESSAGES 2000, #MESSAGEK 512.
constexpr long kSampleLogSlots = 200;
constexpr long kSampleMessages = 2000;

// `text` at the start of a zeroed field of `width` bytes.
std::string field(const std::string& text, std::size_t width) {
  std::string out = text;
  out.resize(width, '\0');
  return out;
}

std::string slotOf(const std::string& file, std::size_t size, int slot) {
  return file.substr(slot * size, size);
}

using ConfigureTest = StoreTest;

TEST_F(ConfigureTest, NewHomeHoldsRecordFilesAndAfterTheStopTableFilesOfTheirSizes) {
  up();
  EXPECT_EQ(sizeOf("room.dat"), 58'500);
  EXPECT_EQ(sizeOf("hall.dat"), 35'072);
  EXPECT_EQ(sizeOf("grp.dat"), 7'296);
  EXPECT_EQ(sizeOf("log.dat"), kSampleLogSlots * 1'099);
  EXPECT_EQ(sizeOf("msgs/msg.dat"), 512 * 1'024);
  EXPECT_FALSE(home().exists("etc.tab"));  // nothing saved yet
  down();
  EXPECT_EQ(sizeOf("etc.tab"), 2'068);
  EXPECT_EQ(sizeOf("room.tab"), 9'000);
  EXPECT_EQ(sizeOf("log.tab"), kSampleLogSlots * 13);
  EXPECT_EQ(sizeOf("msg.tab"), kSampleMessages * 21);
}

TEST_F(ConfigureTest, FreshRecordsAreTheDocumentedOnes) {
  startAndStop();

  // Rooms: Lobby, Mail and Dump public, Aide hidden, all in use and
  // permanent; every other slot all zero.
  std::string rooms = bytesOf("room.dat");
  struct Room {
    int slot;
    const char* name;
    char flags;
  } permanent[] = {{0, "Lobby", 0x0B}, {1, "Mail", 0x0B}, {2, "Aide", 0x09}, {3, "Dump", 0x0B}};
  for (const Room& r : permanent) {
    std::string expected = std::string("\0", 1) + r.flags + '\0' + field(r.name, 231);
    EXPECT_EQ(slotOf(rooms, 234, r.slot), expected) << r.name;
  }
  for (int slot = 4; slot < kMaxRooms; ++slot)
    ASSERT_EQ(slotOf(rooms, 234, slot), std::string(234, '\0')) << slot;

  // Halls: Root and Maintenance in use, not group-only, rooms 0, 1, 2 in
  // each and Aide a window; Dump in no hall.
  std::string halls = bytesOf("hall.dat");
  for (auto [slot, name] : {std::pair{0, "Root"}, std::pair{1, "Maintenance"}}) {
    std::string expected = field(name, 31) + '\0' + '\x01' + '\0';
    expected += std::string("\x01\0\x01\0\x03\0", 6) + std::string(494, '\0');
    expected += std::string(14, '\0');
    EXPECT_EQ(slotOf(halls, 548, slot), expected) << name;
  }
  EXPECT_EQ(halls.substr(2 * 548), std::string(62 * 548, '\0'));

  // Groups: Null and Reserved_2, in use with gen 1.
  std::string groups = bytesOf("grp.dat");
  for (auto [slot, name] : {std::pair{0, "Null"}, std::pair{1, "Reserved_2"}}) {
    std::string expected = field(name, 31) + '\x01' + std::string(80, '\0') + '\x01' + '\0';
    EXPECT_EQ(slotOf(groups, 114, slot), expected) << name;
  }
  EXPECT_EQ(groups.substr(2 * 114), std::string(62 * 114, '\0'));

  // The user log: empty slots, not in use.
  EXPECT_EQ(bytesOf("log.dat"), std::string(kSampleLogSlots * 1'099, '\0'));

  // room.tab mirrors the rooms; log.tab lists the empty slots in order.
  std::string roomTab = bytesOf("room.tab");
  EXPECT_EQ(slotOf(roomTab, 36, 2), std::string("\0\0\0\x09\0", 5) + field("Aide", 31));
  EXPECT_EQ(slotOf(roomTab, 36, 3), std::string("\0\0\0\x0B\0", 5) + field("Dump", 31));
  std::string logTab = bytesOf("log.tab");
  for (int slot = 0; slot < kSampleLogSlots; ++slot) {
    std::string expected(13, '\0');
    expected[6] = static_cast<char>(slot);
    ASSERT_EQ(slotOf(logTab, 13, slot), expected) << slot;
  }

  // etc.tab carries the build stamp and the settings.
  std::string etc = bytesOf("etc.tab");
  EXPECT_EQ(etc.substr(0, 20), field(buildDate(), 20));
  EXPECT_EQ(etc.substr(20, 20), field(buildTime(), 20));
  EXPECT_EQ(etc.substr(62, 31), field("Varx", 31));
  EXPECT_EQ(etc.substr(1994, 4), std::string("\xC8\x00\xD0\x07", 4));  // 200 and 2000
}

TEST_F(ConfigureTest, BuildShowsEveryStepOnTheConsole) {
  up();
  const std::string bar(50, '\xDB');
  EXPECT_TRUE(console().showedInOrder({
      "Configuring Quorvel - Please wait",
      " grp.dat not found, creating new file.",
      " It will be initialized.",
      " hall.dat not found, creating new file.",
      " log.dat not found, creating new file.",
      " msg.dat not found, creating new file.",
      " room.dat not found, creating new file.",
      "MAXROOMS=250",
      "Clearing room 249",
      "MAXLOGTAB=200",
      "Clearing log entry 199",
      "Writing group table.",
      "Writing hall table.",
      "Building log table",
      bar,
      "0 calls.",
      "0 valid log entries.",
      "Building message table",
      "Building room table",
      bar,
      " 4 of 250 rooms in use",
      "Configuration Complete",
  }));
  // The bar starts as light shade blocks.
  bool empty = false;
  for (const std::string& shot : console().shots)
    empty = empty || shot.find(std::string(50, '\xB1')) != std::string::npos;
  EXPECT_TRUE(empty);
  down();
}

// Whether a start loaded the saved tables or ran the whole configuration
// shows on its console.
class StartTest : public StoreTest {
 protected:
  void SetUp() override { startAndStop(); }
  bool configuredAgain() {
    up();
    bool rebuilt = configured();
    down();
    return rebuilt;
  }
  bool configured() {
    const std::vector<std::string>& shots = console().shots;
    return std::any_of(shots.begin(), shots.end(), [](const std::string& shot) {
      return shot.find("Configuring Quorvel - Please wait") != std::string::npos;
    });
  }
  void resize(const std::string& name, long delta) {
    fs::resize_file(home().file(name), static_cast<std::uintmax_t>(sizeOf(name) + delta));
  }
};

TEST_F(StartTest, SecondStartLoadsTheTablesAndMarksThemNoLongerCurrent) {
  up();
  EXPECT_FALSE(configured());
  EXPECT_EQ(board().store.roomTab[0].name, "Lobby");
  EXPECT_EQ(board().store.logTab.size(), static_cast<std::size_t>(kSampleLogSlots));
  EXPECT_FALSE(home().exists("etc.tab"));
  down();
  EXPECT_TRUE(home().exists("etc.tab"));
  EXPECT_FALSE(configuredAgain());
}

TEST_F(StartTest, AnyFlawInTheTableFilesFallsBackToTheFullConfiguration) {
  struct Case {
    const char* flaw;
    std::function<void()> make;
  } cases[] = {
      {"another build time",
       [this] {
         std::string etc = bytesOf("etc.tab");
         etc.replace(20, 8, "00:00:00");
         home().write("etc.tab", etc);
       }},
      {"etc.tab removed, as -c does", [this] { fs::remove(home().file("etc.tab")); }},
      {"etc.tab short", [this] { resize("etc.tab", -1); }},
      {"etc.tab oversized", [this] { resize("etc.tab", 1); }},
      {"log.tab short", [this] { resize("log.tab", -13); }},
      {"log.tab oversized", [this] { resize("log.tab", 13); }},
      {"msg.tab missing", [this] { fs::remove(home().file("msg.tab")); }},
      {"msg.tab short", [this] { resize("msg.tab", -1); }},
      {"room.tab short", [this] { resize("room.tab", -36); }},
      {"room.tab oversized", [this] { resize("room.tab", 1); }},
      {"msgTab counters beyond the table",
       [this] {
         std::string etc = bytesOf("etc.tab");
         etc.replace(54, 4, std::string("\xFF\xFF\x00\x00", 4));  // newestMessage
         home().write("etc.tab", etc);
       }},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_TRUE(configuredAgain()) << c.flaw;
    // The stop after the rebuild left whole tables; the next start trusts them.
    EXPECT_FALSE(configuredAgain()) << c.flaw;
  }
}

// A board that stops without saving (killed, or the power gone) leaves no
// current etc.tab, so the tables it loaded are not trusted again.
TEST_F(StartTest, StartAfterAStopWithoutSavingRebuilds) {
  up();
  newBoard();  // the first board never saves
  EXPECT_TRUE(configuredAgain());
}

TEST_F(StartTest, FatalErrorSavesTheTables) {
  up();
  EXPECT_EXIT(fatalError(board(), "boom"), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(bytesOf("crash.vrx"), "boom");
  EXPECT_EQ(sizeOf("etc.tab"), 2'068);
  EXPECT_FALSE(configuredAgain());
}

TEST_F(StartTest, MissingDataFileIsFatal) {
  fs::remove(home().file("room.dat"));
  EXPECT_EXIT(up(), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(bytesOf("crash.vrx"), ".DAT file missing!");
}

TEST_F(StartTest, LostHallFilePutsEveryUsedRoomIntoMaintenance) {
  writeRoom(5, "Games");
  fs::remove(home().file("hall.dat"));
  fs::remove(home().file("etc.tab"));
  up();
  const HallRecord& maintenance = board().store.hallTable[kMaintenanceHallSlot];
  EXPECT_TRUE(maintenance.rooms[5].inHall);
  EXPECT_FALSE(maintenance.rooms[5].window);
  EXPECT_FALSE(maintenance.rooms[3].inHall);  // Dump stays out
  EXPECT_TRUE(maintenance.rooms[kAideSlot].window);
  EXPECT_FALSE(board().store.hallTable[kRootHallSlot].rooms[5].inHall);
  down();
}

TEST_F(ConfigureTest, SettingFileFailuresEndTheProgramWithTheirStatus) {
  struct Case {
    const char* failure;
    std::function<void()> make;
    int status;
  } cases[] = {
      {"config.vrx missing", [this] { fs::remove(home().file("config.vrx")); }, 3},
      {"a keyword missing", [this] { dropConfig("#ALLDONE"); }, 7},
      {"msg.dat cannot be created", [this] { setConfig("#MSGPATH", "no/such/dir"); }, 7},
  };
  const std::string sample = bytesOf("config.vrx");
  for (const Case& c : cases) {
    home().write("config.vrx", sample);
    c.make();
    EXPECT_EXIT(up(), ::testing::ExitedWithCode(c.status), "") << c.failure;
  }
}

TEST_F(ConfigureTest, MessageTableIsSavedAndLoadedInBlocks) {
  setConfig("#NMESSAGES", "6500");
  up();
  std::vector<MsgTabEntry>& entries = board().messages.msgTab.entries;
  for (std::size_t slot : {0, 2999, 3000, 5999, 6000, 6499}) {
    entries[slot].location = static_cast<std::uint32_t>(slot * 100);
    entries[slot].authorHash = static_cast<std::uint16_t>(slot);
    entries[slot].copy = true;
  }
  std::vector<MsgTabEntry> saved(entries.begin(), entries.begin() + 6500);
  down();
  EXPECT_EQ(sizeOf("msg.tab"), 136'500);
  up();
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), board().messages.msgTab.entries.begin()));
  down();
}

}  // namespace
}  // namespace varx::test
