// Finding a group by its name. Lookups that allow a prefix try the exact
// name first.
#pragma once

#include <string_view>

namespace varx {

class Board;

// The first group in use named `name` (case ignored), or -1.
int findGroup(const Board& board, std::string_view name);
// The first group in use whose name begins with `prefix` (case ignored) and
// that the user belongs to, any such group for an aide; -1 when none.
int findGroupPrefix(const Board& board, std::string_view prefix);
// findGroup, else findGroupPrefix; -1 for an empty text.
int findGroupOrPrefix(const Board& board, std::string_view text);

}  // namespace varx
