// Passwords are kept as salted Argon2id hashes in the 31-byte password
// field of a log record: a version character and base64url of an 8-byte salt
// and a 13-byte tag, 29 characters. Records written before hashing hold the
// password as typed; the record's form byte says which one it holds, and a
// plain password is replaced by its hash at the next good login.
//
// The login lookup needs a 16-bit value of the password (logTab and the
// "Poor password" rule). It is taken from an Argon2id hash of the password
// under the board's own salt (a file in the home), so that it costs a guess
// as much as the full hash; records of the earlier form keep the password's
// plain nameHash until their next good login.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varx {

struct LogRecord;

// What the password field of a record holds.
enum PasswordForm : std::uint8_t {
  kPasswordPlain = 0,       // the password as typed (old records)
  kPasswordArgon2id = '1',  // t=2, m=19456 KiB, p=1, salt 8, tag 13; plain nameHash lookup
  kPasswordKeyed = '2',     // the same hash; lookup value under the board's salt
};

inline constexpr std::size_t kPasswordSaltBytes = 8;
inline constexpr std::size_t kPasswordTagBytes = 13;
inline constexpr std::size_t kStoredPasswordLength = 29;

using PasswordSalt = std::array<std::uint8_t, kPasswordSaltBytes>;

// The board's own salt of the login lookup, kept in the home.
inline constexpr const char* kBoardSaltName = "login.salt";
inline constexpr std::size_t kBoardSaltBytes = 16;
using BoardSalt = std::array<std::uint8_t, kBoardSaltBytes>;

// Reads the board's salt from `path`, or makes one (mode 0600) when there is
// none. False with `error` set when the file cannot be read or made, or is
// damaged.
bool loadBoardSalt(const std::string& path, BoardSalt& salt, std::string& error);

// The login lookup value of `password` (never 0, which marks a free logTab
// entry): one Argon2id hash under the board's salt. 0 when the hash could
// not be computed.
std::uint16_t lookupHash(std::string_view password, const BoardSalt& salt);

// Passwords compare without regard to ASCII letter case: both the hash and
// the plain comparison work on this form.
std::string foldPassword(std::string_view password);

// The stored form of `password` with the given salt; false when the hash
// could not be computed (out of memory).
bool hashPasswordWithSalt(std::string_view password, const PasswordSalt& salt, std::string& stored);
// The same with a fresh salt from the kernel's random source.
bool hashPassword(std::string_view password, std::string& stored);

// True when `typed` is the password that `stored` (of form `form`) holds.
// A field of an unknown form, or a damaged hash, never matches.
bool passwordMatches(std::uint8_t form, std::string_view stored, std::string_view typed);

// A record keeps its password's form in reserved byte 1097 and the lookup
// value, which logTab needs and a hash no longer gives, in reserved bytes
// 1080-1081 (little-endian).
std::uint8_t passwordForm(const LogRecord& record);
std::uint16_t passwordNameHash(const LogRecord& record);
// Stores the hash of `password` with its lookup value under `salt` (form
// kPasswordKeyed); an empty password clears the field. False when a hash
// could not be computed. `lookup`, when not 0, is the lookup value already
// computed.
bool setPassword(LogRecord& record, std::string_view password, const BoardSalt& salt,
                 std::uint16_t lookup = 0);
bool checkPassword(const LogRecord& record, std::string_view typed);
// The time of one full check, spent where no account's hash was to be
// checked, so that a failed login takes as long whatever matched.
void spendCheckTime(std::string_view typed);

}  // namespace varx
