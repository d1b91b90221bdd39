// What a partner is sent of a shared room: the messages since its last
// exchange that its account may read, ready to leave; and which rooms of a
// request it may have at all.
#include "exchange/exchange_fixture.h"
#include "messages/message_ops.h"

namespace varx::test {
namespace {

// Each test posts messages on a running board, lets the exchange code write numbered room files
// into its work directory, and reads those files back. The log record of the calling node,
// b.caller.logBuf, steers the result: its visit table, group generations and flags are set before
// a build, and building changes the record too. A test that builds the same room twice therefore
// has to put the record back first.
class RoomFile : public ExchangeTest {
 protected:
  std::vector<std::string> texts(Board& b, const std::string& path) {
    std::vector<std::string> out;
    for (const MessageBuffer& m : readNetFile(b, path)) out.push_back(m.text);
    return out;
  }
};

TEST_F(RoomFile, HoldsWhatTheNodeMayReadSinceItsLastCall) {
  inBoard([&](Board& b) {
    post(b, kPorchSlot, "Ann", "Before the last call");
    // The last exchange ended here.
    b.caller.logBuf.visit[3] = b.settings.config.newestMessage;
    // visitIndex picks the entry of the visit table that counts as the last call. visit[3] was
    // taken after the first post, so that message is old and the later ones are new.
    b.caller.logBuf.rooms[kPorchSlot].visitIndex = 3;
    post(b, kPorchSlot, "Ann", "Plain");
    post(b, kLobbySlot, "Ann", "Another room");
    post(b, kPorchSlot, "Varx", "A notice of this node");
    post(b, kPorchSlot, "Ann", "Private", [](MessageBuffer& m) { m.recipient = "Bo"; });
    post(b, kPorchSlot, "Ann", "Group only", [](MessageBuffer& m) { m.group = "Networkers"; });
    post(b, kPorchSlot, "Ann", "", [](MessageBuffer& m) { m.linkedFile = "C:\\files\\a.txt"; });
    // The literal is split after the first \x02 because a hex escape takes in as many hex digits
    // as follow, and C4E4 would become part of it.
    post(b, kPorchSlot, "Ann",
         "Sing \x02"
         "C4E4\x02"
         "G along\x02",
         nullptr);
    post(b, kPorchSlot, "Ann", "Held", [](MessageBuffer& m) { m.hold = "M"; });
    std::uint32_t released = post(b, kPorchSlot, "Ann", "Released", [](MessageBuffer& m) {
      m.hold = "M";
      m.attribute = kAttrReleased;
    });
    copyMessage(b, released, kPorchSlot);

    std::string file = work("room.0");
    buildRoomFile(b, kPorchSlot, file);
    // Left out are the other room's message, the node's own notice, the one addressed to Bo, the
    // group's, the linked file and the held one. Without sound the text loses everything from the
    // first \x02 through the G, which leaves two spaces side by side.
    EXPECT_EQ(texts(b, file), (std::vector<std::string>{"Plain", "Sing  along", "Released"}));
    std::vector<MessageBuffer> sent = readNetFile(b, file);
    // The released message and its copy in the same room leave as one entry, under the number of
    // the original and without hold or release mark.
    EXPECT_EQ(sent[2].number, std::to_string(released));
    EXPECT_TRUE(sent[2].hold.empty());
    EXPECT_EQ(sent[2].attribute & kAttrReleased, 0);
    EXPECT_EQ(sent[0].originNode, "Varx");
    EXPECT_EQ(sent[0].path, "Varx");
    EXPECT_EQ(b.caller.logBuf.rooms[kPorchSlot].visitIndex, 0);

    // A member of the group and an aide with sound gets more, as it is.
    b.caller.logBuf.groupGen[kNetfolkGroup] = b.store.groupTable[kNetfolkGroup].gen;
    b.caller.logBuf.haveSound = true;
    b.caller.session.aide = true;
    // The first build left the index at 0; pointing it at visit[3] again makes the same messages
    // new once more.
    b.caller.logBuf.rooms[kPorchSlot].visitIndex = 3;
    buildRoomFile(b, kPorchSlot, file);
    std::vector<MessageBuffer> more = readNetFile(b, file);
    ASSERT_EQ(more.size(), 5u) << ::testing::PrintToString(texts(b, file));
    EXPECT_EQ(more[1].text, "Group only");
    EXPECT_EQ(more[2].text,
              "Sing \x02"
              "C4E4\x02"
              "G along\x02");
    EXPECT_EQ(more[3].text, "Held");
    EXPECT_EQ(more[4].hold, "M");
    EXPECT_EQ(more[4].attribute & kAttrReleased, kAttrReleased);
  });
}

TEST_F(RoomFile, AnEmptyRoomStillGetsItsFile) {
  inBoard([&](Board& b) {
    std::string file = work("room.3");
    buildRoomFile(b, kTechSlot, file);
    EXPECT_TRUE(exists(file));
    EXPECT_EQ(readFile(file), "");
  });
}

TEST_F(RoomFile, OnlySharedRoomsTheNodeMayReadAreServed) {
  inBoard([&](Board& b) {
    post(b, kPorchSlot, "Ann", "On the porch");
    std::vector<std::string> built = serveRequestedRooms(
        b, {"front porch", "Private", "Nowhere", "Aide", "Tech", "Front\x1b[2JPorch"});
    EXPECT_EQ(built, (std::vector<std::string>{"room.0"}));
    EXPECT_EQ(texts(b, work("room.0")), (std::vector<std::string>{"On the porch"}));
    for (int n = 1; n < 6; ++n) EXPECT_FALSE(exists(work("room." + std::to_string(n)))) << n;
    std::string shown = console();
    EXPECT_TRUE(has(shown, " front porch")) << shown;
    // The escape character of the last name is shown as '?', on the console as in the spooled
    // notice, so the partner's text cannot clear the screen.
    for (const char* refused : {"Private", "Nowhere", "Aide", "Tech", "Front?[2JPorch"})
      EXPECT_TRUE(has(shown, std::string(" Can't see or find ") + refused + ".")) << refused;
    EXPECT_TRUE(has(spooled(b), " 'Tech' room not found for remote.\n"));
    EXPECT_TRUE(has(spooled(b), " 'Front?[2JPorch' room not found for remote.\n"));
    EXPECT_TRUE(b.outside.net.exchangeError);

    // A member of Tech's group gets it; an aide node gets the Aide room.
    b.caller.logBuf.groupGen[kNetfolkGroup] = b.store.groupTable[kNetfolkGroup].gen;
    b.caller.logBuf.aide = true;
    b.store.roomTab[kAideSlot].flags.shared = true;
    EXPECT_EQ(serveRequestedRooms(b, {"Tech", "Aide"}),
              (std::vector<std::string>{"room.0", "room.1"}));
  });
}

}  // namespace
}  // namespace varx::test
