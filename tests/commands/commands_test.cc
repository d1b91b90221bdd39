// The command interpreter, driven by a caller on the fake line.
#include "main/commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/scenario.h"

namespace varx::test {
namespace {

// The room prompt (help texts name Lobby> too, but never with a blank).
// The Known lists print room names with a blank after them too, so a
// script waits for the last room of a list before it waits for the prompt.
constexpr const char* kPrompt = "Lobby> ";
constexpr const char* kMailPrompt = "Mail> ";
constexpr const char* kAnsiPrompt = "Lobby>\x1b[0m ";
// The last room the Known list of the sample board names.
constexpr const char* kLastKnown = "Mail>";

class Commands : public ::testing::Test {
 protected:
  Commands() { setConfig("#FORCELOGIN", "0"); }

  // Replaces the line of `keyword` in the sample config.vrx.
  void setConfig(const std::string& keyword, const std::string& value) {
    s.home().setKeyword(keyword, value);
  }
  // Adds lines to the sample external.vrx.
  void addExternal(const std::string& lines) {
    s.home().write("external.vrx", s.home().read("external.vrx") + lines);
  }
  // Once the board waits at its prompt, a caller connects at 2400 bit/s.
  Script& arrive() { return s.script().expectConsole("Lobby>").connect().send("10\r"); }
  // A caller who has been welcomed and sees the room prompt; long menus
  // run on without the More prompt.
  Script& caller() {
    return arrive().expect(kPrompt).then(
        [](Scenario& sc) { sc.board().caller.session.screenLines = 0; });
  }
  std::string run() {
    s.start();
    EXPECT_TRUE(s.ok()) << s.failure() << "\n" << rendered(s.callerSaw());
    return rendered(s.callerSaw());
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  Scenario s;
};

TEST_F(Commands, WelcomeGreetsTheNewCaller) {
  arrive().expect(kPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "Welcome to Varx, Linux")) << out;
  EXPECT_TRUE(has(out, "Running Varnox v1.12"));
  EXPECT_TRUE(has(out, "H for Help"));
  EXPECT_TRUE(has(out, "L to Login"));
  EXPECT_TRUE(has(out, "  0 messages"));
  EXPECT_EQ(s.board().caller.session.screenLines, 23);
}

TEST_F(Commands, KnownListsAndTheirModifiers) {
  caller()
      .send("K")
      .expect(kLastKnown)
      .expect(kPrompt)
      .send(".KN")
      .expect(kPrompt)
      .send(".K#N")
      .expect(kPrompt)
      .send(".KVY")
      .expect(kPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "Known Rooms")) << out;
  EXPECT_TRUE(has(out, "No unseen msgs in:\nLobby> ")) << out;
  EXPECT_TRUE(has(out, "Known New Rooms")) << out;
  EXPECT_TRUE(has(out, "Known # of Messages New Rooms")) << out;
  EXPECT_TRUE(has(out, "Known Verbose anonYmous Rooms")) << out;
}

TEST_F(Commands, EveryDotKeyMakesTheDotForm) {
  Script& script = caller();
  for (const char* dot : {".", " ", ",", "/"}) script.send(std::string(dot) + "KN").expect(kPrompt);
  EXPECT_EQ(count(run(), "Known New Rooms"), 4);
}

TEST_F(Commands, ReadReverseAtOnceOrAfterChoices) {
  setConfig("#READOK", "1");
  caller().send("R").expect(kPrompt).send(".RR\r").expect(kPrompt).send(".R\r").expect(kPrompt);
  std::string out = run();
  EXPECT_EQ(count(out, "Read Reverse"), 2) << out;
  EXPECT_TRUE(has(out, "Read \n")) << out;  // .R and Enter: the new messages
}

TEST_F(Commands, ReadingNeedsALoginUnlessReadOk) {
  caller().send("N").expect(kPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "--Must log in to read.")) << out;
}

TEST_F(Commands, EnterNeedsALoginExceptMailToTheSysop) {
  // The private message to the sysop reaches the editor; an empty first
  // line leads to its menu, where A aborts.
  caller()
      .send("E")
      .expect(kPrompt)
      .send(".EE")
      .pause(1000)
      .send("\r")
      .pause(1000)
      .send("A")
      .expect(kPrompt);
  std::string out = run();
  EXPECT_EQ(count(out, "--Must log in to enter."), 1) << out;
  EXPECT_TRUE(has(out, "Enter Exclusive message")) << out;
}

