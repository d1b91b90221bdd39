// Taking in what a partner sent, from network files written here byte by
// byte: mail reaches the right mailbox or goes back, passing mail is queued
// for the next node, room messages land in the local room, and duplicates,
// old messages, bad numbers and unknown groups are turned away.
#include <ctime>

#include "exchange/exchange_fixture.h"

namespace varx::test {
namespace {

class Incorporate : public ExchangeTest {
 protected:
  // A date `days` before the board's now, as a network message carries it.
  std::string daysAgo(Board& b, int days) {
    return std::to_string(static_cast<long>(b.devices.clock.now()) - days * 86400L);
  }
};

TEST_F(Incorporate, MailReachesItsReaderOrGoesBack) {
  inBoard([&](Board& b) {
    std::string now = daysAgo(b, 0);
    std::string mail = work("mesgin.tmp");
    writeFile(
        mail,
        // For a user here.
        netMessage("11", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'T', "ann"}, {'Z', "Varx"}},
                   "Hello Ann") +
            // For nobody here: it goes back to Bo.
            netMessage("12",
                       {{'A', "Bo"},
                        {'D', now},
                        {'O', "Harbor"},
                        {'o', "Coast"},
                        {'T', "Nobody"},
                        {'Z', "Varx"}},
                       "Anyone?") +
            // For Ridge, which is reached through its own mail file.
            netMessage("13",
                       {{'A', "Bo"},
                        {'D', now},
                        {'O', "Harbor"},
                        {'T', "Rex"},
                        {'Z', "Ridge"},
                        {'P', "Harbor"}},
                       "Pass it on") +
            // For a node no route leads to: back to Bo as well.
            netMessage("14",
                       {{'A', "Bo"},
                        {'D', now},
                        {'O', "Harbor"},
                        {'T', "Zed"},
                        {'Z', "Faraway"},
                        {'P', "Harbor"}},
                       "Far away") +
            // Without an origin: it came from the partner.
            netMessage("15", {{'A', "Cy"}, {'D', now}, {'T', "Ann"}, {'Z', "Varx"}}, "From Cy") +
            // The first one again, as after an exchange that broke off.
            netMessage("11",
                       {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'T', "ann"}, {'Z', "Varx"}},
                       "Hello Ann"));
    IncorporateCounts counts;
    EXPECT_EQ(incorporateFile(b, kMailSlot, mail, "", "", counts), 2);
    EXPECT_EQ(counts.duplicates, 1);

    std::vector<MessageBuffer> stored = roomMessages(b, kMailSlot);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].text, "Hello Ann");
    EXPECT_EQ(stored[0].sourceId, "11");
    EXPECT_EQ(stored[1].originNode, "Harbor");  // filled from the partner after passing mail on
    EXPECT_TRUE(storedAccount(b, annSlot).rooms[kMailSlot].mailWaiting);

    std::vector<MessageBuffer> ridge = readNetFile(b, s.home().file("ridge.ml"));
    ASSERT_EQ(ridge.size(), 1u);
    EXPECT_EQ(ridge[0].text, "Pass it on");
    EXPECT_EQ(ridge[0].path, "Harbor!Varx");

    std::vector<MessageBuffer> back = readNetFile(b, s.home().file("harbor.ml"));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].author, "Varx");
    EXPECT_EQ(back[0].recipient, "Bo");
    EXPECT_EQ(back[0].destNode, "Harbor");
    EXPECT_EQ(back[0].destRegion, "Coast");
    EXPECT_EQ(back[0].text, " \n No 'Nobody' user found on Varx.");
    EXPECT_EQ(back[1].text, " \n Can not route mail to 'Faraway' via path 'Harbor'.\n");
    EXPECT_TRUE(
        has(spooled(b), " Can not route mail from 'Harbor' to 'Faraway' via path 'Harbor'.\n"))
        << spooled(b);
    EXPECT_TRUE(b.outside.net.exchangeError);
    EXPECT_EQ(b.outside.net.node.name, "Harbor");
  });
}

TEST_F(Incorporate, RoomMessagesAreCheckedBeforeTheyAreStored) {
  inBoard([&](Board& b) {
    b.settings.external.defaultGroup = "";
    std::string now = daysAgo(b, 0), old = daysAgo(b, 40);
    std::string file = work("roomin.0");
    writeFile(
        file,
        netMessage("21", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'R', "porch"}}, "Good day") +
            // Sent from here in the first place.
            netMessage("22", {{'A', "Al"}, {'D', now}, {'O', "VARX"}}, "Mine") +
            netMessage("21", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'R', "porch"}},
                       "Good day") +
            // Old, and taken in by an earlier exchange: counted as both.
            netMessage("23", {{'A', "Bo"}, {'D', old}, {'O', "Harbor"}}, "Old news") +
            netMessage("x7", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}}, "Bad number") +
            netMessage("24", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'G', "netfolk"}},
                       "For the group") +
            netMessage("25", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'G', "Strangers"}},
                       "Unknown group") +
            // Held, and released by its sender: readable here through a copy.
            netMessage("26", {{'A', "Bo"}, {'D', now}, {'O', "Harbor"}, {'X', "M"}}, "Released",
                       kAttrReleased));
    post(b, kPorchSlot, "Bo", "Old news", [&](MessageBuffer& m) {
      m.date = old;
      m.originNode = "Harbor";
      m.sourceId = "23";
    });
    IncorporateCounts counts;
    EXPECT_EQ(incorporateFile(b, kPorchSlot, file, "Front Porch", "Porch", counts), 3);
    EXPECT_EQ(counts.duplicates, 3);
    EXPECT_EQ(counts.expired, 1);

    std::vector<MessageBuffer> stored = roomMessages(b, kPorchSlot);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[1].text, "Good day");
    EXPECT_EQ(stored[1].roomName, "Front Porch");
    EXPECT_EQ(stored[2].group, "Networkers");
    EXPECT_EQ(stored[3].text, "Released");
    EXPECT_EQ(stored[4].copyOf, stored[3].number.view());
    EXPECT_TRUE(has(spooled(b), " Rejected 1 messages with non-numeric source ID numbers.\n"));
  });
}

