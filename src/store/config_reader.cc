/*
 * Parses config.vrx into the board's settings and supplies the number, text and message helpers of
 * the setting syntax. One table, kKeywords, drives it: each row ties a keyword to a kind of value
 * and a ConfigRecord member. readConfigFile looks up each line in the table, applyKeyword
 * converts, checks and stores the value, and afterwards every row must have been seen.
 * unusableSetting walks the same table over a finished record, so a change to a row affects both.
 * Failures are reported here, but ending the program is left to the caller.
 */
#include "store/config_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <variant>

#include "board/board.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/files.h"

namespace varx {

// ---------------------------------------------------------------------------
// The shared syntax of the setting files.

namespace {

// Standard error is where a board without a terminal is read (a service's
// journal, a script's log); on a terminal the console says it already.
void toStandardError(std::string_view text) {
  if (::isatty(STDERR_FILENO)) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Formats once, then sends the text to the console, to standard error and to the settings report.
// Text beyond 255 characters is cut off by the buffer.
void settingsWarning(Board& board, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  consolePrint(board, "%s", text);
  toStandardError(text);
  // The report keeps the warning without its line end, as entries in a list need none.
  std::string kept = text;
  while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' ')) kept.pop_back();
  board.settings.settingsReport.warnings.push_back(kept);
}

// Does not end the program itself: when no hook is set, or the hook returns, control goes back to
// the caller, which must still stop.
void settingsFatal(Board& board, std::string_view message) {
  toStandardError(std::string(message) + "\n");
  if (board.settings.settingsReport.fatal != nullptr)
    board.settings.settingsReport.fatal(board, message);
}

// With a message, the fatal hook is called twice, once for the message and once for the closing
// line. An empty message is for callers that have already reported the cause.
void showConfigurationAbort(Board& board, std::string_view message) {
  if (!message.empty()) {
    // A string_view need not end in a null, so its length is passed along.
    consolePrint(board, "%.*s\n", static_cast<int>(message.size()), message.data());
    settingsFatal(board, message);
  }
  consolePrint(board, "Fatal configuration error. Aborting.\n");
  settingsFatal(board, "Fatal configuration error. Aborting.");
}

std::optional<std::string> findSettingFile(std::string_view dir, std::string_view name) {
  return findExisting(dir.empty() ? std::string(name) : joinPath(dir, name));
}

namespace {

// The cast matters for bytes above 127: a negative char passed to isspace is undefined behaviour.
bool isBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view skipBlanks(std::string_view word) {
  while (!word.empty() && isBlank(word.front())) word.remove_prefix(1);
  return word;
}

// The value of `digit` in base `base`, or -1.
int digitValue(char digit, int base) {
  int value = -1;
  if (digit >= '0' && digit <= '9')
    value = digit - '0';
  else if (digit >= 'a' && digit <= 'z')
    value = digit - 'a' + 10;
  else if (digit >= 'A' && digit <= 'Z')
    value = digit - 'A' + 10;
  // Letters past the base are refused here: 'g' gives 16, which is not below 16, so it becomes -1.
  return value < base ? value : -1;
}

// Reads digits up to the first character that is none in this base. The sign is applied at the
// end, so negative numbers saturate at -kMax, one short of the type's minimum.
long long accumulate(std::string_view digits, int base, bool negative) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long value = 0;
  for (char c : digits) {
    int digit = digitValue(c, base);
    if (digit < 0) break;
    // Tests before multiplying, since signed overflow is undefined. In base 10 with value
    // 922337203685477580, a 7 still fits and gives exactly kMax, while an 8 makes the quotient
    // 922337203685477579 and saturates.
    if (value > (kMax - digit) / base) return negative ? -kMax : kMax;
    value = value * base + digit;
  }
  return negative ? -value : value;
}

}  // namespace

