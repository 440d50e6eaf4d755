#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rf {

// Bytes of the well-formed UTF-8 sequence that starts at `at` (1 to 4), or 0 when none starts
// there: a stray continuation byte, a sequence cut short, an overlong form, a surrogate or a
// code point past U+10FFFF. Stored text (preferences, a damaged file) can hold any bytes.
size_t utf8SequenceAt(std::string_view text, size_t at);
bool isWellFormedUtf8(std::string_view text);

// Appends "\xNN" (lower-case hex) for one byte: how a byte that is not text is shown.
void appendByteEscape(std::string& out, unsigned char byte);

}  // namespace rf
