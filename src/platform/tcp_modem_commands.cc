// The TCP modem's AT command interpreter: command lines, registers, the
// stored profile and the result codes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "platform/clock.h"
#include "platform/tcp_modem.h"

namespace varx {

namespace {

// Counts the characters after AT. The 81st puts the line in kOverflow, and it then ends in ERROR
// without running.
constexpr std::size_t kCommandLength = 80;

// Reads the digits at `at` and moves past them; no digits give 0, so "E" means "E0". Adding up
// stops once the value reaches 1000 and the other digits are skipped: "123456" gives 1234, so the
// value cannot overflow and still fails the callers' range checks.
int number(std::string_view line, std::size_t& at) {
  int value = 0;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && value < 1000)
    value = value * 10 + (line[at++] - '0');
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
  return value;
}

struct ConnectCode {
  long speed;
  int code;
};

// The numeric codes of the CONNECT results by speed.
constexpr ConnectCode kConnectCodes[] = {
    {300, 1}, {1200, 5}, {2400, 10}, {4800, 11}, {9600, 13}, {19200, 14}, {38400, 28},
};

// A code without a text here gives an empty string; the CONNECT codes with a speed get theirs from
// connectResult.
const char* resultText(int code) {
  switch (code) {
    case 0:
      return "OK";
    case 1:
      return "CONNECT";
    case 2:
      return "RING";
    case 3:
      return "NO CARRIER";
    case 4:
      return "ERROR";
    case 6:
      return "NO DIALTONE";
    case 7:
      return "BUSY";
    case 8:
      return "NO ANSWER";
    default:
      return "";
  }
}

}  // namespace

// Past the end it gives '\0', so the parsers can look ahead without checking the length first.
char TcpModem::upperAt(std::string_view line, std::size_t at) {
  return at < line.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[at])))
                          : '\0';
}

TcpModem::Profile TcpModem::factoryProfile() {
  Profile p;
  p.echo = true;
  p.verbose = true;
  p.quiet = false;
  p.resultLevel = 4;
  p.dcdMode = 1;
  p.dtrMode = 2;
  // S0 to S12 in order: S0=0 leaves automatic answering off, S3=13 ends a command line and S5=8
  // rubs out a character.
  const std::uint8_t registers[] = {0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};
  std::copy(std::begin(registers), std::end(registers), p.s);
  return p;
}

// Takes one typed byte through the phases: wait for A, wait for T, then collect until the S3
// character. The echo goes out first, so it precedes any result the byte causes.
void TcpModem::commandByte(std::uint8_t byte) {
  if (current_.echo) toBoard_ += static_cast<char>(byte);
  char upper = static_cast<char>(std::toupper(byte));
  switch (commandPhase_) {
    case kWaitA:
      if (upper == 'A') commandPhase_ = kWaitT;
      return;
    case kWaitT:
      if (upper == 'T') {
        commandPhase_ = kCollect;
        commandLine_.clear();
      } else if (byte == '/') {
        // "A/" runs the last command line at once, without waiting for the S3 character.
        commandPhase_ = kWaitA;
        execute(lastCommand_);
      } else if (upper != 'A') {
        // Another A keeps the phase, so "AAT" still begins a command line.
        commandPhase_ = kWaitA;
      }
      return;
    default:
      break;
  }
  if (byte == current_.s[3]) {
    bool overflow = commandPhase_ == kOverflow;
    // Back to waiting before anything runs, which is why the overflow is noted first; callersWait
    // also takes any other phase for a half-typed line.
    commandPhase_ = kWaitA;
    if (overflow) {
      result(kError);
      return;
    }
    // Only a line that fitted is remembered, so "A/" after an overflow repeats the one before it.
    lastCommand_ = commandLine_;
    execute(commandLine_);
  } else if (byte == current_.s[5]) {
    // With nothing left to rub out, the T goes: the next T starts the line afresh.
    if (commandLine_.empty())
      commandPhase_ = kWaitT;
    else
      commandLine_.pop_back();
  } else if (byte >= 32 && commandPhase_ == kCollect) {
    if (commandLine_.size() < kCommandLength)
      commandLine_ += static_cast<char>(byte);
    else
      commandPhase_ = kOverflow;
  }
}

// Runs the commands from left to right and stops at the first that fails. Those before it keep
// their effect: "E0X9" turns the echo off and then answers ERROR. An empty line answers OK.
void TcpModem::execute(std::string_view commands) {
  std::size_t at = 0;
  bool reply = true;
  while (at < commands.size()) {
    if (commands[at] == ' ') {
      ++at;
      continue;
    }
    if (!executeOne(commands, at, reply)) {
      result(kError);
      return;
    }
  }
  if (reply) result(kOk);
}

