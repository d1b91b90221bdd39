/*
 * Looks up the speed table, keeping indexes outside it from being read.
 */
#include "device/line_speeds.h"

namespace varx {

long speedOfIndex(int speedIndex) {
  return speedIndex >= 0 && speedIndex < kSpeedCount ? kSpeedTable[speedIndex].bitsPerSecond : 300;
}

}  // namespace varx
