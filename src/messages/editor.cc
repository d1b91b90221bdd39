/*
 * Keys are collected one at a time into the text of the working message buffer, and a menu then
 * lets the caller save, abort, continue, change or count that text. enterText alternates between
 * typeText, which runs until an empty line, Ctrl-Z, a full text or a lost line, and entryMenu,
 * whose answer decides whether typing resumes. One Entry lives through all these rounds, so an
 * open sound string and the near-full bell are remembered between them. Screen wrapping is kept
 * apart from the stored text, and code that adds characters has to respect the limit from
 * textLimit.
 */
#include "messages/editor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/setting_path.h"
#include "clock/format_time.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "store/data_files.h"

namespace varx {

namespace {

constexpr std::uint8_t kColourCode = 1;
constexpr std::uint8_t kSoundCode = 2;
constexpr std::uint8_t kSoundEnd = 14;  // Ctrl-N closes a sound string
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBell = 7;
// The longest stretch of a word that can be moved to the next screen line in one piece.
constexpr std::size_t kWordBuffer = 50;
constexpr std::size_t kCodeMargin = 4;  // room kept for a sound string's end

std::uint8_t upper(std::uint8_t c) {
  return static_cast<std::uint8_t>(std::toupper(c));
}
bool isAsciiLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The line is still there: a caller on line or a local session, and no exit.
bool lineHeld(const Board& board) {
  return !board.caller.flags.exitRequest &&
         (board.caller.flags.onLine || board.caller.flags.localSession);
}

void bell(Board& board) {
  putChar(board, kBell);
}

// The next key with its echo switched off.
std::uint8_t silentKey(Board& board) {
  // Both echo settings are saved and put back, so the key typed after the code is echoed as
  // before.
  EchoMode mode = board.caller.session.echoMode;
  std::uint8_t shown = board.io.input.echoChar;
  board.caller.session.echoMode = EchoMode::kSilent;
  board.io.input.echoChar = 0;
  std::uint8_t key = waitKey(board);
  board.caller.session.echoMode = mode;
  board.io.input.echoChar = shown;
  return key;
}

// One call of the editor.
struct Entry {
  // A reference to the text being edited: what the menu or an external editor changes is seen here
  // at once.
  std::string& text;
  std::size_t limit;
  // A line feed here makes the next Enter an empty line, which ends the text.
  std::uint8_t previous = kLineFeed;  // the character before the position
  std::array<std::uint8_t, kWordBuffer> word{};
  std::size_t wordLength = 0;  // the current word's part on this screen line
  bool soundMode = false;      // a sound string is open
  // Stays set after the string is closed, because a saved text counts once however many strings it
  // opened.
  bool soundUsed = false;      // this text opened a sound string
  bool warned = false;         // the near-full bell has sounded
  std::uint8_t lastKey = 0;
  bool finished = false;

