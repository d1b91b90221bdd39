// The status report of Read Status.
#pragma once

namespace varx {

class Board;

// The start-up banner on the console: the name and version, an ornament
// and the two notice lines, centred on their rows.
void showBanner(Board& board);

// The two notice lines of the start-up banner, shown again at the end of the
// status report.
inline constexpr const char* kBannerNotices[2] = {
    "A single-line bulletin board for callers by modem and telnet.",
    "Free software, without warranty of any kind.",
};

// What the sysop sees of the machine: the kernel's release in the place of
// the DOS version, the machine's memory, and the memory free now.
struct MachineFacts {
  int majorVersion = 0;
  int minorVersion = 0;
  unsigned totalK = 0;
  unsigned long freeBytes = 0;
};
MachineFacts machineFacts();

void showStatus(Board& board);
// The report with the machine's facts given.
void showStatus(Board& board, const MachineFacts& machine);

}  // namespace varx
