#include "io/plain_line.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varx {

namespace {

// Bit i stands for byte i of a line's window.
__extension__ using Bits = unsigned __int128;
constexpr int kWindow = 128;
static_assert(kPlainLineRoom + 1 <= kWindow);

int lowestBit(Bits bits) {
  auto low = static_cast<std::uint64_t>(bits);
  return low != 0 ? std::countr_zero(low)
                  : 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
}

int highestBit(Bits bits) {
  auto high = static_cast<std::uint64_t>(bits >> 64);
  return high != 0 ? 127 - std::countl_zero(high)
                   : 63 - std::countl_zero(static_cast<std::uint64_t>(bits));
}

// Without popcnt in the baseline instruction set std::popcount is a call.
int bitCount(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((bits * 0x0101010101010101u) >> 56);
}

int bitCount(Bits bits) {
  return bitCount(static_cast<std::uint64_t>(bits)) +
         bitCount(static_cast<std::uint64_t>(bits >> 64));
}

// Bits 0 to `n` - 1; all of them from kWindow up.
Bits bitsBelow(int n) {
  return n >= kWindow ? ~Bits{0} : (Bits{1} << n) - 1;
}

// Which bytes of a window are blanks and which printable ASCII.
struct ByteClasses {
  Bits blank = 0;  // ' '
  Bits plain = 0;  // ' ' to '~'
};

// The same for sixteen bytes.
struct ChunkClasses {
  std::uint16_t blank = 0;
  std::uint16_t plain = 0;
};

// Sixteen bytes from `at`, where the text has them.
ChunkClasses classifyChunk(const char* at) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // Signed compares: bytes from 0x80 up are below the blank.
  __m128i plain = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(' ' - 1)),
                                _mm_cmplt_epi8(v, _mm_set1_epi8(0x7f)));
  return {static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))),
          static_cast<std::uint16_t>(_mm_movemask_epi8(plain))};
#else
  ChunkClasses classes;
  for (int i = 0; i < 16; ++i) {
    classes.blank |= static_cast<std::uint16_t>((at[i] == ' ') << i);
    classes.plain |= static_cast<std::uint16_t>((at[i] >= ' ' && at[i] <= '~') << i);
  }
  return classes;
#endif
}

// Sixteen bytes from `at` where the text ends sooner: the chunk that ends
// with the text, or the text copied into one.
ChunkClasses classifyTail(std::string_view text, std::size_t at) {
  ChunkClasses chunk;
  std::size_t from = at;
  if (text.size() >= 16) {
    from = text.size() - 16;
    chunk = classifyChunk(text.data() + from);
  } else {
    char copy[16] = {};
    std::copy(text.begin(), text.end(), copy);
    chunk = classifyChunk(copy);
  }
  const std::size_t skip = at - from;
  return {static_cast<std::uint16_t>(chunk.blank >> skip),
          static_cast<std::uint16_t>(chunk.plain >> skip)};
}

// The first `size` bytes of `text`, at most kWindow; the bits past them are
// clear.
ByteClasses classify(std::string_view text, std::size_t size) {
  std::uint64_t blank[2] = {};
  std::uint64_t plain[2] = {};
  for (std::size_t at = 0; at < size; at += 16) {
    ChunkClasses chunk =
        at + 16 <= text.size() ? classifyChunk(text.data() + at) : classifyTail(text, at);
    const std::size_t half = at / 64;
    const std::size_t shift = at % 64;
    blank[half] |= std::uint64_t{chunk.blank} << shift;
    plain[half] |= std::uint64_t{chunk.plain} << shift;
  }
  const Bits inside = bitsBelow(static_cast<int>(size));
  return {((Bits{blank[1]} << 64) | blank[0]) & inside,
          ((Bits{plain[1]} << 64) | plain[0]) & inside};
}

}  // namespace

LineOfWords plainWordsOnLine(std::string_view text, int room, int most) {
  if (room < 1 || room > kPlainLineRoom || most < 1 || text.empty() || text[0] == ' ') return {};
  // The window holds the byte after the room too: where the last word ends.
  ByteClasses classes = classify(text, std::min(text.size(), static_cast<std::size_t>(room) + 1));
  // Words start where a blank is followed by something else, all printable
  // ASCII before them (the bits past the window are not).
  const Bits allPlain = bitsBelow(lowestBit(~classes.plain));
  const Bits starts = (classes.blank << 1) & ~classes.blank & classes.plain & allPlain;
  // A word's last character must lie before room - 2: a word that ends past
  // there has only blanks from there to its end.
  const int lastFrom = std::max(room - 2, 0);
  const int limit = std::min(room, lowestBit(~classes.blank & ~bitsBelow(lastFrom)));
  const Bits fitting = starts & bitsBelow(limit + 1);
  if (fitting == 0) return {};
  int end = highestBit(fitting);
  int words = bitCount(starts & bitsBelow(end + 1));
  if (words > most) {
    // The check is due within the line: as far as the words before it.
    Bits rest = starts;
    for (int i = 1; i < most; ++i) rest &= rest - 1;
    end = lowestBit(rest);
    words = most;
  }
  return {static_cast<std::size_t>(end), words};
}

}  // namespace varx