  bool fits(std::size_t n) const { return text.size() + n <= limit; }
};

// Ctrl-A: a colour code, the byte 1 and the code character.
void colourKey(Board& board, Entry& e) {
  // The key itself is not echoed by the input layer; '^' stands for it
  // until the code is known.
  putChar(board, '^');
  std::uint8_t code = silentKey(board);
  // The range '0' to 'H' takes in '?', which lies between '9' and 'A', so the help key passes this
  // test too and needs ANSI and two free characters like a colour. Lower case letters pass through
  // upper(), but the code is stored as typed.
  if (code >= '0' && upper(code) <= 'H' && board.caller.session.ansi && e.fits(2)) {
    backspaceErase(board);
    if (code == '?') {
      printText(board, "ansi.hlp");
      showHelpFile(board, "ansi.hlp", true);
      return;
    }
    setColour(board, code);
    e.text += static_cast<char>(kColourCode);
    e.text += static_cast<char>(code);
    return;
  }
  // A refused code takes back the '^' and stores nothing.
  putChar(board, kBackspace);
  bell(board);
}

// Ctrl-B: opens or closes a sound string, for a caller who may use sound.
void soundKey(Board& board, Entry& e) {
  std::uint8_t code = upper(silentKey(board));
  bool known = code == 'M' || code == 'S' || code == 'E' || code == '?';
  bool allowed = board.caller.loginState.stats.soundMessages < board.settings.config.maxSound &&
                 board.caller.session.ansi && board.caller.logBuf.haveSound;
  // Help stores nothing, so '?' is excused from the room test but not from the permission test.
  if (!known || !allowed || (code != '?' && !e.fits(2))) {
    putChar(board, kBackspace);
    bell(board);
    return;
  }
  if (code == '?') {
    printText(board, "music.hlp");
    showHelpFile(board, "music.hlp", true);
    return;
  }
  // M and S open a string as byte 2 and the letter; E closes it as byte 2 and byte 14.
  // sentenceCase relies on these pairs to find where a string ends.
  e.text += static_cast<char>(kSoundCode);
  if (code == 'E') {
    e.text += static_cast<char>(kSoundEnd);
    e.soundMode = false;
    return;
  }
  e.text += static_cast<char>(code);
  e.soundMode = true;
  e.soundUsed = true;
}

// Deleting stops at a stored line feed: lines already ended can't be reached again by backspace.
void backspaceKey(Board& board, Entry& e) {
  std::string& text = e.text;
  if (!text.empty() && static_cast<std::uint8_t>(text.back()) == kTab) {
    text.pop_back();
    while (board.io.output.column > 1 && board.io.output.column % 8 != 1) backspaceErase(board);
  } else if (!text.empty() && static_cast<std::uint8_t>(text.back()) != kLineFeed) {
    text.pop_back();
    // The count follows the deleted letters down, and stays at 0 once deleting has gone past the
    // start of the counted part.
    if (e.wordLength > 0) --e.wordLength;
  } else {
    // The echo took back a character that was not typed: put the blank back.
    putChar(board, ' ');
    bell(board);
  }
}

// Any other key: wrapped on the caller's screen, stored as typed.
void textKey(Board& board, Entry& e, std::uint8_t c) {
  if (c == 0) return;
  // Inside a sound string letters are stored in upper case, whatever was typed.
  if (e.soundMode) c = upper(c);
  // The length test also guards the array: after 50 letters, indexes 0 to 49 are full, and the
  // next one starts the count again instead of being written past the end.
  if (c == ' ' || c == kTab || e.wordLength >= kWordBuffer) {
    e.wordLength = 0;
  } else if (board.io.output.column >= board.caller.session.screenWidth - 1) {
    // The word moves whole to the next line on the screen; the text keeps
    // no line end for it.
    for (std::size_t i = 0; i <= e.wordLength; ++i) backspaceErase(board);
    // The loop above erased one cell more than wordLength, because c is on the screen already but
    // not yet in the word. With a width of 80, "hel" in the word and an "l" that brings the column
    // to 79, four cells go and "hell" is shown on the new line.
    newLine(board);
    for (std::size_t i = 0; i < e.wordLength; ++i) echoKey(board, e.word[i]);
    echoKey(board, c);
    e.wordLength = 0;
  } else {
    e.word[e.wordLength++] = c;
  }
  // Reached from each branch, so a wrap on the screen leaves no trace in the text.
  e.text += static_cast<char>(c);
}

void handleKey(Board& board, Entry& e, std::uint8_t key) {
  switch (key) {
    case kColourCode:
      colourKey(board, e);
      break;
    case kSoundCode:
      soundKey(board, e);
      break;
    case kBackspace:
      backspaceKey(board, e);
      break;
    case kLineFeed:
      // An empty line ends the text; its line feed is not stored.
      if (e.previous == kLineFeed || e.text.empty())
        e.finished = true;
      else
        e.text += static_cast<char>(kLineFeed);
      break;
    case kCtrlZ:
      // The key is not stored. enterText finds it in lastKey and saves without the menu if enough
      // room is left.
      e.finished = true;
      ++board.caller.loginState.stats.messagesEntered;
      break;
    case kEscape:
      bell(board);
      break;
    default:
      textKey(board, e, key);
      break;
  }
}

// What follows every key: the near-full bell once, and the overflow warning.
void afterKey(Board& board, Entry& e) {
  // Taken from the text and not from the key, so that after "ab", Enter, "c" and a backspace the
  // text ends in a line feed again and the next Enter finishes it.
  e.previous = e.text.empty() ? kLineFeed : static_cast<std::uint8_t>(e.text.back());
  long position = static_cast<long>(e.text.size());
  // With a maxText of 1000 the bell sounds at 921 characters. The signed sum matters: a maxText
  // below 80 gives a negative bound, and the bell sounds after the first key.
  if (!e.warned && position > static_cast<long>(board.settings.config.maxText) - 80) {
    e.warned = true;
    bell(board);
  }
  // A warning, not a stop: with a limit of 999 it appears at 995 characters, and typing goes on
  // until the text is full.
  if (position == static_cast<long>(e.limit) - static_cast<long>(kCodeMargin))
    printText(board, " Buffer overflow.\n ");
}

// An open sound string is closed before the text is ended; the text never
// grows past its limit for it.
void closeSound(Entry& e, bool lineFeed) {
  // The closing pair takes two characters and the line feed one more. With a limit of 999 and 998
  // characters typed, the text is cut to 996 and ends at exactly 999.
  std::size_t need = lineFeed ? 3 : 2;
  if (e.text.size() + need > e.limit) e.text.resize(e.limit > need ? e.limit - need : 0);
  e.text += static_cast<char>(kSoundCode);
  e.text += static_cast<char>(kSoundEnd);
  if (lineFeed) e.text += static_cast<char>(kLineFeed);
  e.soundMode = false;
}

void typeText(Board& board, Entry& e) {
  std::string& text = e.text;
  // Text that is already there counts as an unfinished line, so a first Enter stores a line feed
  // instead of ending the text.
  e.previous = text.empty() ? kLineFeed : 0;
  e.finished = false;
  // The loop may not run at all, on a full text or a lost line; a key from an earlier round must
  // not be taken for the one that ended this one.
  e.lastKey = 0;
  board.caller.flags.inputContext = InputContext::kPrompt;
  // One key can add two characters, so this test alone would not keep the limit; the colour and
  // sound keys check fits(2) themselves.
  while (!e.finished && text.size() < e.limit && lineHeld(board)) {
    std::uint8_t key = waitKey(board);
    e.lastKey = key;
    handleKey(board, e, key);
    afterKey(board, e);
  }
  board.caller.flags.inputContext = InputContext::kOther;
}

// Blanks, control characters and bytes from 127 up don't count, so a text made of nothing else is
// treated as aborted by enterText.
bool holdsPrintable(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    auto c = static_cast<std::uint8_t>(ch);
    return c > ' ' && c < 127;
  });
}

