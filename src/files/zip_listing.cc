#include "files/zip_listing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "clock/format_time.h"
#include "files/directory_room.h"
#include "io/output.h"

namespace varx {

namespace {

constexpr std::uint8_t kEndSignature[] = {'P', 'K', 5, 6};
constexpr std::uint8_t kEntrySignature[] = {'P', 'K', 1, 2};
// The end record is searched for from this far before the end of the file.
constexpr std::int64_t kSearchStart = 17;
constexpr std::int64_t kSearchBlock = 1024;
// The end record after its signature, and a central directory entry.
constexpr std::size_t kEndRest = 18;
constexpr std::size_t kEntrySize = 46;

const char* const kBriefHeader[] = {" Length   Date    Time    Name",
                                    " ------- ------- -------- --------"};
const char* const kVerboseHeader[] = {" Length  Method  Size    Ratio  Date    Time    Name",
                                      " ------- ------- ------- ----- ------- -------- --------"};

std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

const char* methodName(std::uint16_t method) {
  switch (method) {
    case 0:
      return "Stored ";
    case 1:
      return "Shrunk ";
    case 2:
    case 3:
    case 4:
    case 5:
      return "Reduced";
    case 6:
      return "Implode";
    default:
      return "Unknown";
  }
}

// Where the end record's signature ends, searching back from near the end
// of the file a block at a time; -1 when there is none.
std::int64_t findEndRecord(ArchiveBytes& archive) {
  std::array<std::uint8_t, kSearchBlock> block;
  std::int64_t position = archive.size() - kSearchStart;
  while (position > 0) {
    std::int64_t start = std::max<std::int64_t>(0, position - kSearchBlock);
    long got = archive.readAt(start, std::span(block.data(), position - start));
    if (got < 0) return -1;
    for (long i = 0; i + 4 <= got; ++i)
      if (std::memcmp(block.data() + i, kEndSignature, 4) == 0) return start + i + 4;
    position = start;
  }
  return -1;
}

// Bytes the archive makes up, such as names and comments, go to the
// caller's terminal: control characters would be commands to it.
std::uint8_t printable(std::uint8_t c) {
  return c < 32 ? '.' : c;
}

// `length` bytes from `offset`, as far as the file holds them. In a
// comment a line feed starts a new line, and returns and tabs are kept.
void showBytes(Board& board, ArchiveBytes& archive, std::int64_t offset, std::size_t length,
               bool comment) {
  std::array<std::uint8_t, 1024> chunk;
  while (length > 0) {
    long got = archive.readAt(offset, std::span(chunk.data(), std::min(length, chunk.size())));
    if (got <= 0) return;
    for (long i = 0; i < got; ++i) {
      std::uint8_t c = chunk[i];
      if (comment && c == '\n')
        newLine(board);
      else
        putChar(board, comment && (c == '\r' || c == '\t') ? c : printable(c));
    }
    offset += got;
    length -= static_cast<std::size_t>(got);
  }
}

void showHeader(Board& board, bool verbose) {
  for (const char* line : verbose ? kVerboseHeader : kBriefHeader) {
    printText(board, "%s", line);
    newLine(board);
  }
}

void reportDamage(Board& board, const char* text) {
  printText(board, "%s", text);
  newLine(board);
}

struct Totals {
  std::int64_t uncompressed = 0;
  std::int64_t compressed = 0;
  int entries = 0;
};

// One central directory entry at `offset`; where the next one starts, or
// -1 after reporting damage.
std::int64_t showEntry(Board& board, ArchiveBytes& archive, std::int64_t offset, bool verbose,
                       Totals& totals) {
  std::array<std::uint8_t, kEntrySize> entry{};
  if (archive.readAt(offset, entry) != static_cast<long>(kEntrySize) ||
      std::memcmp(entry.data(), kEntrySignature, 4) != 0) {
    reportDamage(board, " Error in Zip-file");
    return -1;
  }
  std::uint16_t method = u16(&entry[10]);
  std::uint16_t time = u16(&entry[12]);
  std::uint16_t date = u16(&entry[14]);
  std::uint32_t compressed = u32(&entry[20]);
  std::uint32_t uncompressed = u32(&entry[24]);
  std::uint16_t nameLength = u16(&entry[28]);
  std::uint16_t extraLength = u16(&entry[30]);
  std::uint16_t commentLength = u16(&entry[32]);

  printText(board, " %7ld", static_cast<long>(uncompressed));
  if (verbose)
    printText(board, " %s %7ld %4s%%", methodName(method), static_cast<long>(compressed),
              savingText(uncompressed, compressed).c_str());
  printText(board, " %s %s ", dosDateText(date).c_str(), dosTimeText(time).c_str());
  showBytes(board, archive, offset + static_cast<std::int64_t>(kEntrySize), nameLength, false);
  newLine(board);
  totals.uncompressed += uncompressed;
  totals.compressed += compressed;
  ++totals.entries;

  std::int64_t next =
      offset + static_cast<std::int64_t>(kEntrySize) + nameLength + extraLength + commentLength;
  if (next > archive.size()) {
    reportDamage(board, " Can't seek to next Central Directory entry of ZIP-file.");
    return -1;
  }
  return next;
}

void showTotals(Board& board, const Totals& totals, bool verbose) {
  printText(board, "%s", (verbose ? kVerboseHeader : kBriefHeader)[1]);
  newLine(board);
  printText(board, " %7ld", static_cast<long>(totals.uncompressed));
  if (verbose)
    printText(board, "         %7ld %4s%%", static_cast<long>(totals.compressed),
              savingText(totals.uncompressed, totals.compressed).c_str());
  printText(board, "                       %3d", totals.entries);
  newLine(board);
}

}  // namespace

long ArchiveInMemory::readAt(std::int64_t offset, std::span<std::uint8_t> out) {
  if (offset < 0) return -1;
  if (offset >= size()) return 0;
  std::size_t count = std::min(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
  std::copy_n(bytes_.begin() + offset, count, out.begin());
  return static_cast<long>(count);
}

std::string savingText(std::int64_t uncompressed, std::int64_t compressed) {
  // In 64 bits: sizes of more than two megabytes would overflow 32.
  long long tenths = uncompressed == 0 ? 0 : (uncompressed - compressed) * 1000 / uncompressed;
  char text[48];
  // An entry that grew saves less than nothing.
  if (tenths < 0)
    std::snprintf(text, sizeof text, "-%lld.%lld", -tenths / 10, -tenths % 10);
  else
    std::snprintf(text, sizeof text, "%2lld.%1.1lld", tenths / 10, tenths % 10);
  return text;
}

int listArchive(Board& board, ArchiveBytes& archive, std::string_view name, bool verbose) {
  if (archive.size() < kSearchStart) return 0;
  std::int64_t end = findEndRecord(archive);
  newLine(board);
  printText(board, " Contents of: %.*s", static_cast<int>(name.size()), name.data());
  if (end < 0) {
    newLine(board);
    reportDamage(board, " Can't find End of Central Directory in ZIP-file.");
    return 0;
  }
  // A record cut short by the end of the file reads as zeros.
  std::array<std::uint8_t, kEndRest> rest{};
  archive.readAt(end, rest);
  std::uint16_t entries = u16(&rest[4]);
  std::uint32_t directory = u32(&rest[12]);
  std::uint16_t commentLength = u16(&rest[16]);
  if (commentLength > 0) {
    printText(board, " - ");
    showBytes(board, archive, end + static_cast<std::int64_t>(kEndRest), commentLength, true);
  }
  newLine(board);
  newLine(board);
  if (directory > archive.size()) {
    reportDamage(board, " Can't seek to Central Directory area of ZIP-file.");
    return 0;
  }
  showHeader(board, verbose);
  Totals totals;
  std::int64_t offset = directory;
  for (int i = 0; i < entries && !listingEnded(board); ++i) {
    offset = showEntry(board, archive, offset, verbose, totals);
    if (offset < 0) return 0;
  }
  if (listingEnded(board) || board.caller.flags.outputState == kOutputJump) return 0;
  showTotals(board, totals, verbose);
  return 0;
}

int listArchiveFile(Board& board, const std::string& path, std::string_view name, bool verbose) {
  ArchiveFile archive;
  if (!archive.open(path)) {
    printText(board, "\n No file %.*s", static_cast<int>(name.size()), name.data());
    return kListingStopped;
  }
  return listArchive(board, archive, name, verbose);
}

}  // namespace varx
