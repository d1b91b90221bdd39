// The line speeds of the speed index, 300 to 38400 bit/s.
#pragma once

#include <cstdint>

namespace varx {

// One row of the speed index table. The divisor is what the PC's UART was
// given (115200 / bit/s); the write-check interval says how often a modem
// write checks that the transmit queue moves.
struct SpeedEntry {
  long bitsPerSecond;
  std::uint16_t divisor;
  std::uint16_t writeCheck;
};
inline constexpr int kSpeedCount = 7;
inline constexpr SpeedEntry kSpeedTable[kSpeedCount] = {
    {300, 384, 1},  {1200, 96, 5},  {2400, 48, 10},  {4800, 24, 20},
    {9600, 12, 40}, {19200, 6, 80}, {38400, 3, 160},
};

// Bits per second of a speed index 0..6 (300 for any other).
long speedOfIndex(int speedIndex);

}  // namespace varx