TEST_F(Commands, EnterOptionsWithEnterOk) {
  setConfig("#ENTEROK", "1");
  caller()
      .send("X")
      .expect(kPrompt)
      .send("X")
      .expect(kPrompt)
      .send(".ES")
      .expect(kPrompt)
      .send(".EQ")
      .expect(kPrompt)
      .send(".E*")
      .expect(kPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "Room now excluded from G)oto loop.")) << out;
  EXPECT_TRUE(has(out, "Room now in G)oto loop.")) << out;
  EXPECT_TRUE(has(out, "Surnames & Titles are not allowed on this system.")) << out;
  EXPECT_TRUE(has(out, "Enter Q? ")) << out;
  EXPECT_TRUE(has(out, "Enter options.")) << "entopt.mnu after an unknown key:\n" << out;
  EXPECT_TRUE(has(out, "--You can't enter a file-linked message.")) << out;
}

TEST_F(Commands, ExternalCommandsComeBeforeTheBuiltInOnes) {
  addExternal(
      "#EXTERNAL \"Kingdom game\" 0 \"?kingdom %f\"\n"
      "#EXTERNAL \"Key ring\" 0 \"?keys\"\n"
      "#EXTERNAL \"Local tool\" 1 \"?tool\"\n");
  caller()
      .send("K")
      .expect(kPrompt)
      .send(".KN")
      .expect(kPrompt)
      .send("?")
      .expect(kPrompt)
      .send("L")  // the local tool's letter: for a remote caller, Login
      .expect("initials")
      .send("\r\r")
      .expect("Enter as new user")
      .send("N")
      .expect(kPrompt);
  std::string out = run();
  auto kingdom = out.find("Kingdom game"), ring = out.find("Key ring");
  ASSERT_NE(kingdom, std::string::npos) << out;
  ASSERT_NE(ring, std::string::npos) << out;
  EXPECT_LT(kingdom, ring);
  EXPECT_EQ(count(out, "Known Rooms"), 0) << "plain K belongs to the external commands";
  EXPECT_TRUE(has(out, "Known New Rooms")) << ".K still reaches Known";
  EXPECT_TRUE(has(out, "External Commands:")) << out;
  EXPECT_TRUE(has(out, "K> Kingdom game")) << out;
  EXPECT_TRUE(has(out, "K> Key ring")) << out;
  EXPECT_FALSE(has(out, "Local tool")) << out;
  EXPECT_TRUE(has(out, "Login")) << out;
}

TEST_F(Commands, TerminateAsksFirstUnlessDotQuit) {
  caller()
      .send("T")
      .expect("(Y/N)[N]:")
      .send("\r")
      .expect(kPrompt)
      .then([](Scenario& sc) { EXPECT_TRUE(sc.line().dcd) << "Enter keeps the caller on line"; })
      .send(".TQ")
      .pause(5000);
  std::string out = run();
  EXPECT_EQ(count(out, "Confirm?"), 1) << "only the plain form asks:\n" << out;
  EXPECT_EQ(count(out, "Terminate Quit-also"), 2) << out;
}

TEST_F(Commands, TerminateOptions) {
  caller().send(".T?").expect(kPrompt).send(".TX").expect(kPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "Logout options:")) << out;
  EXPECT_TRUE(has(out, "S>tay on line")) << out;
  EXPECT_TRUE(has(out, "Terminate X? for help")) << out;
}

TEST_F(Commands, ForcedLoginIsOfferedFourTimesThenTheCallEnds) {
  setConfig("#FORCELOGIN", "1");
  Script& script = arrive();
  for (int i = 0; i < 4; ++i)
    script.expect("your initials").send("xy;nobody\r").expect("Enter as new user").send("N");
  script.pause(5000).then([](Scenario& sc) {
    EXPECT_FALSE(sc.line().dcd) << "the call ends after the fourth attempt";
  });
  std::string out = run();
  EXPECT_EQ(count(out, "your initials"), 4) << out;
  EXPECT_FALSE(has(out, "L to Login")) << "no hints when the login is forced";
}

