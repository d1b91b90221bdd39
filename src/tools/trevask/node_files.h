// The binary files of Trevask: node data files, through which two sysops
// hand each other the description of their systems, and trevask.cfg with the
// looks of its windows. Both little-endian, fields at fixed offsets.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/trevask/node_table.h"
#include "tools/trevask/windows.h"

namespace varx::trevask {

inline constexpr std::size_t kNodeDataSize = 9833;

struct NodeData {
  std::string name, region, speed, protocol;
  std::vector<std::string> groups = std::vector<std::string>(kMaxGroups);
  std::vector<std::string> rooms = std::vector<std::string>(kMaxRooms);
  bool operator==(const NodeData&) const = default;
};

// Fields end at their NUL or their size less one; what came from another
// system is normalised, so no control character reaches nodes.vrx. Nothing
// when the data is short.
std::optional<NodeData> decodeNodeData(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeNodeData(const NodeData& data);

inline constexpr std::size_t kCfgSize = 160;
inline constexpr int kCfgWindows = 9;
using WindowTable = std::array<WindowSettings, kCfgWindows>;

WindowTable defaultWindows();
std::vector<std::uint8_t> encodeCfg(const WindowTable& windows);
// Values out of range are brought into it; nothing when the data is short.
std::optional<WindowTable> decodeCfg(std::span<const std::uint8_t> bytes);

// Opens trevask.cfg at `path`, creating it with the defaults when it does not
// exist, and fills `windows`. Messages go to `messages`; false when the
// program has to end.
bool loadTrevaskCfg(const std::string& path, WindowTable& windows, std::FILE* messages);

// Writes `data` to `path` and flushes it to the disk; false on any failure.
bool writeDurably(const std::string& path, std::string_view data, int mode = 0644);

}  // namespace varx::trevask
