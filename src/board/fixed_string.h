// A NUL-terminated string in a fixed field, as the record files hold them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace varx {

template <std::size_t N>
class FixedString {
 public:
  static constexpr std::size_t kCapacity = N - 1;  // room for the terminator

  FixedString() { bytes_.fill(0); }
  FixedString(std::string_view text) { assign(text); }  // NOLINT: implicit by design

  // Keeps at most N - 1 characters; the rest of the field is zeroed.
  void assign(std::string_view text) {
    bytes_.fill(0);
    // An empty view may have no data at all, which memcpy must not see.
    if (!text.empty()) std::memcpy(bytes_.data(), text.data(), std::min(text.size(), kCapacity));
  }
  FixedString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  std::string_view view() const {
    return std::string_view(bytes_.data(), ::strnlen(bytes_.data(), N));
  }
  std::string str() const { return std::string(view()); }
  const char* c_str() const { return bytes_.data(); }  // always terminated
  bool empty() const { return bytes_[0] == 0; }
  std::size_t size() const { return view().size(); }

  // The raw field, for encoding. Bytes after the terminator are kept as
  // read, so a record written back is byte-identical.
  std::array<char, N>& raw() { return bytes_; }
  const std::array<char, N>& raw() const { return bytes_; }

  bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::array<char, N> bytes_;
};

}  // namespace varx
