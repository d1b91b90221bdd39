// Groups: finding one by its name and membership by generation number. They
// read only the tables in memory. Lookups that allow a prefix try the exact
// name first.
#pragma once

#include <string_view>

namespace varx {

class Board;
struct LogRecord;

// The first group in use named `name` (case ignored), or -1.
int findGroup(const Board& board, std::string_view name);
// The first group in use whose name begins with `prefix` (case ignored) and
// that the user belongs to, any such group for an aide; -1 when none.
int findGroupPrefix(const Board& board, std::string_view prefix);
// findGroup, else findGroupPrefix; -1 for an empty text.
int findGroupOrPrefix(const Board& board, std::string_view text);
// findGroupOrPrefix, with a hidden group not found unless the user belongs
// to it.
int findVisibleGroup(const Board& board, std::string_view text);

// `account` belongs to group `group`: the group is in use and the account
// holds the slot's gen.
bool isMember(const Board& board, const LogRecord& account, int group);
void joinGroup(const Board& board, LogRecord& account, int group);
// The entry no longer matches the slot's gen, nor its next one.
void leaveGroup(const Board& board, LogRecord& account, int group);
// The account in log slot `slot` is the logged-in user's.
bool isOwnAccount(const Board& board, int slot);

}  // namespace varx
