#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rf {

inline constexpr size_t kMaxWebAddressLength = 2048;

// Whether `url` is an address a web request may fetch: absolute, http or https, with a host,
// no user name or password, no spaces or control characters, at most kMaxWebAddressLength
// characters. `why` says why not.
bool isFetchableUrl(std::string_view url, std::string* why);

// Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~), so the
// text can stand as one segment of an address's path.
std::string percentEncode(std::string_view text);

// The text as it may go into a log line: control characters and bytes that are not printable
// ASCII as \xNN, cut after `maxLength` characters with "...".
std::string printableForLog(std::string_view text, size_t maxLength = 200);

}  // namespace rf
