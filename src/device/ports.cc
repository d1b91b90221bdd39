/*
 * Turns the text of ports.vrx into PortSettings, makes the speaker and the lines those settings
 * ask for, and passes the board's calls on to the line of the open port. parsePortSettings() hands
 * the lines that begin with "#" to Reader, which fills ports, phone book and speaker, and adds a
 * warning for a line it refuses instead of stopping. makePortLine() copies one port's entry into a
 * TCP modem or a serial line. PortLine makes such a line at the first open() of a port and keeps
 * it; until an open() succeeds, its calls do nothing or give a fixed answer.
 */
#include "device/ports.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/serial_line.h"
#include "platform/tcp_listener.h"
#include "platform/text.h"

namespace varx {

namespace {

// A loopback address, so the default modem takes calls from this machine only.
constexpr const char* kDefaultAddress = "127.0.0.1:2323";
// connectSpeed() accepts these values only. Its warning spells out the same list, so change the
// two together.
constexpr long kSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200, 38400};

// Words split as in the other setting files: blanks separate them, and a
// word in double or single quotes keeps its blanks.
std::vector<std::string> splitArgs(std::string_view line) {
  // A quote counts only at the start of a word. #PHONE "555 1234" host:23 gives three words, the
  // second being 555 1234, while a"b c gives a"b and c. An empty pair of quotes gives an empty
  // word, so callers can't take a word to have text in it.
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[at]))) {
      ++at;
      continue;
    }
    if (line[at] == '"' || line[at] == '\'') {
      std::size_t end = line.find(line[at], at + 1);
      // An open quote without its partner takes the rest of the line. `at` then ends up one past
      // the size, which still ends the loop.
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The fixed text takes 22 characters and a line number up to 10 digits, so the head fits its 40
// bytes. The closing line end lets warnings be joined into one string.
std::string warning(int line, const std::string& text) {
  char head[40];
  std::snprintf(head, sizeof head, "Ports.vrx (%d) Warning: ", line);
  return head + text + "\n";
}

// Holds the state that runs from one line to the next: the port being described, the defaults for
// ports still to come, and whether a port or a speaker has been set. Lines must be fed in file
// order, because a setting applies to the port named last before it.
class Reader {
 public:
  explicit Reader(PortSettings& settings) : settings_(settings) {}

  // `number` is kept for the warnings, and for the speaker entry, which may need it after the
  // reading is over.
  void line(int number, std::string_view text) {
    number_ = number;
    std::vector<std::string> words = splitArgs(text);
    if (words.empty()) return;
    const std::string& keyword = words[0];
    // Exactly one character may follow #COM, and port() checks its range. #COM7 reaches it as 7
    // and #COMX as 40, and both are refused there; #COM10 has six characters and ends up as an
    // unknown variable.
    if (keyword.size() == 5 && sameIgnoringCase(keyword.substr(0, 4), "#COM"))
      port(keyword[4] - '0', words);
    else if (sameIgnoringCase(keyword, "#TELNET"))
      telnet(words);
    else if (sameIgnoringCase(keyword, "#CONNECT_SPEED"))
      connectSpeed(words);
    else if (sameIgnoringCase(keyword, "#CHARSET"))
      charset(words);
    else if (sameIgnoringCase(keyword, "#SSH_HOSTKEY"))
      hostKey(words);
    else if (sameIgnoringCase(keyword, "#WEB_PAGE"))
      webPage(words);
    else if (sameIgnoringCase(keyword, "#WEB_ORIGIN"))
      webOrigin(words);
    else if (sameIgnoringCase(keyword, "#WEB_TLS"))
      webTls(words);
    else if (sameIgnoringCase(keyword, "#CALLS_PER_MINUTE"))
      count(words, target().limits.callsPerMinute, 0);
    else if (sameIgnoringCase(keyword, "#FAILED_LOGINS"))
      count(words, target().limits.failedLogins, 0);
    else if (sameIgnoringCase(keyword, "#REFUSE_MINUTES"))
      count(words, target().limits.refuseMinutes, 1);
    else if (sameIgnoringCase(keyword, "#DENY"))
      deny(words);
    else if (sameIgnoringCase(keyword, "#LIMIT_LOCAL"))
      onOff(words, target().limits.limitLocal);
    else if (sameIgnoringCase(keyword, "#PHONE"))
      phone(words);
    else if (sameIgnoringCase(keyword, "#SPEAKER"))
      speaker(words);
    else
      warn("Unknown variable " + keyword);
  }

  bool namedAnyPort() const { return namedAnyPort_; }

 private:
  void warn(const std::string& text) { settings_.warnings += warning(number_, text); }

  // The bounds count the keyword too, so 2, 2 means one word after it. Callers return on false
  // before they index into `words`.
  bool wordCount(const std::vector<std::string>& words, std::size_t least, std::size_t most,
                 const char* form) {
    if (words.size() >= least && words.size() <= most) return true;
    warn(words[0] + " wants " + form);
    return false;
  }

  // Where a setting goes. With "#TELNET off", "#COM1 tcp ...", "#TELNET on", "#COM2 tcp ...", the
  // first line changes the defaults, COM1 copies them, the third line changes COM1 alone, and COM2
  // starts with telnet off.
  PortEntry& target() { return current_ != nullptr ? *current_ : defaults_; }

  // Sets up a port or adds a listener to one. Nothing in the port's entry changes until the whole
  // line has been checked.
  void port(int number, const std::vector<std::string>& words) {
    if (number < 1 || number > 4) {
      warn("no such port " + words[0].substr(1));
      current_ = nullptr;
      return;
    }
    // Cleared before the checks, so that settings after a refused #COM line go to the defaults and
    // not to the port named before it.
    current_ = nullptr;
    if (!wordCount(words, 3, 3, "tcp HOST:PORT, ssh HOST:PORT, web HOST:PORT or serial DEVICE"))
      return;
    const std::string& address = words[2];
    std::string host, service;
    // The telnet kind stands for the word tcp. A serial line builds this entry too but never
    // stores it.
    ListenerEntry listener{ListenerEntry::Kind::kTelnet, address};
    bool serial = sameIgnoringCase(words[1], "serial");
    if (sameIgnoringCase(words[1], "ssh")) {
      listener.kind = ListenerEntry::Kind::kSsh;
    } else if (sameIgnoringCase(words[1], "web")) {
      listener.kind = ListenerEntry::Kind::kWeb;
    } else if (!serial && !sameIgnoringCase(words[1], "tcp")) {
      warn("unknown kind of port " + words[1] + " (tcp, ssh, web or serial)");
      return;
    }
    // A serial device is a path or name, so only the network kinds must split into host and port.
    if (!serial && !splitHostPort(address, host, service)) {
      warn("\"" + address + "\" is not a HOST:PORT address");
      return;
    }
    PortEntry& slot = settings_.ports[number - 1];
    // Listeners add up; a serial device is the whole port.
    bool addsListener = !serial && slot.kind == PortEntry::Kind::kTcp;
    // Addresses are compared as text and the kind is left out: ssh on an address that already has
    // a tcp listener counts as the same one.
    bool sameAddress = addsListener && std::any_of(slot.listeners.begin(), slot.listeners.end(),
                                                   [&](const ListenerEntry& known) {
                                                     return known.address == address;
                                                   });
    // Three cases for a port that is already set up. A new address on a TCP port is added without
    // a warning; a repeated address is warned about and not added; a change to or from serial, or
    // a second serial line, is warned about and replaces the port.
    if ((slot.kind != PortEntry::Kind::kNone && !addsListener) || sameAddress)
      warn(words[0].substr(1) + " multiply defined!");
    if (!addsListener) {
      // The copy also empties the listener list and drops the settings of a replaced port, since
      // the defaults never hold listeners. Later changes to the defaults don't reach this port.
      slot = defaults_;
      slot.kind = serial ? PortEntry::Kind::kSerial : PortEntry::Kind::kTcp;
      slot.address = address;
    }
    // For an added listener, `address` keeps the first one, and the port's settings made so far
    // stay.
    if (!serial && !sameAddress) slot.listeners.push_back(listener);
    // Set for a repeated address as well, so the settings that follow still go to this port.
    current_ = &slot;
    namedAnyPort_ = true;
  }

  void charset(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 2, "auto, cp437 or utf8")) return;
    if (sameIgnoringCase(words[1], "auto"))
      target().charset = CharsetChoice::kAuto;
    else if (sameIgnoringCase(words[1], "cp437"))
      target().charset = CharsetChoice::kCp437;
    else if (sameIgnoringCase(words[1], "utf8") || sameIgnoringCase(words[1], "utf-8"))
      target().charset = CharsetChoice::kUtf8;
    else
      warn("#CHARSET wants auto, cp437 or utf8, not " + words[1]);
  }

  // Each line adds a key file, whereas #WEB_PAGE and #WEB_TLS replace what an earlier line set.
  void hostKey(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 2, "a key FILE")) return;
    target().hostKeys.push_back(words[1]);
  }

  void webPage(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 2, "a DIRECTORY")) return;
    target().web.pageDir = words[1];
  }

  // The limit of 64 includes the keyword, so one line holds up to 63 origins; more lines add to
  // the list. A bad origin is skipped with a warning and the others on the line are kept.
  void webOrigin(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 64, "one or more scheme://host[:port] origins")) return;
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i].find("://") == std::string::npos) {
        warn("#WEB_ORIGIN " + words[i] + " is not scheme://host[:port]");
        continue;
      }
      target().web.origins.push_back(words[i]);
    }
  }

  // Certificate and key are set together from one line, so neither is changed without the other.
  void webTls(const std::vector<std::string>& words) {
    if (!wordCount(words, 3, 3, "CERTFILE KEYFILE")) return;
    target().web.certFile = words[1];
    target().web.keyFile = words[2];
  }

  void telnet(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 2, "on or off")) return;
    if (sameIgnoringCase(words[1], "on") || sameIgnoringCase(words[1], "yes"))
      target().telnet = true;
    else if (sameIgnoringCase(words[1], "off") || sameIgnoringCase(words[1], "no"))
      target().telnet = false;
    else
      warn("#TELNET wants on or off, not " + words[1]);
  }

  // A whole number from `least` to 10000.
  void count(const std::vector<std::string>& words, int& into, int least) {
    if (!wordCount(words, 2, 2, "a number")) return;
    const std::string& text = words[1];
    // Five digits at most keep atoi within range: 99999 is the largest it can meet, and the check
    // below then refuses it. Signs and blanks fail the digit test and become -1, which is below
    // either `least` in use (0 or 1).
    bool digits = !text.empty() && text.size() <= 5 &&
                  text.find_first_not_of("0123456789") == std::string::npos;
    int value = digits ? std::atoi(text.c_str()) : -1;
    if (value < least || value > 10000) {
      warn(words[0] + " wants a number from " + std::to_string(least) + " to 10000, not " + text);
      return;
    }
    into = value;
  }

  // A word that is not understood leaves `into` as it was.
  void onOff(const std::vector<std::string>& words, bool& into) {
    if (!wordCount(words, 2, 2, "on or off")) return;
    if (sameIgnoringCase(words[1], "on") || sameIgnoringCase(words[1], "yes"))
      into = true;
    else if (sameIgnoringCase(words[1], "off") || sameIgnoringCase(words[1], "no"))
      into = false;
    else
      warn(words[0] + " wants on or off, not " + words[1]);
  }

  // Good patterns are kept even when others on the same line are refused, each with its own
  // warning.
  void deny(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 64, "addresses")) return;
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (validAddressPattern(words[i]))
        target().limits.deny.push_back(words[i]);
      else
        warn("#DENY wants addresses (a.b.c.d, IPv6, either with /bits), not " + words[i]);
    }
  }

  void connectSpeed(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 2, "a speed")) return;
    long speed = std::atol(words[1].c_str());
    for (long known : kSpeeds) {
      // Turning the number back into text refuses what atol lets pass: 9600x and 09600 both read
      // as 9600, but neither equals the text "9600".
      if (known == speed && std::to_string(speed) == words[1]) {
        target().connectSpeed = speed;
        return;
      }
    }
    warn("#CONNECT_SPEED " + words[1] + " is not 300, 1200, 2400, 4800, 9600, 19200 or 38400");
  }

  // The phone book belongs to the settings as a whole, so where the line stands among the #COM
  // lines makes no difference. Entries are added in file order, and a repeated number is not
  // checked for.
  void phone(const std::vector<std::string>& words) {
    if (!wordCount(words, 3, 4, "NUMBER HOST:PORT [raw]")) return;
    // Telnet is the default for a call out; only a fourth word of raw turns it off.
    PhoneEntry entry{words[1], words[2], true};
    std::string host, service;
    if (!splitHostPort(entry.address, host, service)) {
      warn("\"" + entry.address + "\" is not a HOST:PORT address");
      return;
    }
    if (words.size() == 4) {
      if (sameIgnoringCase(words[3], "raw")) {
        entry.telnet = false;
      } else if (!sameIgnoringCase(words[3], "telnet")) {
        warn("#PHONE ends in raw or telnet, not " + words[3]);
        return;
      }
    }
    settings_.phoneBook.push_back(std::move(entry));
  }

  // The last valid line wins, with a warning if there was one before. A refused line leaves the
  // earlier speaker in place.
  void speaker(const std::vector<std::string>& words) {
    if (!wordCount(words, 2, 3, "none, wav FILE or console")) return;
    SpeakerEntry entry;
    entry.line = number_;
    const std::string& kind = words[1];
    if (sameIgnoringCase(kind, "none") && words.size() == 2) {
      entry.kind = SpeakerEntry::Kind::kNone;
    } else if (sameIgnoringCase(kind, "console") && words.size() == 2) {
      // The file name must not be empty, because makeSpeaker() looks at its first character.
      entry.kind = SpeakerEntry::Kind::kConsole;
    } else if (sameIgnoringCase(kind, "wav") && words.size() == 3 && !words[2].empty()) {
      entry.kind = SpeakerEntry::Kind::kWav;
      entry.file = words[2];
    } else {
      warn("#SPEAKER wants none, wav FILE or console");
      return;
    }
    // A flag of its own is needed because kNone is both the starting value and what "#SPEAKER
    // none" sets.
    if (speakerSet_) warn("#SPEAKER multiply defined!");
    speakerSet_ = true;
    settings_.speaker = std::move(entry);
  }

  PortSettings& settings_;
  bool speakerSet_ = false;
  PortEntry defaults_;
  // Points into the array in settings_, so it holds only while those settings stay where they are.
  // Null before the first accepted #COM line and after a refused one.
  PortEntry* current_ = nullptr;
  // Set by an accepted #COM line only; a file whose #COM lines were all refused counts as naming
  // no port.
  bool namedAnyPort_ = false;
  int number_ = 0;
};

}  // namespace

