// The room counts each user gets, and the Known lists built from them.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "rooms/room_prompt.h"
#include "support/rooms_fixture.h"

namespace varx::test {
namespace {

using RoomLists = AccountsTest;

// The line of `text` that contains `part`.
std::string lineWith(const std::string& text, const std::string& part) {
  // The first matching line is returned without its line break. Without a match the result is
  // empty, and both layout checks below then fail.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (has(line, part)) return line;
  return {};
}

TEST_F(RoomLists, EachUserCountsTheMessagesTheyMayRead) {
  std::vector<NewAccount> accounts{
      {"Alice", "AB", "alicepw"},
      {"Bob", "CD", "bobpw"},
      {"Carl", "EF", "carlpw"},
      {"Dave", "GH", "davepw", true},
      {"Sysop", "IJ", "sysoppw", false, true},
  };
  onBoard(accounts, [](Board& b) {
    makeRoom(b, {5, "Forum"});
    post(b, 5);                                            // public
    post(b, NewPost{5, "Alice"});                          // mail to Alice
    post(b, NewPost{5, "Sysop"});                          // mail to the sysop
    post(b, NewPost{5, "Aide"});                           // mail to the aides
    post(b, NewPost{5, "Bob", "Alice"});                   // mail from Alice to Bob
    post(b, NewPost{5, "", "Carl", "Y"});                  // held: a problem user's
    post(b, NewPost{5, "", "Someone", "", "Null"});        // every user's group
    post(b, NewPost{5, "", "Someone", "", "Reserved_2"});  // nobody's group
    countMessages(b);
    EXPECT_EQ(b.place.nav.roomCounts[5].total, 8);
    // With nobody logged in only the public message counts; even the group that every user belongs
    // to is left out.
    EXPECT_EQ(b.place.nav.roomCounts[5].messages, 1) << "nobody logged in";
    // Alice gets 4: the public message, her mail, the mail she wrote to Bob and the one for every
    // user's group. Bob gets 3: the public one, his mail and the group's. Carl gets 3 because he
    // still sees his own held message.
    struct Case {
      const char* who;
      int messages;
    } cases[] = {{"Alice", 4}, {"Bob", 3}, {"Carl", 3}, {"Dave", 4}, {"Sysop", 4}};
    for (const Case& c : cases) {
      loginByName(b, c.who);
      ASSERT_TRUE(b.caller.flags.loggedIn) << c.who;
      EXPECT_EQ(b.place.nav.roomCounts[5].total, 8) << c.who;
      EXPECT_EQ(b.place.nav.roomCounts[5].messages, c.messages) << c.who;
      // Nobody has read the room yet, so all that a user may read is also new.
      EXPECT_EQ(b.place.nav.roomCounts[5].fresh, c.messages) << c.who;
      logout(b, false, 0);
    }
  });
}

class WideRoom : public AccountsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WideRoom, KnownRoomsSplitsUnreadFromRead) {
  bool wide = GetParam();
  std::string list;
  onBoard({{"Alice", "AB", "alicepw"}}, [&](Board& b) {
    b.settings.config.wideRoom = wide;
    makeRoom(b, {5, "Alpha"});
    makeRoom(b, {6, "Beta"});
    post(b, 5);
    loginByName(b, "Alice");
    // The output of the login is thrown away here, so that the list holds nothing but what
    // knownRooms() sends.
    s.line().takeSent();
    knownRooms(b, kKnownAll, false, false);
    list = rendered(s.line().takeSent());
  });
  std::size_t unread = list.find("Rooms with unread messages:");
  std::size_t read = list.find("No unseen msgs in:");
  ASSERT_NE(unread, std::string::npos) << list;
  ASSERT_NE(read, std::string::npos) << list;
  // The offsets must rise in this order: unread heading, Alpha, read heading, Beta. Alpha has the
  // only message posted, so it alone belongs above the second heading.
  EXPECT_LT(unread, list.find("Alpha>"));
  EXPECT_LT(list.find("Alpha>"), read);
  EXPECT_LT(read, list.find("Beta>"));
  // The search starts at the second heading so that the line comes from the read rooms. The wide
  // layout pads names into columns, with Mail> at offset 39 counted from zero; the other puts a
  // single space between them.
  std::string line = lineWith(list.substr(read), "Lobby>");
  if (wide)
    EXPECT_EQ(line.find("Mail>"), 39u) << list;  // the second column
  else
    EXPECT_EQ(line.rfind("Lobby> Mail> Beta>", 0), 0u) << list;
}
// Bool() supplies false and true, so the test runs once for each layout.
INSTANTIATE_TEST_SUITE_P(Layouts, WideRoom, ::testing::Bool());

}  // namespace
}  // namespace varx::test
