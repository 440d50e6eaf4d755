#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/scenario/ScriptParser.h"

namespace rf {

class World;
class Object;

enum class StepResult { Ok, Failed, Error };

// What a script step came to: done, an expectation that does not hold (Failed: the game is
// wrong), or a step that cannot run as written (Error: the script or the data is wrong).
struct Outcome {
    StepResult result = StepResult::Ok;
    std::string message;

    bool ok() const { return result == StepResult::Ok; }
    static Outcome success() { return {}; }
    static Outcome failed(std::string message) { return {StepResult::Failed, std::move(message)}; }
    static Outcome error(std::string message) { return {StepResult::Error, std::move(message)}; }
};

// Who a step talks to: "@Type" (the first active component of the type or one derived from
// it), "path/to/object:Type", "path/to/object", or the built-ins "@Time" and "@Scene".
struct TargetSpec {
    enum class Kind { None, FirstOfType, ObjectComponent, Object, Time, Scene };
    Kind kind = Kind::None;
    std::string objectPath;
    const TypeInfo* type = nullptr;
    std::string text;  // as written, for messages

    bool namesComponent() const {
        return kind == Kind::FirstOfType || kind == Kind::ObjectComponent;
    }
};

// Component types are checked here, so a misspelt one stops the script before it runs.
bool parseTarget(std::string_view text, const TypeRegistry& registry, TargetSpec* out,
                 std::string* error);

// "field.inner[2].other": names and indices walked from a target.
struct MemberPath {
    struct Step {
        std::string name;
        size_t index = 0;
        bool isIndex = false;
    };
    std::vector<Step> steps;
    std::string text;
};

bool parseMemberPath(std::string_view text, MemberPath* out, std::string* error);

// A member's value with what is known of its type, for comparisons.
struct MemberValue {
    Json json;
    const TypeDesc* desc = nullptr;  // set for registered fields and what lies inside them
    bool angles = false;             // Euler degrees: 359.99997 equals 0
};

using OrderedJson = nlohmann::ordered_json;

// Reads, writes and dumps members of the live world. Walking through an empty reference, an
// index out of range or a missing object fails (the game is not in the expected state); a
// member that does not exist, or a value of the wrong type, is an error of the script.
class Members {
public:
    explicit Members(World& world) : world_(world) {}

    // The object and component (null for object targets) a target names right now.
    Outcome find(const TargetSpec& target, Object** object, Component** component) const;
    Outcome read(const TargetSpec& target, const MemberPath& path, MemberValue* out) const;
    Outcome write(const TargetSpec& target, const MemberPath& path, const Json& value) const;
    // Registered members as JSON in declaration order; with an empty path the whole target (a
    // component's fields, or an object's own members and its component types).
    Outcome dump(const TargetSpec& target, const MemberPath& path, OrderedJson* out) const;

private:
    World& world_;
};

// Whether `actual OP expected` holds: numbers within 1e-4 unless both are integers, arrays
// and records element by element, enums by member name or value, the ordering operators for
// numbers only. An error when the comparison makes no sense for these values.
Outcome compareValues(const TypeRegistry& registry, const MemberValue& actual, CompareOp op,
                      const Json& expected, bool* holds);

// Floats (which JSON holds as doubles) as the shortest decimal that reads back as the same
// float: 0.1 rather than 0.10000000149011612. Other numbers are left alone.
Json tidyFloats(Json value);

}  // namespace rf
