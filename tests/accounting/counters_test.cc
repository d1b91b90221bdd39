// The counts of characters sent to the caller and keys read, which Read
// Status shows and the door files carry.
#include <gtest/gtest.h>

#include <cstdint>

#include "accounting/accounting_fixture.h"
#include "device/modem.h"
#include "io/input.h"
#include "io/output.h"

namespace varx::test {
namespace {

using Counters = AccountingTest;

TEST_F(Counters, EveryByteToTheModemAndEveryKeyCounts) {
  onBoard({}, [&](Board& b) {
    clearLineCounts(b);
    printText(b, "hello");
    newLine(b);
    EXPECT_EQ(charactersSent(b), 7);  // the line end is CR LF
    consolePrint(b, "only the sysop sees this");
    EXPECT_EQ(charactersSent(b), 7);
    type("ab");
    waitKey(b);
    waitKey(b);
    s.consoleKeys().type("c");
    waitKey(b);
    EXPECT_EQ(charactersReceived(b), 3);
  });
}

// A login starts both counts again: what the login itself sends is all
// that is counted afterwards.
TEST_F(Counters, ALoginStartsTheCountsAgain) {
  onBoard({kAlice}, [&](Board& b) {
    nullRules(b, rules(0, 1000));
    at(thursday(10));
    setAccount(b, aliceSlot(b), 60, thursday(9));
    setCharactersSent(b, 5000);
    setCharactersReceived(b, 600);
    b.devices.line.flush();
    s.line().takeSent();
    login(b, "AB;secret");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    b.devices.line.flush();
    EXPECT_EQ(charactersSent(b), static_cast<long>(s.line().takeSent().size()));
    EXPECT_EQ(charactersReceived(b), 0);
  });
}

// Counts handed back by a door stay within the 32-bit counters.
TEST_F(Counters, CountsFromADoorAreKeptInRange) {
  onBoard({}, [&](Board& b) {
    setCharactersSent(b, -5);
    EXPECT_EQ(charactersSent(b), 0);
    setCharactersReceived(b, 1L << 40);
    EXPECT_EQ(charactersReceived(b), static_cast<long>(UINT32_MAX));
    setCharactersSent(b, 123456);
    EXPECT_EQ(charactersSent(b), 123456);
  });
}

}  // namespace
}  // namespace varx::test
