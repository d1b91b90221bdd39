/*
 * Turns passwords into the text and 16-bit lookup values that log records hold, and checks typed
 * passwords against them. Each Argon2id computation goes through argon2(), which folds letter case
 * first, so storing and checking agree. setPassword fills the password field, the lookup bytes and
 * the form byte together; checkPassword later reads the form byte to choose between the plain and
 * the hash comparison. Lookup values depend on the board's salt, so loadBoardSalt must have filled
 * it before lookupHash or setPassword uses it.
 */
#include "store/password_hash.h"

#include <argon2.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <optional>

#include "board/records.h"

namespace varx {
namespace {

// Fixed by the version character; a new set of parameters needs a new one.
constexpr std::uint32_t kTimeCost = 2;
constexpr std::uint32_t kMemoryKiB = 19456;
constexpr std::uint32_t kLanes = 1;

// The salt comes first and the tag after it, 8 + 13 = 21 bytes; hashPasswordWithSalt and
// hashMatches both rely on this order.
constexpr std::size_t kRawBytes = kPasswordSaltBytes + kPasswordTagBytes;
using RawHash = std::array<std::uint8_t, kRawBytes>;
using Tag = std::array<std::uint8_t, kPasswordTagBytes>;

// The position of a character is its 6-bit value, and decodeChar repeats the same order by hand;
// the two must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// 21 bytes are exactly 28 characters: no padding and no partial group.
static_assert(kRawBytes % 3 == 0 && kRawBytes / 3 * 4 + 1 == kStoredPasswordLength);

// Three bytes form a 24-bit group that is cut into four 6-bit values from the top: bytes 1, 2, 3
// give 0, 16, 8, 3, which is "AQID".
std::string encode(const RawHash& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); i += 3) {
    std::uint32_t group = raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
  }
  return text;
}

// The inverse of kAlphabet; -1 marks a character outside it, which makes decode reject the whole
// text.
int decodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::optional<RawHash> decode(std::string_view text) {
  // Exactly 28 characters fill the 21 bytes, so this check also keeps both indexes of the loop in
  // range.
  if (text.size() != kRawBytes / 3 * 4) return std::nullopt;
  RawHash raw{};
  for (std::size_t i = 0, out = 0; i < text.size(); i += 4, out += 3) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int value = decodeChar(text[i + k]);
      if (value < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    raw[out] = static_cast<std::uint8_t>(group >> 16);
    raw[out + 1] = static_cast<std::uint8_t>(group >> 8);
    raw[out + 2] = static_cast<std::uint8_t>(group);
  }
  return raw;
}

// One Argon2id hash of the folded password into `out`.
bool argon2(std::string_view password, const std::uint8_t* salt, std::size_t saltSize,
            std::uint8_t* out, std::size_t outSize) {
  // Folding here covers the stored hash, the check and the lookup value alike; without it a
  // password typed in another letter case would not match.
  std::string folded = foldPassword(password);
  bool done = argon2id_hash_raw(kTimeCost, kMemoryKiB, kLanes, folded.data(), folded.size(), salt,
                                saltSize, out, outSize) == ARGON2_OK;
  // The allocator would keep the hash's 19 MB for the next one; an idle
  // board should not hold them.
  ::malloc_trim(0);
  return done;
}

bool computeTag(std::string_view password, const std::uint8_t* salt, Tag& tag) {
  return argon2(password, salt, kPasswordSaltBytes, tag.data(), tag.size());
}

// Loops because read may return fewer bytes than asked for. An error or an early end gives false,
// with `out` perhaps partly filled.
bool readExactly(int fd, std::uint8_t* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out + got, size - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  std::uint8_t extra;
  // One more read must find the end of the file, so a file that is too long fails as well as one
  // that is too short.
  return ::read(fd, &extra, 1) == 0;
}

// A new salt goes in under a temporary name and is renamed when complete,
// so that a salt file is whole or absent.
bool makeBoardSalt(const std::string& path, BoardSalt& salt, std::string& error) {
  if (getrandom(salt.data(), salt.size(), 0) != static_cast<ssize_t>(salt.size())) {
    error = "no random numbers";
    return false;
  }
  std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The data is synced before the rename, so that the final name does not appear ahead of its
  // contents. O_TRUNC clears a temporary file left by an interrupted run.
  bool ok = fd >= 0 && ::write(fd, salt.data(), salt.size()) == static_cast<ssize_t>(salt.size()) &&
            ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  // The message is taken before unlink, which may change errno.
  error = std::strerror(errno);
  ::unlink(temporary.c_str());
  return false;
}

// Takes the same time wherever the first difference is.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < n; ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

