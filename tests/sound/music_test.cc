// The music interpreter and the effect player, heard through a recording
// speaker on the fake clock.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "device/sound.h"
#include "sound_board.h"

namespace varx::test {
namespace {

std::string show(const std::vector<Tone>& tones) {
  std::string out;
  for (const Tone& t : tones) out += std::to_string(t.hz) + "/" + std::to_string(t.ms) + " ";
  return out;
}

TEST(Music, ElementsPlayTheirTones) {
  struct Case {
    const char* music;
    std::vector<Tone> tones;
  } cases[] = {
      // Quarter notes at 120 last 500 ms: 437 sounding, 62 silent.
      {"T120 L4 C D E", notes({note(523, 500), note(587, 500), note(659, 500)})},
      // The default is a whole note at 120 in octave 4.
      {"C", note(523, 2000)},
      {"O3 A", note(440, 2000)},
      {"O3A#4 O3A+4 O3B-4", notes({note(466, 500), note(466, 500), note(466, 500)})},
      {"D-4E-4G-4A-4", notes({note(554, 500), note(622, 500), note(740, 500), note(831, 500)})},
      {"C#4F#4G#4", notes({note(554, 500), note(740, 500), note(831, 500)})},
      // B and E have no sharp, C and F no flat: the mark is skipped.
      {"L4B# E# C- F-", notes({note(988, 500), note(659, 500), note(523, 500), note(698, 500)})},
      // The two notes the old table had out of tune.
      {"A#4 O5E4", notes({note(932, 500), note(1319, 500)})},
      {"O0C4 O6B4", notes({note(33, 500), note(3951, 500)})},
      // Steps stop at the ends of the table.
      {"O2C4<C4>>C4", notes({note(131, 500), note(66, 500), note(262, 500)})},
      {"O0<C4 O6>C4", notes({note(33, 500), note(2093, 500)})},
      {"L8CD", notes({note(523, 250), note(587, 250)})},
      {"L8C2D", notes({note(523, 1000), note(587, 250)})},
      // L and T reach the note still pending.
      {"CL4D", notes({note(523, 500), note(587, 500)})},
      {"C4T240", note(523, 250)},
      {"T0C4", note(523, 500)},
      {"T60C4", note(523, 1000)},
      {"C4. C4..", notes({note(523, 750), note(523, 1125)})},
      {"C4P8D4", notes({note(523, 500), note(0, 250), note(587, 500)})},
      {"L2P", note(0, 1000)},
      // M and its mode letter are skipped; so is anything unknown.
      {"MFC4", note(523, 500)},
      {"c d [\"x\"] \x1b C4", note(523, 500)},
      // A length of 0 cannot be had: the default stands.
      {"L0C0", note(523, 2000)},
      {"", {}},
      {"T120L4", {}},
  };
  for (const Case& c : cases) {
    SoundBoard s;
    playMusic(s.board, c.music);
    EXPECT_EQ(show(s.speaker.tones), show(c.tones)) << c.music;
  }
}

TEST(Music, CtrlNEndsTheStringAndThePendingNotePlays) {
  SoundBoard s;
  EXPECT_EQ(playMusic(s.board,
                      "C4\x0e"
                      "D4"),
            1);
  EXPECT_EQ(show(s.speaker.tones), show(note(523, 500)));
  s.speaker.tones.clear();
  EXPECT_EQ(playMusic(s.board, "C4"), 0);
  EXPECT_EQ(show(s.speaker.tones), show(note(523, 500)));
  // A NUL ends the captured text as well.
  s.speaker.tones.clear();
  EXPECT_EQ(playMusic(s.board, std::string("C4\0D4", 5)), 0);
  EXPECT_EQ(show(s.speaker.tones), show(note(523, 500)));
}

TEST(Music, AnOctaveOutOfRangeIsReportedAndFour) {
  SoundBoard s;
  playMusic(s.board, "O2 O9 C4");
  EXPECT_EQ(show(s.speaker.tones), show(note(523, 500)));
  EXPECT_NE(s.screen().find("Octave out of range.."), std::string::npos) << s.screen();
}

TEST(Music, TheNotesTakeTheirTimeOnTheBoardClock) {
  SoundBoard s;
  std::int64_t start = s.clock.millis();
  playMusic(s.board, "T120 L4 C D E");
  EXPECT_EQ(s.clock.millis() - start, 3 * (437 + 62));
}

TEST(Music, DebugModeShowsWhatIsPlayed) {
  SoundBoard s;
  playMusic(s.board, "C4x");
  EXPECT_EQ(s.screen().find("Note"), std::string::npos) << "only in debug mode";
  s.board.io.output.debugMode = true;
  playMusic(s.board, "C4 x");
  std::string shown = s.screen();
  for (const char* text :
       {"(Play Sound)", "Note 523 - D 437  Len 0.250000", "Skipping \"x\" at 3..."})
    EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
  EXPECT_EQ(shown.find("Skipping \" \""), std::string::npos) << "blanks pass quietly";
}

TEST(Effects, FrequenciesAndDurations) {
  struct Case {
    const char* effect;
    std::vector<Tone> tones;
  } cases[] = {
      {"F1000 D200 F0 D100", {{1000, 200}, {0, 100}}},
      {"D50F440D10D20", {{0, 50}, {440, 10}, {440, 20}}},
      // 18 Hz and below sound nothing.
      {"F18D10F19D10", {{0, 10}, {19, 10}}},
      // Letters without digits, and anything else, are skipped.
      {"FD100 F300xD D5 f1000d9", {{0, 100}, {300, 5}}},
      {"D0", {}},
  };
  for (const Case& c : cases) {
    SoundBoard s;
    playEffect(s.board, c.effect);
    EXPECT_EQ(show(s.speaker.tones), show(c.tones)) << c.effect;
  }
  SoundBoard s;
  s.board.io.output.debugMode = true;
  playEffect(s.board, "F1000D200");
  EXPECT_EQ(s.clock.millis(), 200);
  EXPECT_NE(s.screen().find("(Sound Effect)"), std::string::npos);
}

TEST(Speaker, ToneAndBellTakeTheirTimeOnTheClock) {
  SoundBoard s;
  tone(s.board, 440, 100);
  tone(s.board, 10, 50);
  EXPECT_EQ(s.clock.millis(), 150);
  consoleBell(s.board);
  EXPECT_EQ(s.clock.millis(), 640);
  EXPECT_EQ(show(s.speaker.tones), "440/100 0/50 955/240 32767/250 ");
  EXPECT_FALSE(s.speaker.sounding);
}

// Strings come from callers' messages: whatever they hold, playing ends,
// and no string holds the board for more than three minutes.
TEST(Junk, NoStringCrashesOrHoldsTheBoard) {
  constexpr std::int64_t kMostMs = 180000;
  std::vector<std::string> strings = {
      std::string("T1L1").append(296, 'C'),    // 20 hours as written
      std::string("C").append(299, '.'),       // a length beyond any number
      "T99999999999L99999999999C99999999999",  // numbers beyond any int
      std::string(150, 'O') + std::string(150, '>'),
      std::string(300, 'M'),
  };
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) {
    std::string junk(300, '\0');
    for (char& c : junk) c = static_cast<char>(random() % 256);
    strings.push_back(junk);
    for (char& c : junk) c = "ABCDEFG#+-.<>OLPTM0123456789 "[random() % 29];
    strings.push_back(junk);
  }
  for (const std::string& text : strings) {
    for (bool music : {true, false}) {
      SoundBoard s;
      if (music)
        playMusic(s.board, text);
      else
        playEffect(s.board, text);
      EXPECT_LE(s.clock.millis(), kMostMs) << text;
      for (const Tone& t : s.speaker.tones) EXPECT_GT(t.ms, 0) << text;
    }
  }
  SoundBoard s;
  playMusic(s.board, strings[0]);
  EXPECT_EQ(s.clock.millis(), kMostMs) << "the long string sounds up to the limit";
  SoundBoard e;
  playEffect(e.board, "F440D999999D999999");
  EXPECT_EQ(e.clock.millis(), kMostMs);
}

}  // namespace
}  // namespace varx::test
