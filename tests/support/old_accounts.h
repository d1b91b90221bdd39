// Accounts as boards wrote them before the login lookup value had a salt of
// the board's own: the Argon2id hash beside the password's plain nameHash.
#pragma once

#include <string>
#include <string_view>

#include "board/records.h"
#include "store/password_hash.h"

namespace varx::test {

inline bool setUnsaltedPassword(LogRecord& record, std::string_view password) {
  std::string stored;
  if (!hashPassword(password, stored)) return false;
  std::uint16_t hash = nameHash(password);
  record.password = stored;
  record.reserved1080 = {static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8)};
  record.reserved1097[0] = kPasswordArgon2id;
  return true;
}

}  // namespace varx::test
