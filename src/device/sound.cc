#include "device/sound.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "board/board.h"
#include "device/console_writer.h"
#include "device/tone.h"

namespace varx {

namespace {

constexpr char kCtrlN = 14;
constexpr char kEsc = 27;
constexpr int kHighestOctave = 6;
constexpr int kStartOctave = 4;
constexpr int kStartTempo = 120;
// Numbers in sound strings stop growing here; no real string needs more.
constexpr long kLargestNumber = 999999;
// The longest one string may sound. Playing holds the whole board, so a
// string of long notes or durations from a message must not hold it for
// hours; the rest of such a string is read but not sounded.
constexpr int kLongestStringMs = 180000;
// Background tunes queue up to this much sound; more is dropped.
constexpr std::int64_t kLongestQueueMs = kLongestStringMs;

// Hz of the twelve notes from C upwards, by octave index. A sharp 4 and E 5
// are in tune with their octaves (932 and 1319, not 923 and 1329).
constexpr std::array<std::array<int, 12>, 7> kNoteHz = {{
    {33, 35, 37, 39, 41, 44, 46, 49, 52, 55, 58, 62},
    {66, 69, 73, 78, 82, 87, 93, 98, 104, 110, 117, 123},
    {131, 139, 147, 156, 165, 175, 185, 196, 208, 220, 233, 247},
    {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494},
    {523, 554, 587, 622, 659, 698, 740, 784, 831, 880, 932, 988},
    {1046, 1108, 1175, 1245, 1319, 1397, 1480, 1568, 1661, 1760, 1865, 1976},
    {2093, 2217, 2349, 2489, 2637, 2794, 2960, 3136, 3322, 3520, 3729, 3951},
}};

// Where a string's tones go: the speaker at once, or the background queue.
using ToneSink = std::function<void(int hz, int ms)>;

// A captured string read from left to right, and the time it may still
// sound. A NUL ends it as the end of the text does.
class SoundText {
 public:
  SoundText(std::string_view text, ToneSink sink) : text_(text), sink_(std::move(sink)) {}

  bool atEnd() const { return at_ >= text_.size() || text_[at_] == 0; }
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  std::size_t at() const { return at_; }
  void skip() {
    if (!atEnd()) ++at_;
  }
  bool digitNext() const { return peek() >= '0' && peek() <= '9'; }
  // The digits at the reading position, or -1 when there are none.
  long number() {
    if (!digitNext()) return -1;
    long value = 0;
    for (; digitNext(); ++at_) {
      value = value * 10 + (text_[at_] - '0');
      if (value > kLargestNumber) value = kLargestNumber;
    }
    return value;
  }
  // A tone out of the string's allowance of time.
  void sound(int hz, int ms) {
    if (ms > msLeft_) ms = msLeft_;
    if (ms <= 0) return;
    msLeft_ -= ms;
    sink_(hz, ms);
  }

 private:
  std::string_view text_;
  ToneSink sink_;
  std::size_t at_ = 0;
  int msLeft_ = kLongestStringMs;
};

class MusicPlayer {
 public:
  MusicPlayer(Board& board, std::string_view music, ToneSink sink)
      : board_(board), text_(music, std::move(sink)) {}

  int play() {
    if (debugging()) consolePrint(board_, "(Play Sound)");
    int result = 0;
    while (!text_.atEnd()) {
      if (text_.peek() == kCtrlN) {
        result = 1;
        break;
      }
      std::size_t was = text_.at();
      element();
      if (text_.at() == was) {
        consolePrint(board_, "Adjusting..\n");
        text_.skip();
      }
    }
    playPending();
    return result;
  }

 private:
  bool debugging() const { return board_.io.output.debugMode; }

  void element() {
    char c = text_.peek();
    if (c >= 'A' && c <= 'G') return note(c);
    text_.skip();
    switch (c) {
      case '.':
        length_ = length_ * 3 / 2;
        break;
      case '<':
        if (octave_ > 0) --octave_;
        break;
      case '>':
        if (octave_ < kHighestOctave) ++octave_;
        break;
      case 'O':
        setOctave();
        break;
      case 'L':
        if (long n = text_.number(); n > 0) defaultLength_ = length_ = 1.0 / n;
        break;
      case 'P':
        rest();
        break;
      case 'T':
        if (long n = text_.number(); n >= 0) tempo_ = static_cast<int>(n);
        break;
      case 'M':
        text_.skip();  // the mode letter
        break;
      case '"':
      case ' ':
      case '\n':
      case kEsc:
      case '[':
        break;
      default:
        if (debugging())
          consolePrint(board_, "Skipping \"%c\" at %d...", c, static_cast<int>(text_.at() - 1));
        break;
    }
  }

