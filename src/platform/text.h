// The C library's case-blind comparison of DOS days (stricmp), for names,
// words and keywords: ASCII letters match either case, other bytes match
// only themselves.
#pragma once

#include <string_view>

namespace varx {

// An ASCII capital as its small letter; any other byte as it is.
constexpr unsigned char asciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(static_cast<unsigned char>(a[i])) !=
        asciiLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace varx
