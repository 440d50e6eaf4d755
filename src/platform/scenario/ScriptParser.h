#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace rf {

// One word of a script line. A quoted token ("FPS Player/Camera") is unescaped into `text`;
// `raw` keeps what was written, so a value token parses as JSON from it.
struct ScriptToken {
    std::string text;
    std::string raw;
    bool quoted = false;
};

// A line cut into its command name and what follows.
struct ScriptLine {
    std::string name;               // empty for a blank or comment-only line
    std::vector<ScriptToken> args;  // filled by tokenizeArguments
    std::string rest;               // everything after the name, as written (trailing space cut)
    std::string source;             // the command without its comment, for messages
};

// Splits off the command name; false (with `error`) when the line does not start with a word.
bool splitCommand(std::string_view line, ScriptLine* out, std::string* error);

// Splits `text` on spaces and tabs. Double-quoted parts take JSON escapes, and a bare tail
// joins them ("FPS Player":Health); a token opening with [ or { runs to its matching bracket,
// spaces included; a # that starts a token begins a comment running to the end of the line.
// `consumed` gets the length up to the end of the last token.
bool tokenizeArguments(std::string_view text, std::vector<ScriptToken>* out, size_t* consumed,
                       std::string* error);

// A token as a JSON value (numbers, true/false, null, "strings", [arrays], {objects}).
bool parseJsonToken(const ScriptToken& token, Json* out, std::string* error);

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

bool parseCompareOp(std::string_view text, CompareOp* out);
// Whether `a op b` holds, for the counting expectations (expect-vibrations, expect-ads, ...).
bool holds(CompareOp op, int64_t a, int64_t b);
const char* compareOpName(CompareOp op);
inline bool isOrdering(CompareOp op) {
    return op != CompareOp::Equal && op != CompareOp::NotEqual;
}

}  // namespace rf
