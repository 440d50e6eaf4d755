/*
 * Writes a JSON value as text along one of two paths. A first walk checks string values and object
 * keys, and if all are well-formed UTF-8, nlohmann's dump produces the whole result. Otherwise a
 * recursive writer lays out the containers itself and escapes the stray bytes inside strings. Both
 * public overloads share these templates, so members keep the iteration order of the value's own
 * type.
 */
#include "platform/core/JsonText.h"

#include <string_view>

#include "platform/core/Utf8.h"

namespace rf {
namespace {

// Stops at the first bad string or key; values without text count as well formed. Recursion goes
// one call deeper per nesting level.
template <class J>
bool allTextWellFormed(const J& value) {
    if (value.is_string()) return isWellFormedUtf8(value.template get_ref<const std::string&>());
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!isWellFormedUtf8(it.key()) || !allTextWellFormed(it.value())) return false;
        }
        return true;
    }
    if (value.is_array()) {
        for (const J& element : value) {
            if (!allTextWellFormed(element)) return false;
        }
    }
    return true;
}

// Runs of well-formed text are escaped by nlohmann itself, so they read as dump writes them.
template <class J>
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        // Only a 0 ends this loop, so utf8SequenceAt must also return 0 when end reaches the end
        // of the text.
        for (size_t length; (length = utf8SequenceAt(text, end)) > 0;) end += length;
        if (end > at) {
            const std::string quoted = J(std::string(text.substr(at, end - at))).dump();
            // Drops the quotes dump adds: a run of ab comes back as 4 characters, of which the
            // middle 2 are copied.
            out.append(quoted, 1, quoted.size() - 2);
            at = end;
        } else {
            appendByteEscape(out, static_cast<unsigned char>(text[at]));
            // Moving on by a single byte lets a well-formed run resume right after the bad one.
            ++at;
        }
    }
    out += '"';
}

// The layout of nlohmann's dump: compact below 0, else one member per line.
template <class J>
void appendValue(std::string& out, const J& value, int indent, int depth) {
    const bool pretty = indent >= 0;
    const auto newline = [&](int level) {
        if (!pretty) return;
        out += '\n';
        // With indent 2, level 2 gets 4 spaces; indent 0 still breaks lines but adds none.
        out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), ' ');
    };
    if (value.is_string()) {
        appendString<J>(out, value.template get_ref<const std::string&>());
    } else if (value.is_object() && !value.empty()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            appendString<J>(out, it.key());
            out += pretty ? ": " : ":";
            appendValue(out, it.value(), indent, depth + 1);
        }
        newline(depth);
        out += '}';
    } else if (value.is_array() && !value.empty()) {
        out += '[';
        bool first = true;
        for (const J& element : value) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            appendValue(out, element, indent, depth + 1);
        }
        newline(depth);
        out += ']';
    } else {
        out += value.dump();  // numbers, booleans, null, empty containers: no text to check
    }
}

template <class J>
std::string textOf(const J& value, int indent) {
    // The check has to come first, because dump throws on ill-formed text.
    if (allTextWellFormed(value)) return value.dump(indent);
    std::string out;
    appendValue(out, value, indent, 0);
    return out;
}

}  // namespace

std::string jsonText(const nlohmann::json& value, int indent) {
    return textOf(value, indent);
}

std::string jsonText(const nlohmann::ordered_json& value, int indent) {
    return textOf(value, indent);
}

}  // namespace rf
