/*
 * Turns the text of a script line into pieces a command can use. splitCommand cuts off the command
 * name, tokenizeArguments cuts the remainder into tokens, and parseJsonToken and parseCompareOp
 * turn single tokens into values and operators. The scan runs left to right, with helpers that
 * find where a quoted or bracketed token ends. Nothing is kept between calls: results go out
 * through pointers, and a failure returns false with a message.
 */
#include "platform/scenario/ScriptParser.h"

namespace rf {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Returns false so that callers can write `return fail(...)`; a null `error` drops the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Index just past the closing quote of the string opening at `start`, or npos.
size_t endOfQuoted(std::string_view s, size_t start) {
    for (size_t i = start + 1; i < s.size(); ++i) {
        // The character after a backslash is skipped, so an escaped quote does not close the
        // string: for "a\"b" opening at 0 the result is 6, not 4.
        if (s[i] == '\\') {
            ++i;
        } else if (s[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Index just past the bracket matching the one at `start`, or npos.
size_t endOfBracketed(std::string_view s, size_t start) {
    // Both bracket kinds share one count, so {"a": [1, 2]} goes 1, 2, 1, 0 and ends at the outer
    // brace. A mixed pair such as [1} also ends the token here; it is parseJsonToken that refuses
    // it.
    int depth = 0;
    for (size_t i = start; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            size_t end = endOfQuoted(s, i);
            if (end == std::string_view::npos) return end;
            // Strings are stepped over whole, so a bracket inside quotes is not counted. The
            // loop's ++i then lands just past the closing quote.
            i = end - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string_view::npos;
}

bool readQuoted(std::string_view s, size_t start, size_t end, ScriptToken* token,
                std::string* error) {
    token->raw = std::string(s.substr(start, end - start));
    token->quoted = true;
    // The slice still has its quotes, which makes it a JSON string literal, so the JSON parser
    // does the unescaping. With exceptions off, a bad escape comes back as a discarded value.
    Json parsed = Json::parse(token->raw, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_string())
        return fail(error, "bad escape in " + token->raw);
    token->text = parsed.get<std::string>();
    return true;
}

}  // namespace

bool splitCommand(std::string_view line, ScriptLine* out, std::string* error) {
    *out = {};
    size_t i = 0;
    while (i < line.size() && isSpace(line[i])) ++i;
    // A blank or comment-only line succeeds with an empty name, which is how the caller tells it
    // from a command.
    if (i == line.size() || line[i] == '#') return true;
    if (line[i] == '"' || line[i] == '[' || line[i] == '{')
        return fail(error, "a line starts with a command name");
    size_t nameEnd = i;
    while (nameEnd < line.size() && !isSpace(line[nameEnd])) ++nameEnd;
    out->name = std::string(line.substr(i, nameEnd - i));
    size_t restStart = nameEnd;
    while (restStart < line.size() && isSpace(line[restStart])) ++restStart;
    // A trailing comment stays in `rest`; it is dropped only when tokenizeArguments reads that
    // text.
    out->rest = std::string(trimRight(line.substr(restStart)));
    return true;
}

bool tokenizeArguments(std::string_view text, std::vector<ScriptToken>* out, size_t* consumed,
                       std::string* error) {
    // After a failure `out` still holds the tokens read before the bad one.
    out->clear();
    *consumed = 0;
    size_t i = 0;
    while (true) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i == text.size() || text[i] == '#') return true;
        size_t end = i;
        ScriptToken token;
        char c = text[i];
        if (c == '"') {
            end = endOfQuoted(text, i);
            if (end == std::string_view::npos)
                return fail(error, "unterminated string " + std::string(text.substr(i)));
            if (!readQuoted(text, i, end, &token, error)) return false;
            // A bare tail joins the quoted part, as in a shell: "FPS Player":Health.
            size_t tail = end;
            while (end < text.size() && !isSpace(text[end])) ++end;
            // The unescaped text and the tail become one token, so "FPS Player":Health gives the
            // text FPS Player:Health. `raw` is widened to cover both parts, and is then no longer
            // valid JSON as a value.
            token.text += text.substr(tail, end - tail);
            token.raw = std::string(text.substr(i, end - i));
        } else if (c == '[' || c == '{') {
            end = endOfBracketed(text, i);
            if (end == std::string_view::npos)
                return fail(error,
                            std::string("unclosed ") + c + " in " + std::string(text.substr(i)));
            token.raw = token.text = std::string(text.substr(i, end - i));
        } else {
            while (end < text.size() && !isSpace(text[end])) ++end;
            token.raw = token.text = std::string(text.substr(i, end - i));
        }
        // Quoted and bare tokens have already run up to a space or the end, so this stops only a
        // bracketed token with something stuck to it, such as [1]x.
        if (end < text.size() && !isSpace(text[end]))
            return fail(error, "expected a space after " + token.raw);
        out->push_back(std::move(token));
        *consumed = end;
        // `consumed` moves only after a complete token, which leaves out trailing spaces and
        // comments: for `a "b c" # note` it ends at 7.
        i = end;
    }
}

bool parseJsonToken(const ScriptToken& token, Json* out, std::string* error) {
    // Parsing `raw` keeps the type as written: 5 is a number, "5" in quotes is a string, and a
    // bare word fails. `out` is left alone on failure.
    Json parsed = Json::parse(token.raw, nullptr, false);
    if (parsed.is_discarded()) {
        return fail(error,
                    "bad value " + token.raw + ": not JSON (strings are written in double quotes)");
    }
    *out = std::move(parsed);
    return true;
}

bool holds(CompareOp op, int64_t a, int64_t b) {
    switch (op) {
        case CompareOp::Equal:
            return a == b;
        case CompareOp::NotEqual:
            return a != b;
        case CompareOp::Less:
            return a < b;
        case CompareOp::LessEqual:
            return a <= b;
        case CompareOp::Greater:
            return a > b;
        case CompareOp::GreaterEqual:
            return a >= b;
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return false;
}

bool parseCompareOp(std::string_view text, CompareOp* out) {
    static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
        {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
        {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual},
    };
    // The whole text must match, so "<" cannot be taken for "<=" and the order of the table does
    // not matter.
    for (const auto& [name, op] : kOps) {
        if (name == text) {
            *out = op;
            return true;
        }
    }
    return false;
}

const char* compareOpName(CompareOp op) {
    switch (op) {
        case CompareOp::Equal:
            return "==";
        case CompareOp::NotEqual:
            return "!=";
        case CompareOp::Less:
            return "<";
        case CompareOp::LessEqual:
            return "<=";
        case CompareOp::Greater:
            return ">";
        case CompareOp::GreaterEqual:
            return ">=";
    }
    return "?";
}

}  // namespace rf
