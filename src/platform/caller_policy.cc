/*
 * Decides whether a host may call, from a deny list and from a bounded map of its recent calls and
 * failed logins. admit tries the deny list first, then the local exemption, then a running
 * refusal, then the calls of the last minute. failedLogin sets the refusal that admit reads, and
 * both reach a host's record through recordOf, which also drops expired calls. Time comes in as an
 * argument, so both must be given the same millisecond clock.
 */
#include "platform/caller_policy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace varx {

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
// Addresses remembered at most; the longest unseen go first.
constexpr std::size_t kMostRecords = 4096;

using Bytes = std::array<std::uint8_t, 16>;

// An address as 16 bytes (IPv4 mapped into IPv6), or false.
bool parseAddress(std::string_view text, Bytes& out, int& bits) {
  std::string address(text);
  // A lone "[" fails the test of the last character, so at least two characters are here to be
  // cut.
  if (!address.empty() && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  out = {};
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xFF;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&v4), 4, out.begin() + 12);
    bits = 128;
    return true;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  std::copy_n(reinterpret_cast<const std::uint8_t*>(&v6), 16, out.begin());
  bits = 128;
  return true;
}

// "address" or "address/bits".
bool parsePattern(std::string_view pattern, Bytes& address, int& bits) {
  std::size_t slash = pattern.find('/');
  if (!parseAddress(pattern.substr(0, slash), address, bits)) return false;
  if (slash == std::string_view::npos) return true;
  std::string count(pattern.substr(slash + 1));
  if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) return false;
  bool v4 = pattern.find(':') == std::string_view::npos;
  int value = std::atoi(count.c_str());
  if (value > (v4 ? 32 : 128)) return false;
  bits = v4 ? 96 + value : value;
  return true;
}

bool sameBits(const Bytes& a, const Bytes& b, int bits) {
  for (int i = 0; i < bits; ++i) {
    // Bits run from the top of each byte: i = 9 is mask 0x40 of byte 1.
    int mask = 0x80 >> (i % 8);
    if ((a[i / 8] & mask) != (b[i / 8] & mask)) return false;
  }
  return true;
}

bool matches(std::string_view pattern, const std::string& host) {
  Bytes want, have;
  int bits = 0, hostBits = 0;
  // A host that does not parse as an address matches no pattern.
  return parsePattern(pattern, want, bits) && parseAddress(host, have, hostBits) &&
         sameBits(want, have, bits);
}

}  // namespace

bool validAddressPattern(std::string_view pattern) {
  Bytes address;
  int bits = 0;
  return parsePattern(pattern, address, bits);
}

std::string hostOfPeer(std::string_view peer) {
  if (!peer.empty() && peer.front() == '[') {
    std::size_t close = peer.find(']');
    // "[::1]:23" has its bracket at 4, so three characters from 1 give "::1"; without a closing
    // bracket the rest is taken.
    return std::string(peer.substr(1, close == std::string_view::npos ? peer.size() : close - 1));
  }
  std::size_t colon = peer.rfind(':');
  // More than one colon without brackets: an IPv6 address without a port.
  if (colon != std::string_view::npos && peer.find(':') == colon)
    return std::string(peer.substr(0, colon));
  return std::string(peer);
}

CallerPolicy::CallerPolicy(CallerLimits limits) : limits_(std::move(limits)) {}

bool CallerPolicy::exempt(const std::string& host) const {
  // An empty host matches no pattern, so it needs its own test to count as local.
  return !limits_.limitLocal &&
         (matches("127.0.0.0/8", host) || matches("::1", host) || host.empty());
}

CallerPolicy::Record& CallerPolicy::recordOf(const std::string& host, std::int64_t nowMs) {
  // Only a host without a record pushes another out, and it does so before it is inserted, which
  // keeps the map within its bound.
  if (records_.size() >= kMostRecords && records_.find(host) == records_.end()) {
    auto oldest = std::min_element(records_.begin(), records_.end(), [](auto& a, auto& b) {
      return a.second.lastSeen < b.second.lastSeen;
    });
    records_.erase(oldest);
  }
  Record& record = records_[host];
  record.lastSeen = nowMs;
  std::erase_if(record.calls, [nowMs](std::int64_t at) { return nowMs - at >= kMinuteMs; });
  return record;
}

bool CallerPolicy::admit(const std::string& host, std::int64_t nowMs, std::string& why) {
  for (const std::string& pattern : limits_.deny) {
    if (matches(pattern, host)) {
      why = "denied";
      return false;
    }
  }
  if (exempt(host)) return true;
  Record& record = recordOf(host, nowMs);
  // A refusal ends at refusedUntil itself, as the comparison is strict.
  if (nowMs < record.refusedUntil) {
    why = "after failed logins";
    return false;
  }
  if (limits_.callsPerMinute > 0 &&
      static_cast<int>(record.calls.size()) >= limits_.callsPerMinute) {
    why = "too many calls";
    return false;
  }
  // Only admitted calls are counted, so refused attempts do not prolong the wait. With a limit of
  // 6, the seventh call gets in once the oldest is 60,000 ms old.
  record.calls.push_back(nowMs);
  return true;
}

void CallerPolicy::failedLogin(const std::string& host, std::int64_t nowMs) {
  if (exempt(host) || limits_.failedLogins <= 0) return;
  Record& record = recordOf(host, nowMs);
  if (++record.failures < limits_.failedLogins) return;
  // The count starts again, so once the refusal has run out it takes the full number of failures
  // to bring the next one.
  record.failures = 0;
  record.refusedUntil = nowMs + limits_.refuseMinutes * kMinuteMs;
}

}  // namespace varx
