// Bodies a hostile (or merely broken) web server sends: pictures that lie about their size,
// pictures cut short, and the waiting loop that drives the web client until a reply is in.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/PngFile.h"
#include "platform/web/WebRequests.h"
#include "support/TempDir.h"

namespace rf::test {

// A real PNG of one colour, written by the game's own writer.
inline std::string pngBody(int32_t width, int32_t height, uint8_t shade = 0x40) {
    TempDir dir("rf-png");
    const std::string path = dir.file("p.png");
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, shade);
    std::string error;
    if (!writePng(path, width, height, rgba, &error)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG whose header claims width x height, followed by a few bytes of nothing: refused on its
// header, or it would ask for width x height x 4 bytes.
inline std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string ihdr = "IHDR" + bigEndian(width) + bigEndian(height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += bigEndian(13) + ihdr + bigEndian(crc32Of(ihdr));
    const std::string idat = "IDAT" + std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    png += bigEndian(8) + idat + bigEndian(crc32Of(idat));
    png += bigEndian(0) + "IEND" + bigEndian(crc32Of("IEND"));
    return png;
}

// Polls until the request is done or `seconds` of real time went by; the client's own time
// limits are what should end a hostile transfer, this only keeps a broken test from hanging.
inline bool waitFor(WebRequests& web, const WebRequest& request, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.done() && std::chrono::steady_clock::now() < end) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return request.done();
}

}  // namespace rf::test