// The editor's command line, with message.apl as its file, run in the
// current directory (#APPLICATION).
void runEditorProgram(Board& board, std::string_view command, std::string_view file) {
  board.outside.doors.editorRunning = true;
  board.outside.doors.runTemplate(board, command, file);
}

// ------------------------------------------------------------- entry menu

// C: shows the text again and goes on at its end.
void continueText(Board& board, std::string& text) {
  board.caller.flags.outputState = kOutputNormal;
  newLine(board);
  showEntryHeader(board);
  newLine(board);
  putText(board, text);
  // One line end is taken off, so typing resumes behind the last character: "ab" and a line feed
  // becomes "ab".
  if (!text.empty() && static_cast<std::uint8_t>(text.back()) == kLineFeed) {
    backspaceErase(board);
    text.pop_back();
  }
  board.caller.flags.outputState = kOutputUninterruptible;
}

void printFormatted(Board& board, std::string_view text) {
  newLine(board);
  board.caller.flags.outputState = kOutputNormal;
  showEntryHeader(board);
  newLine(board);
  putText(board, text);
  // A colour code in the text may still be in force at its end.
  setColour(board, '0');
  newLine(board);
}

// The position of a key in editorKeys is the index of its editor: with "xy", the key Y gives
// editors[1]. The key is lowered because entryMenu raised it, and an index beyond the editor list
// gives no editor. Letters the menu uses itself are handled before this is asked.
const EditorEntry* editorOfKey(BoardSettings& settings, std::uint8_t key) {
  char wanted = static_cast<char>(std::tolower(key));
  if (wanted == 0) return nullptr;
  std::size_t at = settings.external.editorKeys.find(wanted);
  if (at == std::string::npos || at >= settings.external.editors.size()) return nullptr;
  return &settings.external.editors[at];
}

