/*
 * Checks, encodes and prints address text byte by byte, without touching the network. The check
 * works on the raw address and stops at the first reason to refuse it; the encoder and the log
 * form accept any bytes and turn the awkward ones into ASCII escapes.
 */
#include "platform/web/WebAddress.h"

#include <cctype>

#include "platform/core/Utf8.h"

namespace rf {
namespace {

bool refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool isFetchableUrl(std::string_view url, std::string* why) {
    if (url.empty()) return refuse(why, "the address is empty");
    if (url.size() > kMaxWebAddressLength)
        return refuse(why, "longer than " + std::to_string(kMaxWebAddressLength) + " characters");
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F)
            return refuse(why, "it holds a space, a control character or a non-ASCII byte");
    }
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos) return refuse(why, "it is not absolute (no scheme://)");
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return refuse(why, "the scheme \"" + scheme + "\" is not http or https");
    const std::string_view rest = url.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return refuse(why, "it carries a user name or password");
    if (authority.empty() || authority.front() == ':') return refuse(why, "it has no host");
    return true;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // High half first: a space, byte 0x20, becomes %20.
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string printableForLog(std::string_view text, size_t maxLength) {
    std::string out;
    for (char c : text.substr(0, maxLength)) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so text that already holds \x41 cannot pass for an escape
        // made here.
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            appendByteEscape(out, byte);
        } else {
            out += c;
        }
    }
    // The limit counts input bytes; escapes can make the result longer.
    if (text.size() > maxLength) out += "...";
    return out;
}

}  // namespace rf
