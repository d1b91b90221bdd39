// Help files and blurbs: which file is found, how it is typed, and the
// rotation of blurbs.
#include "help/help_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "device/sound.h"
#include "io/input.h"
#include "io/output.h"
#include "support/scenario.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// The devices are declared before the board that is built on them, so they exist first and go
// last. Tests read the caller's side with sent() and the sysop's screen with consoleText().
class HelpFiles : public ::testing::Test {
 protected:
  HelpFiles() : board(Platform{clock, console, line, speaker}, home.path()) {
    ::mkdir(home.file("help").c_str(), 0755);
    ::mkdir(home.file("help2").c_str(), 0755);
    board.settings.config.helpPath = "help";
    board.settings.config.helpPath2 = "help2";
    board.settings.config.maxFiles = 50;
    board.caller.flags.onLine = 1;
    board.caller.flags.consoleMode = 0;
    board.caller.session.expert = true;  // no hint line in what the caller sees
  }
  void help(const std::string& name, const std::string& text) { home.write("help/" + name, text); }
  void help2(const std::string& name, const std::string& text) {
    home.write("help2/" + name, text);
  }
  std::string sent() { return line.takeSent(); }
  std::string consoleText() { return console.screen().text(); }
  // sent() takes the text away as it reads it, so saw() can be asked once per output. A test with
  // several checks on the same text keeps it in a string first.
  bool saw(const std::string& text) { return sent().find(text) != std::string::npos; }
  // Gathers several showings into one text, so that the positions of the variants in it give the
  // order of rotation.
  std::string blurbs(const std::string& name, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
      showBlurb(board, name);
      out += sent();
    }
    return out;
  }

  TempHome home;
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  RecordingSpeaker speaker;
  Board board;
};

TEST_F(HelpFiles, AnsiVariantIsForCallersWithAnsiOn) {
  // The ANSI variant of a file has @ as the last letter of its extension: hello.bl@ stands beside
  // hello.blb.
  help("hello.bl@", " Coloured hello\n");
  board.caller.session.ansi = true;
  showBlurb(board, "hello");
  EXPECT_TRUE(saw("Coloured hello"));

  // Without this the second showing would carry on from the counter of the first and might look
  // for a numbered variant.
  board.caller.help.blurbCounters.clear();
  board.caller.session.ansi = false;
  showBlurb(board, "hello");
  std::string out = sent();
  // There is no falling back in this direction: a caller without ANSI is told that the file is
  // missing although the coloured one is there.
  EXPECT_NE(out.find("No helpfile hello.blb"), std::string::npos) << out;
  EXPECT_EQ(out.find("Coloured"), std::string::npos);
}

TEST_F(HelpFiles, PlainFileFirstDirectoryFirst) {
  help("mainopt.mnu", " Plain menu\n");
  help("mainopt.mn@", " Ansi menu\n");
  help2("mainopt.mnu", " Second menu\n");
  help2("extra.hlp", " Only in the second\n");
  showHelpFile(board, "mainopt.mnu", true);
  EXPECT_TRUE(saw("Plain menu"));
  // ANSI stays on from here, so extra.hlp below also shows that a file without an ANSI variant is
  // typed from its plain one.
  board.caller.session.ansi = true;
  showHelpFile(board, "MAINOPT.MNU", true);  // names are found without regard to case
  EXPECT_TRUE(saw("Ansi menu"));
  showHelpFile(board, "extra.hlp", true);
  EXPECT_TRUE(saw("Only in the second"));
  showHelpFile(board, "missing.hlp", false);
  EXPECT_TRUE(saw("No helpfile missing.hlp"));  // a plain name that is nowhere
}

TEST_F(HelpFiles, HintLineUnlessExpert) {
  help("intro.hlp", " Intro\n");
  board.caller.session.expert = false;
  showHelpFile(board, "intro.hlp", true);
  EXPECT_TRUE(saw("<J>ump <N>ext <P>ause <S>top"));
}

