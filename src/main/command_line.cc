/*
 * Turns the argument list into settings, the text to show and an exit status, without printing
 * anything itself. One loop starts at index 1 and takes the letter after "-" or "/"; a switch with
 * a value uses up the following argument by advancing the index. Messages build up in switch
 * order. An unknown letter ends the parse at once with status 1, otherwise the status stays -1.
 */
#include "main/command_line.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace varx {

namespace {

constexpr const char* kUsage[] = {
    "Valid DOS command line switches:\n",
    "    -b baud   Starting baud rate (300-19200)\n",
    "    -c        Read configuration files\n",
    "    -d        DesqView/TopView\n",
    "    -e        Use EMS memory for overlays\n",
    "    -l str    Log in using initials;password in str\n",
    "    -p num    Set output pacing to num\n",
    "    -s        Run as a shell from another BBS\n",
    "    -u 'name' Log in using specifed user name\n",
    "    -v        Just run cron events\n",
    "    -x        Use extended memory for overlays (386/486 only!)\n",
};

// The speed index of a -b value, compared as the 16-bit number it was.
int fixedSpeedIndex(const std::string& value) {
  static constexpr std::int16_t kSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200};
  // Narrowing comes before the comparison, so 65836 wraps to 300 and matches index 0. Text without
  // a number gives 0, which matches no speed.
  auto speed = static_cast<std::int16_t>(std::atol(value.c_str()));
  for (int i = 0; i < 6; ++i)
    if (kSpeeds[i] == speed) return i;
  return -1;
}

template <typename... Args>
void report(std::string& out, const char* format, Args... args) {
  // Longer text, such as a long name or switch, is cut to 255 characters.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  out += buffer;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLineSettings& s = result.settings;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) continue;
    // A lone "-" yields 0 and ends in the default case. Later characters are ignored, so "-baud"
    // acts as "-b".
    char letter =
        arg.size() > 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1]))) : 0;
    bool hasValue = i + 1 < args.size();
    switch (letter) {
      case 'b':
        if (!hasValue) break;
        // The value is stepped over even when its speed is unsupported; the setting then stays as
        // it was and nothing is reported.
        if (int index = fixedSpeedIndex(args[++i]); index >= 0) {
          s.fixedSpeed = index;
          report(result.messages, "Initial baud rate fixed at %ld\n", std::atol(args[i].c_str()));
        }
        break;
      case 'c':
        s.configure = true;
        break;
      case 'd':
        s.desqView = true;
        result.messages += "DesqView/TopView mode\n";
        break;
      case 'e':
      case 'x':
        // Overlays need no cache here, so there is never a failure to report.
        break;
      case 'l':
        if (!hasValue) break;
        s.autoLogin = args[++i];
        result.messages += "Auto-login\n";
        break;
      case 'p':
        if (!hasValue) break;
        // Kept modulo 65536: 70000 is stored, and reported, as 4464.
        s.outputPacing = static_cast<std::uint16_t>(std::atol(args[++i].c_str()));
        report(result.messages, "Output pacing %d\n", static_cast<int>(s.outputPacing));
        break;
      case 's':
        s.shellMode = true;
        result.messages += "Shell mode\n";
        break;
      case 'u':
        if (!hasValue) break;
        s.autoLoginName = args[++i];
        report(result.messages, "Auto-login %s\n", s.autoLoginName.c_str());
        break;
      case 'v':
        s.eventsOnly = true;
        break;
      default:
        report(result.messages, "\nUnknown commandline switch '%s'.\n", arg.c_str());
        for (const char* line : kUsage) result.messages += line;
        result.exitStatus = 1;
        return result;
    }
  }
  return result;
}

}  // namespace varx
