#include <gtest/gtest.h>

#include "accounts_fixture.h"
#include "users/new_user.h"

namespace varx::test {
namespace {

class NewUser : public AccountsTest {};

TEST_F(NewUser, RefusedNameAndPoorPasswordThenRegisters) {
  answer({"Y", "\n", "sysop\n", "Newbie\n", "goodpw\n", "Y"});
  bool loggedIn = false;
  int position = -1;
  std::string out = onBoard({}, [&](Board& b) {
    newUserPolicy(b, "nb", "x");
    loggedIn = b.flags.loggedIn;
    position = findUserPosition(b, "Newbie");
  });
  EXPECT_TRUE(has(out, "We already have a sysop, try again")) << out;
  EXPECT_TRUE(has(out, "Poor password")) << out;
  EXPECT_TRUE(loggedIn) << out;
  EXPECT_EQ(position, 0) << out;
}

TEST_F(NewUser, EnterAtOkCreatesNothing) {
  answer({"Y", "\n", "Newbie\n", "\n"});
  bool loggedIn = true;
  int position = 0;
  std::string out = onBoard({}, [&](Board& b) {
    newUserPolicy(b, "nb", "goodpw");
    loggedIn = b.flags.loggedIn;
    position = findUserPosition(b, "Newbie");
  });
  EXPECT_FALSE(loggedIn) << out;
  EXPECT_EQ(position, -1) << out;
}

}  // namespace
}  // namespace varx::test
