// The speaker setting of ports.vrx and the WAV recorder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/board.h"
#include "device/ports.h"
#include "device/sound.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// Turns #SPEAKER lines into settings, has makeSpeaker build a speaker from them, and judges the
// result by its dynamic type and by the warnings. For the recorder it also plays music and an
// effect through a board and decodes the WAV file byte by byte. le32 and le16 read little-endian
// header fields, and measuredHz and silent use le16 to judge stretches of samples. The settings
// are looked at again after makeSpeaker, because it adds its own warnings to them.
std::uint32_t le32(const std::string& b, std::size_t at) {
  // The top byte is widened to unsigned before its shift: a uint8_t promotes to signed int, where
  // 0x80 << 24 does not fit.
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    static_cast<std::uint8_t>(b[at + 1]) << 8);
}

TEST(SpeakerSetting, KindsAndBadLines) {
  PortSettings wav = parsePortSettings("#speaker WAV 'my tones.wav'\n");
  EXPECT_EQ(wav.speaker.kind, SpeakerEntry::Kind::kWav);
  EXPECT_EQ(wav.speaker.file, "my tones.wav");
  EXPECT_EQ(wav.ports[0].kind, PortEntry::Kind::kTcp) << "no port named: COM1 as ever";
  EXPECT_EQ(parsePortSettings("#SPEAKER console\n").speaker.kind, SpeakerEntry::Kind::kConsole);
  EXPECT_EQ(parsePortSettings("").speaker.kind, SpeakerEntry::Kind::kNone);

  PortSettings bad = parsePortSettings(
      "#SPEAKER console\n#SPEAKER wav\n#SPEAKER none loud\n#SPEAKER beeper\n#SPEAKER none\n");
  EXPECT_EQ(bad.warnings,
            "Ports.vrx (2) Warning: #SPEAKER wants none, wav FILE or console\n"
            "Ports.vrx (3) Warning: #SPEAKER wants none, wav FILE or console\n"
            "Ports.vrx (4) Warning: #SPEAKER wants none, wav FILE or console\n"
            "Ports.vrx (5) Warning: #SPEAKER multiply defined!\n");
  EXPECT_EQ(bad.speaker.kind, SpeakerEntry::Kind::kNone);
}

TEST(SpeakerSetting, ASpeakerThatCannotBeHadIsSilent) {
  TempHome home;
  PortSettings settings = parsePortSettings("\n#SPEAKER wav no/such/dir/t.wav\n");
  std::unique_ptr<Speaker> speaker = makeSpeaker(settings, home.path());
  ASSERT_NE(speaker, nullptr);
  EXPECT_NE(dynamic_cast<SilentSpeaker*>(speaker.get()), nullptr);
  EXPECT_EQ(settings.warnings,
            "Ports.vrx (2) Warning: cannot write no/such/dir/t.wav: No such file or directory; "
            "the speaker is silent\n");
  // The console speaker is there or it is not; either way the board has one.
  PortSettings console = parsePortSettings("#SPEAKER console\n");
  speaker = makeSpeaker(console, home.path());
  ASSERT_NE(speaker, nullptr);
  if (dynamic_cast<SilentSpeaker*>(speaker.get()) != nullptr) {
    EXPECT_NE(console.warnings.find("the speaker is silent"), std::string::npos);
  }
}

// Each run of equal-signed samples is half a period of the square wave.
double measuredHz(const std::string& wav, std::size_t first, std::size_t count) {
  // Two sign changes make one period. At 440 Hz, 437 ms is 19271 samples with about 384 changes,
  // and 384 / 2 * 44100 / 19271 gives 439.4. One change more or less moves that by about 1.1 Hz,
  // hence the tolerance of 3 in the caller.
  int changes = 0;
  for (std::size_t i = first + 1; i < first + count; ++i) {
    auto a = static_cast<std::int16_t>(le16(wav, 44 + 2 * (i - 1)));
    auto b = static_cast<std::int16_t>(le16(wav, 44 + 2 * i));
    if ((a < 0) != (b < 0)) ++changes;
  }
  return changes / 2.0 * WavSpeaker::kSampleRate / static_cast<double>(count);
}

bool silent(const std::string& wav, std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i)
    if (le16(wav, 44 + 2 * i) != 0) return false;
  return true;
}

TEST(WavRecorder, TheFileHoldsEveryToneWithItsFrequencyAndLength) {
  TempHome home;
  home.write("tones.wav", "old contents");
  PortSettings settings = parsePortSettings("#SPEAKER wav tones.wav\n");
  std::unique_ptr<Speaker> speaker = makeSpeaker(settings, home.path());
  ASSERT_NE(dynamic_cast<WavSpeaker*>(speaker.get()), nullptr) << settings.warnings;
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  Board board(Platform{clock, console, line, *speaker}, home.path());

  EXPECT_EQ(home.read("tones.wav").size(), 44u) << "emptied, with a header";
  // A quarter note at T120 lasts 500 ms; 500 * 7 / 8 and 500 / 8 round down to 437 and 62, so each
  // note takes 499 ms.
  playMusic(board, "T120 L4 O3 A >C");  // 440 Hz and 523 Hz, 437 + 62 ms each
  playEffect(board, "F1000 D100 F30000 D10");

  // The header is whole after every tone, without closing the file.
  const std::string wav = home.read("tones.wav");
  // The total is rounded once, from 1108 ms. Rounding each tone by itself would give 2 * (19271 +
  // 2734) + 4410 + 441 = 48861, one sample short, so the recorder has to place tones by running
  // time.
  const std::size_t samples = (2 * 499 + 110) * 44100 / 1000;  // 48862
  ASSERT_EQ(wav.size(), 44 + 2 * samples);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(wav, 4), 36 + 2 * samples);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(wav, 16), 16u);
  EXPECT_EQ(le16(wav, 20), 1);  // PCM
  EXPECT_EQ(le16(wav, 22), 1);  // mono
  EXPECT_EQ(le32(wav, 24), 44100u);
  EXPECT_EQ(le32(wav, 28), 88200u);
  EXPECT_EQ(le16(wav, 32), 2);
  EXPECT_EQ(le16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le32(wav, 40), 2 * samples);

  // Sample positions from the running time of the tones.
  auto at = [](int ms) { return static_cast<std::size_t>(ms) * 44100 / 1000; };
  EXPECT_NEAR(measuredHz(wav, at(0), at(437)), 440, 3);
  EXPECT_TRUE(silent(wav, at(437), at(499) - at(437)));
  EXPECT_NEAR(measuredHz(wav, at(499), at(936) - at(499)), 523, 3);
  EXPECT_TRUE(silent(wav, at(936), at(998) - at(936)));
  // Over these 4410 samples one sign change is worth 5 Hz, so the tolerance is wider than for the
  // notes.
  EXPECT_NEAR(measuredHz(wav, at(998), at(1098) - at(998)), 1000, 10);
  EXPECT_TRUE(silent(wav, at(1098), samples - at(1098))) << "30 kHz is out of hearing";
}

}  // namespace
}  // namespace varx::test
