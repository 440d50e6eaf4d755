#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rf {

// Writes RGBA8 pixels (rows from the top) as a PNG file: screenshots. Pictures are read through
// the decoder (ImageDecode.h).
inline constexpr int32_t kMaxPngSide = 8192;

bool writePng(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba,
              std::string* error);

}  // namespace rf
