/*
 * Converts node descriptions and window settings between structs and fixed-size byte images, and
 * puts such images on disk. Decoders check the length before touching any offset, and encoders
 * start from a zeroed buffer that the field writers rely on. Loading the configuration starts from
 * the defaults and replaces them only after a complete decode, so the caller has usable settings
 * even when the file can't be read or written. A separate routine writes a whole file and reports
 * success only once the data is flushed and the descriptor closed.
 */
#include "tools/trevask/node_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace varx::trevask {

namespace {

constexpr std::size_t kNameField = 31;
constexpr std::size_t kSpeedField = 6;
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kRegionOffset = 31;
constexpr std::size_t kSpeedOffset = 62;
constexpr std::size_t kProtocolOffset = 68;
constexpr std::size_t kGroupsOffset = 99;
constexpr std::size_t kRoomsOffset = kGroupsOffset + kMaxGroups * kNameField;
// Pins the layout: 64 groups of 31 bytes from 99 end at 2083, and 250 rooms from there end at
// 9833. Changing either maximum breaks the build instead of silently shifting the file format.
static_assert(kRoomsOffset == 2083);
static_assert(kRoomsOffset + kMaxRooms * kNameField == kNodeDataSize);

// Reads at most size - 1 bytes, so a field without a NUL can't run into the next one.
std::string field(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (bytes[offset + i] == 0) break;
    out += static_cast<char>(bytes[offset + i]);
  }
  return normalized(out);
}

