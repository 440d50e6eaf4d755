/*
 * Writes RGBA8 pixels to a PNG file through libpng's simplified interface. writePng checks the
 * size and the amount of pixel data before libpng sees them, and reports a failure through its
 * return value and the optional error text.
 */
#include "platform/image/PngFile.h"

#include <png.h>

namespace rf {

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The simplified libpng interface reports errors through the image, never by jumping out.
struct PngImage {
    png_image image{};
    // libpng checks the version field, so it is set before the image is used.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

bool writePng(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba,
              std::string* error) {
    if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide)
        return fail(error, path + ": cannot write a " + std::to_string(width) + "x" +
                               std::to_string(height) + " picture");
    // A larger buffer is accepted, and the extra bytes are ignored.
    if (rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return fail(error, path + ": the picture holds fewer pixels than its size says");
    PngImage png;
    png.image.width = static_cast<png_uint_32>(width);
    png.image.height = static_cast<png_uint_32>(height);
    png.image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng that rows are packed, here width * 4 bytes each.
    if (!png_image_write_to_file(&png.image, path.c_str(), 0, rgba.data(), 0, nullptr))
        return fail(error, path + ": cannot write the PNG (" + png.image.message + ")");
    return true;
}

}  // namespace rf
