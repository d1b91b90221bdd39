// Limits per caller's address, decided before the board sees a ring: calls
// a minute, failed logins before the address is refused for a while, and a
// deny list. Every listener's calls pass through it (the modem asks it
// before it rings), so telnet and SSH callers count alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varx {

struct CallerLimits {
  // Calls from one address within a minute; more are refused. 0: no limit.
  int callsPerMinute = 6;
  // Failed logins from one address before it is refused. 0: no limit.
  int failedLogins = 5;
  // How long such an address is refused.
  int refuseMinutes = 15;
  // Addresses (a.b.c.d, IPv6, or either with /bits) never let in.
  std::vector<std::string> deny;
  // Callers from this machine (a proxy brings everyone from there) count
  // only when set.
  bool limitLocal = false;
};

// What a refused caller reads before the connection closes.
inline constexpr std::string_view kRefusedText =
    "\r\nThis board takes no calls from your address now. Please call again later.\r\n";

// Checks a deny-list entry; false when it is no address.
bool validAddressPattern(std::string_view pattern);

class CallerPolicy {
 public:
  explicit CallerPolicy(CallerLimits limits = {});

  // Whether a caller from `host` (an address without port) may ring now;
  // when not, `why` says why, for the trap log. A call let in counts.
  bool admit(const std::string& host, std::int64_t nowMs, std::string& why);
  // A login from `host` failed.
  void failedLogin(const std::string& host, std::int64_t nowMs);

 private:
  struct Record {
    std::vector<std::int64_t> calls;  // times of the calls of the last minute
    int failures = 0;
    std::int64_t refusedUntil = 0;
    std::int64_t lastSeen = 0;
  };
  bool exempt(const std::string& host) const;
  Record& recordOf(const std::string& host, std::int64_t nowMs);

  CallerLimits limits_;
  std::map<std::string, Record> records_;
};

// The host of "host:port" or "[v6]:port".
std::string hostOfPeer(std::string_view peer);

}  // namespace varx
