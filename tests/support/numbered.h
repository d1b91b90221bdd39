// Names with a number on the end, for tests that fill a table.
#pragma once

#include <string>

namespace varx::test {

// Built by appending: GCC 12's optimiser warns falsely of an overlapping copy
// (-Wrestrict) in "literal" + std::string temporary.
inline std::string numbered(const char* stem, int n) {
  std::string name = stem;
  name += std::to_string(n);
  return name;
}

}  // namespace varx::test