TEST_F(Incorporate, AnUnknownGroupFallsToTheDefaultGroup) {
  inBoard([&](Board& b) {
    b.settings.external.defaultGroup = "Null";
    std::string file = work("roomin.0");
    writeFile(file,
              netMessage("31", {{'A', "Bo"}, {'D', daysAgo(b, 0)}, {'G', "Strangers"}}, "Hi"));
    IncorporateCounts counts;
    EXPECT_EQ(incorporateFile(b, kPorchSlot, file, "Front Porch", "Porch", counts), 1);
    EXPECT_EQ(roomMessages(b, kPorchSlot).at(0).group, "Null");
    EXPECT_TRUE(has(spooled(b), "Message #31 mapped from group 'Strangers'"));
    EXPECT_TRUE(has(trapLog(), "Message #31 mapped from group 'Strangers'"));
    EXPECT_TRUE(b.outside.net.exchangeError);
  });
}

TEST_F(Incorporate, ExpiryZeroTurnsAwayEverythingDatedBeforeNow) {
  inBoard([&](Board& b) {
    b.outside.net.node.expireDays = 0;
    std::string file = work("roomin.0");
    writeFile(file,
              netMessage("41", {{'A', "Bo"}, {'D', daysAgo(b, 0)}}, "Now") +
                  netMessage("42", {{'A', "Bo"}, {'D', std::to_string(b.devices.clock.now() - 1)}},
                             "A second ago"));
    IncorporateCounts counts;
    EXPECT_EQ(incorporateFile(b, kPorchSlot, file, "Front Porch", "Porch", counts), 1);
    EXPECT_EQ(counts.expired, 1);
    EXPECT_EQ(incorporateFile(b, kPorchSlot, work("roomin.9"), "", "", counts), -1);
  });
}

TEST_F(Incorporate, AllReceivedFilesAreTakenInAndReported) {
  inBoard([&](Board& b) {
    std::string now = daysAgo(b, 0);
    writeFile(work("roomin.0"),
              netMessage("51", {{'A', "Bo"}, {'D', now}}, "Porch talk") +
                  netMessage("52", {{'A', "Bo"}, {'D', now}}, "More porch talk") +
                  netMessage("53", {{'A', "Bo"}, {'D', daysAgo(b, 99)}}, "Ancient"));
    // No roomin.1: the partner could not see Tech Talk.
    writeFile(work("mesgin.tmp"),
              netMessage("54", {{'A', "Bo"}, {'D', now}, {'T', "Ann"}, {'Z', "Varx"}}, "Mail"));
    writeFile(work("room.0"), "left over");
    s.home().write("nodes.vrx", std::string(kHarborSection) + "#ROOM Gone Elsewhere\n");
    ASSERT_TRUE(readNodeSection(b, "Harbor"));

    incorporateAll(b);
    std::string shown = console();
    EXPECT_TRUE(has(shown, "Room:  New: Expired: Duplicate:")) << shown;
    EXPECT_TRUE(has(shown, "                    Front Porch     2      1      0")) << shown;
    EXPECT_TRUE(has(shown, "Tech   Room not found on other system.")) << shown;
    EXPECT_TRUE(has(shown, "Gone   Room not found on local system.")) << shown;
    EXPECT_TRUE(has(shown, "Totals:                       1     2      1      0")) << shown;
    EXPECT_TRUE(has(shown, "Incorporating MAIL 1 new message(s)")) << shown;
    EXPECT_EQ(roomMessages(b, kPorchSlot).size(), 2u);
    EXPECT_EQ(roomMessages(b, kMailSlot).size(), 1u);
    for (const char* left : {"roomin.0", "mesgin.tmp", "room.0"}) EXPECT_FALSE(exists(work(left)));
    EXPECT_EQ(b.caller.loginState.stats.messagesEntered, 3);
    EXPECT_EQ(b.caller.loginState.stats.messagesExpired, 1);

    // The trouble was posted for the aides, naming the exchange.
    EXPECT_FALSE(b.outside.net.exchangeError);
    std::string notice = newestAideNotice(b);
    EXPECT_TRUE(has(notice, " Can not see room 'Tech Talk' on remote")) << notice;
    EXPECT_TRUE(has(notice, " No 'Gone' room accessable local.")) << notice;
    EXPECT_TRUE(has(notice, " While netting with 'Harbor'")) << notice;
  });
}

}  // namespace
}  // namespace varx::test
