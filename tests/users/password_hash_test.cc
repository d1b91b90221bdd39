/*
 * Checks the stored form of a password and the comparison against it. A fixed salt makes the
 * layout predictable, while hashPassword shows that ordinary calls salt differently.
 * passwordMatches takes the scheme apart from the field, so the tests also pair fields with the
 * wrong scheme.
 */
#include "users/password_hash.h"

#include <gtest/gtest.h>

namespace varx {
namespace {

constexpr PasswordSalt kSalt{0, 1, 2, 3, 4, 5, 6, 7};

// EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failure
// the string may be unusable.
std::string hashed(std::string_view password, const PasswordSalt& salt = kSalt) {
  std::string stored;
  EXPECT_TRUE(hashPasswordWithSalt(password, salt, stored));
  return stored;
}

TEST(PasswordHash, StoredFormFitsTheFieldAndCarriesTheSalt) {
  std::string stored = hashed("secret");
  // An ASSERT, because the checks below index into the string.
  ASSERT_EQ(stored.size(), kStoredPasswordLength);
  EXPECT_LT(stored.size(), 31u);  // with its terminator in the record field
  EXPECT_EQ(stored[0], kPasswordArgon2id);
  // base64url of the salt bytes 00 01 02 03 04 05 comes first.
  EXPECT_EQ(stored.substr(1, 8), "AAECAwQF");
  EXPECT_EQ(
      stored.find_first_not_of("1ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos);
}

TEST(PasswordHash, MatchesTheSamePasswordInAnyLetterCase) {
  std::string stored = hashed("Open Sesame");
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, stored, "Open Sesame"));
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, stored, "OPEN SESAME"));
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, stored, "open sesame"));
  // Only letter case is forgiven; a trailing blank counts.
  EXPECT_FALSE(passwordMatches(kPasswordArgon2id, stored, "open sesame "));
  EXPECT_FALSE(passwordMatches(kPasswordArgon2id, stored, "open sesamf"));
  EXPECT_FALSE(passwordMatches(kPasswordArgon2id, stored, ""));
}

TEST(PasswordHash, SaltMakesEqualPasswordsLookDifferent) {
  EXPECT_NE(hashed("secret"), hashed("secret", PasswordSalt{7, 6, 5, 4, 3, 2, 1, 0}));
  std::string a, b;
  ASSERT_TRUE(hashPassword("secret", a));
  ASSERT_TRUE(hashPassword("secret", b));
  EXPECT_NE(a, b);
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, a, "SECRET"));
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, b, "secret"));
}

TEST(PasswordHash, DamagedOrUnknownFieldsNeverMatch) {
  std::string stored = hashed("secret");
  std::string flipped = stored;
  // The choice guarantees a change even if the character was already 'A'.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  std::string badChar = stored;
  // '*' lies outside the base64url alphabet.
  badChar[5] = '*';
  std::string wrongVersion = stored;
  wrongVersion[0] = '2';
  for (const std::string& field :
       {flipped, badChar, wrongVersion, stored.substr(0, 28), stored + "A", std::string()}) {
    EXPECT_FALSE(passwordMatches(kPasswordArgon2id, field, "secret")) << field;
  }
  EXPECT_FALSE(passwordMatches(0x7F, stored, "secret"));
  // A hash is not a plain password that could be typed back.
  EXPECT_FALSE(passwordMatches(kPasswordPlain, stored, "secret"));
}

TEST(PasswordHash, PlainFieldsOfOldRecordsCompareWithoutCase) {
  EXPECT_TRUE(passwordMatches(kPasswordPlain, "Secret", "sECRET"));
  // One character too many and one too few: a common beginning is not enough.
  EXPECT_FALSE(passwordMatches(kPasswordPlain, "Secret", "Secret2"));
  EXPECT_FALSE(passwordMatches(kPasswordPlain, "Secret", "Secre"));
  // Only ASCII letters fold: CP437 letters are distinct bytes.
  EXPECT_FALSE(passwordMatches(kPasswordPlain, "\x84x", "\x8Ex"));
}

}  // namespace
}  // namespace varx