  void note(char letter) {
    // Semitones above C; sharps and flats only where the note has them.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
    static constexpr std::string_view kHasSharp = "ACDFG", kHasFlat = "ABDEG";
    playPending();
    text_.skip();
    int semitone = kSemitone[letter - 'A'];
    char mark = text_.peek();
    if ((mark == '#' || mark == '+') && kHasSharp.find(letter) != std::string_view::npos) {
      ++semitone;
      text_.skip();
    } else if (mark == '-' && kHasFlat.find(letter) != std::string_view::npos) {
      --semitone;
      text_.skip();
    }
    long n = text_.number();
    length_ = n > 0 ? 1.0 / n : defaultLength_;
    hz_ = kNoteHz[octave_][semitone];
    pending_ = true;
  }

  void rest() {
    playPending();
    long n = text_.number();
    length_ = n > 0 ? 1.0 / n : defaultLength_;
    hz_ = 0;
    pending_ = true;
  }

  void setOctave() {
    if (!text_.digitNext()) return;
    int digit = text_.peek() - '0';
    text_.skip();
    if (digit > kHighestOctave) {
      consolePrint(board_, "Octave out of range..");
      digit = kStartOctave;
    }
    octave_ = digit;
  }

  void playPending() {
    if (!pending_) return;
    pending_ = false;
    double ms = 240000.0 / (tempo_ == 0 ? kStartTempo : tempo_) * length_;
    // Dots can grow a length without bound; no note outlasts the string.
    int t = ms < kLongestStringMs ? static_cast<int>(ms) : kLongestStringMs;
    if (debugging()) consolePrint(board_, "\nNote %d - D %3d  Len %f", hz_, t * 7 / 8, length_);
    text_.sound(hz_, t * 7 / 8);
    text_.sound(0, t / 8);
  }

  Board& board_;
  SoundText text_;
  int octave_ = kStartOctave;
  int tempo_ = kStartTempo;
  double defaultLength_ = 1;
  double length_ = 1;
  int hz_ = 0;
  bool pending_ = false;
};

}  // namespace

int playMusic(Board& board, std::string_view music) {
  finishBackgroundMusic(board);
  int result = MusicPlayer(board, music, [&](int hz, int ms) { tone(board, hz, ms); }).play();
  board.devices.speaker.off();
  return result;
}

void playBackgroundMusic(Board& board, std::string_view music) {
  SoundState& sound = board.devices.sound;
  MusicPlayer(board, music, [&](int hz, int ms) {
    if (sound.queuedMs + ms > kLongestQueueMs) return;
    sound.queuedMs += ms;
    sound.background.push_back({hz > kHighestSilentHz ? hz : 0, ms});
  }).play();
  serviceBackgroundMusic(board);
}

bool backgroundMusicPlaying(const Board& board) {
  const SoundState& sound = board.devices.sound;
  return sound.sounding || !sound.background.empty();
}

void serviceBackgroundMusic(Board& board) {
  SoundState& sound = board.devices.sound;
  if (!backgroundMusicPlaying(board)) return;
  std::int64_t now = board.devices.clock.millis();
  if (sound.sounding && now < sound.soundingUntil) return;
  if (sound.sounding) {
    sound.sounding = false;
    sound.queuedMs -= sound.background.front().ms;
    sound.background.pop_front();
  }
  if (sound.background.empty()) {
    board.devices.speaker.off();
    sound.queuedMs = 0;
    return;
  }
  const SoundState::Tone& next = sound.background.front();
  board.devices.speaker.tone(next.hz, next.ms);
  sound.sounding = true;
  sound.soundingUntil = now + next.ms;
}

int backgroundMusicDueMs(Board& board) {
  const SoundState& sound = board.devices.sound;
  if (!sound.sounding) return -1;
  return static_cast<int>(
      std::max<std::int64_t>(0, sound.soundingUntil - board.devices.clock.millis()));
}

void finishBackgroundMusic(Board& board) {
  for (int due; (due = backgroundMusicDueMs(board)) >= 0;) {
    if (due > 0) {
      board.devices.speaker.sounding = true;
      board.devices.clock.sleep(due);
      board.devices.speaker.sounding = false;
    }
    serviceBackgroundMusic(board);
  }
}

void playEffect(Board& board, std::string_view effect) {
  if (board.io.output.debugMode) consolePrint(board, "(Sound Effect)");
  SoundText text(effect, [&](int hz, int ms) { tone(board, hz, ms); });
  int hz = 0;
  while (!text.atEnd()) {
    char c = text.peek();
    text.skip();
    if (c == 'F' && text.digitNext())
      hz = static_cast<int>(text.number());
    else if (c == 'D' && text.digitNext())
      text.sound(hz, static_cast<int>(text.number()));
  }
  board.devices.speaker.off();
}
}  // namespace varx