// Makes #APPLICATION the current directory. A failure posts a notice in
// Aide> through the working buffer, so the entry is kept aside meanwhile.
bool toApplicationDir(Board& board) {
  MessageBuffer kept = board.messages.msgBuf;
  std::string dir = settingPath(board, board.settings.config.application.view());
  bool changed = changeDir(board, dir);
  board.messages.msgBuf = std::move(kept);
  return changed;
}

// The limit is tested before a character is read, and dropped carriage returns don't count towards
// it: "ab" with a CR LF line end comes back as three characters. An empty file empties the text.
void readBackText(std::FILE* in, std::string& text, std::size_t limit) {
  text.clear();
  for (int c; text.size() < limit && (c = std::fgetc(in)) != EOF && c != 0;) {
    if (c != '\r' && c != 0xFF) text += static_cast<char>(c);
  }
}

// The text goes to the editor program in message.apl and comes back from it.
void externalEditor(Board& board, const EditorEntry& editor, std::string& text, std::size_t limit) {
  printText(board, "\b%s", editor.name.c_str());
  newLine(board);
  if (editor.local && !board.caller.flags.localSession) {
    printText(board, "\n Local editor only!\n ");
    return;
  }
  if (toApplicationDir(board)) {
    if (std::FILE* out = std::fopen("message.apl", "wb")) {
      writeTextFile(text, out);
      std::fclose(out);
    }
    runEditorProgram(board, editor.command.view(), "message.apl");
    // The program may have left another directory current, and message.apl is opened by its bare
    // name. If the directory or the file can't be reached, the text stays as it was before the
    // run.
    if (toApplicationDir(board)) {
      if (std::FILE* in = std::fopen("message.apl", "rb")) {
        readBackText(in, text, limit);
        std::fclose(in);
        std::remove("message.apl");
      }
    }
  }
  // Run on failure as well, so that the board doesn't stay in the application directory.
  std::string home = homeDirectory(board);
  changeDir(board, home);
}

void menuHint(Board& board) {
  if (board.caller.session.expert)
    printText(board, "\n '?' for menu.\n \n");
  else
    showHelpFile(board, "edit.mnu", true);
}

void showMenuPrompt(Board& board) {
  board.caller.flags.outputState = kOutputUninterruptible;
  // Characters already received are thrown away, so keys typed ahead of the prompt can't pick a
  // command such as Abort or Save.
  if (board.caller.flags.onLine) {
    while (board.devices.line.received()) board.devices.line.get();
  }
  newLine(board);
  board.io.input.promptLine = "Entry command:";
  printColour(board, '2', "%s", board.io.input.promptLine.c_str());
  printText(board, " ");
}

}  // namespace

// A maxText of 1000 allows 999 characters. Zero is handled apart, because subtracting one from an
// unsigned zero would give a huge limit.
std::size_t textLimit(const Board& board) {
  std::size_t maxText =
      std::min<std::size_t>(board.settings.config.maxText, MessageBuffer::kTextArea);
  return maxText > 0 ? maxText - 1 : 0;
}

