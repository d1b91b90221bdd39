// Both halves of an exchange against a partner played by the fake transfer
// programs: what is sent, what is taken from what the partner sends, what
// happens to the queued mail when the partner drops, stalls or its program
// fails, and the bookkeeping of a call-out on a LOCAL line.
#include <climits>
#include <map>

#include "admin/dial_out.h"
#include "cron/cron_files.h"
#include "exchange/exchange_fixture.h"

namespace varx::test {
namespace {

// The partner "Harbor" as its transfer programs look from here: the files
// it sends, one batch for each receive of this board in turn, and what it
// got when this board sent.
struct FakePartner {
  std::vector<std::map<std::string, std::string>> batches;
  std::map<std::string, std::string> got;  // what this board sent, by file name
  std::vector<std::string> steps;          // "send a b", "receive"
  // Run before step `n` (from 0); false makes that program fail.
  std::function<bool(int n)> before;
  bool startSending = false;  // the next wait of the board sees a byte come
  bool stalls = false;        // ... or never does
};

std::string cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

class Halves : public ExchangeTest {
 protected:
  // The partner's files, in the order a called side receives them: its
  // room request, its mail, its room files (with some that must not be
  // taken); a caller gets the mail first.
  void play(Board& b, FakePartner& partner, bool caller = false) {
    std::string now = std::to_string(static_cast<long>(b.devices.clock.now()));
    std::map<std::string, std::string> mail = {
        {"MESG.TMP",
         netMessage("61", {{'A', "Bo"}, {'D', now}, {'T', "Ann"}, {'Z', "Varx"}}, "Hi Ann")}};
    std::map<std::string, std::string> request = {{"roomreq.tmp", bytes("Front Porch\0Private\0")}};
    std::map<std::string, std::string> rooms = {
        {"ROOM.0", netMessage("62", {{'A', "Bo"}, {'D', now}}, "Porch news")},
        {"room.1", netMessage("63", {{'A', "Bo"}, {'D', now}}, "Tech news")},
        {"room.5", netMessage("64", {{'A', "Bo"}, {'D', now}}, "Asked for by nobody")},
        {"config.vrx", "#NODENAME Mallory\n"}};
    partner.batches =
        caller ? std::vector{mail, rooms, request} : std::vector{request, mail, rooms};
    programs->door = [this, &partner](const ProgramRequest& r, ProgramLinks&,
                                      ProgramResult& result) {
      int n = static_cast<int>(partner.steps.size());
      std::string here = cwd();
      std::vector<std::string> files;
      for (std::size_t i = 1; i < r.argv.size(); ++i)
        if (r.argv[i][0] != '-') files.push_back(r.argv[i]);
      // The program is named by its path (home directory or PATH).
      bool send = r.argv[0].substr(r.argv[0].rfind('/') + 1) == "sz";
      std::string step = send ? "send" : "receive";
      for (const std::string& f : files) step += " " + f;
      partner.steps.push_back(step);
      if (partner.before && !partner.before(n)) {
        result.status = 1;
        return;
      }
      if (send) {
        for (const std::string& f : files) partner.got[f] = readFile(here + "/" + f);
        if (files == std::vector<std::string>{"roomreq.tmp"})
          partner.startSending = !partner.stalls;
      } else if (!partner.batches.empty()) {
        for (const auto& [name, content] : partner.batches.front())
          writeFile(here + "/" + name, content);
        partner.batches.erase(partner.batches.begin());
      }
    };
    auto inner = s.clock().onWait;
    s.clock().onWait = [this, &partner, inner] {
      if (partner.startSending) s.line().type("*");
      partner.startSending = false;
      if (inner) inner();
    };
  }