TEST_F(HelpFiles, BlurbsRotateThroughTheirNumberedVariants) {
  help("hello.blb", " HELLO-0\n");
  help("hello1.blb", " HELLO-1\n");
  help2("hello2.blb", " HELLO-2\n");  // numbered variants may sit in the second directory
  // Four showings give 0, 1, 2 and 0 again: the missing hello3 sends the counter back to the
  // unnumbered file.
  std::string out = blurbs("hello", 4);
  std::size_t zero = out.find("HELLO-0"), one = out.find("HELLO-1"), two = out.find("HELLO-2");
  ASSERT_NE(two, std::string::npos) << out;
  EXPECT_LT(zero, one);
  EXPECT_LT(one, two);
  EXPECT_NE(out.find("HELLO-0", two), std::string::npos) << "back to hello.blb after hello2";
}

TEST_F(HelpFiles, LongBlurbNamesNumberFromTheirFirstSixLetters) {
  // "closesys" is cut to "closes" before the number is added, so the variant is closes1 and not
  // closesys1.
  help("closesys.blb", " CLOSED-0\n");
  help("closes1.blb", " CLOSED-1\n");
  std::string out = blurbs("closesys", 3);
  EXPECT_NE(out.find("CLOSED-1"), std::string::npos) << out;
  EXPECT_NE(out.find("CLOSED-0", out.find("CLOSED-1")), std::string::npos) << out;
}

TEST_F(HelpFiles, NumberedAnsiVariantKeepsTheRotationGoingOnlyWithAnsi) {
  help("ad.blb", " AD-0\n");
  // Number 1 exists only as an ANSI file. With ANSI on, the second showing finds it; with ANSI off
  // the rotation ends there and the second showing is ad.blb again.
  help("ad1.bl@", " AD-1\n");
  board.caller.session.ansi = true;
  std::string out = blurbs("ad", 2);
  EXPECT_NE(out.find("AD-1"), std::string::npos) << out;
  board.caller.help.blurbCounters.clear();
  board.caller.session.ansi = false;
  out = blurbs("ad", 2);
  EXPECT_EQ(out.find("AD-1"), std::string::npos) << out;
  EXPECT_NE(out.find("AD-0", out.find("AD-0") + 1), std::string::npos) << out;
}

TEST_F(HelpFiles, CtrlZEndsTypeCharsButNotTypeLines) {
  // The blank after \x1a is needed: a hex escape takes in every hex digit that follows, and the a
  // of "after" is one.
  help("both.hlp", " before\x1a after\n");
  help("both.hl@", " before\x1a after\n");
  showHelpFile(board, "both.hlp", true);
  std::string out = sent();
  EXPECT_NE(out.find("after"), std::string::npos) << out;
  // The plain file above was typed past the Ctrl-Z. The ANSI variant is typed character by
  // character and ends at it.
  board.caller.session.ansi = true;
  showHelpFile(board, "both.hlp", true);
  out = sent();
  EXPECT_NE(out.find("before"), std::string::npos) << out;
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
}

TEST_F(HelpFiles, MusicIsPlayedNotShownWhileSoundIsOn) {
  // A tune starts with ESC [ M and ends with the byte 0x0e; what follows is ordinary text again,
  // so "done" must appear.
  help("music.hl@", "tune\x1b[MFT120L4CDE\x0e done\n");
  board.caller.session.ansi = true;
  board.io.output.soundEffects = true;
  showHelpFile(board, "music.hlp", true);
  EXPECT_EQ(consoleText().find("T120L4CDE"), std::string::npos) << consoleText();
  EXPECT_NE(consoleText().find("done"), std::string::npos) << consoleText();
  // The flag must be off once the tune has ended.
  EXPECT_FALSE(board.io.output.capturing);

  board.io.output.soundEffects = false;
  showHelpFile(board, "music.hlp", true);
  // With sound off the tune is not taken out of the text, so its notes appear on the screen.
  EXPECT_NE(consoleText().find("T120L4CDE"), std::string::npos) << consoleText();
}

