// Little-endian fields at fixed offsets of an on-disk record, whatever the
// host's byte order or struct layout.
//
// A record type describes its layout once, as a template over the direction:
//
//   template <class Io, class R> void layout(Io& io, R& r) {
//     io.u8(0, r.gen);
//     io.str(3, r.name);
//   }
//
// and runs it with a Writer (encode, into a zeroed buffer) or a Reader
// (decode), so the offsets of both directions cannot drift apart.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "board/fixed_string.h"

namespace varx::codec {

class Writer {
 public:
  // `out` must be zeroed: flags and bit fields are or-ed in.
  explicit Writer(std::span<std::uint8_t> out, std::size_t base = 0) : out_(out), base_(base) {}
  // The same buffer with offsets counted from `offset` (a record inside a record).
  Writer at(std::size_t offset) const { return Writer(out_, base_ + offset); }

  void u8(std::size_t at, std::uint8_t v) { out_[base_ + at] = v; }
  void u16(std::size_t at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out_[base_ + at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void s16(std::size_t at, std::int16_t v) { u16(at, static_cast<std::uint16_t>(v)); }
  void u32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[base_ + at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void s32(std::size_t at, std::int32_t v) { u32(at, static_cast<std::uint32_t>(v)); }
  void f32(std::size_t at, float v) { u32(at, std::bit_cast<std::uint32_t>(v)); }
  // A byte that is 1 for true.
  void boolean(std::size_t at, bool v) { out_[base_ + at] = v ? 1 : 0; }
  void flag(std::size_t at, int bit, bool v) {
    out_[base_ + at] |= static_cast<std::uint8_t>(v ? 1u << bit : 0u);
  }
  void bitField(std::size_t at, int shift, int width, std::uint8_t v) {
    out_[base_ + at] |= static_cast<std::uint8_t>((v & ((1u << width) - 1)) << shift);
  }
  // String fields go whole, bytes after the terminator included, so a
  // record read and written back is unchanged.
  template <std::size_t N>
  void str(std::size_t at, const FixedString<N>& s) {
    const auto& raw = s.raw();
    std::copy_n(reinterpret_cast<const std::uint8_t*>(raw.data()), N, out_.begin() + base_ + at);
  }
  template <std::size_t N>
  void bytes(std::size_t at, const std::array<std::uint8_t, N>& a) {
    std::copy_n(a.begin(), N, out_.begin() + base_ + at);
  }

 private:
  std::span<std::uint8_t> out_;
  std::size_t base_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in, std::size_t base = 0) : in_(in), base_(base) {}
  Reader at(std::size_t offset) const { return Reader(in_, base_ + offset); }

  void u8(std::size_t at, std::uint8_t& v) { v = in_[base_ + at]; }
  void u16(std::size_t at, std::uint16_t& v) {
    v = static_cast<std::uint16_t>(in_[base_ + at] | in_[base_ + at + 1] << 8);
  }
  void s16(std::size_t at, std::int16_t& v) {
    std::uint16_t u;
    u16(at, u);
    v = static_cast<std::int16_t>(u);
  }
  void u32(std::size_t at, std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[base_ + at + i]) << (8 * i);
  }
  void s32(std::size_t at, std::int32_t& v) {
    std::uint32_t u;
    u32(at, u);
    v = static_cast<std::int32_t>(u);
  }
  void f32(std::size_t at, float& v) {
    std::uint32_t u;
    u32(at, u);
    v = std::bit_cast<float>(u);
  }
  void boolean(std::size_t at, bool& v) { v = in_[base_ + at] != 0; }
  void flag(std::size_t at, int bit, bool& v) { v = (in_[base_ + at] >> bit) & 1; }
  void bitField(std::size_t at, int shift, int width, std::uint8_t& v) {
    v = static_cast<std::uint8_t>((in_[base_ + at] >> shift) & ((1u << width) - 1));
  }
  template <std::size_t N>
  void str(std::size_t at, FixedString<N>& s) {
    auto& raw = s.raw();
    std::copy_n(in_.begin() + base_ + at, N, reinterpret_cast<std::uint8_t*>(raw.data()));
    raw[N - 1] = 0;  // a field filled to the brim still ends
  }
  template <std::size_t N>
  void bytes(std::size_t at, std::array<std::uint8_t, N>& a) {
    std::copy_n(in_.begin() + base_ + at, N, a.begin());
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t base_;
};

}  // namespace varx::codec