// The address is given twice, as the port's own and as its one listener, just as port() does for a
// first tcp line.
PortSettings defaultPortSettings() {
  PortSettings settings;
  settings.ports[0].kind = PortEntry::Kind::kTcp;
  settings.ports[0].address = kDefaultAddress;
  settings.ports[0].listeners.push_back({ListenerEntry::Kind::kTelnet, kDefaultAddress});
  return settings;
}

PortSettings parsePortSettings(std::string_view text) {
  PortSettings settings;
  Reader reader(settings);
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // Without a line end, `end` is npos and substr takes all that is left, so a last line that
    // isn't ended is read too.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Comments and blank lines are counted as well, so that warnings show the line number an
    // editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only lines that begin with "#" count; the others are comments.
    if (!line.empty() && line.front() == '#') reader.line(number, line);
  }
  // Without a usable port the board gets the default one. Warnings, phone book and speaker are set
  // aside first, because the assignment replaces the whole structure.
  if (!reader.namedAnyPort()) {
    std::string warnings = std::move(settings.warnings);
    std::vector<PhoneEntry> phoneBook = std::move(settings.phoneBook);
    SpeakerEntry speaker = std::move(settings.speaker);
    settings = defaultPortSettings();
    settings.warnings = std::move(warnings);
    settings.phoneBook = std::move(phoneBook);
    settings.speaker = std::move(speaker);
  }
  return settings;
}

