#include "tools/rostrim/trim_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace varx::rostrim {

std::vector<std::size_t> shrinkOrder(const std::vector<Account>& accounts, std::size_t size) {
  std::vector<std::size_t> order(accounts.size());
  std::iota(order.begin(), order.end(), 0);
  // An empty slot never goes before an account, whatever call numbers the
  // two carry; equal call numbers keep the order of the file.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Account& x = accounts[a];
    const Account& y = accounts[b];
    if (x.inUse != y.inUse) return x.inUse;
    return x.callNumber > y.callNumber;
  });
  std::size_t low = std::min(size, order.size());
  for (std::size_t high = size; high < order.size(); ++high) {
    if (!accounts[order[high]].keptAlways()) continue;
    while (low > 0 && accounts[order[low - 1]].keptAlways()) --low;
    if (low == 0) break;
    std::swap(order[--low], order[high]);
  }
  return order;
}

}  // namespace varx::rostrim
