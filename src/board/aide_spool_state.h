// The aide spool's state: aidemsg.tmp while a report is being collected.
#pragma once

#include <cstdio>

namespace varx {

struct AideSpool {
  std::FILE* file = nullptr;  // open while a report is being collected
};

}  // namespace varx
