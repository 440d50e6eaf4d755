#include "platform/core/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace rf {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumberChar(char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A number too long or too far out for a double is either huge or tiny; the decimal exponent
// of its first significant digit tells which (a double runs from about 1e-324 to 1e308, so
// only a tiny one has a negative exponent here).
bool hugeRatherThanTiny(std::string_view token) {
    constexpr int64_t kSaturated = int64_t{1} << 40;
    size_t i = token.empty() || token[0] != '-' ? 0 : 1;
    int64_t exponent = 0;  // of the first significant digit
    bool significant = false;
    bool fraction = false;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        const char c = token[i];
        if (c == '.') {
            fraction = true;
        } else if (significant) {
            if (!fraction) exponent = std::min(exponent + 1, kSaturated);
        } else if (fraction) {
            exponent = std::max(exponent - 1, -kSaturated);
            significant = c != '0';
        } else if (c != '0') {
            significant = true;
        }
    }
    if (!significant) return false;
    if (i < token.size()) {
        ++i;
        bool negative = false;
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
        int64_t written = 0;
        for (; i < token.size() && isDigit(token[i]); ++i)
            written = std::min(written * 10 + (token[i] - '0'), kSaturated);
        exponent += negative ? -written : written;
    }
    return exponent > 0;
}

// Tokens that are not numbers after all are the parser's to report.
bool outsideFloatRange(std::string_view token) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec == std::errc::result_out_of_range) return hugeRatherThanTiny(token);
    if (ec != std::errc()) return false;
    return std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max());
}

struct ScanProblem {
    JsonStatus status = JsonStatus::Ok;
    size_t offset = 0;
    std::string what;
};

// One pass over the text for what the parser does not bound: nesting, the number of values and
// numbers beyond a float. It follows JSON's tokens only as far as these need; anything it does
// not understand it skips, and the parser that runs after it reports.
ScanProblem scanLimits(std::string_view text, const JsonLimits& limits) {
    std::vector<bool> inObject;  // per open container: an object (keys expected) or an array
    inObject.reserve(static_cast<size_t>(std::max(limits.maxDepth, 0)) + 1);
    bool keyNext = false;
    size_t values = 0;
    auto counted = [&](size_t at) -> ScanProblem {
        if (++values <= limits.maxValues) return {};
        return {JsonStatus::TooManyValues, at,
                "more than " + std::to_string(limits.maxValues) + " values"};
    };
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        const size_t start = i;
        if (isSpace(c)) {
            ++i;
        } else if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            if (i >= n) return {};  // unterminated
            ++i;
            if (!keyNext) {
                if (ScanProblem p = counted(start); p.status != JsonStatus::Ok) return p;
            }
            keyNext = false;
        } else if (c == '{' || c == '[') {
            if (inObject.size() >= static_cast<size_t>(std::max(limits.maxDepth, 0))) {
                return {JsonStatus::TooDeep, start,
                        "nested deeper than " + std::to_string(limits.maxDepth) + " levels"};
            }
            if (ScanProblem p = counted(start); p.status != JsonStatus::Ok) return p;
            inObject.push_back(c == '{');
            keyNext = c == '{';
            ++i;
        } else if (c == '}' || c == ']') {
            if (!inObject.empty()) inObject.pop_back();
            keyNext = false;
            ++i;
        } else if (c == ',') {
            keyNext = !inObject.empty() && inObject.back();
            ++i;
        } else if (c == ':') {
            keyNext = false;
            ++i;
        } else if (isDigit(c) || c == '-') {
            while (i < n && isNumberChar(text[i])) ++i;
            const std::string_view token = text.substr(start, i - start);
            if (outsideFloatRange(token)) {
                return {JsonStatus::NumberOutOfRange, start,
                        "number " + std::string(token.substr(0, 40)) +
                            (token.size() > 40 ? "..." : "") + " is beyond the range of a float"};
            }
            if (ScanProblem p = counted(start); p.status != JsonStatus::Ok) return p;
            keyNext = false;
        } else if (isLetter(c)) {
            while (i < n && isLetter(text[i])) ++i;
            if (ScanProblem p = counted(start); p.status != JsonStatus::Ok) return p;
            keyNext = false;
        } else {
            ++i;
        }
    }
    return {};
}

// "line L, column C" of the byte at `offset`, both from 1; columns count bytes.
std::string lineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's messages start with their own tag and position; ours give the position instead.
std::string parserMessage(const std::string& what) {
    if (size_t cut = what.find("syntax error"); cut != std::string::npos) return what.substr(cut);
    if (what.starts_with("[json.exception.")) {
        if (size_t cut = what.find("] "); cut != std::string::npos) return what.substr(cut + 2);
    }
    return what;
}

JsonReadResult failure(JsonStatus status, std::string message) {
    return {status, std::move(message)};
}

std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

JsonReadResult readJsonText(std::string_view text, std::string_view name, Json* out,
                            const JsonLimits& limits) {
    const std::string file(name);
    if (text.size() > limits.maxBytes) {
        return failure(JsonStatus::TooLarge, file + ": larger than " + sizeText(limits.maxBytes));
    }
    if (ScanProblem p = scanLimits(text, limits); p.status != JsonStatus::Ok) {
        return failure(p.status, file + ": " + lineAndColumn(text, p.offset) + ": " + p.what);
    }
    // Without a callback nlohmann builds the document in one pass; with one (the way nesting
    // used to be limited) it rescans a container's members each time a child closes.
    try {
        Json parsed = Json::parse(text.begin(), text.end());
        *out = std::move(parsed);
    } catch (const Json::parse_error& e) {
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return failure(JsonStatus::Malformed, file + ": " + lineAndColumn(text, offset) +
                                                  ": malformed JSON: " + parserMessage(e.what()));
    } catch (const Json::exception& e) {
        // The scan refuses what the parser itself would throw for (numbers beyond a double);
        // should a case slip past it, it is still bad content, not an abort.
        return failure(JsonStatus::Malformed,
                       file + ": malformed JSON: " + parserMessage(e.what()));
    }
    return {};
}

JsonReadResult readJsonFile(const std::string& path, Json* out, const JsonLimits& limits) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return failure(JsonStatus::CannotOpen, path + ": cannot open: a directory, not a file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(JsonStatus::CannotOpen, path + ": cannot open file");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return failure(JsonStatus::CannotOpen, path + ": cannot read file");
    if (static_cast<uint64_t>(size) > limits.maxBytes) {
        return failure(JsonStatus::TooLarge,
                       path + ": file is larger than " + sizeText(limits.maxBytes));
    }
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    if (!in) return failure(JsonStatus::CannotOpen, path + ": cannot read file");
    return readJsonText(text, path, out, limits);
}

}  // namespace rf