// An empty file ends up with the same defaults as a missing one, by way of parsePortSettings(), as
// it names no port.
PortSettings readPortSettings(const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
  if (!bytes) return defaultPortSettings();
  return parsePortSettings(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Never returns null. Call it before the settings are given to a PortLine, which keeps its own
// copy: a warning added here later would not come out of takeNotices().
std::unique_ptr<Speaker> makeSpeaker(PortSettings& settings, const std::string& home) {
  const SpeakerEntry& entry = settings.speaker;
  std::string why;
  std::unique_ptr<Speaker> speaker;
  switch (entry.kind) {
    case SpeakerEntry::Kind::kWav: {
      // With `home` /bbs, beep.wav becomes /bbs/beep.wav, while /tmp/beep.wav is used as it is.
      std::string path = entry.file.front() == '/' ? entry.file : home + "/" + entry.file;
      speaker = WavSpeaker::create(path, why);
      if (!speaker) why = "cannot write " + entry.file + ": " + why;
      break;
    }
    case SpeakerEntry::Kind::kConsole:
      speaker = openConsoleSpeaker(why);
      break;
    case SpeakerEntry::Kind::kNone:
      break;
  }
  if (speaker) return speaker;
  // `why` stays empty when no speaker was asked for, so "#SPEAKER none" is silent without a
  // warning.
  if (!why.empty()) settings.warnings += warning(entry.line, why + "; the speaker is silent");
  return std::make_unique<SilentSpeaker>();
}

// Builds the line without opening it; PortLine::open() does that. Ports count from 1 and the array
// from 0. The settings are copied into the modem, and each TCP port gets the whole phone book.
std::unique_ptr<Line> makePortLine(const PortSettings& settings, int port, Clock& clock) {
  if (port < 1 || port > 4) return nullptr;
  const PortEntry& entry = settings.ports[port - 1];
  switch (entry.kind) {
    case PortEntry::Kind::kTcp: {
      TcpModemSettings modem;
      modem.listenAddress = entry.address;
      modem.telnet = entry.telnet;
      modem.connectSpeed = entry.connectSpeed;
      modem.phoneBook = settings.phoneBook;
      modem.listeners = entry.listeners;
      modem.charset = entry.charset;
      modem.ssh.hostKeys = entry.hostKeys;
      modem.web = entry.web;
      modem.limits = entry.limits;
      return std::make_unique<TcpModem>(clock, std::move(modem));
    }
    case PortEntry::Kind::kSerial:
      return std::make_unique<SerialLine>(entry.address);
    default:
      return nullptr;
  }
}

// The clock is held by reference and must outlive this object. No line is made yet.
PortLine::PortLine(PortSettings settings, Clock& clock)
    : settings_(std::move(settings)), clock_(clock) {}

void PortLine::selectPort(int port) {
  // Ignored while open: current() picks the line by port_, so a change now would send calls to
  // another port's line and leave the open one with no way to close it.
  if (!open_ && port >= 1 && port <= 4) port_ = port;
}

std::string PortLine::takeNotices() {
  std::string out;
  // The swap leaves the stored text empty, so each warning is handed out once.
  out.swap(settings_.warnings);
  return out;
}

// Gives 0 when already open, without opening the line again. Otherwise open_ is set only after the
// line itself has opened, so current() never finds a null line on an open port. After a failure
// the line is kept and the next call tries it again.
int PortLine::open() {
  if (open_) return 0;
  std::unique_ptr<Line>& line = lines_[port_ - 1];
  if (!line) line = makePortLine(settings_, port_, clock_);
  // Null here means the port has no entry. Nothing is stored, so the next open() asks
  // makePortLine() again.
  if (!line) {
    error_ = "it is not set up in ports.vrx";
    return 2;
  }
  int result = line->open();
  if (result != 0) {
    error_ = line->error();
    return result;
  }
  error_.clear();
  open_ = true;
  return 0;
}

void PortLine::close() {
  // The line must be closed before open_ is cleared, because current() gives null from then on.
  // The object stays in lines_ for the next open().
  if (Line* line = current()) line->close();
  open_ = false;
}

bool PortLine::isOpen() const {
  return open_;
}
std::string PortLine::error() const {
  return error_;
}

void PortLine::setSpeed(long bitsPerSecond) {
  if (Line* line = current()) line->setSpeed(bitsPerSecond);
}
void PortLine::setFormat(int format, int stopBits) {
  if (Line* line = current()) line->setFormat(format, stopBits);
}
void PortLine::setDtr(bool on) {
  if (Line* line = current()) line->setDtr(on);
}
void PortLine::put(std::uint8_t byte) {
  if (Line* line = current()) line->put(byte);
}
void PortLine::putBytes(std::span<const std::uint8_t> bytes) {
  if (Line* line = current()) line->putBytes(bytes);
}
// The 0 from a port that is not open looks like a received zero byte; received() tells them apart.
std::uint8_t PortLine::get() {
  Line* line = current();
  return line != nullptr ? line->get() : 0;
}
bool PortLine::received() {
  Line* line = current();
  return line != nullptr && line->received();
}
// A port that is not open drops what it is given, so it is always drained.
bool PortLine::sent() {
  Line* line = current();
  return line == nullptr || line->sent();
}
// True when not open, as with sent(), so a caller waiting for room isn't held up by a closed port.
bool PortLine::room() {
  Line* line = current();
  return line == nullptr || line->room();
}
bool PortLine::putIfRoom(std::span<const std::uint8_t> bytes) {
  Line* line = current();
  return line == nullptr || line->putIfRoom(bytes);
}
bool PortLine::carrier() {
  Line* line = current();
  return line != nullptr && line->carrier();
}
Line::Look PortLine::look() {
  Line* line = current();
  return line != nullptr ? line->look() : Look{};
}
// With 1, the answer when not open, no words are passed over between two looks.
int PortLine::wordsPerLook() {
  Line* line = current();
  return line != nullptr ? line->wordsPerLook() : 1;
}
bool PortLine::ring() {
  Line* line = current();
  return line != nullptr && line->ring();
}
void PortLine::flush() {
  if (Line* line = current()) line->flush();
}
int PortLine::nextWakeMs() {
  Line* line = current();
  return line != nullptr ? line->nextWakeMs() : -1;
}

void PortLine::noteFailedLogin() {
  if (Line* line = current()) line->noteFailedLogin();
}

// Asks the open port's line only; refusals held by the line of another port are not gathered here.
std::vector<std::string> PortLine::takeRefusals() {
  Line* line = current();
  return line != nullptr ? line->takeRefusals() : std::vector<std::string>{};
}

void PortLine::readyForCall() {
  if (Line* line = current()) line->readyForCall();
}

void PortLine::addPollFds(std::vector<pollfd>& fds) {
  if (Line* line = current()) line->addPollFds(fds);
}
std::vector<int> PortLine::descriptors() const {
  Line* line = current();
  return line != nullptr ? line->descriptors() : std::vector<int>{};
}

void PortLine::setTransparent(bool on) {
  if (Line* line = current()) line->setTransparent(on);
}

CallFacts PortLine::callFacts() const {
  Line* line = current();
  return line != nullptr ? line->callFacts() : CallFacts{};
}

}  // namespace varx
