// Pictures made in memory for the image tests: noise, PNG and JPEG files of a given size, and
// files cut short.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace rf::test {

// Builds picture bytes in memory, with no files on disk. Raw pixels from noise or solidRgb can go
// through makePng at four bytes a pixel or makeJpeg at three, and truncated can then cut the
// encoded bytes short. The same seed gives the same noise, since the standard fixes the mt19937
// sequence.
inline std::vector<uint8_t> noise(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(count);
    for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

inline std::vector<uint8_t> makePng(uint32_t width, uint32_t height,
                                    const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The second call writes the data and
    // sets size to the bytes used.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> makeJpeg(uint32_t width, uint32_t height,
                                     const std::vector<uint8_t>& rgb) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    // Must be set before jpeg_set_defaults, which picks its settings from the input colour space.
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        auto* row =
            const_cast<JSAMPLE*>(rgb.data() + static_cast<size_t>(c.next_scanline) * width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // jpeg_mem_dest allocated this with malloc and leaves it to the caller; jpeg_destroy_compress
    // does not release it.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    return out;
}

inline std::vector<uint8_t> solidRgb(uint32_t width, uint32_t height, uint8_t r, uint8_t g,
                                     uint8_t b) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < width * height; ++i) out.insert(out.end(), {r, g, b});
    return out;
}

// Works on its own copy and rounds down: 101 bytes become 50.
inline std::vector<uint8_t> truncated(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

}  // namespace rf::test
