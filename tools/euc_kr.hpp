// Decoding a KS X 1001 Hangul syllable through the C library's EUC-KR converter.
//
// Shared by the generator of the committed syllable list and by the test that checks the
// list against the converter. In EUC-KR the syllable with index i of the KS X 1001 syllable
// block is the two bytes 0xB0 + i / 94, 0xA1 + i % 94.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zwvx_tools {

class EucKrDecoder {
 public:
  EucKrDecoder() : cd_(iconv_open("UTF-32LE", "EUC-KR")) {}
  ~EucKrDecoder() {
    if (available()) iconv_close(cd_);
  }
  EucKrDecoder(const EucKrDecoder&) = delete;
  EucKrDecoder& operator=(const EucKrDecoder&) = delete;

  bool available() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The Unicode code point of syllable `index` (0 to 2349), or nothing if it does not decode
  // to exactly one character.
  std::optional<std::uint32_t> syllable(int index) {
    char in[2] = {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
    unsigned char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 || out_left != 4) {
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }

 private:
  iconv_t cd_;
};

}  // namespace zwvx_tools
