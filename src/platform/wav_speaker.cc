// The WAV recorder of the speaker.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/speaker.h"

namespace varx {

namespace {

constexpr int kChannels = 1;
constexpr int kBitsPerSample = 16;
constexpr int kBytesPerSample = kBitsPerSample / 8 * kChannels;
constexpr std::int16_t kAmplitude = 8000;  // loud enough, far from clipping
// The 32-bit sizes of the header bound what one file can hold (13 hours).
constexpr unsigned long long kMostSamples = (0xFFFFFFFFull - 36) / kBytesPerSample;

void put16(std::uint8_t* at, unsigned value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t* at, unsigned long value) {
  put16(at, static_cast<unsigned>(value & 0xFFFF));
  put16(at + 2, static_cast<unsigned>(value >> 16));
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t done = ::pwrite(fd, data, size, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
    offset += done;
  }
  return true;
}

}  // namespace

std::unique_ptr<WavSpeaker> WavSpeaker::create(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<WavSpeaker> speaker(new WavSpeaker(fd));
  speaker->writeHeader();
  if (speaker->failed_) {
    error = std::strerror(errno);
    return nullptr;
  }
  return speaker;
}

WavSpeaker::~WavSpeaker() {
  ::close(fd_);
}

void WavSpeaker::writeHeader() {
  const unsigned long dataBytes = static_cast<unsigned long>(samples_ * kBytesPerSample);
  std::array<std::uint8_t, kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  put32(&h[4], 36 + dataBytes);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put32(&h[16], 16);  // size of the fmt chunk
  put16(&h[20], 1);   // PCM
  put16(&h[22], kChannels);
  put32(&h[24], kSampleRate);
  put32(&h[28], kSampleRate * kBytesPerSample);
  put16(&h[32], kBytesPerSample);
  put16(&h[34], kBitsPerSample);
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], dataBytes);
  if (!writeAll(fd_, h.data(), h.size(), 0)) failed_ = true;
}

// A square wave that starts high at the start of each tone. Frequencies the
// file cannot hold (above half the sample rate, where the real speaker is
// out of hearing anyway) are written as silence.
void WavSpeaker::tone(int hz, int ms) {
  if (failed_ || ms <= 0) return;
  // Sample counts follow the total time, so rounding never adds up.
  ms_ += ms;
  unsigned long long end = static_cast<unsigned long long>(ms_) * kSampleRate / 1000;
  if (end > kMostSamples) end = kMostSamples;
  const bool sounding = hz > 0 && hz <= kSampleRate / 2;
  std::array<std::uint8_t, 4096> buffer;
  std::size_t used = 0;
  off_t offset = static_cast<off_t>(kHeaderBytes + samples_ * kBytesPerSample);
  for (unsigned long long i = 0; samples_ + i < end; ++i) {
    std::int16_t value = 0;
    if (sounding)
      value = (i * 2 * static_cast<unsigned>(hz) / kSampleRate) % 2 ? -kAmplitude : kAmplitude;
    put16(&buffer[used], static_cast<std::uint16_t>(value));
    used += kBytesPerSample;
    if (used == buffer.size() || samples_ + i + 1 == end) {
      if (!writeAll(fd_, buffer.data(), used, offset)) {
        failed_ = true;
        return;
      }
      offset += static_cast<off_t>(used);
      used = 0;
    }
  }
  if (end > samples_) samples_ = end;
  writeHeader();
}

}  // namespace varx
