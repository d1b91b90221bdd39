// Getting onto a partner's line over a real TCP modem: the board dials
// through its phone book and the login script answers a partner played on
// a real loopback connection; a partner that refuses the password, stalls
// or is not there ends the call in bounded time and the aides are told.
#include <deque>
#include <memory>

#include "exchange/exchange_fixture.h"
#include "exchange/live_board.h"
#include "io/output.h"

namespace varx::test {
namespace {

// A partner that says its lines once it has heard what comes before them.
class ScriptedPartner {
 public:
  struct Line {
    std::string heard;  // empty: at once
    std::string say;
    bool hangUp = false;
  };
  void script(const std::vector<Line>& lines) { lines_.assign(lines.begin(), lines.end()); }

  // One look at the call, from the board's waits.
  void poll() {
    if (!peer_) {
      int fd = socket_.answer();
      if (fd < 0) return;
      peer_ = std::make_unique<TelnetPeer>(fd);
    }
    peer_->readFor(0);
    while (!lines_.empty()) {
      const Line& next = lines_.front();
      std::size_t at = peer_->data.find(next.heard, from_);
      if (at == std::string::npos) return;
      from_ = at + next.heard.size();
      if (next.hangUp)
        peer_->close();
      else
        peer_->type(next.say);
      lines_.pop_front();
    }
  }
  // What the board typed at it, without the NUL that telnet puts after a
  // carriage return.
  std::string heard() const {
    std::string typed;
    for (char c : peer_ ? peer_->data : "")
      if (c != '\0') typed += c;
    return typed;
  }
  bool called() const { return peer_ != nullptr; }
  int port() const { return socket_.port(); }

 private:
  PartnerSocket socket_;
  std::unique_ptr<TelnetPeer> peer_;
  std::deque<Line> lines_;
  std::size_t from_ = 0;
};

// Harbor's section with a script that also waits for the room prompt, so
// that a refused login shows.
std::string harborWithPrompt(const std::string& phone = "5551234") {
  std::string section = kHarborSection;
  std::size_t login = section.find("#LOGIN");
  section.insert(section.find('\n', login), " w \"Lobby>\"");
  std::size_t at = section.find("5551234");
  return section.replace(at, 7, phone);
}

class LoginScript : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.onWait = [this] { partner.poll(); };
    systemUp(b);
    prepareVarx(b, live.home);
    live.home.write("nodes.vrx", harborWithPrompt());
    writeFile(live.home.file("harbor.ml"), "queued");
  }
  void TearDown() override {
    systemDown(b);
    clock.onWait = nullptr;
  }
  std::string console() { return b.devices.console.screen().text(); }
  std::string trapLog() { return live.home.read("trap.log"); }

  // The partner's side of a good login.
  void goodPartner() {
    partner.script({{"", "\r\nyour initials: "},
                    {"HB\r", "\r\npassword: "},
                    {"harbor-secret\r", "\r\nLobby> "}});
  }

  FakeClock clock;
  ScriptedPartner partner;
  LiveBoard live{clock, modemFor(partner.port())};
  Board& b = live.board;
};

TEST_F(LoginScript, AnswersThePartnersPromptsAndKeepsThePasswordToItself) {
  goodPartner();
  b.io.output.debugMode = true;
  ASSERT_TRUE(readNodeSection(b, "Harbor"));
  // An unknown word is passed over, and a last word without its argument
  // ends the script.
  b.outside.net.node.login =
      "#LOGIN w \"initials:\" s \"HB^M\" hello w \"password:\" s \"harbor-secret^M\" w Lobby> s";
  ASSERT_TRUE(dialNode(b));
  EXPECT_TRUE(b.devices.line.carrier());
  EXPECT_TRUE(runLoginScript(b));
  EXPECT_EQ(partner.heard(), "HB\rharbor-secret\r");
  std::string shown = console();
  EXPECT_TRUE(has(shown, "Dialing...")) << shown;
  EXPECT_TRUE(has(shown, "success")) << shown;
  EXPECT_TRUE(has(shown, "Wait For (password:)")) << shown;
  EXPECT_FALSE(has(shown, "harbor-secret")) << shown;
  EXPECT_FALSE(has(trapLog(), "harbor-secret"));
}

TEST_F(LoginScript, TheDebugListingOfTheNodeHidesWhatTheScriptSends) {
  b.io.output.debugMode = true;
  std::string account = "Harbor";
  loginByName(b, account);
  ASSERT_TRUE(b.caller.flags.loggedIn);
  // No line: the exchange itself cannot start, but the listing is shown.
  answerNode(b);
  std::string shown = console();
  EXPECT_TRUE(has(shown, "Login: \"w initials: s **** w password: s **** w Lobby>\" 5")) << shown;
  EXPECT_FALSE(has(shown, "harbor-secret"));
  EXPECT_FALSE(has(shown, "HB"));
  logout(b, false, 0);
}

struct Refusal {
  const char* what;
  std::vector<ScriptedPartner::Line> partner;
  bool reachable;       // false: nobody takes the call
  const char* console;  // what the call showed
  const char* notice;   // what the aides read
  int minSeconds;
  int maxSeconds;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.what;
}

class CallRefused : public LoginScript, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CallRefused, EndsInBoundedTimeAndTellsTheAides) {
  const Refusal& r = GetParam();
  partner.script(r.partner);
  if (!r.reachable)
    live.home.write("nodes.vrx", harborWithPrompt("127.0.0.1:" + std::to_string(quietPort())));
  std::int64_t start = clock.millis();
  EXPECT_FALSE(callNode(b, "Harbor", false));
  std::int64_t took = clock.millis() - start;
  EXPECT_GE(took, r.minSeconds * 1000LL);
  EXPECT_LE(took, r.maxSeconds * 1000LL);
  EXPECT_TRUE(has(console(), r.console)) << console();
  std::string notice = newestAideNotice(b);
  EXPECT_TRUE(has(notice, r.notice)) << notice;
  EXPECT_TRUE(has(notice, " While netting with 'Harbor'")) << notice;
  EXPECT_TRUE(has(trapLog(), "NetLogout Harbor (failed)"));
  EXPECT_EQ(readFile(live.home.file("harbor.ml")), "queued");
  EXPECT_FALSE(b.devices.line.carrier());
  EXPECT_FALSE(b.caller.flags.loggedIn);
  EXPECT_EQ(partner.called(), r.reachable);
}

INSTANTIATE_TEST_SUITE_P(Exchange, CallRefused,
                         ::testing::Values(Refusal{"wrong password",
                                                   {{"", "\r\nyour initials: "},
                                                    {"HB\r", "\r\npassword: "},
                                                    {"harbor-secret\r", "\r\nWrong password.\r\n"},
                                                    {"", "", true}},
                                                   true,
                                                   "failed",
                                                   " No call with 'Harbor': the login failed.",
                                                   0,
                                                   5},
                                           Refusal{"stalled partner",
                                                   {},
                                                   true,
                                                   "failed",
                                                   " No call with 'Harbor': the login failed.",
                                                   5,
                                                   12},
                                           Refusal{"nobody there",
                                                   {},
                                                   false,
                                                   "failed: BUSY",
                                                   " No call with 'Harbor': no connection.",
                                                   0,
                                                   5}));

}  // namespace
}  // namespace varx::test