// " -12x" loses its blank and its sign, reads 1 and then 12, stops at the x and returns -12. A
// blank after the sign stops it at once and gives 0.
long long settingNumber(std::string_view word) {
  word = skipBlanks(word);
  bool negative = !word.empty() && word.front() == '-';
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
  return accumulate(word, 10, negative);
}

long long settingHex(std::string_view word) {
  word = skipBlanks(word);
  // The prefix is dropped only when a hexadecimal digit follows; otherwise the leading 0 is read
  // as the number. No sign is accepted, so "-5" gives 0.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') &&
      digitValue(word[2], 16) >= 0)
    word.remove_prefix(2);
  return accumulate(word, 16, false);
}

// Measures the longest valid decimal prefix by hand and passes only that to strtod, which by
// itself would accept more forms.
float settingFraction(std::string_view word) {
  word = skipBlanks(word);
  // Only the plain decimal form: no "inf", "nan" or hexadecimal floats.
  std::size_t at = 0;
  auto digitsFrom = [&](std::size_t from) {
    while (from < word.size() && std::isdigit(static_cast<unsigned char>(word[from]))) ++from;
    return from;
  };
  if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
  std::size_t intEnd = digitsFrom(at);
  std::size_t end = intEnd;
  if (end < word.size() && word[end] == '.') end = digitsFrom(end + 1);
  // `at` is just past the sign. The first test catches a word without digits or point, the second
  // a lone point; ".5" passes because its end is two past `at`.
  if (end == at || (end == at + 1 && intEnd == at)) return 0;  // no digits at all
  if (end < word.size() && (word[end] == 'e' || word[end] == 'E')) {
    std::size_t exp = end + 1;
    if (exp < word.size() && (word[exp] == '-' || word[exp] == '+')) ++exp;
    std::size_t expEnd = digitsFrom(exp);
    // The exponent counts only if it has digits, so "2e+" reads as 2.
    if (expEnd > exp) end = expEnd;
  }
  double value = std::strtod(std::string(word.substr(0, end)).c_str(), nullptr);
  // Limits the value before the cast, because a double beyond float's range cannot be converted
  // with a defined result. "1e999" becomes infinity in strtod and comes out as FLT_MAX.
  if (!(value <= FLT_MAX)) return FLT_MAX;
  if (!(value >= -FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(value);
}

int settingDay(std::string_view word) {
  // The index is the result, so the order must stay Sunday first.
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  for (std::size_t i = 0; i < kDays.size(); ++i)
    if (sameIgnoringCase(word, kDays[i])) return static_cast<int>(i);
  return sameIgnoringCase(word, "Any") ? kEveryDay : -1;
}

// ---------------------------------------------------------------------------
// config.vrx

namespace {

// Decides how a value is converted, checked and stored. A new kind needs a case in applyKeyword,
// and one in usableValue if a stored value of it can be out of bounds.
enum class Kind {
  kNothing,   // must be present, means nothing
  kSwitch,    // lowest bit of a number
  kNumber,    // decimal integer
  kHex,       // hexadecimal byte
  kFraction,  // decimal fraction
  kText,      // at most `limit` characters
  kMsgPath,   // a text, one trailing backslash dropped
  kPort,      // 1..4
  kLowBits,   // a number masked with `limit`
  kSurnames,
  kTrap,
  kUser,
};

using Field = std::variant<std::monostate, bool ConfigRecord::*, std::uint8_t ConfigRecord::*,
                           std::uint16_t ConfigRecord::*, float ConfigRecord::*,
                           FixedString<64> ConfigRecord::*, FixedString<31> ConfigRecord::*,
                           FixedString<21> ConfigRecord::*, FixedString<13> ConfigRecord::*>;

// One row of the keyword table. `kind` and `field` must agree: a kSwitch row needs a bool member
// and a kFraction row a float member, or std::get throws.
struct Keyword {
  const char* name;
  Kind kind;
  // Left empty for the kinds that store nothing or write to fixed members of their own, such as
  // kTrap and kSurnames.
  Field field = {};
  // A length in characters for the text kinds, a bit mask for kLowBits, unused otherwise.
  std::size_t limit = 0;
  // The abort message for a text over `limit`; every text row must have one, as it is passed on
  // without a null check.
  const char* tooLong = nullptr;
  // Such a setting is skipped unless the tables are being built, though its keyword must still be
  // in the file.
  bool tablesOnly = false;
};

using C = ConfigRecord;

// In table order; the position is the index of the "seen" list.
const std::array<Keyword, 77> kKeywords = {{
    {"#ACCOUNTING", Kind::kSwitch, &C::accounting},
    {"#ALLDONE", Kind::kNothing},
    {"#ATTR", Kind::kHex, &C::attr},
    {"#DUMB_MODEM", Kind::kNumber, &C::dumbModem},
    {"#ENTEROK", Kind::kSwitch, &C::enterOk},
    {"#FORCELOGIN", Kind::kSwitch, &C::forceLogin},
    {"#HELPPATH", Kind::kText, &C::helpPath, 63, "helppath over 64 characters"},
    {"#HELPPATH_2", Kind::kText, &C::helpPath2, 63, "helppath over 64 characters"},
    {"#HOMEPATH", Kind::kText, &C::homePath, 63, "homepath over 64 characters"},
    {"#IBMROOM", Kind::kSwitch, &C::ibmRoom},
    {"#IDLE_WAIT", Kind::kNumber, &C::idleWait},
    {"#KILL", Kind::kSwitch, &C::kill},
    {"#LINEFEEDS", Kind::kSwitch, &C::linefeeds},
    {"#LOGINSTATS", Kind::kSwitch, &C::loginStats},
    {"#MAXBALANCE", Kind::kFraction, &C::maxBalance},
    {"#MAXLOGTAB", Kind::kNumber, &C::maxLogTab, 0, nullptr, true},
    {"#MAXTEXT", Kind::kNumber, &C::maxText, 0, nullptr, true},
    {"#MAX_WARN", Kind::kNumber, &C::maxWarn},
    {"#MDATA", Kind::kPort, &C::mData},
    {"#MAXFILES", Kind::kNumber, &C::maxFiles},
    {"#MESSAGEK", Kind::kNumber, &C::messageK},
    {"#MODSETUP", Kind::kText, &C::modSetup, 63, "Modsetup over 64 characters"},
    {"#MSGPATH", Kind::kMsgPath, &C::msgPath, 63, "msgpath over 64 characters"},
    {"#NMESSAGES", Kind::kNumber, &C::nMessages},
    {"#NODENAME", Kind::kText, &C::nodeName, 19, "nodeName over 20 characters"},
    {"#NOPWECHO", Kind::kNumber, &C::noPwEcho},
    {"#NULLS", Kind::kNumber, &C::nulls},
    {"#OFFHOOK", Kind::kSwitch, &C::offHook},
    {"#OLDCOUNT", Kind::kNumber, &C::oldCount},
    {"#PRINTER", Kind::kText, &C::printer, 63, "printer over 64 characters"},
    {"#READOK", Kind::kSwitch, &C::readOk},
    {"#ROOMOK", Kind::kSwitch, &C::roomOk},
    {"#ROOMPATH", Kind::kText, &C::roomPath, 63, "roompath over 64 characters"},
    {"#ROOMTELL", Kind::kSwitch, &C::roomTell},
    {"#SUBHUBS", Kind::kLowBits, &C::subHubs, 3},
    {"#TABS", Kind::kSwitch, &C::tabs},
    {"#TRAP", Kind::kTrap},
    {"#TRAP_FILE", Kind::kText, &C::trapFile, 63, "Trap filename over 64 characters"},
    {"#TEMPPATH", Kind::kText, &C::tempPath, 63, "temppath over 64 characters"},
    {"#TIMEOUT", Kind::kNumber, &C::timeout},
    {"#UNLOGGEDBALANCE", Kind::kFraction, &C::unloggedBalance},
    {"#UNLOGTIMEOUT", Kind::kNumber, &C::unlogTimeout},
    {"#UPPERCASE", Kind::kSwitch, &C::upperCase},
    {"#DIAL_INIT", Kind::kText, &C::dialInit, 63, "Dial_Init over 64 characters"},
    {"#USER", Kind::kUser},
    {"#WIDTH", Kind::kNumber, &C::width},
    {"#NEWBAL", Kind::kFraction, &C::newBal},
    {"#SURNAMES", Kind::kSurnames},
    {"#PRIVATE", Kind::kLowBits, &C::privateMode, 31},
    {"#MESSAGE_ROOM", Kind::kNumber, &C::messageRoom, 0, nullptr, true},
    {"#APPLICATION", Kind::kText, &C::application, 63, "application path over 64 characters"},
    {"#MODERATE", Kind::kSwitch, &C::moderate},
    {"#AIDEHALL", Kind::kSwitch, &C::aideHall},
    {"#F6PASSWORD", Kind::kText, &C::f6Password, 19, "f6password over 20 characters"},
    {"#NODEREGION", Kind::kText, &C::nodeRegion, 19, "nodeRegion over 20 characters"},
    {"#WATTR", Kind::kHex, &C::wAttr},
    {"#INIT_BAUD", Kind::kNumber, &C::initBaud},
    {"#READLLOG", Kind::kSwitch, &C::readLLog},
    {"#ENTERSUR", Kind::kSwitch, &C::enterSur},
    {"#VDATESTAMP", Kind::kText, &C::vDateStamp, 63, "#VDATESTAMP over 64 characters"},
    {"#CATTR", Kind::kHex, &C::cAttr},
    {"#DIAL_PREF", Kind::kText, &C::dialPref, 20, "Dial_Prefix over 20 characters"},
    {"#DATESTAMP", Kind::kText, &C::dateStamp, 63, "#DATESTAMP over 64 characters"},
    {"#BIOS", Kind::kSwitch, &C::bios},
    {"#NEWUSERAPP", Kind::kText, &C::newUserApp, 12, "NEWUSERAPP over 13 characters"},
    {"#BATTR", Kind::kHex, &C::bAttr},
    {"#UTTR", Kind::kHex, &C::uAttr},
    {"#SYSOP", Kind::kText, &C::sysop, 63, "Sysop name over 64 characters"},
    {"#CREDIT_NAME", Kind::kText, &C::creditName, 63, "Credits name over 64 characters"},
    {"#READLOG", Kind::kSwitch, &C::readLog},
    {"#AIDEREADLOG", Kind::kSwitch, &C::aideReadLog},
    {"#SWAPFILE", Kind::kText, &C::swapFile, 63, "SWAP_NAME too long"},
    {"#SCREENSAVE", Kind::kNumber, &C::screenSave},
    {"#MAILPATH", Kind::kText, &C::mailPath, 63, "Mail path too long!"},
    {"#LAN", Kind::kSwitch, &C::lan},
    {"#WIDEROOM", Kind::kSwitch, &C::wideRoom},
    {"#MAXSOUND", Kind::kNumber, &C::maxSound},
}};

// A name's position is its index in config.trap, so reordering the list would change which trap a
// word switches.
constexpr std::array<const char*, 15> kTrapNames = {
    "ALL",   "CARRIER", "LOGIN",    "NEWROOM", "PROBLEM_USER", "CHAT",    "PASSWORD", "AIDE",
    "SYSOP", "UPLOAD",  "DOWNLOAD", "ERROR",   "NETWORK",      "ACCOUNT", "APPLIC"};

// Positions are indexes into config.user, which has one slot per name.
constexpr std::array<const char*, 5> kUserNames = {"PROBLEM_USER", "PERMANENT", "NO_ACCOUNTING",
                                                   "NETWORK", "NO_MAIL"};

// Returns the position in kKeywords, which readConfigFile also uses as the index into its seen
// list.
int findKeyword(std::string_view word) {
  for (std::size_t i = 0; i < kKeywords.size(); ++i)
    if (sameIgnoringCase(word, kKeywords[i].name)) return static_cast<int>(i);
  return -1;
}

template <std::size_t N>
int findName(const std::array<const char*, N>& names, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (sameIgnoringCase(word, names[i])) return static_cast<int>(i);
  return -1;
}

// The numbers a setting can use, where that is less than its field holds.
struct NumberRange {
  // Compared exactly, case included, with the name in kKeywords; a different spelling would
  // silently fall back to the range of the field.
  const char* keyword;
  long long lowest, highest;
};
constexpr NumberRange kUsableRanges[] = {
    {"#MESSAGEK", 1, 65535}, {"#NMESSAGES", 1, 65535}, {"#MAXLOGTAB", 1, 65535},
    {"#MAXTEXT", 1, 65535},  {"#WIDTH", 10, 255},      {"#INIT_BAUD", 0, 6},
};

// What a number of `keyword` may be: its own range, else what its field
// holds.
NumberRange rangeOf(const Keyword& keyword) {
  for (const NumberRange& range : kUsableRanges)
    if (std::string_view(range.keyword) == keyword.name) return range;
  // Without a range of its own, a byte field allows 0 to 255 and anything else is taken as 16 bits
  // wide.
  bool byte = std::holds_alternative<std::uint8_t C::*>(keyword.field);
  return {keyword.name, 0, byte ? 255 : 65535};
}

// A number outside its range would be cut to fit the field and the board
// would run on a value nobody wrote: it is refused, with the range.
bool numberInRange(Board& board, const Keyword& keyword, long long value, bool hex) {
  // Negative and saturated numbers fail here too. "#WIDTH 300" is refused with "#WIDTH must be
  // 10-255".
  NumberRange range = rangeOf(keyword);
  if (value >= range.lowest && value <= range.highest) return true;
  char message[96];
  std::snprintf(message, sizeof message, hex ? "%s must be %llX-%llX" : "%s must be %lld-%lld",
                keyword.name, range.lowest, range.highest);
  showConfigurationAbort(board, message);
  return false;
}

// Stores a number, in range, in whichever integer field `field` names.
void storeNumber(ConfigRecord& config, const Field& field, long long value) {
  // The casts lose nothing because callers have checked or masked the value first. A field that is
  // not an integer is left alone.
  if (auto* byte = std::get_if<std::uint8_t C::*>(&field))
    config.*(*byte) = static_cast<std::uint8_t>(value);
  else if (auto* word = std::get_if<std::uint16_t C::*>(&field))
    config.*(*word) = static_cast<std::uint16_t>(value);
}

void storeText(ConfigRecord& config, const Field& field, std::string_view text) {
  std::visit(
      [&](auto member) {
        // std::visit compiles this for every alternative of Field, so the test removes the call
        // for members without assign, such as bool and float.
        if constexpr (requires { (config.*member).assign(text); }) (config.*member).assign(text);
      },
      field);
}

// Applies the words from left to right on top of the current switches, so order counts: "ALL
// !CHAT" sets every slot to 1 and then clears trap[5], while "!CHAT ALL" leaves everything on.
void applyTrapWords(Board& board, const std::vector<std::string>& words) {
  std::array<std::uint8_t, 16>& trap = board.settings.config.trap;
  // Word 0 is the keyword itself.
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
    bool on = true;
    if (!word.empty() && word.front() == '!') {
      on = false;
      word.remove_prefix(1);
    }
    int category = findName(kTrapNames, word);
    if (category < 0)
      settingsWarning(board, "Config.Vrx - Warning:\n");
    else if (category == kTrapAll)
      trap.fill(on ? 1 : 0);
    else
      trap[category] = on ? 1 : 0;
  }
}

void applyUserWords(Board& board, const std::vector<std::string>& words) {
  std::array<std::uint8_t, 5>& user = board.settings.config.user;
  // Cleared first, unlike the traps, so the line gives the complete set of options; a bare #USER
  // turns them all off.
  user.fill(0);
  for (std::size_t i = 1; i < words.size(); ++i) {
    int option = findName(kUserNames, words[i]);
    if (option < 0)
      settingsWarning(board, "Config.Vrx - Warning: Unknown #USER parameter %s \n",
                      words[i].c_str());
    else
      user[option] = 1;
  }
}

// Applies one keyword line; false when it aborts the configuration.
bool applyKeyword(Board& board, const Keyword& keyword, const std::vector<std::string>& words,
                  bool tablesBeingBuilt) {
  ConfigRecord& config = board.settings.config;
  // A keyword without a value is treated as an empty word: a number reads as 0, which "#WIDTH"
  // then refuses as below 10, and a text becomes empty.
  std::string_view value = words.size() > 1 ? std::string_view(words[1]) : std::string_view("");
  // Returns success without parsing or checking the value, so the setting in memory stays as it
  // was.
  if (keyword.tablesOnly && !tablesBeingBuilt) return true;
  switch (keyword.kind) {
    case Kind::kNothing:
      break;
    case Kind::kSwitch:
      // Only the lowest bit counts: 3 is on, 2 is off.
      config.*std::get<bool C::*>(keyword.field) = (settingNumber(value) & 1) != 0;
      break;
    case Kind::kNumber:
    case Kind::kHex: {
      bool hex = keyword.kind == Kind::kHex;
      long long number = hex ? settingHex(value) : settingNumber(value);
      if (!numberInRange(board, keyword, number, hex)) return false;
      storeNumber(config, keyword.field, number);
      break;
    }
    case Kind::kFraction:
      config.*std::get<float C::*>(keyword.field) = settingFraction(value);
      break;
    case Kind::kText:
    case Kind::kMsgPath:
      // Measured before kMsgPath drops its backslash, so a path of 64 characters is refused even
      // if the last one is a backslash.
      if (value.size() > keyword.limit) {
        showConfigurationAbort(board, keyword.tooLong);
        return false;
      }
      if (keyword.kind == Kind::kMsgPath && !value.empty() && value.back() == '\\')
        value.remove_suffix(1);
      storeText(config, keyword.field, value);
      break;
    case Kind::kPort: {
      long long port = settingNumber(value);
      if (port < 1 || port > 4) {
        showConfigurationAbort(board, "MDATA port must be 1-4");
        return false;
      }
      storeNumber(config, keyword.field, port);
      break;
    }
    case Kind::kLowBits:
      // Higher bits are dropped without a message: 6 for #SUBHUBS, masked with 3, is stored as 2.
      storeNumber(config, keyword.field,
                  settingNumber(value) & static_cast<long long>(keyword.limit));
      break;
    case Kind::kSurnames: {
      long long surnames = settingNumber(value);
      // 0 clears both flags, 2 sets both, and any other number sets only the first.
      config.surnames = surnames != 0;
      config.surnamesTwo = surnames == 2;
      break;
    }
    case Kind::kTrap:
      applyTrapWords(board, words);
      break;
    case Kind::kUser:
      applyUserWords(board, words);
      break;
  }
  return true;
}

}  // namespace

namespace {

// Widens either integer type for the range test; empty when the field holds no integer.
std::optional<long long> storedNumber(const ConfigRecord& config, const Field& field) {
  if (auto* byte = std::get_if<std::uint8_t C::*>(&field)) return config.*(*byte);
  if (auto* word = std::get_if<std::uint16_t C::*>(&field)) return config.*(*word);
  return std::nullopt;
}

// Repeats on a stored value the range and length checks that applyKeyword makes on the parsed one,
// without showing a message.
bool usableValue(const ConfigRecord& config, const Keyword& keyword) {
  switch (keyword.kind) {
    case Kind::kNumber: {
      NumberRange range = rangeOf(keyword);
      std::optional<long long> number = storedNumber(config, keyword.field);
      return !number || (*number >= range.lowest && *number <= range.highest);
    }
    case Kind::kFraction:
      // settingFraction limits its result to finite floats, so infinity or NaN cannot have come
      // from the file.
      return std::isfinite(config.*std::get<float C::*>(keyword.field));
    case Kind::kText:
    case Kind::kMsgPath: {
      bool usable = true;
      std::visit(
          [&](auto member) {
            // Only the text members have view(); for other members `usable` keeps its initial
            // true.
            if constexpr (requires { (config.*member).view(); })
              usable = (config.*member).size() <= keyword.limit;
          },
          keyword.field);
      return usable;
    }
    case Kind::kPort:
      return config.mData >= 1 && config.mData <= 4;
    default:
      return true;
  }
}

// applyTrapWords and applyUserWords store nothing but 0 and 1.
bool onOrOff(std::span<const std::uint8_t> switches) {
  return std::all_of(switches.begin(), switches.end(), [](std::uint8_t on) { return on <= 1; });
}

}  // namespace

// Returns the first unusable setting in table order. The traps and user options come after the
// loop because their rows have no field to look at.
std::optional<std::string> unusableSetting(const ConfigRecord& config) {
  for (const Keyword& keyword : kKeywords) {
    if (!usableValue(config, keyword)) return keyword.name;
  }
  if (!onOrOff(config.trap)) return "#TRAP";
  if (!onOrOff(config.user)) return "#USER";
  return std::nullopt;
}

// Works in three steps: load the lines, apply them in file order, then require every keyword of
// the table. An abort leaves the settings applied so far in board.settings.config.
SettingsResult readConfigFile(Board& board, bool tablesBeingBuilt) {
  std::optional<std::string> path = findSettingFile("", "config.vrx");
  std::optional<std::vector<SettingLine>> lines;
  if (path) lines = readSettingLines(*path, kConfigLineLength);
  // Covers both a file that was not found and one whose lines could not be read; either way the
  // result is kMissing.
  if (!lines) {
    consolePrint(board, "Can't find Config.vrx!\n");
    settingsFatal(board, "Can't find Config.vrx!");
    return SettingsResult::kMissing;
  }

  std::array<bool, kKeywords.size()> seen{};
  for (const SettingLine& line : *lines) {
    // Relies on each line having at least one word.
    const std::string& word = line.words[0];
    int index = findKeyword(word);
    if (index < 0) {
      settingsWarning(board, "CONFIG.VRX (%d) Warning: Unknown variable %s \n", line.number,
                      word.c_str());
      continue;
    }
    // A repeated keyword only draws a warning and is applied again, so the last value stands; a
    // second #TRAP line adds to the first.
    if (seen[index])
      settingsWarning(board, "CONFIG.VRX (%d) Warning: %s multiply defined!\n", line.number,
                      word.c_str());
    seen[index] = true;
    if (!applyKeyword(board, kKeywords[index], line.words, tablesBeingBuilt))
      return SettingsResult::kAbort;
  }

  bool complete = true;
  // Goes on after the first missing keyword, so one run names them all. Even #ALLDONE, which sets
  // nothing, is required.
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    if (seen[i]) continue;
    consolePrint(board, "CONFIG.VRX : ERROR: can not find %s keyword!\n", kKeywords[i].name);
    char missing[96];
    std::snprintf(missing, sizeof missing, "CONFIG.VRX : ERROR: can not find %s keyword!",
                  kKeywords[i].name);
    settingsFatal(board, missing);
    complete = false;
  }
  if (!complete) {
    // No message is passed, as each missing keyword has already been reported.
    showConfigurationAbort(board, "");
    return SettingsResult::kAbort;
  }

  // A keyword may be present with an empty value; these two texts then get a default.
  if (board.settings.config.creditName.empty()) board.settings.config.creditName = "credit";
  if (board.settings.config.sysop.empty()) board.settings.config.sysop = "Sysop";
  return SettingsResult::kOk;
}

}  // namespace varx