int enterText(Board& board, bool fromBuffer) {
  std::string& text = board.messages.msgBuf.text;
  if (!board.caller.session.expert) {
    showBlurb(board, "entry");
    board.caller.flags.outputState = kOutputNormal;
    newLine(board);
    printText(board, " You may enter up to %d characters.", board.settings.config.maxText);
    printText(board, "\n Please enter message.  Use an empty line to end.");
  }
  board.caller.flags.outputState = kOutputUninterruptible;
  newLine(board);
  showEntryHeader(board);
  newLine(board);
  // Trailing line ends are removed so that the caller continues on the last line with text.
  if (fromBuffer) {
    while (!text.empty() && static_cast<std::uint8_t>(text.back()) == kLineFeed) text.pop_back();
    putText(board, text);
  } else {
    text.clear();
  }
  board.caller.flags.outputState = kOutputNormal;

  Entry e{text, textLimit(board)};
  // Text already in the buffer may be longer than the limit, and the rest of the editor counts on
  // it not being so.
  if (text.size() > e.limit) text.resize(e.limit);
  int result = kEntryAbort;
  for (;;) {
    typeText(board, e);
    setColour(board, '0');
    // More than four characters must be free, which covers the closing pair and the line feed
    // added below: with a limit of 999, a text of up to 994 is saved directly. A longer one goes
    // to the menu even after Ctrl-Z.
    if (e.lastKey == kCtrlZ && text.size() + kCodeMargin < e.limit) {
      if (e.soundMode) closeSound(e, false);
      text += static_cast<char>(kLineFeed);
      // Counted here as the menu's Save counts it.
      if (e.soundUsed) ++board.caller.loginState.stats.soundMessages;
      result = kEntrySave;
      newLine(board);
      printText(board, " Saving message");
      newLine(board);
    } else {
      // The menu can save the text as it stands, so no sound string may be open when it starts;
      // after Continue the caller types outside the string.
      if (e.soundMode) closeSound(e, true);
      result = entryMenu(board, text, e.limit, e.soundUsed);
    }
    if (result != kEntryContinue || !lineHeld(board)) break;
  }
  // Applies to both ways of saving. A Continue cut short by a lost line also ends up as 0 below.
  if (result == kEntrySave && !holdsPrintable(text)) result = kEntryAbort;
  return result == kEntrySave ? 1 : 0;
}

int entryMenu(Board& board, std::string& text, std::size_t limit, bool soundUsed) {
  while (lineHeld(board)) {
    board.caller.flags.inputContext = InputContext::kPrompt;
    showMenuPrompt(board);
    std::uint8_t key = upper(waitKey(board));
    switch (key) {
      case 'A':
        printText(board, "\bAbort\n ");
        // An empty text is simply dropped.
        if (text.empty()) return kEntryAbort;
        // Any answer but yes returns to the menu with the text unchanged.
        if (askYesNo(board, "Confirm", 0) == kYes) {
          keepAbortedText(board.messages);
          board.caller.flags.inputContext = InputContext::kOther;
          return kEntryAbort;
        }
        break;
      case 'C':
        printText(board, "\bContinue");
        continueText(board, text);
        board.caller.flags.inputContext = InputContext::kOther;
        return kEntryContinue;
      case 'F':
        printText(board, "\bFind & Replace text\n ");
        findAndReplace(board, text, limit, true);
        break;
      case 'P':
        printText(board, "\bPrint formatted\n ");
        printFormatted(board, text);
        break;
      case 'R':
        printText(board, "\bReplace text\n ");
        findAndReplace(board, text, limit, false);
        break;
      case 'S':
        printText(board, "\bSave buffer\n ");
        ++board.caller.loginState.stats.messagesEntered;
        if (soundUsed) ++board.caller.loginState.stats.soundMessages;
        board.caller.flags.inputContext = InputContext::kOther;
        return kEntrySave;
      case 'W':
        printText(board, "\bWord count\n ");
        countWords(board, text);
        break;
      case '?':
        showHelpFile(board, "edit.mnu", true);
        break;
      default:
        // Letters the menu doesn't know are tried as editor keys before the hint is shown.
        if (const EditorEntry* editor = editorOfKey(board.settings, key))
          externalEditor(board, *editor, text, limit);
        else
          menuHint(board);
        break;
    }
  }
  // Reached when the line is lost; the text is then not kept as an aborted text, unlike after a
  // confirmed Abort.
  board.caller.flags.inputContext = InputContext::kOther;
  return kEntryAbort;
}

