// nodes.vrx: finding a node's section, its settings, its group map and its
// shared rooms.
#include "net/node_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "net/net_fixture.h"

namespace varx::test {
namespace {

// Writes small node tables into the temporary home and checks what readNodeSection makes of them.
// A section that is found replaces the board's single set of node settings, and the shared room
// and protocol look-ups then answer for that node, so a section must be read before they are
// asked. This table puts Beta between two other nodes and mixes quoting, letter case, an unknown
// keyword and a line without one, so that anything taken from a neighbour shows.
const std::string kNodes =
    "; the node table\n"
    "#NODE Alpha North\n"
    "#PHONE 555-0100\n"
    "#MAIL_TMP alpha.tmp\n"
    "#NODE \"Beta\" 'South Side'\n"
    "#baud 9600\n"
    "#PHONE \"555 0199\"\n"
    "#PROTOCOL Zmodem\n"
    "#MAIL_TMP beta.tmp\n"
    "#LOGIN w \"ogin:\" s \"hunter2\\r\"\n"
    "#REDIAL 3\n"
    "#DIAL_TIMEOUT 60\n"
    "#WAIT_TIMEOUT 20\n"
    "#EXPIRE 14\n"
    "#GROUP Friends Pals\n"
    "#GROUP Staff\n"
    "#ROOM Lobby Entrance\n"
    "not a keyword line\n"
    "#DISCARD x\n"
    "#ROOM Chat\n"
    "#ROOM Games Play\n"
    "#NODE Gamma East\n"
    "#ROOM Gamma Other\n";

TEST_F(NetTest, TheWantedSectionAndNothingElse) {
  nodes(kNodes);
  // Names match whatever their case, but the name kept is the one spelled in the file.
  ASSERT_TRUE(readNodeSection(board(), "BETA"));
  EXPECT_EQ(node().name, "Beta");
  EXPECT_EQ(node().region, "South Side");
  EXPECT_EQ(node().speedIndex, 4);
  EXPECT_EQ(node().phone, "555 0199");
  EXPECT_EQ(node().protocol, "Zmodem");
  // The key is the protocol's first letter in lower case.
  EXPECT_EQ(node().protocolKey, 'z');
  EXPECT_EQ(node().mailFile, "beta.tmp");
  // The login line is kept whole, keyword and quotes included, not split into its parts.
  EXPECT_EQ(node().login, "#LOGIN w \"ogin:\" s \"hunter2\\r\"");
  EXPECT_EQ(node().redial, 3);
  EXPECT_EQ(node().dialTimeout, 60);
  EXPECT_EQ(node().waitTimeout, 20);
  EXPECT_EQ(node().expireDays, 14);
  ASSERT_EQ(node().groupCount, 2u);
  EXPECT_EQ(node().groups[0].local, "Friends");
  EXPECT_EQ(node().groups[0].remote, "Pals");
  EXPECT_EQ(node().groups[1].local, "Staff");
  EXPECT_EQ(node().groups[1].remote, "Staff");  // one name maps to itself
  // The other sections' keywords were not looked at; the password is never shown.
  EXPECT_EQ(shown(), "Nodes.vrx - Warning: Unknown variable #DISCARD");

  // Nothing of Beta's section stays with the next node read.
  ASSERT_TRUE(readNodeSection(board(), "alpha"));
  EXPECT_EQ(node().mailFile, "alpha.tmp");
  EXPECT_EQ(node().groupCount, 0u);
  EXPECT_TRUE(node().login.empty());
  // Zero stands for a section without #ROOM lines; Beta's offset must not survive here, or Alpha
  // would seem to share Beta's rooms.
  EXPECT_EQ(node().firstRoomOffset, 0u);

  EXPECT_FALSE(readNodeSection(board(), "Delta"));
  EXPECT_FALSE(readNodeSection(board(), ""));
  EXPECT_EQ(node().name, "Alpha");  // a failed look-up leaves the last section
}

TEST_F(NetTest, OneSettingLineEach) {
  struct Case {
    std::string line;
    std::function<std::string(const NodeSettings&)> field;
    std::string want;
  };
  auto speed = [](const NodeSettings& n) { return std::to_string(n.speedIndex); };
  auto phone = [](const NodeSettings& n) { return n.phone.str(); };
  auto groups = [](const NodeSettings& n) {
    std::string out;
    for (std::size_t i = 0; i < n.groupCount; ++i)
      out += n.groups[i].local.str() + "=" + n.groups[i].remote.str() + ";";
    return out;
  };
  // Names of 29 characters fit. One of 30 is not cut but leaves its field empty, and a #GROUP line
  // with such a name still takes up an entry, "=Far;".
  const std::string name29(29, 'n'), name30(30, 'n');
  Case cases[] = {
      {"#BAUD 300", speed, "0"},
      {"#BAUD 2400", speed, "2"},
      {"#BAUD 4800", speed, "3"},
      {"#BAUD 19200", speed, "1"},  // anything else is 1200
      {"#BAUD fast", speed, "1"},
      {"#PHONE " + name29, phone, name29},
      {"#PHONE " + name30, phone, ""},  // 30 characters are too many
      {"#PHONE", phone, ""},
      {"#EXPIRE -2", [](const NodeSettings& n) { return std::to_string(n.expireDays); }, "-2"},
      {"#PROTOCOL xmodem-1k", [](const NodeSettings& n) { return std::string(1, n.protocolKey); },
       "x"},
      {"#GROUP Solo", groups, "Solo=Solo;"},
      {"#GROUP " + name30 + " Far", groups, "=Far;"},
      {"#GROUP", groups, ""},
  };
  // Every case reads a fresh section with a single setting, so an empty result means the line
  // itself set nothing.
  for (const Case& c : cases) {
    nodes("#NODE Beta South\n" + c.line + "\n");
    ASSERT_TRUE(readNodeSection(board(), "Beta")) << c.line;
    EXPECT_EQ(c.field(node()), c.want) << c.line;
  }
  EXPECT_TRUE(consoleQuiet()) << console();
}

TEST_F(NetTest, SectionEdges) {
  // A second #NODE line ends the section, even for the same node.
  nodes("#NODE Beta South\n#PHONE 1\n#NODE Beta South\n#PHONE 2\n");
  ASSERT_TRUE(readNodeSection(board(), "Beta"));
  EXPECT_EQ(node().phone, "1");

  // A name of 30 characters is found but not kept.
  std::string long30(30, 'L');
  nodes("#NODE " + long30 + " Region\n");
  // The look-up succeeds although the name is too long to store, so the match is made on the
  // file's text and not on the stored field.
  ASSERT_TRUE(readNodeSection(board(), long30));
  EXPECT_TRUE(node().name.empty());
  EXPECT_EQ(node().region, "Region");

  // The 65th #GROUP line is refused.
  std::string many = "#NODE Beta South\n";
  // The lines run from g0 to g64, so g63 fills the last place and g64 is the one turned away. The
  // section still counts as read.
  for (int i = 0; i < 65; ++i) many += "#GROUP g" + std::to_string(i) + "\n";
  nodes(many);
  ASSERT_TRUE(readNodeSection(board(), "Beta"));
  EXPECT_EQ(node().groupCount, kMaxGroupMap);
  EXPECT_EQ(node().groups[63].local, "g63");
  EXPECT_EQ(shown(), "Too many groups!!");
}

TEST_F(NetTest, MissingNodeTable) {
  // Here a missing table is only reported and the call returns false; firstSharedRoom ends the
  // program instead.
  EXPECT_FALSE(readNodeSection(board(), "Beta"));
  EXPECT_THAT(console(), HasSubstr("Can't find nodes.vrx!"));
}

std::vector<std::string> sharedRooms(Board& b) {
  std::vector<std::string> out;
  SharedRoom room;
  // The first call starts the list and each later one moves on by a room. Walking until false also
  // leaves the list closed, which the test below checks through roomListOpen.
  for (bool more = firstSharedRoom(b, room); more; more = nextSharedRoom(b, room))
    out.push_back(room.local + "=" + room.remote);
  return out;
}

TEST_F(NetTest, SharedRoomsAreReadAgainEachTime) {
  nodes(kNodes);
  ASSERT_TRUE(readNodeSection(board(), "Beta"));
  // A #ROOM line needs both names; the list ends at the next section.
  std::vector<std::string> beta = {"Lobby=Entrance", "Games=Play"};
  // Chat is left out because its line gives one name only.
  EXPECT_EQ(sharedRooms(board()), beta);
  EXPECT_FALSE(board().outside.net.roomListOpen);
  EXPECT_EQ(sharedRooms(board()), beta);

  ASSERT_TRUE(readNodeSection(board(), "Gamma"));
  EXPECT_EQ(sharedRooms(board()), std::vector<std::string>{"Gamma=Other"});  // up to the end
  ASSERT_TRUE(readNodeSection(board(), "Alpha"));
  // Alpha has no rooms, and the walk must not run on into Beta's, which come next in the file.
  EXPECT_TRUE(sharedRooms(board()).empty());

  ASSERT_TRUE(readNodeSection(board(), "Beta"));
  // The section was read while the table was there; the rooms are fetched from the file again, so
  // removing it now makes the look-up fail. EXPECT_EXIT runs that call in a child process, so the
  // exit does not end the tests.
  std::remove(home().file("nodes.vrx").c_str());
  SharedRoom room;
  EXPECT_EXIT(firstSharedRoom(board(), room), ::testing::ExitedWithCode(1), "");
}

TEST_F(NetTest, ProtocolOfTheNode) {
  nodes("#NODE Beta South\n#PROTOCOL Zmodem\n#NODE Gamma East\n#PROTOCOL Kermit\n");
  // The result is the place of the node's protocol key in this string: 'z' is at 1, while Kermit's
  // 'k' is not there and gives -1.
  board().settings.external.protocolKeys = "xz";
  ASSERT_TRUE(readNodeSection(board(), "Beta"));
  EXPECT_EQ(nodeProtocol(board()), 1);
  ASSERT_TRUE(readNodeSection(board(), "Gamma"));
  EXPECT_EQ(nodeProtocol(board()), -1);
}

}  // namespace
}  // namespace varx::test
