/*
 * Turns the text of a script's target and member path into TargetSpec and MemberPath, without
 * touching the world. parseTarget sorts the text by a leading "@" or its last colon and resolves
 * type names in the registry; parseMemberPath scans left to right into name and index steps. Both
 * reset the result first and return false with a message through fail, and then the result may be
 * partly filled.
 */
#include "platform/scenario/MemberPath.h"

#include <charconv>

#include "platform/scenario/MemberPathInternal.h"

namespace rf {

using namespace member_internal;

// --- parsing ---------------------------------------------------------------------------------

bool parseTarget(std::string_view text, const TypeRegistry& registry, TargetSpec* out,
                 std::string* error) {
    *out = {};
    out->text = std::string(text);
    // Returns null with the error already written, both for an unknown type and for one that is
    // not a component, so callers only test for null.
    auto componentType = [&](std::string_view name) -> const TypeInfo* {
        const TypeInfo* type = registry.find(name);
        if (!type) {
            fail(error, "unknown component type \"" + std::string(name) + "\"");
        } else if (!type->isComponent) {
            fail(error, "\"" + std::string(name) + "\" is not a component type");
            type = nullptr;
        }
        return type;
    };
    if (text.empty()) return fail(error, "empty target");
    if (text.front() == '@') {
        std::string_view name = text.substr(1);
        // The built-in names are tested before the registry, so a component type called Time or
        // Scene cannot be reached with "@".
        if (name == "Time") {
            out->kind = TargetSpec::Kind::Time;
        } else if (name == "Scene") {
            out->kind = TargetSpec::Kind::Scene;
        } else {
            if (name.empty()) return fail(error, "\"@\" needs a component type name");
            out->type = componentType(name);
            if (!out->type) return false;
            out->kind = TargetSpec::Kind::FirstOfType;
        }
        return true;
    }
    // The last colon splits, so object names may hold colons when a type follows: "a:b:T" gives
    // the path "a:b" and the type "T".
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        out->kind = TargetSpec::Kind::Object;
        out->objectPath = std::string(text);
        return true;
    }
    if (colon == 0 || colon + 1 == text.size())
        return fail(error,
                    "bad target \"" + std::string(text) + "\": expected path/to/object:Type");
    out->type = componentType(text.substr(colon + 1));
    if (!out->type) return false;
    out->kind = TargetSpec::Kind::ObjectComponent;
    out->objectPath = std::string(text.substr(0, colon));
    return true;
}

// The scan alternates on wantName: "a[2].b" gives the name a, the index 2, a dot that asks for a
// name again, then the name b.
bool parseMemberPath(std::string_view text, MemberPath* out, std::string* error) {
    *out = {};
    out->text = std::string(text);
    auto bad = [&](const std::string& why) {
        return fail(error, "bad member \"" + std::string(text) + "\": " + why);
    };
    size_t i = 0;
    bool wantName = true;
    while (i < text.size()) {
        if (wantName) {
            size_t end = text.find_first_of(".[]", i);
            if (end == std::string_view::npos) end = text.size();
            // Positions in messages count from 1: "a..b" stops at the second dot and reports
            // position 3. A path starting with "[" is refused here as well.
            if (end == i) return bad("expected a name at position " + std::to_string(i + 1));
            out->steps.push_back({std::string(text.substr(i, end - i)), 0, false});
            i = end;
            wantName = false;
        } else if (text[i] == '.') {
            ++i;
            wantName = true;
        } else if (text[i] == '[') {
            size_t close = text.find(']', i);
            if (close == std::string_view::npos) return bad("unclosed [");
            std::string_view digits = text.substr(i + 1, close - i - 1);
            size_t index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // from_chars stops at the first character that does not fit, so "2x" is caught by the
            // end check; "-1" and an overflowing number are caught by ec.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                return bad("an index is a whole number, got [" + std::string(digits) + "]");
            out->steps.push_back({{}, index, true});
            // wantName stays false, so "a[1][2]" is accepted while "a[1]b" falls through to the
            // unexpected-character error.
            i = close + 1;
        } else {
            return bad("unexpected \"" + std::string(1, text[i]) + "\"");
        }
    }
    // Still waiting for a name means the text was empty or ended in a dot.
    if (wantName) return bad(text.empty() ? "empty" : "expected a name after the last \".\"");
    return true;
}

}  // namespace rf
