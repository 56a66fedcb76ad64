// Writes 16-bit PCM WAV files, by default at 22050 Hz, the rate of the program's sound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A WAV file's bytes; samples: interleaved when channels is 2.
inline std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, int channels, uint32_t rate = 22050) {
  std::vector<uint8_t> out;
  // Numbers are written low byte first, as WAV's little-endian fields require.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: the 4-byte WAVE tag, the 24-byte fmt chunk
  // and the 8-byte data header make 36, so 2000 data bytes give 2036.
  put32(36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);  // PCM
  put16(uint16_t(channels));
  put32(rate);
  // Byte rate: at 22050 Hz in stereo, 22050 * 2 * 2 = 88200 bytes a second.
  put32(rate * 2 * channels);
  put16(uint16_t(2 * channels));
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(dataBytes);
  // The cast keeps the two's-complement bits, so -1 is written as FF FF.
  for (int16_t s : samples) put16(uint16_t(s));
  return out;
}

inline bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels,
                     uint32_t rate = 22050) {
  std::vector<uint8_t> out = WavBytes(samples, channels, rate);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The file is closed even after a short write; fclose is checked because buffered bytes can fail
  // on the flush.
  return std::fclose(file) == 0 && ok;
}
