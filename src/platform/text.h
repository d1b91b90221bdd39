// The C library's case-blind comparison of DOS days (stricmp), for names,
// words and keywords: ASCII letters match either case, other bytes match
// only themselves.
#pragma once

#include <cctype>
#include <string_view>

namespace varx {

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace varx