// Empty fields leave out their punctuation as well: title T, author A, surname S and recipient R
// give " From [T] A [S] To R". The From part is shown to a logged-in caller alone.
void showEntryHeader(Board& board) {
  const MessageBuffer& m = board.messages.msgBuf;
  setColour(board, '3');
  std::string date = formatTime(board, 79, board.settings.config.dateStamp.view(), 0);
  printText(board, "    %s", date.c_str());
  if (board.caller.flags.loggedIn) {
    if (!m.title.empty())
      printText(board, " From [%s] %s", m.title.c_str(), m.author.c_str());
    else
      printText(board, " From %s", m.author.c_str());
    if (!m.surname.empty()) printText(board, " [%s]", m.surname.c_str());
  }
  if (!m.recipient.empty()) printText(board, " To %s", m.recipient.c_str());
  if (!m.destNode.empty()) printText(board, " @ %s", m.destNode.c_str());
  if (!m.destRegion.empty()) printText(board, ", %s", m.destRegion.c_str());
  if (!m.fieldq.empty()) printText(board, ", %s", m.fieldq.c_str());
  if (!m.forward.empty()) printText(board, " Forwarded to %s", m.forward.c_str());
  if (!m.group.empty()) printText(board, " (%s Only)", m.group.c_str());
  setColour(board, '0');
}

// ------------------------------------------------------------- text tools

std::optional<std::size_t> findTextBackward(Board& board, std::string_view text,
                                            std::string_view wanted, std::size_t end,
                                            bool confirm) {
  // An empty search text would match at the first position tried.
  if (wanted.empty()) return std::nullopt;
  end = std::min(end, text.size());
  // The test comes before the decrement, so positions run from end - 1 down to 0 without wrapping,
  // and an end of 0 searches nothing.
  for (std::size_t at = end; at-- > 0;) {
    std::size_t i = 0;
    // `end` bounds where a match starts, not where it stops: "bc" in "abcabc" with an end of 5 is
    // found at 4 and uses the character at 5.
    while (i < wanted.size() && at + i < text.size() &&
           std::tolower(static_cast<unsigned char>(text[at + i])) ==
               std::tolower(static_cast<unsigned char>(wanted[i])))
      ++i;
    if (i < wanted.size()) continue;
    if (!confirm) return at;
    // Up to ten characters on either side show the caller which occurrence is meant; near the
    // start there are fewer.
    std::size_t before = std::min<std::size_t>(at, 10);
    newLine(board);
    putText(board, text.substr(at - before, before));
    if (board.caller.session.ansi)
      setColour(board, '3');
    else
      putChar(board, '>');
    putText(board, text.substr(at, wanted.size()));
    if (board.caller.session.ansi)
      setColour(board, '0');
    else
      putChar(board, '<');
    putText(board, text.substr(at + wanted.size(), 10));
    if (askYesNo(board, "Replace", 0) == kYes) return at;
    // Without this, a lost line would run the question through all the remaining matches.
    if (!lineHeld(board)) break;
  }
  return std::nullopt;
}

