/*
 * Checks how passwords are stored and compared, and how the board's own salt is kept in a file and
 * used. The password tests build a field through hashed() with a fixed salt, then hand it to
 * passwordMatches along with a format tag. The salt tests go through loadBoardSalt on a real file,
 * and through lookupHash with two salts held in memory.
 */
#include "store/password_hash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace varx {
namespace {

constexpr PasswordSalt kSalt{0, 1, 2, 3, 4, 5, 6, 7};

// EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
// function that returns a string.
std::string hashed(std::string_view password, const PasswordSalt& salt = kSalt) {
  std::string stored;
  EXPECT_TRUE(hashPasswordWithSalt(password, salt, stored));
  return stored;
}

TEST(PasswordHash, StoredFormFitsTheFieldAndCarriesTheSalt) {
  std::string stored = hashed("secret");
  // Fatal on a mismatch, since the lines below index into the string.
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
  EXPECT_FALSE(passwordMatches(kPasswordArgon2id, stored, "open sesame "));
  EXPECT_FALSE(passwordMatches(kPasswordArgon2id, stored, "open sesamf"));
  EXPECT_FALSE(passwordMatches(kPasswordArgon2id, stored, ""));
}

TEST(PasswordHash, SaltMakesEqualPasswordsLookDifferent) {
  EXPECT_NE(hashed("secret"), hashed("secret", PasswordSalt{7, 6, 5, 4, 3, 2, 1, 0}));
  std::string a, b;
  // hashPassword takes no salt from its caller, so two calls must differ by themselves.
  // passwordMatches gets no salt either and has to work from the stored field.
  ASSERT_TRUE(hashPassword("secret", a));
  ASSERT_TRUE(hashPassword("secret", b));
  EXPECT_NE(a, b);
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, a, "SECRET"));
  EXPECT_TRUE(passwordMatches(kPasswordArgon2id, b, "secret"));
}

TEST(PasswordHash, DamagedOrUnknownFieldsNeverMatch) {
  std::string stored = hashed("secret");
  std::string flipped = stored;
  // Swaps in a different letter of the same alphabet, so length and characters stay valid and only
  // the comparison can refuse the field.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  std::string badChar = stored;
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
  EXPECT_FALSE(passwordMatches(kPasswordPlain, "Secret", "Secret2"));
  EXPECT_FALSE(passwordMatches(kPasswordPlain, "Secret", "Secre"));
  // Only ASCII letters fold: CP437 letters are distinct bytes.
  EXPECT_FALSE(passwordMatches(kPasswordPlain, "\x84x", "\x8Ex"));
}

}  // namespace
}  // namespace varx

namespace varx {
namespace {

// The board's salt is made once, kept private, read back the same, and a
// damaged file is refused rather than replaced (the accounts depend on it).
TEST(BoardSalt, IsMadeOnceReadBackAndADamagedOneRefused) {
  std::string dir = ::testing::TempDir() + "board-salt-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string path = dir + "/" + kBoardSaltName;
  // A run that stopped at an ASSERT skips the cleanup below; a leftover file would be read back
  // instead of made.
  std::filesystem::remove(path);
  BoardSalt made{}, again{};
  std::string error;
  ASSERT_TRUE(loadBoardSalt(path, made, error)) << error;
  EXPECT_NE(made, BoardSalt{});
  // The mask drops bits such as setuid, leaving the plain mode to compare with 0600.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(loadBoardSalt(path, again, error)) << error;
  EXPECT_EQ(again, made);
  for (std::string damaged : {std::string(), std::string(15, 'x'), std::string(17, 'x')}) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // loadBoardSalt reads them. The lengths tried are 0, 15 and 17.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_FALSE(loadBoardSalt(path, again, error)) << damaged.size();
    EXPECT_FALSE(error.empty());
  }
  std::filesystem::remove_all(dir);
}

// The lookup value depends on the board's salt and ignores letter case.
TEST(BoardSalt, LookupValueIsTheBoardsOwn) {
  BoardSalt one{}, two{};
  two[0] = 1;
  std::uint16_t value = lookupHash("secret", one);
  EXPECT_NE(value, 0);
  EXPECT_EQ(lookupHash("SeCrEt", one), value);
  int same = 0;
  for (const char* word : {"secret", "hunter2", "letmein", "password"})
    same += lookupHash(word, one) == lookupHash(word, two);
  // Values are 16 bits wide, so two salts can agree on a word by chance. One match in the four
  // words is tolerated, two fail.
  EXPECT_LT(same, 2);
}

}  // namespace
}  // namespace varx
