// The limits per caller's address, on a clock of the test's own.
#include "platform/caller_policy.h"

#include <gtest/gtest.h>

namespace varx {
namespace {

// Drives CallerPolicy with times in milliseconds passed to each call, so minutes pass without
// waiting. admit both answers and counts the call, and on refusal gives the reason in why;
// failedLogin adds to a separate count. The order of calls therefore matters within a test, and
// each scenario uses addresses of its own.
constexpr std::int64_t kMinute = 60'000;

TEST(CallerPolicy, CallsAMinuteFailedLoginsAndTheDenyList) {
  CallerLimits limits;
  limits.callsPerMinute = 3;
  limits.failedLogins = 2;
  limits.refuseMinutes = 10;
  limits.deny = {"192.0.2.7", "198.51.100.0/24", "2001:db8::/32"};
  CallerPolicy policy(limits);
  std::string why;
  struct Case {
    const char* host;
    bool admitted;
  };
  for (const Case& c :
       {Case{"192.0.2.7", false}, Case{"198.51.100.200", false}, Case{"2001:db8:1::5", false},
        Case{"192.0.2.8", true}, Case{"2001:db9::1", true}}) {
    EXPECT_EQ(policy.admit(c.host, 0, why), c.admitted) << c.host;
    if (!c.admitted) {
      EXPECT_EQ(why, "denied");
    }
  }

  // Three calls a minute from one address; the fourth waits for the minute.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(policy.admit("203.0.113.1", i * 1000, why));
  // The calls at 0, 1000 and 2000 ms have used up the three allowed.
  EXPECT_FALSE(policy.admit("203.0.113.1", 3000, why));
  EXPECT_EQ(why, "too many calls");
  EXPECT_TRUE(policy.admit("203.0.113.2", 3000, why));  // another address
  // At 61000 ms the call made at 0 is more than a minute old and no longer counts.
  EXPECT_TRUE(policy.admit("203.0.113.1", kMinute + 1000, why));

  // Two failed logins refuse the address for ten minutes.
  EXPECT_TRUE(policy.admit("203.0.113.9", 0, why));
  policy.failedLogin("203.0.113.9", 0);
  EXPECT_TRUE(policy.admit("203.0.113.9", 1000, why));
  policy.failedLogin("203.0.113.9", 1000);
  EXPECT_FALSE(policy.admit("203.0.113.9", 2 * kMinute, why));
  EXPECT_EQ(why, "after failed logins");
  // The ten minutes run from the second failure at 1000 ms, and at exactly 601000 ms the address
  // is admitted again.
  EXPECT_TRUE(policy.admit("203.0.113.9", 1000 + 10 * kMinute, why));
}

TEST(CallerPolicy, CallersFromThisMachineCountOnlyWhenAskedTo) {
  CallerLimits limits;
  limits.callsPerMinute = 1;
  CallerPolicy open(limits);
  std::string why;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(open.admit("127.0.0.1", i, why));
  // Without this flag the loopback address passes five times despite a limit of one call.
  limits.limitLocal = true;
  CallerPolicy strict(limits);
  EXPECT_TRUE(strict.admit("::1", 0, why));
  EXPECT_FALSE(strict.admit("::1", 1, why));
}

TEST(CallerPolicy, AddressesOfPeersAndPatterns) {
  EXPECT_EQ(hostOfPeer("192.0.2.1:5000"), "192.0.2.1");
  EXPECT_EQ(hostOfPeer("[2001:db8::1]:22"), "2001:db8::1");
  // Without brackets the last group of an IPv6 address must not be taken for a port.
  EXPECT_EQ(hostOfPeer("2001:db8::1"), "2001:db8::1");
  for (const char* good : {"10.0.0.0/8", "::1", "2001:db8::/32", "192.0.2.1"})
    EXPECT_TRUE(validAddressPattern(good)) << good;
  for (const char* bad : {"10.0.0.0/33", "example.org", "10.0.0/8", "1.2.3.4/x", ""})
    EXPECT_FALSE(validAddressPattern(bad)) << bad;
}

}  // namespace
}  // namespace varx