// After ESC [ M, an F plays the tune in the foreground: the rest of the
// file waits for it. Anything else plays it in the background: the text goes
// on at once and the notes follow as the board's time passes.
TEST_F(HelpFiles, ForegroundMusicHoldsTheFileAndBackgroundMusicDoesNot) {
  using Tone = RecordingSpeaker::Tone;
  // Pairs of frequency and milliseconds. At T120 an L4 note lasts 500 ms, of which seven eighths
  // sound and one eighth is silent; rounded down that gives 437 and 62. C, D and E are 523, 587
  // and 659 Hz.
  const std::vector<Tone> tune = {{523, 437}, {0, 62}, {587, 437}, {0, 62}, {659, 437}, {0, 62}};
  board.caller.session.ansi = true;
  board.io.output.soundEffects = true;
  // The empty mode puts the T of the tempo right after ESC [ M, which must count as background
  // too.
  for (const char* mode : {"F", "B", ""}) {
    SCOPED_TRACE(mode);
    bool foreground = std::string(mode) == "F";
    speaker.tones.clear();
    help("music.hl@", std::string("tune\x1b[M") + mode + "T120L4CDE\x0e done\n");
    std::int64_t start = clock.millis();
    showHelpFile(board, "music.hlp", true);
    std::int64_t typing = clock.millis() - start;
    EXPECT_TRUE(saw(" done"));
    if (foreground) {
      // Three notes of 437 + 62 ms add up to 1497, and in the foreground the file is held for all
      // of them.
      EXPECT_GE(typing, 1497);
      EXPECT_EQ(speaker.tones, tune);
      continue;
    }
    // The text has to be out before the first note could end, and so far only that note has been
    // sounded.
    EXPECT_LT(typing, 437);
    EXPECT_EQ(speaker.tones.size(), 1u);
    // More output once the first note has run out sounds the next one.
    clock.advance(437);
    // The tune moves on only when the board gets a turn; advancing the clock alone sounds nothing,
    // and checkPause gives it that turn.
    checkPause(board);
    EXPECT_EQ(speaker.tones.size(), 2u);
    // Plays out what is left. Besides completing the comparison, this keeps notes of this round
    // out of the next one, which starts by clearing the list.
    finishBackgroundMusic(board);
    EXPECT_EQ(speaker.tones, tune);
  }

  // A foreground tune waits for the background one to end first.
  speaker.tones.clear();
  help("music.hl@", "\x1b[MBT120L4C\x0e\x1b[MFT120L4D\x0e done\n");
  showHelpFile(board, "music.hlp", true);
  // C and its rest come first, then D and its rest, which are the first four entries of tune. A
  // foreground tune that cut in would put D earlier.
  EXPECT_EQ(speaker.tones, std::vector<Tone>(tune.begin(), tune.begin() + 4));
}

// The background tune goes on while the board sits waiting for a key.
TEST(BackgroundMusic, PlaysOnWhileTheBoardWaitsForAKey) {
  Scenario s;
  s.run([&](Board& b) {
    s.callerOnLine();
    b.caller.session.ansi = true;
    s.home().write("help/tune.hl@", "\x1b[MBT120L4CDE\x0e ready\n");
    showHelpFile(b, "tune.hlp", true);
    EXPECT_EQ(s.speaker().tones.size(), 1u);
    // The caller types a key two seconds later.
    std::int64_t keyAt = s.clock().millis() + 2000;
    // The hook runs while the board waits. The key comes after 2000 ms, later than the 1497 ms of
    // the tune, so all notes must have been played during the wait. Setting keyAt to zero makes
    // sure it is typed once.
    s.clock().onWait = [&] {
      if (s.clock().millis() >= keyAt && keyAt != 0) {
        s.line().type("x");
        keyAt = 0;
      }
    };
    EXPECT_EQ(waitKey(b), 'x');
    // The hook refers to the local keyAt and must be removed before that goes out of scope.
    s.clock().onWait = nullptr;
    EXPECT_EQ(s.speaker().tones,
              (std::vector<RecordingSpeaker::Tone>{
                  {523, 437}, {0, 62}, {587, 437}, {0, 62}, {659, 437}, {0, 62}}));
  });
}

