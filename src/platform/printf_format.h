// Lets the compiler check the printf-style formats given to our own
// functions, and formats such a text into a string.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#define VARX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace varx {

// The text printf would print for `format`, however long.
inline std::string formatted(const char* format, ...) VARX_PRINTF(1, 2);
inline std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace varx
