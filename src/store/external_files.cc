/*
 * Turns the keyword lines of external.vrx and grpdata.vrx into board settings. readExternalFile
 * clears the old lists, then passes each line to readExternalLine, which picks a handler; the
 * handler stores its values and returns nullptr, or returns a message that ends the reading with
 * an abort. readGrpdataFile resets the account records and feeds readGrpdataLine, where a #GROUP
 * line chooses the record that the following lines fill, and unknown groups, days and hours only
 * cause a warning. The bell and fraction keywords are driven by tables that pair a name with a
 * member pointer.
 */
#include "store/external_files.h"

#include <cctype>
#include <climits>

#include "board/board.h"
#include "io/output.h"

namespace varx {

// Type 0 means that no type was read, and then all six values are replaced together. A file that
// sets only #CHATBELLHI 2000 therefore still gets the built-in bell, and its 2000 is not used.
ChatBellSettings chatBellInUse(const ChatBellSettings& read) {
  if (read.type != 0) return read;
  return ChatBellSettings{5, 1012, 774, 50, 69, 5};
}

namespace {

// ---------------------------------------------------------------------------
// external.vrx. Each keyword's handler returns the message that aborts the
// configuration, or nullptr.

using Words = std::vector<std::string>;

// A word the line does not have reads as empty, so handlers can ask for a field without checking
// the count.
std::string_view word(const Words& words, std::size_t i) {
  return i < words.size() ? std::string_view(words[i]) : std::string_view("");
}

bool isZeroOrOne(std::string_view text) {
  long long value = settingNumber(text);
  return value == 0 || value == 1;
}

// The blank stands in for an empty name, so that the key string still gets one character per entry
// and its positions stay in step with the list.
char keyLetter(const FixedString<31>& name) {
  return name.empty() ? ' '
                      : static_cast<char>(std::tolower(static_cast<unsigned char>(name.view()[0])));
}

// Takes name, net/console flag, batch flag, block size, receive command and send command from
// words 1 to 6; further words are ignored. All the checks come before the first change to the
// settings, so a refused line leaves no half-made entry.
const char* readProtocol(BoardSettings& settings, const Words& words) {
  ExternalSettings& external = settings.external;
  std::string_view name = word(words, 1), netConsole = word(words, 2), batch = word(words, 3);
  std::string_view receive = word(words, 5), send = word(words, 6);
  long long block = settingNumber(word(words, 4));
  if (name.size() > 19) return "Protocol name over 20 characters";
  if (!isZeroOrOne(netConsole)) return "Net/Console field must be 0 or 1";
  if (!isZeroOrOne(batch)) return "Batch field must be 0 or 1";
  if (block < 0 || block > 10240) return "Block field must be 0 to 10K";
  if (receive.size() > 39) return "Receive command over 40 characters";
  if (send.size() > 39) return "Send command over 40 characters";
  if (external.protocols.size() >= kMaxProtocols) return "Too many external protocols";
  ProtocolEntry entry;
  entry.name = name;
  entry.netConsole = settingNumber(netConsole) == 1;
  entry.batch = settingNumber(batch) == 1;
  entry.block = static_cast<std::uint16_t>(block);
  entry.receiveCommand = receive;
  entry.sendCommand = send;
  external.protocols.push_back(entry);
  // Must be added together with the entry: character i of protocolKeys belongs to protocols[i].
  external.protocolKeys += keyLetter(entry.name);
  return nullptr;
}

// The words are name, local flag and command line. As in readProtocol, the list and the key string
// grow together, and only once the checks have passed.
const char* readEditor(BoardSettings& settings, const Words& words) {
  ExternalSettings& external = settings.external;
  std::string_view name = word(words, 1), local = word(words, 2), command = word(words, 3);
  if (name.size() > 19) return "Editor name over 20 characters";
  if (command.size() > 29) return "Command line over 30 characters";
  if (!isZeroOrOne(local)) return "Local field must be 0 or 1";
  if (external.editors.size() >= kMaxEditors) return "Only 20 external editors";
  EditorEntry entry;
  entry.name = name;
  entry.local = settingNumber(local) == 1;
  entry.command = command;
  external.editors.push_back(entry);
  external.editorKeys += keyLetter(entry.name);
  return nullptr;
}

const char* readDefaultGroup(BoardSettings& settings, const Words& words) {
  std::string_view name = word(words, 1);
  if (name.size() > 19) return "Default group name over 20 characters";
  settings.external.defaultGroup = name;
  return nullptr;
}

const char* readExternalCommand(BoardSettings& settings, const Words& words) {
  ExternalSettings& external = settings.external;
  if (external.commands.size() >= kMaxExternalCommands) return "Too many #EXTERNAL commands";
  if (words.size() < 4) return "Too few arguments for #EXTERNAL command";
  // Plain indexing is possible here because the count check has made sure of words 1 to 3.
  std::string_view name = words[1], local = words[2], command = words[3];
  if (local.empty() || (local[0] != '0' && local[0] != '1'))
    return "Local field bad; must be 0 or 1";
  if (name.size() > 30) return "#EXTERNAL name too long.";
  if (command.size() > 39) return "#EXTERNAL command line too long.";
  ExternalEntry entry;
  entry.name = name;
  entry.local = local[0] == '1';
  entry.command = command;
  external.commands.push_back(entry);
  return nullptr;
}

// #ADCHANCE and #ADTIME: one whole number.
struct WholeNumber {
  std::uint16_t ConfigRecord::*field;
  const char* wrongCount;
  const char* notNumber;
};

const char* readWholeNumber(BoardSettings& settings, const Words& words,
                            const WholeNumber& setting) {
  if (words.size() != 2) return setting.wrongCount;
  // Refuses a leading minus sign, and an empty word too, whose first character reads as NUL.
  if (!std::isdigit(static_cast<unsigned char>(words[1][0]))) return setting.notNumber;
  long long value = settingNumber(words[1]);
  // Too large a number is capped and not refused: 70000 is stored as 65535.
  settings.config.*setting.field = static_cast<std::uint16_t>(value > 65535 ? 65535 : value);
  return nullptr;
}

// The six chat-bell values: one number in a range. The numbers were 16-bit
// signed, so nothing above 32767 is in range.
struct BellValue {
  std::int16_t ChatBellSettings::*field;
  long long minimum;
  long long maximum;
  const char* wrongCount;
  const char* outOfRange;
};

// Unlike readWholeNumber, this refuses a number outside the limits: #CHATBELLHI 40000 returns the
// range message and leaves the field as it was. The limits in kBellKeywords all lie within 0 to
// 32767, which is what lets the cast to 16 bits keep the value.
const char* readBellValue(BoardSettings& settings, const Words& words, const BellValue& setting) {
  if (words.size() != 2) return setting.wrongCount;
  long long value = settingNumber(words[1]);
  if (value < setting.minimum || value > setting.maximum) return setting.outOfRange;
  settings.external.chatBell.*setting.field = static_cast<std::int16_t>(value);
  return nullptr;
}

const WholeNumber kAdChance = {&ConfigRecord::adChance,
                               "Incorrect number of arguments for #ADCHANCE command",
                               "ADCHANCE must be a whole number"};
const WholeNumber kAdTime = {&ConfigRecord::adTime,
                             "Incorrect number of arguments for #ADTIME command",
                             "ADTIME must be a whole number"};

struct BellKeyword {
  const char* name;
  BellValue value;
};
// The minimum of 1 for the type matters: 0 is how readExternalFile marks a type that was not set,
// so a line of the file must not be able to store it.
const BellKeyword kBellKeywords[] = {
    {"#CHATBELLTYPE",
     {&ChatBellSettings::type, 1, 12, "Incorrect number of arguments for CHATBELLTYPE command",
      "CHATBELLTYPE must be a whole number in the range of 1-12"}},
    {"#CHATBELLHI",
     {&ChatBellSettings::high, 1, 32767, "Incorrect number of arguments for CHATBELLHI command",
      "CHATBELLHI must be a whole number in the range of 1-32767"}},
    {"#CHATBELLLO",
     {&ChatBellSettings::low, 0, 32767, "Incorrect number of arguments for CHATBELLLO command",
      "CHATBELLLO must be a whole number in the range of 0-32767"}},
    {"#CHATBELLINCR",
     {&ChatBellSettings::increment, 1, 32767,
      "Incorrect number of arguments for CHATBELLINCR command",
      "CHATBELLINCR must be a whole number in the range of 1-32767"}},
    {"#CHATBELLDELAY1",
     {&ChatBellSettings::firstDelay, 0, 32767,
      "Incorrect number of arguments for CHATBELLDELAY1 command",
      "CHATBELLDELAY1 must be a whole number in the range of 0-32767"}},
    {"#CHATBELLDELAY2",
     {&ChatBellSettings::secondDelay, 0, 32767,
      "Incorrect number of arguments for CHATBELLDELAY2 command",
      "CHATBELLDELAY2 must be a whole number in the range of 0-32767"}},
};

// One keyword line of external.vrx; unknown keywords are skipped.
const char* readExternalLine(Board& board, const Words& words) {
  std::string_view keyword = words[0];
  if (sameIgnoringCase(keyword, "#PROTOCOL")) return readProtocol(board.settings, words);
  if (sameIgnoringCase(keyword, "#EDITOR")) return readEditor(board.settings, words);
  if (sameIgnoringCase(keyword, "#DEFAULT_GROUP")) return readDefaultGroup(board.settings, words);
  if (sameIgnoringCase(keyword, "#EXTERNAL")) return readExternalCommand(board.settings, words);
  if (sameIgnoringCase(keyword, "#ADCHANCE"))
    return readWholeNumber(board.settings, words, kAdChance);
  if (sameIgnoringCase(keyword, "#ADTIME")) return readWholeNumber(board.settings, words, kAdTime);
  for (const BellKeyword& bell : kBellKeywords)
    if (sameIgnoringCase(keyword, bell.name))
      return readBellValue(board.settings, words, bell.value);
  return nullptr;
}

// ---------------------------------------------------------------------------
// grpdata.vrx

int printable(long long value) {
  // The warnings print with %d, which takes an int, so a value outside its range is held at the
  // nearest end: 3000000000 prints as 2147483647 where int has 32 bits.
  return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

// A #DAYS line replaces the days of an earlier one for the same group, since it starts from none.
// An unknown day is reported and passed over, while the other words still count.
void readDays(Board& board, AccountRecord& record, const Words& words) {
  record.days.fill(0);
  for (std::size_t i = 1; i < words.size(); ++i) {
    int day = settingDay(words[i]);
    if (day == kEveryDay)
      record.days.fill(1);
    else if (day >= 0)
      record.days[day] = 1;
    else
      consolePrint(board, "Grpdata.Vrx - Warning: Unknown day %s \n", words[i].c_str());
  }
}

// #HOURS and #SPECIAL: Any, or hours 0..23.
void readHours(Board& board, std::array<std::uint8_t, 24>& hours, const Words& words,
               bool special) {
  // Starts from no hours, so one line gives the whole set: "#HOURS 9 10 24" sets entries 9 and 10
  // and warns about 24.
  hours.fill(0);
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (sameIgnoringCase(words[i], "Any")) {
      hours.fill(1);
      continue;
    }
    long long hour = settingNumber(words[i]);
    if (hour >= 0 && hour < 24)
      hours[hour] = 1;
    else if (special)
      consolePrint(board, "Grpdata.Vrx - Warning: Invalid special hour %d \n", printable(hour));
    else
      consolePrint(board, "Grpdata.Vrx - Warning: Invalid hour %d \n", printable(hour));
  }
}

struct FractionKeyword {
  const char* name;
  float AccountRecord::*field;
};
const FractionKeyword kFractionKeywords[] = {
    {"#DAY_INC", &AccountRecord::dayIncrement},
    {"#PRIORITY", &AccountRecord::priority},
    {"#MAX_BAL", &AccountRecord::maximumBalance},
    {"#DL_MULT", &AccountRecord::downloadMultiplier},
    {"#UL_MULT", &AccountRecord::uploadMultiplier},
};

// One keyword line of grpdata.vrx for the current group (-1: none).
void readGrpdataLine(Board& board, const Words& words, const GroupLookup& findGroup, int& current) {
  std::string_view keyword = words[0];
  if (sameIgnoringCase(keyword, "#GROUP")) {
    current = findGroup(word(words, 1));
    if (current < 0 || current >= static_cast<int>(kAccountSlots)) {
      consolePrint(board, "Grpdata.Vrx - Warning: Unknown group %s\n",
                   words.size() > 1 ? words[1].c_str() : "");
      // Any slot that cannot index accounts becomes -1, so the check below drops the lines under
      // this group and does not apply them to the one before. Lines ahead of the first #GROUP are
      // dropped in the same way.
      current = -1;
      return;
    }
    board.settings.accounts[current].active = true;
    return;
  }
  if (current < 0) return;
  AccountRecord& record = board.settings.accounts[current];
  if (sameIgnoringCase(keyword, "#DAYS")) {
    readDays(board, record, words);
  } else if (sameIgnoringCase(keyword, "#HOURS")) {
    readHours(board, record.hours, words, false);
  } else if (sameIgnoringCase(keyword, "#SPECIAL")) {
    readHours(board, record.specialHours, words, true);
  } else {
    // A fraction keyword without a value leaves the field as it was, and an unknown keyword
    // matches no row and is passed over without a warning.
    for (const FractionKeyword& fraction : kFractionKeywords)
      if (sameIgnoringCase(keyword, fraction.name) && words.size() > 1)
        record.*fraction.field = settingFraction(words[1]);
  }
}

}  // namespace

SettingsResult readExternalFile(Board& board) {
  ExternalSettings& external = board.settings.external;
  // Reading starts from empty lists, since the handlers only append; without this a second read
  // would add its entries to those of the first.
  external.protocols.clear();
  external.protocolKeys.clear();
  external.editors.clear();
  external.editorKeys.clear();
  external.commands.clear();
  external.defaultGroup = "";
  external.chatBell.type = 0;

  std::optional<std::string> path = findSettingFile(board.settings.homeDir, "external.vrx");
  std::optional<std::vector<SettingLine>> lines;
  if (path) lines = readSettingLines(*path, 119);
  // Covers a file that was not found as well as one whose lines could not be read.
  if (!lines) {
    consolePrint(board, "Can't find external.vrx!\n");
    return SettingsResult::kMissing;
  }
  for (const SettingLine& line : *lines) {
    // The first bad line ends the reading; what the earlier lines stored stays in the settings.
    if (const char* message = readExternalLine(board, line.words)) {
      showConfigurationAbort(board, message);
      return SettingsResult::kAbort;
    }
  }
  return SettingsResult::kOk;
}

SettingsResult readGrpdataFile(Board& board, const GroupLookup& findGroup) {
  // Groups the file does not name are left with a default record, whatever an earlier read gave
  // them.
  board.settings.accounts.fill(AccountRecord{});
  std::optional<std::string> path = findSettingFile(board.settings.homeDir, "grpdata.vrx");
  std::optional<std::vector<SettingLine>> lines;
  if (path) lines = readSettingLines(*path, 89);
  if (!lines) {
    consolePrint(board, "Can't find Grpdata.vrx!\n");
    return SettingsResult::kMissing;
  }
  int current = -1;
  for (const SettingLine& line : *lines) readGrpdataLine(board, line.words, findGroup, current);
  return SettingsResult::kOk;
}

}  // namespace varx