bool hashMatches(std::string_view stored, std::string_view typed) {
  // The text starts with '1' for records of form kPasswordKeyed too, since hashPasswordWithSalt
  // writes that character for both; only the record's form byte tells the two apart.
  if (stored.size() != kStoredPasswordLength || stored[0] != kPasswordArgon2id) return false;
  std::optional<RawHash> raw = decode(stored.substr(1));
  if (!raw) return false;
  Tag tag;
  // The salt is the first 8 decoded bytes, so the typed password is hashed just as the stored one
  // was.
  if (!computeTag(typed, raw->data(), tag)) return false;
  return sameBytes(tag.data(), raw->data() + kPasswordSaltBytes, tag.size());
}

// Two empty texts are equal, so a record cleared by setPassword matches only an empty entry.
bool plainMatches(std::string_view stored, std::string_view typed) {
  return stored.size() == typed.size() && foldPassword(stored) == foldPassword(typed);
}

}  // namespace

// Changes only a to z, whatever the locale; other bytes and the length stay as they are.
std::string foldPassword(std::string_view password) {
  std::string folded(password);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool hashPasswordWithSalt(std::string_view password, const PasswordSalt& salt,
                          std::string& stored) {
  RawHash raw{};
  Tag tag;
  if (!computeTag(password, salt.data(), tag)) return false;
  std::copy(salt.begin(), salt.end(), raw.begin());
  std::copy(tag.begin(), tag.end(), raw.begin() + kPasswordSaltBytes);
  // One version character and 28 encoded ones make the 29 of kStoredPasswordLength. `stored` is
  // not touched when the hash fails.
  stored = static_cast<char>(kPasswordArgon2id) + encode(raw);
  return true;
}

bool hashPassword(std::string_view password, std::string& stored) {
  PasswordSalt salt;
  if (getrandom(salt.data(), salt.size(), 0) != static_cast<ssize_t>(salt.size())) return false;
  return hashPasswordWithSalt(password, salt, stored);
}

bool loadBoardSalt(const std::string& path, BoardSalt& salt, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing file leads to a new salt. Replacing one that exists but cannot be opened would
  // change the lookup value of every password and orphan those already stored.
  if (fd < 0 && errno == ENOENT) return makeBoardSalt(path, salt, error);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool whole = readExactly(fd, salt.data(), salt.size());
  ::close(fd);
  if (!whole) error = "not " + std::to_string(salt.size()) + " bytes long";
  return whole;
}

std::uint16_t lookupHash(std::string_view password, const BoardSalt& salt) {
  std::array<std::uint8_t, 16> out{};
  if (!argon2(password, salt.data(), salt.size(), out.data(), out.size())) return 0;
  // Only the first two of the 16 bytes are used, low byte first: 0x34, 0x12 give 0x1234. A
  // computed 0 becomes 1, because callers take 0 as failure.
  auto value = static_cast<std::uint16_t>(out[0] | out[1] << 8);
  return value == 0 ? 1 : value;
}

bool passwordMatches(std::uint8_t form, std::string_view stored, std::string_view typed) {
  switch (form) {
    case kPasswordPlain:
      return plainMatches(stored, typed);
    case kPasswordArgon2id:
    case kPasswordKeyed:
      return hashMatches(stored, typed);
    default:
      return false;
  }
}

std::uint8_t passwordForm(const LogRecord& record) {
  return record.reserved1097[0];
}

std::uint16_t passwordNameHash(const LogRecord& record) {
  // A plain record has no stored lookup value, so it is worked out from the password text on each
  // call.
  if (passwordForm(record) == kPasswordPlain) return nameHash(record.password.view());
  return static_cast<std::uint16_t>(record.reserved1080[0] | record.reserved1080[1] << 8);
}

bool setPassword(LogRecord& record, std::string_view password, const BoardSalt& salt,
                 std::uint16_t lookup) {
  std::string stored;
  if (password.empty()) {
    record.password = "";
    record.reserved1080 = {0, 0};
    record.reserved1097[0] = kPasswordPlain;
    return true;
  }
  // Both hashes are computed before the record is touched, so a failure leaves the old password,
  // lookup value and form in place together.
  if (lookup == 0) lookup = lookupHash(password, salt);
  if (lookup == 0 || !hashPassword(password, stored)) return false;
  record.password = stored;
  record.reserved1080 = {static_cast<std::uint8_t>(lookup), static_cast<std::uint8_t>(lookup >> 8)};
  record.reserved1097[0] = kPasswordKeyed;
  return true;
}

bool checkPassword(const LogRecord& record, std::string_view typed) {
  return passwordMatches(passwordForm(record), record.password.view(), typed);
}

void spendCheckTime(std::string_view typed) {
  static constexpr std::uint8_t kNoSalt[kPasswordSaltBytes] = {};
  Tag tag;
  // The result is dropped; what counts is running the same computation, with the same salt and tag
  // lengths, as hashMatches does.
  computeTag(typed, kNoSalt, tag);
}

}  // namespace varx