// Runs the command at `at` and moves past it and its arguments; false means ERROR. A command that
// takes the rest of the line sets `at` to the end, and one that must not be followed by OK clears
// `reply`.
bool TcpModem::executeOne(std::string_view line, std::size_t& at, bool& reply) {
  char command = upperAt(line, at++);
  switch (command) {
    case 'A':
      at = line.size();
      reply = false;
      if (state_ == State::kRinging)
        answer();
      else
        result(kNoCarrier);
      return true;
    case 'D':
      if (state_ != State::kIdle && state_ != State::kOffHook) return false;
      reply = false;
      dial(line.substr(at));
      at = line.size();
      return true;
    case 'E':
    case 'Q':
    case 'V': {
      int value = number(line, at);
      if (value > 1) return false;
      (command == 'E'   ? current_.echo
       : command == 'Q' ? current_.quiet
                        : current_.verbose) = value == 1;
      return true;
    }
    case 'H': {
      int value = number(line, at);
      if (value > 1) return false;
      // Hanging up comes first, so that H1 ends in kOffHook whatever state hangUp leaves.
      hangUp(-1);
      if (value == 1) state_ = State::kOffHook;
      return true;
    }
    case 'I':
      showInformation(number(line, at));
      return true;
    case 'O':
      number(line, at);
      if (state_ != State::kOnlineCommand) return false;
      state_ = State::kOnline;
      // The guard time after the escape characters is measured from here, so returning online
      // starts a new silence.
      lastDataAt_ = clock_.millis();
      reply = false;
      connectResult();
      at = line.size();
      return true;
    case 'S':
      return setRegister(line, at);
    case 'X': {
      int value = number(line, at);
      if (value > 7) return false;
      // connectResult only tells 0 from the rest: X0 reports a plain CONNECT.
      current_.resultLevel = value;
      return true;
    }
    case 'Z':
      hangUp(-1);
      // The OK that follows already uses the restored profile's settings. The rest of the line is
      // dropped, so "Z E0" leaves the echo as stored.
      current_ = stored_;
      at = line.size();
      return true;
    case '&':
      return ampersand(line, at);
    case '\\':
    case '%':
      // Error control and compression settings of other modems: accepted.
      ++at;
      // In "\N3" the N has been skipped and the 3 is read and dropped. After a lone "\" `at` lies
      // one past the end, which still ends the loop in execute.
      number(line, at);
      return true;
    case 'B':
    case 'C':
    case 'L':
    case 'M':
    case 'N':
    case 'P':
    case 'T':
    case 'W':
    case 'Y':
      // Speaker, modulation and dialling options mean nothing on TCP.
      number(line, at);
      return true;
    default:
      return false;
  }
}

// Runs one & command. Unknown letters are accepted along with their number, but a bare & at the
// end of the line is an ERROR.
bool TcpModem::ampersand(std::string_view line, std::size_t& at) {
  char which = upperAt(line, at++);
  int value = number(line, at);
  switch (which) {
    case 'C':
      if (value > 1) return false;
      current_.dcdMode = value;
      return true;
    case 'D':
      if (value > 3) return false;
      current_.dtrMode = value;
      return true;
    case 'F':
      // Changes only the profile in use, without hanging up; Z brings back the stored one until &W
      // replaces it.
      current_ = factoryProfile();
      return true;
    case 'W':
      stored_ = current_;
      return true;
    case 'V':
      showProfile();
      return true;
    case '\0':
      return false;
    default:
      return true;
  }
}

// Handles "S7?" and "S7=50". A bare "S7" succeeds without effect, and "S7=" without digits stores
// 0.
bool TcpModem::setRegister(std::string_view line, std::size_t& at) {
  int index = number(line, at);
  // Guards both the read and the write below; number never gives a negative index.
  if (index >= static_cast<int>(std::size(current_.s))) return false;
  if (upperAt(line, at) == '?') {
    ++at;
    char text[8];
    std::snprintf(text, sizeof text, "%03d", current_.s[index]);
    infoLine(text);
    return true;
  }
  if (upperAt(line, at) != '=') return true;
  ++at;
  int value = number(line, at);
  // Registers are one byte, so "S0=256" is an ERROR and leaves S0 as it was.
  if (value > 255) return false;
  current_.s[index] = static_cast<std::uint8_t>(value);
  return true;
}

void TcpModem::showInformation(int which) {
  switch (which) {
    case 0:
      infoLine("varx TCP modem");
      break;
    case 1:
      for (const auto& listener : listeners_) infoLine("listening on " + listener->describe());
      break;
    case 2: {
      char text[48];
      std::snprintf(text, sizeof text, "CONNECT %ld", settings_.connectSpeed);
      infoLine(text);
      break;
    }
    default:
      break;
  }
}

void TcpModem::showProfile() {
  char text[96];
  std::snprintf(text, sizeof text, "E%d Q%d V%d X%d &C%d &D%d S0=%03d S2=%03d S7=%03d S12=%03d",
                current_.echo, current_.quiet, current_.verbose, current_.resultLevel,
                current_.dcdMode, current_.dtrMode, current_.s[0], current_.s[2], current_.s[7],
                current_.s[12]);
  infoLine(text);
}

// Unlike result codes, information is shown even in quiet mode.
void TcpModem::infoLine(std::string_view text) {
  if (current_.verbose) toBoard_ += "\r\n";
  toBoard_ += text;
  toBoard_ += "\r\n";
}

void TcpModem::result(int code) {
  resultWithText(code, resultText(code));
}

// For OK, verbose mode sends the text between two CR LF pairs; otherwise "0" and a CR go out, with
// no line feed.
void TcpModem::resultWithText(int code, std::string_view text) {
  if (current_.quiet) return;
  if (current_.verbose) {
    toBoard_ += "\r\n";
    toBoard_ += text;
    toBoard_ += "\r\n";
  } else {
    toBoard_ += std::to_string(code);
    toBoard_ += '\r';
  }
}

// At 2400 the result is "CONNECT 2400" or 10. A speed that is not in the table keeps code 1 and a
// plain CONNECT, as does 300, whose own code is 1.
void TcpModem::connectResult() {
  if (current_.resultLevel == 0) {
    result(1);
    return;
  }
  int code = 1;
  for (const ConnectCode& c : kConnectCodes)
    if (c.speed == settings_.connectSpeed) code = c.code;
  char text[32] = "CONNECT";
  if (code != 1) std::snprintf(text, sizeof text, "CONNECT %ld", settings_.connectSpeed);
  resultWithText(code, text);
}

}  // namespace varx