TEST_F(Commands, UnknownKeysGetAHint) {
  caller().send("Q").expect(kPrompt).send(".X").expect(kPrompt).send("Q").expect(kPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "'?' for menu, 'H' for help.")) << out;
  EXPECT_TRUE(has(out, "Xpert On")) << out;
  EXPECT_TRUE(has(out, "Q ?")) << out;
  EXPECT_EQ(count(out, "'?' for menu, 'H' for help."), 1) << out;
}

TEST_F(Commands, MenusAndHelpFiles) {
  caller()
      .send("?")
      .expect(kPrompt)
      .send("H")
      .expect(kPrompt)
      .send(".Hrooms\r")
      .expect(kPrompt)
      .send(".H?")
      .expect(kPrompt)
      .send(".H../config\r")
      .expect(kPrompt)
      .send("I")
      .expect(kPrompt)
      .send("~")
      .expect(kAnsiPrompt)
      .send("?")
      .expect(kAnsiPrompt);
  std::string out = run();
  EXPECT_TRUE(has(out, "Main commands.")) << out;
  EXPECT_TRUE(has(out, "External Commands:\n\nW> What time is it\n")) << out;
  EXPECT_TRUE(has(out, "Help for this board.")) << out;
  EXPECT_TRUE(has(out, "A hidden room is not listed until you have been in it")) << out;
  EXPECT_TRUE(has(out, "Help subjects.")) << out;
  EXPECT_TRUE(has(out, "No helpfile ../config.hlp")) << out;
  EXPECT_TRUE(has(out, "Intro to Varx")) << out;
  EXPECT_TRUE(has(out, "About this board.")) << out;
  EXPECT_TRUE(has(out, "\x1b[1;33mG\x1b[0moto")) << "the ANSI menu once ANSI is on";
}

// Every key the main menu offers is one the board understands.
TEST_F(Commands, EveryKeyOfTheMainMenuIsUnderstood) {
  std::ifstream menu(std::string(VARX_SAMPLE_HOME) + "/help/mainopt.mnu");
  std::regex entry(R"(^ ([A-Z])>)");
  std::string keys;
  for (std::string line; std::getline(menu, line);) {
    std::smatch m;
    if (std::regex_search(line, m, entry)) keys += m[1].str();
  }
  ASSERT_GE(keys.size(), 18u);
  Script& script = caller();
  for (char key : keys) {
    // Login and Terminate ask questions; Aide is for aides.
    if (key == 'T' || key == 'L' || key == 'A') continue;
    script.send(std::string(1, key));
    if (key == 'K') script.expect(kLastKnown);
    script.expect(kPrompt);
  }
  // The room and hall keys, with the room each one leaves the caller in: the
  // sample board has Lobby and Mail, and Lobby is no window room.
  struct Step {
    const char* key;
    const char* shows;
    const char* prompt;
  };
  const Step steps[] = {
      {"+", "Entering Next Room: Mail", kMailPrompt},
      {"=", "Entering Next Room: Lobby", kPrompt},
      {"-", "Entering Previous Room: Mail", kMailPrompt},
      {"-", "Entering Previous Room: Lobby", kPrompt},
      {">", "Entering Next Hall: Lobby is not a window room.", kPrompt},
      {"]", "Entering Next Hall: Lobby is not a window room.", kPrompt},
      {"<", "Entering Previous Hall: Lobby is not a window room.", kPrompt},
      {"[", "Entering Previous Hall: Lobby is not a window room.", kPrompt},
      {"!", "IBM Graphics On", kPrompt},
      {"?", "Main commands.", kPrompt},
  };
  for (const Step& step : steps) script.send(step.key).expect(step.shows).expect(step.prompt);
  std::string out = run();
  EXPECT_FALSE(has(out, "'?' for menu, 'H' for help.")) << out;
  // No key went astray: each left its mark (X, like E, wants a login).
  for (const char* mark :
       {"Goto", "Bypass to", "Known Rooms", "Jump back to", "Intro to Varx", "Help File(s)"})
    EXPECT_TRUE(has(out, mark)) << mark << "\n" << out;
  EXPECT_EQ(count(out, "--Must log in to read."), 4) << out;
  EXPECT_EQ(count(out, "--Must log in to enter."), 2) << out;
}

}  // namespace
}  // namespace varx::test
