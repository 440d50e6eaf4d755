/*
 * Measures and checks UTF-8 sequences in raw bytes and writes single bytes as hex escapes. A whole
 * text is checked by stepping from one sequence to the next until the end or the first bad one, so
 * an empty text passes.
 */
#include "platform/core/Utf8.h"

#include <cstdint>

namespace rf {

size_t utf8SequenceAt(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    // char may be signed, and then 0xC3 would compare as a negative number; the cast keeps the
    // range tests below valid.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The second byte's range shuts out overlong forms, surrogates and code points past
    // U+10FFFF; the bytes after it are plain continuations.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // at is below size() here, so the subtraction cannot wrap, and the reads below stay inside the
    // text.
    if (text.size() - at < length) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool isWellFormedUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8SequenceAt(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void appendByteEscape(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace rf