void findAndReplace(Board& board, std::string& text, std::size_t limit, bool confirm) {
  std::size_t length = text.size();
  std::string wanted = askString(board, "text", 255, Echo::kNormal);
  if (wanted.empty()) {
    printText(board, " Text not found.\n");
    return;
  }
  std::optional<std::size_t> at = findTextBackward(board, text, wanted, length, confirm);
  if (!at) {
    printText(board, " Text not found.\n ");
    return;
  }
  std::string replacement = askString(board, "replacement text", 255, Echo::kNormal);
  // Growth has to stay below the free room: at 990 characters of 999, a replacement may be 8
  // longer but not 9. The first comparison keeps the unsigned difference from wrapping when the
  // replacement is shorter. An empty replacement deletes the match.
  if (replacement.size() > wanted.size() &&
      replacement.size() - wanted.size() >= (limit > length ? limit - length : 0)) {
    printText(board, " Buffer overflow.\n ");
    return;
  }
  text.replace(*at, wanted.size(), replacement);
}

// A word is counted at the blank or line feed that ends it, which is why the loop starts at the
// second character. "a  b" and a line feed give 1 line, 2 words and 5 characters; the second blank
// follows a blank and adds nothing.
WordCount wordCount(std::string_view text) {
  WordCount count;
  count.characters = static_cast<int>(text.size());
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    char before = text[i - 1];
    if (c == '\n') ++count.lines;
    if ((c == ' ' || c == '\n') && before != ' ' && before != '\n') ++count.words;
  }
  return count;
}

void countWords(Board& board, std::string_view text) {
  WordCount count = wordCount(text);
  printText(board, " %d lines, %d words, %d characters\n ", count.lines, count.words,
            count.characters);
}

bool mostlyCapitals(std::string_view text, int percent) {
  long capitals = 0;
  long small = 0;
  for (char ch : text) {
    auto c = static_cast<std::uint8_t>(ch);
    if (c == kSoundCode) break;
    if (c >= 'A' && c <= 'Z') ++capitals;
    if (c >= 'a' && c <= 'z') ++small;
  }
  // Whole-number division rounds down: two capitals among three letters give 66, which meets 66
  // but not 67. Testing for a capital first also avoids dividing by zero in a text without
  // letters.
  return capitals > 0 && capitals * 100 / (capitals + small) >= percent;
}

// The first pass turns "HELLO THERE. BYE" into "Hello there. Bye"; blanks and digits leave the
// sentence start pending until a letter comes. The second pass raises an "i" standing alone.
void sentenceCase(std::string& text) {
  bool sentenceStart = true;
  bool inSound = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<std::uint8_t>(text[i]);
    if (c == kColourCode) {
      ++i;  // the code character is no letter of the text
      continue;
    }
    if (c == kSoundCode) {
      // The byte after the sound code decides: 14 closes the string, another one opens it. It is
      // skipped below, so an M or S there is not taken for a letter.
      if (i + 1 < text.size()) inSound = static_cast<std::uint8_t>(text[i + 1]) != kSoundEnd;
      ++i;
      continue;
    }
    if (inSound) continue;
    if (c == '.' || c == '?' || c == '!') {
      sentenceStart = true;
    } else if (isAsciiLetter(c)) {
      text[i] = static_cast<char>(sentenceStart ? std::toupper(c) : std::tolower(c));
      sentenceStart = false;
    }
  }
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != 'i' || !std::isspace(static_cast<unsigned char>(text[i - 1]))) continue;
    if (i + 1 < text.size() && isAsciiLetter(static_cast<std::uint8_t>(text[i + 1]))) continue;
    text[i] = 'I';
  }
}

// An empty text writes nothing and counts as success.
bool writeTextFile(std::string_view text, std::FILE* file) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The whole buffer is copied, header fields included, and replaces any entry kept before.
void keepAbortedText(MessageState& messages) {
  messages.msgBuf2 = messages.msgBuf;
  messages.messageOps.editor.abortedSaved = true;
}

// Just the flag is cleared; msgBuf2 keeps its contents, so the flag has to be tested before that
// buffer is used as an aborted text.
void discardAbortedText(Board& board) {
  board.messages.messageOps.editor.abortedSaved = false;
}

}  // namespace varx
