#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/ImageData.h"

namespace rf {

// Limits on pictures read from files (or the network): past these a picture is refused.
inline constexpr int32_t kMaxImageSide = 4096;
inline constexpr size_t kMaxImageFileBytes = 32u << 20;

// What one decode may accept; checked against the picture's header before any pixel memory is
// taken, so a small file that claims a huge picture (a decompression bomb) costs nothing.
struct ImageLimits {
    int32_t maxWidth = kMaxImageSide;
    int32_t maxHeight = kMaxImageSide;
    int64_t maxPixels = int64_t{kMaxImageSide} * kMaxImageSide;
    size_t maxBytes = kMaxImageFileBytes;
};

// Decodes a PNG or JPEG (told apart by their signatures) into RGBA8 rows from the top. On
// failure returns false, leaves `out` empty and sets `error` to why, naming `name`. Broken,
// truncated, oversized or unknown data never crashes.
bool decodeImage(std::span<const uint8_t> bytes, const std::string& name, ImageData* out,
                 std::string* error);
// The same within other limits (a downloaded picture's, say).
bool decodeImage(std::span<const uint8_t> bytes, const std::string& name, ImageData* out,
                 std::string* error, const ImageLimits& limits);
// Reads a file (within kMaxImageFileBytes) and decodes it; `out->name` becomes `path`.
bool loadImageFile(const std::string& path, ImageData* out, std::string* error);
// The 2x2 magenta and black checker shown in place of a picture that failed.
void makePlaceholderImage(ImageData* out);

}  // namespace rf
