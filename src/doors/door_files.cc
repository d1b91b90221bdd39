/*
 * Hands the board's state to an outside program as files in the application directory, and applies
 * what the program leaves there. writeDoorFiles clears old files, fills the binary user record and
 * writes it with the two text forms of the same state. readDoorResults goes the other way: the
 * binary record first, then the coded lines through InputLine, then a message to post. The two
 * share board.outside.doors, where the record, the port and the editor flag are kept, so the
 * writing must come before the reading. Text lines use one code byte each, and outputText and
 * InputLine::apply must agree on its meaning.
 */
#include "doors/door_files.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "board/board.h"
#include "board/room_access.h"
#include "board/setting_path.h"
#include "device/modem.h"
#include "help/help_files.h"
#include "io/output.h"
#include "messages/message_base.h"
#include "platform/files.h"
#include "platform/text.h"
#include "rooms/navigation.h"
#include "store/data_files.h"

namespace varx {

namespace {

constexpr const char* kUserDataOut = "userdato.apl";
constexpr const char* kUserDataIn = "userdati.apl";
constexpr const char* kOutputFile = "output.apl";
constexpr const char* kInputFile = "input.apl";
constexpr const char* kMessageFile = "message.apl";
constexpr const char* kMessageInfo = "msginfo.apl";
constexpr const char* kReadme = "readme.apl";
// Ends output.apl and stops the reading of input.apl when it stands first on a line. cleanText
// drops it from values, so it cannot turn up inside one.
constexpr std::uint8_t kEndByte = 255;
// The longest line of input.apl that is looked at; the rest is skipped.
constexpr std::size_t kLongestInputLine = 512;

// The message codes of input.apl.
constexpr std::uint8_t kCodeAuthor = 200;
// The four codes must stay consecutive: InputLine::message tests them as one range, from the
// author's to the room's.
constexpr std::uint8_t kCodeRecipient = 201;
constexpr std::uint8_t kCodeGroup = 202;
constexpr std::uint8_t kCodeRoom = 203;

std::string applicationDir(const Board& board) {
  return settingPath(board, board.settings.config.application.view());
}

std::string doorFileName(int port) {
  // Room for the widest 32-bit port: 7 letters, 11 characters of number, 4 of extension and the
  // NUL make 23.
  char name[24];
  std::snprintf(name, sizeof name, "DORINFO%d.DEF", port);
  return name;
}

// A file of the application directory, found without regard to case.
std::optional<std::string> existingFile(const std::string& dir, std::string_view name) {
  return findExisting(joinPath(dir, name));
}

void removeFile(const std::string& dir, std::string_view name) {
  if (std::optional<std::string> path = existingFile(dir, name)) std::remove(path->c_str());
}

// Every dorinfo?.def, whatever its case.
void removeDoorFiles(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  // The paths are gathered first and removed after closedir, so the directory does not change
  // while it is being read.
  std::vector<std::string> doomed;
  while (const dirent* entry = ::readdir(d)) {
    std::string_view name = entry->d_name;
    // Twelve characters are 7 for the stem, one of any kind at index 7, and 4 for the extension,
    // which is why the second comparison starts at 8. The length test comes first and keeps both
    // comparisons inside the name.
    if (name.size() == 12 && ::strncasecmp(name.data(), "dorinfo", 7) == 0 &&
        ::strncasecmp(name.data() + 8, ".def", 4) == 0)
      doomed.push_back(joinPath(dir, name));
  }
  ::closedir(d);
  for (const std::string& path : doomed) std::remove(path.c_str());
}

// Both the board's switch and the caller's exemption count. The user record, DORINFOn.DEF and
// output.apl all ask here, so they tell a program the same thing.
bool accountingApplies(const Board& board) {
  return board.settings.config.accounting && !board.caller.logBuf.noAccounting;
}

// Door files carry no byte 255 (the message ring's start byte) and no NUL.
std::string cleanText(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\0' && static_cast<std::uint8_t>(c) != kEndByte) out += c;
  return out;
}

// The caller must see to it that offset + size lies inside the record. Text longer than the field
// is cut, and text that fills it has no NUL after it: a surname of 25 characters leaves its first
// 20 in a field of 20.
void putField(UserDataRecord& record, std::size_t offset, std::size_t size, std::string_view text) {
  // Zero padding: what an earlier caller left in the buffer stays out.
  std::fill_n(record.begin() + offset, size, 0);
  std::copy_n(text.begin(), std::min(text.size(), size), record.begin() + offset);
}

// Shifting the bits out puts the low byte first whatever the byte order of the machine: 1.0 is
// 0x3F800000 and goes out as 00 00 80 3F. getFloat undoes exactly this.
void putFloat(UserDataRecord& record, std::size_t offset, float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Reads four bytes without a check, so the caller must know that offset + 4 is within the span.
float getFloat(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

// The minutes of DORINFOn.DEF: the balance as a whole number.
long wholeMinutes(float balance) {
  // Converting NaN, an infinity or a value outside the range of long is undefined, so the first
  // two give 0 and the rest is clamped to what even a 32-bit long holds. The cast drops the
  // fraction: 12.9 becomes 12.
  if (!std::isfinite(balance)) return 0;
  return static_cast<long>(std::clamp(balance, -2.0e9f, 2.0e9f));
}

// Membership is kept as a generation number. Joining copies the group's present one to the caller,
// leaving stores the one before it so that the two differ. A door that did not change the flag
// leaves the stored number alone.
void setGroupOne(Board& board, bool member) {
  if (member == isGroupMember(board, kReservedGroupSlot)) return;
  std::uint8_t gen = board.store.groupTable[kReservedGroupSlot].gen;
  board.caller.logBuf.groupGen[kReservedGroupSlot] = member ? gen : previousGen(gen);
}

// Collects output.apl in memory, one line per call: the code byte, the value directly after it,
// and a newline. Lines come out in the order of the calls, and finish adds the end line.
class OutputWriter {
 public:
  void number(char code, int value) { line(code, std::to_string(value)); }
  // Byte values go out as signed numbers.
  void byte(char code, std::uint8_t value) { number(code, static_cast<std::int8_t>(value)); }
  void flag(char code, bool value) { number(code, value ? 1 : 0); }
  void text(char code, std::string_view value) { line(code, value); }
  void real(char code, float value) {
    char buffer[64];
    // Six decimals, so 12.5 goes out as "12.500000". The largest float needs 39 digits before the
    // point and still fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    line(code, buffer);
  }
  void count(char code, long value) { line(code, std::to_string(value)); }
  // Returns a copy with the end line added; out_ itself does not get it.
  std::string finish() { return out_ + static_cast<char>(kEndByte) + '\n'; }

 private:
  void line(char code, std::string_view value) {
    out_ += code;
    out_ += value;
    out_ += '\n';
  }
  std::string out_;
};

// One line of input.apl.
class InputLine {
 public:
  InputLine(Board& board, std::uint8_t code, std::string value)
      : board_(board), code_(code), value_(std::move(value)) {}
  void apply();

 private:
  // Text that does not start with a number counts as 0, and anything after the digits is ignored.
  // A flag of "yes" is therefore false.
  long number() const { return std::strtol(value_.c_str(), nullptr, 10); }
  bool flag() const { return number() != 0; }
  // Keeps the low eight bits, which undoes the signed form of output.apl: 200 is written as "-56",
  // and "-56" comes back as 200.
  std::uint8_t byte() const { return static_cast<std::uint8_t>(number()); }
  // A width below 10 is the #WIDTH default, as the caller's own setting
  // takes it; the output layer cannot wrap words in fewer columns.
  std::uint8_t screenWidth() const {
    // With a #WIDTH of 40, a value of 5 gives 40; with a #WIDTH of 0 it gives 80.
    std::uint8_t width = byte();
    if (width >= 10) return width;
    return board_.settings.config.width >= 10 ? board_.settings.config.width : 80;
  }
  void moveToHall();
  void moveToRoom();
  void postToRoom();
  bool message();
  void bad();

  Board& board_;
  std::uint8_t code_;
  std::string value_;
};

void InputLine::moveToHall() {
  // A program may hand back the hall line of output.apl unchanged; that must not announce a move.
  if (sameIgnoringCase(value_, board_.store.hallTable[board_.place.nav.thisHall].name.view()))
    return;
  for (int hall = 0; hall < kMaxHalls; ++hall) {
    const HallRecord& record = board_.store.hallTable[hall];
    // A slot not in use is passed over whatever name it still holds. The first match in table
    // order wins.
    if (!record.inUse || !sameIgnoringCase(record.name.view(), value_)) continue;
    board_.place.nav.thisHall = hall;
    printText(board_, "Hall change to: %s", value_.c_str());
    newLine(board_);
    return;
  }
  consolePrint(board_, "No such hall %s!\n", value_.c_str());
}

void InputLine::moveToRoom() {
  if (sameIgnoringCase(value_, board_.place.roomBuf.name.view())) return;
  // An unknown room is reported on the console and the caller stays put; the change is announced
  // to the caller only once the room is known to exist.
  if (findRoom(board_, value_) < 0) {
    consolePrint(board_, "No such room: %s!\n", value_.c_str());
    return;
  }
  printText(board_, "Room change to: %s", value_.c_str());
  newLine(board_);
  gotoRoom(board_, value_);
}

// Changes only where the pending message will go, not where the caller is. With an unknown name
// the room set by startDoorMessage stays.
void InputLine::postToRoom() {
  int room = findRoom(board_, value_);
  if (room < 0)
    consolePrint(board_, " AP: No room \"%s\"!\n", value_.c_str());
  else
    board_.messages.msgBuf.room = static_cast<std::uint8_t>(room);
}

// The message codes, for programs run as applications.
bool InputLine::message() {
  // False means the code was not taken, and apply then reports it. That is the fate of the message
  // codes too while the editor runs, since readInputFile has not prepared a message buffer then.
  if (code_ < kCodeAuthor || code_ > kCodeRoom || board_.outside.doors.editorRunning) return false;
  MessageBuffer& msg = board_.messages.msgBuf;
  if (code_ == kCodeAuthor) msg.author = value_;
  if (code_ == kCodeRecipient) msg.recipient = value_;
  if (code_ == kCodeGroup) msg.group = value_;
  if (code_ == kCodeRoom) postToRoom();
  // True also when postToRoom found no room: it has reported that itself, and bad would report it
  // twice.
  return true;
}

void InputLine::bad() {
  if (!board_.outside.doors.editorRunning) newLine(board_);
  // The code is shown as its number, so a line starting with 'z' is reported as 122.
  printText(board_, "Bad value %d \"%s\"", code_, value_.c_str());
  newLine(board_);
}

// Carries out one line at once, so a later line with the same code overrides an earlier one.
// Settings of the call go to the session, and account fields to logBuf or logScratch, the same
// places outputText reads them from. Codes that output.apl gives for information, such as 'F',
// have no case here and end in bad.
void InputLine::apply() {
  SessionSettings& session = board_.caller.session;
  LogRecord& user = board_.caller.logBuf;
  LogRecord& account = board_.caller.logScratch;
  switch (code_) {
    case '!':
      user.surname = value_;
      break;
    case '"':
      user.title = value_;
      break;
    case '#':
      session.sysop = flag();
      break;
    case '$':
      session.aide = flag();
      break;
    case '%':
      session.problemUser = flag();
      break;
    case '&':
      session.expert = flag();
      break;
    case '\'': {
      float balance = std::strtof(value_.c_str(), nullptr);
      // Text like "nan", or a number too large for a float, leaves the balance as it was.
      if (std::isfinite(balance)) user.balance = balance;
      break;
    }
    case '(':
      account.permanent = flag();
      break;
    case ')':
      account.netUser = flag();
      break;
    case '*':
      account.noMail = flag();
      break;
    case '+':
      // The file says whether the account is verified and the record says whether it is not, hence
      // the negation here and in outputText.
      account.unverified = !flag();
      break;
    case '2':
      session.nulls = byte();
      break;
    case '3':
      session.linefeeds = flag();
      break;
    case '4':
      session.upperCase = flag();
      break;
    case '5':
      session.ansi = flag();
      break;
    case ';':
      session.ibmGraphics = flag();
      break;
    case '6':
      session.screenWidth = screenWidth();
      break;
    case '7':
      session.screenLines = byte();
      break;
    case '8':
      session.unlisted = flag();
      break;
    case 'I':
      moveToHall();
      break;
    case 'J':
      moveToRoom();
      break;
    case '_':
      setCharactersSent(board_, number());
      break;
    case '`':
      setCharactersReceived(board_, number());
      break;
    case 'a':
      board_.caller.flags.sysopNext = flag();
      break;
    case 'c':
      board_.io.output.consoleScreen = flag();
      break;
    case 'd':
      // Inverted like '+': 1 in the file means chat is on.
      board_.devices.sysopConsole.chatOff = !flag();
      break;
    case 'e':
      board_.io.output.consoleBell = flag();
      break;
    case 'f':
      setPrinterCapture(board_, flag());
      break;
    // Accepted without effect, so that these codes are not reported as bad.
    case 'o':
    case 'p':
      break;
    default:
      if (!message()) bad();
  }
}

// The message a door posts, as far as input.apl has not changed it.
void startDoorMessage(Board& board) {
  // Must run before the lines of input.apl are applied: clear would wipe out an author, recipient,
  // group or room they had set.
  MessageBuffer& msg = board.messages.msgBuf;
  msg.clear();
  msg.author = board.settings.config.nodeName.view();
  msg.room = static_cast<std::uint8_t>(board.place.thisRoom);
}

// message.apl: up to #MAXTEXT characters, without carriage returns.
std::string readMessageText(BoardSettings& settings, const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
  std::string text;
  if (!bytes) return text;
  // The limit is the smaller of #MAXTEXT and one less than the message buffer's text area, so a
  // large #MAXTEXT cannot exceed the buffer.
  std::size_t limit = std::min<std::size_t>(settings.config.maxText, MessageBuffer::kTextArea - 1);
  for (std::uint8_t c : *bytes) {
    // Reading ends at the first NUL. The limit is compared with the text kept so far, so dropped
    // carriage returns do not use it up. A file that cannot be read gives an empty text.
    if (c == 0 || text.size() >= limit) break;
    if (c != '\r' && c != kEndByte) text += static_cast<char>(c);
  }
  return text;
}

// A message.apl left without input.apl: msginfo.apl may name its room and
// author.
void postMessageFile(Board& board, const std::string& dir, const std::string& path) {
  std::string room;
  std::string author;
  if (std::optional<std::string> info = existingFile(dir, kMessageInfo)) {
    std::vector<std::uint8_t> bytes = readWholeFile(*info).value_or(std::vector<std::uint8_t>{});
    // Fixed layout: 31 bytes of room and 41 of author make 72. A shorter or unreadable file is
    // filled up with zeros, so both fields can be read without a length check and missing ones
    // come out empty.
    bytes.resize(72, 0);
    auto field = [&](std::size_t offset, std::size_t size) {
      const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
      return cleanText(std::string_view(start, ::strnlen(start, size)));
    };
    room = field(0, 31);
    author = field(31, 41);
  }
  // Without a room name the message goes to the caller's present room. A name that matches no room
  // stops the posting altogether rather than falling back to this one.
  int slot = board.place.thisRoom;
  if (!room.empty()) {
    slot = findRoom(board, room);
    if (slot < 0) {
      printText(board, " AP: No room \"%s\"! \n", room.c_str());
      return;
    }
  }
  std::string text = readMessageText(board.settings, path);
  // Ten characters is the shortest text posted from here; a shorter one is dropped without a word.
  if (text.size() <= 9) return;
  MessageBuffer& msg = board.messages.msgBuf;
  msg.clear();
  msg.author = author.empty() ? board.settings.config.nodeName.view() : std::string_view(author);
  msg.room = static_cast<std::uint8_t>(slot);
  msg.text = text;
  if (!writeMessage(board, msg)) tellNotSaved(board);
}

void readInputFile(Board& board, const std::string& dir, const std::string& path) {
  bool editor = board.outside.doors.editorRunning;
  std::vector<std::uint8_t> bytes = readWholeFile(path).value_or(std::vector<std::uint8_t>{});
  // Defaults first, then the lines that may change them, then the text. An editor's run posts
  // nothing here, so the message buffer is left as it is.
  if (!editor) startDoorMessage(board);
  applyInputFile(board, bytes);
  if (editor) return;
  if (std::optional<std::string> message = existingFile(dir, kMessageFile)) {
    board.messages.msgBuf.text = readMessageText(board.settings, *message);
    if (!writeMessage(board, board.messages.msgBuf)) tellNotSaved(board);
    // Removed even if saving failed. readDoorResults looks for message.apl after this, and would
    // post the same text a second time if it were still there.
    std::remove(message->c_str());
  }
}

}  // namespace

void splitDoorName(std::string_view name, std::string& first, std::string& last) {
  std::size_t blank = name.find(' ');
  // A missing part is written as ";".
  if (name.empty() || blank == std::string_view::npos) {
    first.assign(name.empty() ? std::string_view(";") : name);
    last.assign(1, ';');
    return;
  }
  // "Lone Star Ranger" gives "Lone" and "Star_Ranger": the first blank splits, further blanks
  // before the rest are skipped, and those inside it become underscores so that the last name
  // stays one word.
  first = std::string(name.substr(0, blank));
  std::string_view rest = name.substr(blank);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  last = std::string(rest);
  std::replace(last.begin(), last.end(), ' ', '_');
}

// Each text is cut to its field by putField and flags are stored as 0 or 1. takeUserData later
// compares the door's answer with this record, so it has to be built afresh before each run.
void buildUserData(const Board& board, UserDataRecord& record) {
  namespace u = user_data;
  const SessionSettings& session = board.caller.session;
  const ConfigRecord& config = board.settings.config;
  putField(record, u::kName, 20, board.caller.logBuf.name.view());
  putField(record, u::kSurname, 20, board.caller.logBuf.surname.view());
  putField(record, u::kNode, 20, config.nodeName.view());
  putField(record, u::kRoom, 20, board.place.roomBuf.name.view());
  putField(record, u::kTempPath, 64, config.tempPath.view());
  putField(record, u::kApplication, 64, config.application.view());
  putFloat(record, u::kBalance, board.caller.logBuf.balance);
  record[u::kGroupOne] = isGroupMember(board, kReservedGroupSlot);
  record[u::kSysop] = session.sysop;
  record[u::kAide] = session.aide;
  record[u::kProblemUser] = session.problemUser;
  record[u::kExpert] = session.expert;
  record[u::kWidth] = session.screenWidth;
  record[u::kNulls] = session.nulls;
  record[u::kLinefeeds] = session.linefeeds;
  record[u::kChatOff] = board.devices.sysopConsole.chatOff;
  // Stored as "off" while the board keeps "on"; takeUserData turns it round again.
  record[u::kBellOff] = !board.io.output.consoleBell;
  record[u::kAttr] = config.attr;
  record[u::kWAttr] = config.wAttr;
  record[u::kCAttr] = config.cAttr;
  record[u::kPort] = static_cast<std::uint8_t>(callPort(board));
  int speed = board.devices.modem.speedIndex;
  // Low byte first: an index of 258 would be stored as 2, 1.
  record[u::kSpeed] = static_cast<std::uint8_t>(speed);
  record[u::kSpeed + 1] = static_cast<std::uint8_t>(speed >> 8);
  record[u::kAccounting] = accountingApplies(board);
  record[u::kAnsi] = session.ansi;
}

void takeUserData(Board& board, std::span<const std::uint8_t> bytes) {
  namespace u = user_data;
  UserDataRecord& record = board.outside.doors.userData;
  // The record as the door got it. The copy is needed because the next lines lay the door's bytes
  // over the shared one.
  UserDataRecord written = record;
  std::size_t size = std::min(bytes.size(), kUserDataSize);
  std::copy_n(bytes.begin(), size, record.begin());
  // Tells whether the file reached far enough for a field. With 214 bytes the group flag at 212 is
  // taken, but the problem user flag at 215 is not. An empty file changes nothing.
  auto holds = [size](std::size_t offset, std::size_t width) { return offset + width <= size; };

  // A surname field left as it was written keeps the whole surname, also
  // one longer than the field.
  bool surnameChanged = !std::equal(record.begin() + u::kSurname, record.begin() + u::kNode,
                                    written.begin() + u::kSurname);
  // The field has only 20 bytes, so taking an unchanged one back would shorten a longer surname to
  // what fitted.
  if (holds(u::kSurname, 1) && surnameChanged) {
    std::size_t end = std::min(size, u::kSurname + 30);
    auto start = record.begin() + u::kSurname;
    auto stop = std::find(start, record.begin() + end, 0);
    board.caller.logBuf.surname = cleanText(std::string(start, stop));
  }
  if (holds(u::kBalance, 4)) {
    float balance = getFloat(record, u::kBalance);
    // A balance that is NaN or infinite is ignored, as in input.apl.
    if (std::isfinite(balance)) board.caller.logBuf.balance = balance;
  }
  if (holds(u::kGroupOne, 1)) setGroupOne(board, record[u::kGroupOne] != 0);
  if (holds(u::kProblemUser, 1)) board.caller.session.problemUser = record[u::kProblemUser] != 0;
  if (holds(u::kExpert, 1)) board.caller.session.expert = record[u::kExpert] != 0;
  if (holds(u::kChatOff, 1)) board.devices.sysopConsole.chatOff = record[u::kChatOff] != 0;
  if (holds(u::kBellOff, 1)) board.io.output.consoleBell = record[u::kBellOff] == 0;
}

std::string dorinfoText(const Board& board) {
  const ConfigRecord& config = board.settings.config;
  const SessionSettings& session = board.caller.session;
  std::string sysopFirst, sysopLast, first, last;
  splitDoorName(config.sysop.view(), sysopFirst, sysopLast);
  splitDoorName(board.caller.logBuf.name.view(), first, last);
  // Without accounting there is no balance to count down, so the program is told 999 minutes.
  long minutes = accountingApplies(board) ? wholeMinutes(board.caller.logBuf.balance) : 999;
  char port[16];
  char speed[32];
  char location[32];
  std::snprintf(port, sizeof port, "COM%d", callPort(board));
  std::snprintf(speed, sizeof speed, "%ld BAUD,N,8,1",
                speedOfIndex(board.devices.modem.speedIndex));
  std::snprintf(location, sizeof location, "%s, %s", "Anytown", "USA");
  // A reader finds these values by position alone, so the order and number of lines must not
  // change. For the level, sysop is tested before aide: someone who is both gets 30.
  std::string lines[] = {
      config.nodeName.str(),
      sysopFirst,
      sysopLast,
      port,
      speed,
      "0",
      first,
      last,
      location,
      session.ansi ? "1" : "0",
      session.sysop  ? "30"
      : session.aide ? "20"
                     : "10",
      std::to_string(minutes),
  };
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The codes here are the ones InputLine::apply reads, so a change to one side needs the same
// change on the other. The account flags come from logScratch, not from logBuf.
std::string outputText(const Board& board) {
  const SessionSettings& s = board.caller.session;
  const ConfigRecord& c = board.settings.config;
  const LogRecord& user = board.caller.logBuf;
  const LogRecord& account = board.caller.logScratch;
  OutputWriter out;
  out.text(' ', user.name.view());
  out.text('!', user.surname.view());
  out.text('"', user.title.view());
  out.flag('#', s.sysop);
  out.flag('$', s.aide);
  out.flag('%', s.problemUser);
  out.flag('&', s.expert);
  out.real('\'', user.balance);
  out.flag('(', account.permanent);
  out.flag(')', account.netUser);
  out.flag('*', account.noMail);
  out.flag('+', !account.unverified);
  out.byte('2', s.nulls);
  out.flag('3', s.linefeeds);
  out.flag('4', s.upperCase);
  out.flag('5', s.ansi);
  out.flag(';', s.ibmGraphics);
  out.byte('6', s.screenWidth);
  out.byte('7', s.screenLines);
  out.flag('8', s.unlisted);
  // A console call has no port, so it gets a text that still starts with the number 0.
  out.text('9', callerAtConsole(board) ? "0 (LOCAL)" : std::to_string(c.mData));
  out.number(':', board.devices.modem.speedIndex);
  out.text('F', c.nodeName.view());
  out.text('G', c.nodeRegion.view());
  out.text('I', board.store.hallTable[board.place.nav.thisHall].name.view());
  out.text('J', board.place.roomBuf.name.view());
  out.text('K', c.tempPath.view());
  // The line is written with nothing after its code, so a program looking for it finds an empty
  // value.
  out.text('T', "");
  out.text('L', c.application.view());
  out.text('M', c.helpPath.view());
  out.text('N', c.homePath.view());
  out.text('O', c.roomPath.view());
  out.text('P', c.msgPath.view());
  out.text('Q', c.printer.view());
  out.text('R', c.trapFile.view());
  out.flag('S', accountingApplies(board));
  out.byte('Z', c.attr);
  out.byte('[', c.wAttr);
  out.byte('\\', c.cAttr);
  out.byte(']', c.uAttr);
  out.byte('^', c.bAttr);
  out.count('_', charactersSent(board));
  out.count('`', charactersReceived(board));
  out.flag('a', board.caller.flags.sysopNext);
  out.text('b', "");
  out.flag('c', board.io.output.consoleScreen);
  out.flag('d', !board.devices.sysopConsole.chatOff);
  out.flag('e', board.io.output.consoleBell);
  out.flag('f', board.io.output.printerOn);
  return out.finish();
}

void applyInputFile(Board& board, std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  // The end byte counts only at the start of a line; inside a value cleanText removes it. Without
  // one, reading goes on to the end of the data.
  while (at < bytes.size() && bytes[at] != kEndByte) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::uint8_t code = bytes[at];
    // The line end goes, a DOS line's CR with it; the rest is the value.
    std::size_t stop = std::min(end, at + 1 + kLongestInputLine);
    // The CR is dropped only if the line was not cut at the limit, since only then is the last
    // byte the real line end. For "#1" with CR LF at offset 0, end is 3, stop goes from 3 to 2,
    // and the value is "1".
    if (stop == end && stop > at + 1 && bytes[stop - 1] == '\r') --stop;
    // On an empty line stop equals at, and stop - at - 1 would wrap round to a huge unsigned
    // length; the test gives 0 instead.
    std::string value = cleanText(std::string_view(
        reinterpret_cast<const char*>(bytes.data()) + at + 1, stop > at + 1 ? stop - at - 1 : 0));
    InputLine(board, code, std::move(value)).apply();
    // Continues from the real line end, so the tail of an overlong line is not taken for a new
    // line. After a last line without a newline this passes the size and ends the loop.
    at = end + 1;
  }
}

bool writeDoorFiles(Board& board) {
  std::string dir = applicationDir(board);
  // Answers from an earlier program must be gone, or readDoorResults would take them for this
  // one's.
  removeFile(dir, kUserDataIn);
  removeFile(dir, kUserDataOut);
  removeDoorFiles(dir);
  removeFile(dir, kReadme);
  // While the editor runs, message.apl is left in place.
  if (!board.outside.doors.editorRunning) removeFile(dir, kMessageFile);

  buildUserData(board, board.outside.doors.userData);
  // Only this file decides the result: on failure the text files are not written, while a failure
  // with output.apl is reported and the program may still run.
  if (!writeWholeFile(joinPath(dir, kUserDataOut), board.outside.doors.userData)) {
    printText(board, "Can't make userdato.apl");
    return false;
  }
  // Kept because the file name depends on it. callPort follows the on-line flag, so asking again
  // after the program could give 0 and miss the file to delete.
  board.outside.doors.doorPort = callPort(board);
  writeWholeFile(joinPath(dir, doorFileName(board.outside.doors.doorPort)), dorinfoText(board));
  if (!writeWholeFile(joinPath(dir, kOutputFile), outputText(board)))
    printText(board, "Can't make output.apl");
  return true;
}

// The order matters: input.apl comes after userdati.apl, so its lines win where both set the same
// thing. Results are applied before the files are deleted, and the return value tells only that a
// file was there, not that it could be used.
bool readDoorResults(Board& board, bool deleteCallerFiles) {
  std::string dir = applicationDir(board);
  bool editor = board.outside.doors.editorRunning;
  bool found = false;
  if (std::optional<std::string> readme = existingFile(dir, kReadme)) {
    // typeLines is given directory and name separately, so the name is cut off behind the last
    // slash. It is the name as found on disk, whose case may differ from kReadme.
    typeLines(board, dir, readme->substr(readme->rfind('/') + 1));
    newLine(board);
    found = true;
  }
  if (std::optional<std::string> in = existingFile(dir, kUserDataIn)) {
    std::vector<std::uint8_t> bytes = readWholeFile(*in).value_or(std::vector<std::uint8_t>{});
    // A wrong size is only reported; takeUserData still uses the fields that the bytes cover.
    if (bytes.size() != kUserDataSize)
      consolePrint(board, "%s holds %zu bytes, not %zu\n", kUserDataIn, bytes.size(),
                   kUserDataSize);
    takeUserData(board, bytes);
    found = true;
  }
  if (std::optional<std::string> input = existingFile(dir, kInputFile)) {
    readInputFile(board, dir, *input);
    found = true;
  }
  if (!editor) {
    // If input.apl was there, readInputFile has already posted and removed the message, so this
    // finds one that came alone.
    if (std::optional<std::string> message = existingFile(dir, kMessageFile)) {
      postMessageFile(board, dir, *message);
      found = true;
    }
  }
  if (deleteCallerFiles) {
    for (const char* name : {kUserDataIn, kUserDataOut, kOutputFile, kInputFile})
      removeFile(dir, name);
    removeFile(dir, doorFileName(board.outside.doors.doorPort));
    if (!editor) {
      removeFile(dir, kMessageFile);
      removeFile(dir, kMessageInfo);
    }
  }
  // Goes even when the other files are kept, so the same text is not shown again after the next
  // program.
  removeFile(dir, kReadme);
  // Cleared last, because the steps above depend on it. It holds for one run and must be set again
  // before the next editor run.
  board.outside.doors.editorRunning = false;
  return found;
}

bool callerAtConsole(const Board& board) {
  return !board.caller.flags.onLine;
}

// Port 0 stands for the console, so a console call gets DORINFO0.DEF and "COM0" in it.
int callPort(const Board& board) {
  return callerAtConsole(board) ? 0 : board.settings.config.mData;
}

}  // namespace varx
