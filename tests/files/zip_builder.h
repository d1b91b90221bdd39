// ZIP archives written byte by byte for the tests: local headers, data,
// central directory and end record, with true CRCs, so that any unzip
// takes them. Entries are stored, or deflated when their data is one byte
// repeated (one fixed-Huffman block of back-references).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varx::test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = false;
  std::uint16_t date = 0x16EA;  // 1991-07-10
  std::uint16_t time = 0x4507;  // 08:40:14
};

inline std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// Bits as deflate packs them: from the lowest bit of each byte up.
class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {  // the lowest bit first
    for (int i = 0; i < count; ++i) bit((value >> i) & 1);
  }
  void code(std::uint32_t value, int count) {  // Huffman codes: the highest bit first
    for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  std::string done() { return out_; }

 private:
  void bit(int b) {
    if (used_ == 0) out_ += '\0';
    if (b) out_.back() = static_cast<char>(out_.back() | 1 << used_);
    used_ = (used_ + 1) % 8;
  }
  std::string out_;
  int used_ = 0;
};

// `data` (one byte repeated, 1 + 258 * k long) as one fixed-Huffman block:
// the byte, then copies of 258 bytes from one back.
inline std::string deflateRun(const std::string& data) {
  BitWriter w;
  w.bits(1, 1);                                           // the last block
  w.bits(1, 2);                                           // fixed Huffman codes
  w.code(0x30 + static_cast<unsigned char>(data[0]), 8);  // a literal below 144
  for (std::size_t left = data.size() - 1; left > 0; left -= 258) {
    w.code(0xC5, 8);  // length code 285: 258 bytes
    w.code(0, 5);     // distance code 0: one back
  }
  w.code(0, 7);  // end of block
  return w.done();
}

inline void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

inline std::string makeZip(const std::vector<ZipEntry>& entries, const std::string& comment = "") {
  std::string out, directory;
  for (const ZipEntry& e : entries) {
    std::string packed = e.deflate ? deflateRun(e.data) : e.data;
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    auto common = [&](std::string& h) {
      put16(h, 20);                 // version needed
      put16(h, 0);                  // flags
      put16(h, e.deflate ? 8 : 0);  // method
      put16(h, e.time);
      put16(h, e.date);
      put32(h, crc32(e.data));
      put32(h, static_cast<std::uint32_t>(packed.size()));
      put32(h, static_cast<std::uint32_t>(e.data.size()));
      put16(h, static_cast<std::uint32_t>(e.name.size()));
      put16(h, 0);  // extra field
    };
    out += "PK\x03\x04";
    common(out);
    out += e.name + packed;
    directory += "PK\x01\x02";
    put16(directory, 20);  // made by
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += e.name;
  }
  std::uint32_t start = static_cast<std::uint32_t>(out.size());
  out += directory;
  out += "PK\x05\x06";
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, start);
  put16(out, static_cast<std::uint32_t>(comment.size()));
  return out + comment;
}

}  // namespace varx::test
