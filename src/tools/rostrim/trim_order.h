// Which accounts a smaller user log keeps, and in which slots.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/rostrim/log_record.h"

namespace varx::rostrim {

// The records (as indexes into `accounts`) in their new order; the first
// `size` are kept. Accounts come before empty slots, the most recent
// callers first; then every permanent account beyond `size` takes the slot
// of the least recent caller kept who is not permanent. `size` must exceed
// the number of permanent accounts.
std::vector<std::size_t> shrinkOrder(const std::vector<Account>& accounts, std::size_t size);

}  // namespace varx::rostrim
