/*
 * Computes the CRC-32 that each stored preference row carries, over key, kind and value together,
 * so a change to one of them shows up as a mismatch. prefsRowChecksum threads one running value
 * through the two helpers, and the order and width of what it feeds in are part of the file
 * format. Changing either makes rows already on disk read as damaged.
 */
#include "platform/prefs/PrefsStore.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/prefs/PrefsStoreInternal.h"

namespace rf {

using namespace prefs_internal;

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Running CRC-32, kept inverted between calls as zlib does.
uint32_t crcAdd(uint32_t crc, std::string_view bytes) {
    for (char c : bytes)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xffu] ^ (crc >> 8);
    return crc;
}

uint32_t crcAdd32(uint32_t crc, uint32_t v) {
    // Low byte first by shifting, so the result is the same whatever the host's byte order.
    const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    return crcAdd(crc, std::string_view(bytes, 4));
}

}  // namespace

uint32_t prefsRowChecksum(std::string_view key, const PrefValue& value) {
    uint32_t crc = 0xffffffffu;
    // The length marks where the key ends: "ab" followed by other bytes cannot pass for "a"
    // followed by a "b".
    crc = crcAdd32(crc, static_cast<uint32_t>(key.size()));
    crc = crcAdd(crc, key);
    const char kind = static_cast<char>(kindToColumn(value.kind));
    crc = crcAdd(crc, std::string_view(&kind, 1));
    switch (value.kind) {
        case PrefKind::Int:
            crc = crcAdd32(crc, static_cast<uint32_t>(value.i));
            break;
        case PrefKind::Float:
            // Every NaN reads back as the same one, so they all share one checksum.
            crc =
                crcAdd32(crc, std::isnan(value.f) ? 0x7fc00000u : std::bit_cast<uint32_t>(value.f));
            break;
        case PrefKind::String:
            // Needs no length, since nothing follows it.
            crc = crcAdd(crc, value.s);
            break;
    }
    return crc ^ 0xffffffffu;
}

}  // namespace rf