  // Mail waiting here for Harbor, and Harbor's event.
  std::string queueForHarbor(Board& b) {
    std::string queued =
        netMessage("3", {{'A', "Ann"}, {'O', "Varx"}, {'T', "Bo"}, {'Z', "Harbor"}}, "Hi Bo");
    writeFile(s.home().file("harbor.ml"), queued);
    CronEvent& event = b.settings.cron.events[0];
    event.type = kCronNetwork;
    event.argument = "harbor";
    b.settings.cron.lastIndex = 0;
    return queued;
  }
};

TEST_F(Halves, TheCalledSideServesThenFetchesAndTakesItAllIn) {
  FakePartner partner;
  inBoard([&](Board& b) {
    play(b, partner);
    std::string queued = queueForHarbor(b);
    post(b, kPorchSlot, "Ann", "Porch talk from here");
    b.caller.logBuf.rooms[kPorchSlot].visitIndex = 15;

    answerNode(b);

    EXPECT_EQ(partner.steps, (std::vector<std::string>{"send mesg.tmp", "receive", "send room.0",
                                                       "receive", "send roomreq.tmp", "receive"}));
    EXPECT_EQ(partner.got["mesg.tmp"], queued);
    EXPECT_EQ(partner.got["roomreq.tmp"], bytes("Porch\0Tech Talk\0\0"));
    EXPECT_TRUE(has(partner.got["room.0"], "Porch talk from here"));
    EXPECT_TRUE(has(console(), " Can't see or find Private."));

    EXPECT_EQ(roomMessages(b, kPorchSlot).back().text, "Porch news");
    EXPECT_EQ(roomMessages(b, kTechSlot).back().text, "Tech news");
    EXPECT_EQ(roomMessages(b, kMailSlot).back().text, "Hi Ann");
    EXPECT_EQ(b.caller.loginState.stats.messagesEntered, 3);
    // The mail went out and is gone; nothing received is left lying about.
    EXPECT_FALSE(exists(s.home().file("harbor.ml")));
    EXPECT_FALSE(exists(s.home().file("mesg.tmp")));
    for (const char* left :
         {"temp/room.0", "temp/roomin.0", "temp/roomin.1", "temp/roomin.5", "temp/mesgin.tmp",
          "temp/roomreq.tmp", "temp/config.vrx", "temp/netin/config.vrx"})
      EXPECT_FALSE(s.home().exists(left)) << left;
    EXPECT_TRUE(has(s.home().read("config.vrx"), "#NODENAME"));
    EXPECT_FALSE(has(s.home().read("config.vrx"), "Mallory"));
    EXPECT_EQ(b.settings.cron.events[0].lastDone,
              static_cast<std::uint32_t>(b.devices.clock.now()));
    EXPECT_EQ(b.caller.logBuf.rooms[kPorchSlot].visitIndex, 0);
  });
}

TEST_F(Halves, WithNothingToServeAFileThePartnerTakesNothingFromCrosses) {
  FakePartner partner;
  inBoard([&](Board& b) {
    play(b, partner);
    partner.batches[0] = {{"roomreq.tmp", bytes("Private\0")}};
    answerNode(b);
    EXPECT_EQ(partner.steps.at(2), "send room.1");
    EXPECT_EQ(partner.got["room.1"], "");
    EXPECT_EQ(roomMessages(b, kMailSlot).back().text, "Hi Ann");
  });
}

TEST_F(Halves, ALocalCallOutFetchesFirstAndKeepsTheAccountsRecord) {
  FakePartner partner;
  inBoard(
      [&](Board& b) {
        play(b, partner, true);
        queueForHarbor(b);
        s.line().open();
        std::uint32_t calls = b.settings.config.callCount;

        loginByName(b, "Ann");
        EXPECT_FALSE(callNode(b, "Harbor", true));  // Ann's session is left alone
        EXPECT_EQ(b.caller.logBuf.name, "Ann");
        EXPECT_TRUE(partner.steps.empty());
        logout(b, false, 0);
        calls = b.settings.config.callCount;

        EXPECT_FALSE(callNode(b, "Nobody", true));
        EXPECT_TRUE(has(console(), " No such node in userlog!"));
        EXPECT_FALSE(callNode(b, "Ann", true));  // not a node account
        addNode(b, "Ridge", "RI", "ridge-pw");
        s.home().write("nodes.vrx", kHarborSection);
        EXPECT_FALSE(callNode(b, "Ridge", true));
        EXPECT_TRUE(has(console(), " No nodes.vrx entry!"));
        EXPECT_TRUE(has(trapLog(), "NetLogout Ridge (failed)"));
        EXPECT_EQ(b.settings.config.callCount, calls);

        auto start = static_cast<std::uint32_t>(b.devices.clock.now());
        EXPECT_TRUE(callNode(b, "Harbor", true));
        auto end = static_cast<std::uint32_t>(b.devices.clock.now());
        EXPECT_EQ(partner.steps,
                  (std::vector<std::string>{"receive", "send roomreq.tmp", "receive",
                                            "send mesg.tmp", "receive", "send room.0"}));
        EXPECT_EQ(roomMessages(b, kMailSlot).back().text, "Hi Ann");
        EXPECT_TRUE(has(console(), "Networked with \"Harbor\""));
        std::string trap = trapLog();
        EXPECT_TRUE(has(trap, "NetCallout Harbor"));
        EXPECT_TRUE(has(trap, "NetLogout Harbor (succeeded)"));
        EXPECT_TRUE(has(trap, "  -----    3 messages entered"));
        LogRecord harbor = storedAccount(b, harborSlot);
        EXPECT_EQ(harbor.visit[0], b.settings.config.newestMessage);
        EXPECT_GE(static_cast<std::uint32_t>(harbor.lastCall), start);
        EXPECT_LE(static_cast<std::uint32_t>(harbor.lastCall), end);
        EXPECT_EQ(b.settings.config.callCount, calls + 1);
        EXPECT_EQ(harbor.callNumber, b.settings.config.callCount);
        EXPECT_FALSE(b.caller.flags.loggedIn);
        EXPECT_FALSE(b.outside.net.localLine);
        EXPECT_GE(b.settings.cron.events[0].lastDone, start);
      },
      false);
}

// Ctrl-N in the dial-out terminal: the sysop has reached Harbor's board and
// logged in there; the exchange runs as a caller's, with the node of the
// name logged in here, and the terminal goes on afterwards on the same call.
TEST_F(Halves, CtrlNInTheDialOutTerminalMakesTheExchangeByHand) {
  FakePartner partner;
  inBoard(
      [&](Board& b) {
        play(b, partner, true);
        queueForHarbor(b);
        s.line().open();
        s.line().dtr = s.line().dcd = true;
        s.line().hangUpOnDtrDrop = false;
        auto byHand = [&] {
          s.consoleKeys().pushKey({14, 0});  // Ctrl-N
          s.consoleKeys().pushKey({17, 0});  // Ctrl-Q
          dialOut(b);
        };

        byHand();  // nobody logged in here: no node to exchange with
        EXPECT_TRUE(has(console(), " No nodes.vrx entry!"));
        EXPECT_TRUE(partner.steps.empty());

        loginByName(b, "Harbor");
        ASSERT_TRUE(b.caller.flags.loggedIn);
        byHand();
        EXPECT_EQ(partner.steps,
                  (std::vector<std::string>{"receive", "send roomreq.tmp", "receive",
                                            "send mesg.tmp", "receive", "send room.0"}));
        std::vector<MessageBuffer> mail = roomMessages(b, kMailSlot);
        ASSERT_FALSE(mail.empty());
        EXPECT_EQ(mail.back().text, "Hi Ann");
        EXPECT_TRUE(has(console(), " Incorporating:"));
        EXPECT_FALSE(exists(s.home().file("harbor.ml")));  // Harbor has the mail
        EXPECT_TRUE(b.caller.flags.loggedIn);
      },
      false);
}

// How the partner fails: at which of the called side's six steps, and how.
struct Failure {
  const char* what;
  int step;
  bool programFails;
  bool dropsCarrier;
  bool stalls;  // never starts sending its room files
};

void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.what;
}

class PartnerFails : public Halves, public ::testing::WithParamInterface<Failure> {};

TEST_P(PartnerFails, TheMailStaysQueuedAndTheAidesAreTold) {
  const Failure& c = GetParam();
  FakePartner partner;
  inBoard([&](Board& b) {
    play(b, partner);
    partner.stalls = c.stalls;
    std::string queued = queueForHarbor(b);
    std::string later = netMessage("4", {{'A', "Ann"}, {'T', "Cy"}, {'Z', "Harbor"}}, "Later");
    partner.before = [&](int n) {
      if (n == 1) writeFile(s.home().file("harbor.ml"), later);  // queued meanwhile
      if (n == c.step && c.dropsCarrier) s.line().dcd = false;
      return !(n == c.step && c.programFails);
    };

    answerNode(b);

    EXPECT_EQ(partner.steps.size(), c.stalls ? 5u : static_cast<std::size_t>(c.step) + 1);
    if (c.stalls) {
      EXPECT_TRUE(has(console(), " Nothing came."));
    }
    EXPECT_EQ(readFile(s.home().file("harbor.ml")), c.step >= 1 ? later + queued : queued);
    EXPECT_FALSE(exists(s.home().file("mesg.tmp")));
    EXPECT_TRUE(roomMessages(b, kMailSlot).empty());
    EXPECT_EQ(b.settings.cron.events[0].lastDone, 0u);
    std::string notice = newestAideNotice(b);
    EXPECT_TRUE(has(notice, " The exchange with 'Harbor' broke off.")) << notice;
    EXPECT_TRUE(has(notice, " While netting with 'Harbor'")) << notice;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, PartnerFails,
    ::testing::Values(Failure{"its mail send fails", 0, true, false, false},
                      Failure{"carrier lost at the room request", 1, false, true, false},
                      Failure{"the room files are not taken", 2, true, false, false},
                      Failure{"carrier lost at its mail", 3, false, true, false},
                      Failure{"it stalls before its room files", 4, false, false, true}));

}  // namespace
}  // namespace varx::test
