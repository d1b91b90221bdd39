// Harbor, the sample partner board (home-partner/, laid over a copy of the
// sample), ships its record files as its sysop's own commands make them:
// the shared room Front Porch, made and networked by the sysop, and the node
// account with which Varx logs in, registered at the console and given the
// node flag in the account editor (the sample's log.dat holds Harbor's
// node account, made the same way). This test makes them again on a fresh
// copy and compares them with the shipped ones; a stored password is salted
// afresh each time, so log.dat is compared with the shipped password, which
// must be the one the other's login script sends. After a change, run it
// once with VARX_WRITE_SAMPLE=1 to write the files into the homes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/records.h"
#include "main/commands.h"
#include "store/password_hash.h"
#include "support/room_tools_fixture.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPartnerHome = fs::path(VARX_SOURCE_DIR) / "home-partner";
constexpr const char* kSettingFiles[] = {"config.vrx", "ports.vrx", "nodes.vrx", "route.vrx",
                                         "cron.vrx"};
constexpr const char* kRoomFiles[] = {"room.dat", "hall.dat", "grp.dat"};

// A copy of the sample made into Harbor: the partner's settings over it.
void makePartner(const TempHome& home) {
  for (const char* name : kSettingFiles)
    fs::copy_file(kPartnerHome / name, home.file(name), fs::copy_options::overwrite_existing);
}

std::string shippedFile(const std::string& name) {
  std::ifstream in(kPartnerHome / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool writeSample() {
  return std::getenv("VARX_WRITE_SAMPLE") != nullptr;
}

void keepOrCompare(const TempHome& home, const std::string& name, const std::string& made) {
  if (writeSample()) {
    std::ofstream(kPartnerHome / name, std::ios::binary) << made;
    return;
  }
  EXPECT_TRUE(made == shippedFile(name)) << name << " differs from home-partner's; see this test";
  (void)home;
}

class PartnerRooms : public RoomTools {
 protected:
  PartnerRooms() { makePartner(s.home()); }
};

TEST_F(PartnerRooms, FrontPorchIsTheSysopsSharedRoom) {
  run(kConsole, [&](Board& b) {
    keys({"SA\n", "sampw\n"});
    dispatchCommand(b, false, 'L');
    ASSERT_TRUE(b.caller.session.sysop);
    keys({"R", "Front Porch\n", "Varx's Lobby, shared with Harbor over the network\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.place.roomBuf.name, "Front Porch") << s.consoleText();
    keys({"N", "Y", "S", "\n"});
    dispatchCommand(b, false, 'A');
    ASSERT_TRUE(b.store.roomTab[b.place.thisRoom].flags.shared) << s.consoleText();
  });
  for (const char* name : kRoomFiles) keepOrCompare(s.home(), name, s.home().read(name));
}

// A node account as a sysop makes it at the console: a login as a new
// user, then the node flag in the sysop menu's account editor. Each sample
// board ships the other's: Harbor's log.dat holds Varx, the sample's
// Harbor, both with the password the other's login script sends.
struct NodeAccount {
  bool partner;  // made on Harbor (home-partner/), else on the sample
  const char* name;
  const char* initials;
};

class NodeAccounts : public ::testing::TestWithParam<NodeAccount> {};

TEST_P(NodeAccounts, AreMadeAtTheConsole) {
  const NodeAccount& node = GetParam();
  const fs::path shippedHome = node.partner ? kPartnerHome : fs::path(VARX_SAMPLE_HOME);
  Scenario sc;
  if (node.partner) makePartner(sc.home());
  const std::vector<std::string> rooms =
      node.partner
          ? std::vector<std::string>(std::begin(kRoomFiles), std::end(kRoomFiles))
          : std::vector<std::string>(std::begin(kSampleRoomFiles), std::end(kSampleRoomFiles));
  for (const std::string& name : rooms)
    fs::copy_file(shippedHome / name, sc.home().file(name), fs::copy_options::overwrite_existing);
  sc.script()
      .registerAtConsole(std::string(node.initials) + ";not-set", node.name)
      .pause(2000)
      .editAccountAtConsole(node.name)
      .console("O")
      .expectConsole("nOde Yes")
      .console("Q")
      .expectConsole("Save changes")
      .console("Y")
      .expectConsole("Privileged function:")
      .console("A")
      .pause(1000);
  sc.start();
  ASSERT_TRUE(sc.ok()) << sc.failure() << sc.consoleText();

  const fs::path shippedLog = shippedHome / "log.dat";
  std::string made = sc.home().read("log.dat");
  if (writeSample()) std::ofstream(shippedLog, std::ios::binary) << made;
  std::ifstream in(shippedLog, std::ios::binary);
  std::string shipped{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(made.size(), shipped.size());
  ASSERT_EQ(made.size() % LogRecord::kSize, 0u);
  int accounts = 0;
  for (std::size_t at = 0; at < made.size(); at += LogRecord::kSize) {
    auto record = [at](const std::string& file) {
      return LogRecord::decode(std::span<const std::uint8_t, LogRecord::kSize>(
          reinterpret_cast<const std::uint8_t*>(file.data()) + at, LogRecord::kSize));
    };
    LogRecord mine = record(made);
    LogRecord theirs = record(shipped);
    if (!theirs.inUse) {
      EXPECT_FALSE(mine.inUse);
      continue;
    }
    EXPECT_EQ(theirs.name.str(), node.name);
    EXPECT_TRUE(theirs.node);
    EXPECT_FALSE(theirs.sysop || theirs.aide);
    EXPECT_TRUE(checkPassword(theirs, "not-set"));
    ++accounts;
    // The password's salt, and the salt of its lookup value (each board's
    // own login.salt; the shipped record still has the older plain form,
    // converted at the first login), differ from board to board.
    mine.password = theirs.password;
    mine.reserved1080 = theirs.reserved1080;
    mine.reserved1097 = theirs.reserved1097;
    LogRecord::Bytes a{}, b{};
    mine.encode(a);
    theirs.encode(b);
    EXPECT_TRUE(a == b) << shippedLog << " differs beyond the password's salt; see this test";
  }
  EXPECT_EQ(accounts, 1);
}

INSTANTIATE_TEST_SUITE_P(BothBoards, NodeAccounts,
                         ::testing::Values(NodeAccount{true, "Varx", "VX"},
                                           NodeAccount{false, "Harbor", "HB"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varx::test