TEST_F(HelpFiles, WildcardsTypeEveryMatchInOrder) {
  // The files are written out of order, so the order seen must come from sorting and not from
  // their creation.
  help("b.hlp", " BEE\n");
  help("a.hlp", " AY\n");
  help("c.txt", " SEA\n");
  showHelpFile(board, "*.hlp", true);
  std::string out = sent();
  ASSERT_NE(out.find("BEE"), std::string::npos) << out;
  EXPECT_LT(out.find("AY"), out.find("BEE"));
  EXPECT_EQ(out.find("SEA"), std::string::npos);

  showHelpFile(board, "*.zzz", true);
  EXPECT_TRUE(saw("No helpfile *.zzz"));
  // For a wildcard the last argument decides whether finding nothing is reported; a plain name is
  // reported even with false, as missing.hlp shows above.
  showHelpFile(board, "*.zzz", false);
  EXPECT_FALSE(saw("No helpfile"));
}

TEST_F(HelpFiles, NamesNeverLeaveTheHelpDirectories) {
  home.write("secret.hlp", " SECRET\n");
  home.write("help/sub.hlp", " SUB\n");
  // The names try parent directories with both kinds of slash, an absolute path, a drive letter, a
  // board file and a device. Each gets the same message as a file that does not exist.
  for (const char* name : {"../secret.hlp", "..\\secret.hlp", "/etc/passwd", "c:secret.hlp",
                           "help/../secret.hlp", "config.vrx", "con.hlp", ".."}) {
    showHelpFile(board, name, true);
    std::string out = sent();
    EXPECT_EQ(out.find("SECRET"), std::string::npos) << name;
    EXPECT_NE(out.find("No helpfile"), std::string::npos) << name << ": " << out;
    showHelpFile(board, name, false);
    EXPECT_EQ(sent().find("SECRET"), std::string::npos) << name;
  }
}

TEST_F(HelpFiles, BinaryAndOverlongFilesAreShownWithoutHarm) {
  std::string junk(3000, 'x');
  // Every byte value comes once, among them zero, Ctrl-Z, ESC and the 0x0e that ends a tune.
  for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
  junk += std::string(700, 'y');  // and no line end
  help("junk.hlp", junk);
  help("junk.hl@", junk);
  showHelpFile(board, "junk.hlp", true);
  // Only the leading x run is looked for, because the Ctrl-Z in the middle may end the typing
  // before the y run.
  EXPECT_TRUE(saw("xxxx"));
  board.caller.session.ansi = true;
  showHelpFile(board, "junk.hlp", true);
  EXPECT_TRUE(saw("xxxx"));
  EXPECT_FALSE(board.io.output.capturing);
}

TEST_F(HelpFiles, DebugToggleNamesTheFileOnTheConsole) {
  help("intro.hlp", " Intro\n");
  board.io.output.debugMode = true;
  showHelpFile(board, "intro.hlp", true);
  EXPECT_NE(consoleText().find("File intro.hlp in dir"), std::string::npos) << consoleText();
}

TEST_F(HelpFiles, MissingHelpDirectoryShowsNothing) {
  help("intro.hlp", " Intro\n");
  // The file exists in help, but the board now looks in a directory that does not, and has to
  // treat that as one without files.
  board.settings.config.helpPath = "nowhere";
  showHelpFile(board, "intro.hlp", true);
  EXPECT_FALSE(saw("Intro"));
}

}  // namespace
}  // namespace varx::test