// Writes no terminator: the buffer must already be zeroed, and the last byte of the field is left
// alone. A 40-character name in a 31-byte field keeps its first 30.
void putField(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size,
              std::string_view text) {
  for (std::size_t i = 0; i < text.size() && i + 1 < size; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
}

constexpr std::size_t kCfgHeader = 16;
constexpr std::uint16_t kCfgMark = 14;

// The order of these eight values is the order in the file. It must match valuesOf, or settings
// change places on a save and load.
WindowSettings fromValues(const std::array<int, 8>& v) {
  return WindowSettings{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

std::array<int, 8> valuesOf(const WindowSettings& s) {
  return {s.textColour, s.background, s.borderColour, s.borderType,
          s.top,        s.left,       s.appearance,   s.shadow};
}

int readInt16(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The cast restores the sign: bytes FF FF become -1, not 65535.
  return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

void putInt16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
  auto v = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

bool writeAll(RecordFile& file, std::span<const std::uint8_t> data) {
  // Truncating after the write drops the tail of a longer old file, and a failed write leaves the
  // length alone.
  return file.writeAt(0, data) && ::ftruncate(file.fd(), static_cast<off_t>(data.size())) == 0;
}

}  // namespace

std::optional<NodeData> decodeNodeData(std::span<const std::uint8_t> bytes) {
  // Longer input is accepted and its extra bytes are ignored.
  if (bytes.size() < kNodeDataSize) return std::nullopt;
  NodeData data;
  data.name = field(bytes, kNameOffset, kNameField);
  data.region = field(bytes, kRegionOffset, kNameField);
  data.speed = field(bytes, kSpeedOffset, kSpeedField);
  data.protocol = field(bytes, kProtocolOffset, kNameField);
  for (int i = 0; i < kMaxGroups; ++i)
    data.groups[i] = field(bytes, kGroupsOffset + i * kNameField, kNameField);
  for (int i = 0; i < kMaxRooms; ++i)
    data.rooms[i] = field(bytes, kRoomsOffset + i * kNameField, kNameField);
  return data;
}

std::vector<std::uint8_t> encodeNodeData(const NodeData& data) {
  std::vector<std::uint8_t> bytes(kNodeDataSize, 0);
  putField(bytes, kNameOffset, kNameField, data.name);
  putField(bytes, kRegionOffset, kNameField, data.region);
  putField(bytes, kSpeedOffset, kSpeedField, data.speed);
  putField(bytes, kProtocolOffset, kNameField, data.protocol);
  // Vectors shorter than the table leave the remaining slots zero, which decode as empty fields;
  // extra entries are dropped.
  for (int i = 0; i < kMaxGroups && i < static_cast<int>(data.groups.size()); ++i)
    putField(bytes, kGroupsOffset + i * kNameField, kNameField, data.groups[i]);
  for (int i = 0; i < kMaxRooms && i < static_cast<int>(data.rooms.size()); ++i)
    putField(bytes, kRoomsOffset + i * kNameField, kNameField, data.rooms[i]);
  return bytes;
}

WindowTable defaultWindows() {
  static constexpr std::array<std::array<int, 8>, kCfgWindows> kDefaults = {{
      {11, 1, 14, 1, 0, 0, 1, 0},
      {12, 0, 12, 2, 8, 10, 2, 1},
      {12, 0, 12, 1, 10, 20, 2, 1},
      {12, 0, 12, 1, 9, 15, 0, 1},
      {0, 2, 0, 1, 5, 15, 2, 0},
      {14, 0, 12, 1, 0, 0, 2, 0},
      {12, 0, 12, 1, 5, 5, 2, 1},
      {0, 2, 0, 1, 5, 30, 2, 1},
      {0, 5, 0, 1, 4, 12, 2, 1},
  }};
  WindowTable out;
  for (int i = 0; i < kCfgWindows; ++i) out[i] = fromValues(kDefaults[i]);
  return out;
}

std::vector<std::uint8_t> encodeCfg(const WindowTable& windows) {
  std::vector<std::uint8_t> bytes(kCfgSize, 0);
  putInt16(bytes, 0, kCfgMark);
  for (int w = 0; w < kCfgWindows; ++w) {
    std::array<int, 8> values = valuesOf(windows[w]);
    // Window 8, value 7 lands at 16 + 71 * 2 = 158, the last two of the 160 bytes.
    for (int v = 0; v < 8; ++v) putInt16(bytes, kCfgHeader + (w * 8 + v) * 2, values[v]);
  }
  return bytes;
}

std::optional<WindowTable> decodeCfg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kCfgSize) return std::nullopt;
  WindowTable out;
  for (int w = 0; w < kCfgWindows; ++w) {
    std::array<int, 8> values{};
    for (int v = 0; v < 8; ++v) values[v] = readInt16(bytes, kCfgHeader + (w * 8 + v) * 2);
    out[w] = clampSettings(fromValues(values));
  }
  return out;
}

bool loadTrevaskCfg(const std::string& path, WindowTable& windows, std::FILE* messages) {
  // Set first, so every later path that returns true without a decoded file leaves the defaults in
  // place.
  windows = defaultWindows();
  std::vector<std::uint8_t> defaults = encodeCfg(windows);
  RecordFile file;
  if (!file.openUpdate(path)) {
    // errno has to be tested before another call can change it. Only a missing file is created.
    if (errno != ENOENT) {
      // A file we may read but not change still has the sysop's looks.
      if (!file.openRead(path)) {
        std::fputs("\n  Can't open trevask.cfg\n", messages);
        return false;
      }
    } else {
      if (!file.create(path)) {
        std::fputs("\n  Can't create trevask.cfg\n", messages);
        return false;
      }
      file.close();
      if (!file.openUpdate(path)) {
        std::fputs("\n  Can't open trevask.cfg\n", messages);
        return false;
      }
      // A failed write costs a message, not the run, since the defaults are already in memory.
      if (!writeAll(file, defaults)) std::fputs("Can't write configuration data ", messages);
      return true;
    }
  }
  std::vector<std::uint8_t> bytes(kCfgSize);
  std::optional<WindowTable> read;
  if (file.readAt(0, bytes)) read = decodeCfg(bytes);
  if (read) {
    windows = *read;
    return true;
  }
  std::fputs("\n  Can't read configuration data\n", messages);
  if (!writeAll(file, defaults)) std::fputs("Can't write configuration data ", messages);
  return true;
}

bool writeDurably(const std::string& path, std::string_view data, int mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The mode given to open applies only to a new file and is reduced by the umask; this sets it
  // exactly in both cases.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // A signal before any byte was written is no failure, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, otherwise the loop could spin without progress.
    if (n <= 0) ok = false;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that it runs even after an earlier failure; the other order would leak
  // the descriptor.
  ok = ::close(fd) == 0 && ok;
  return ok;
}

}  // namespace varx::trevask
