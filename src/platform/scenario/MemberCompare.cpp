/*
 * Decides whether a member's live value satisfies a script's comparison, and shortens floats for
 * output. compareValues first rewrites the expected value through canonicalEnums so that its enums
 * are names, then sends equality to the recursive jsonEqual and ordering to compareNumbers. Both
 * routes end in compareNumbers for numbers, so the integer, tolerance and angle rules live in one
 * place. tidyFloats stands apart and recurses over whatever JSON it is given.
 */
#include "platform/scenario/MemberPath.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/JsonText.h"
#include "platform/scenario/MemberPathInternal.h"

namespace rf {

using namespace member_internal;

namespace {

// Absolute, not relative: 1000000.5 and 1000000.6 differ, while 0.00001 and 0.00002 count as
// equal.
constexpr double kTolerance = 1e-4;

// --- comparing -------------------------------------------------------------------------------

bool asInt64(const Json& j, int64_t* out) {
    // The caller must already know that j is an integer. An unsigned value above the int64 maximum
    // is refused rather than wrapped to a negative, which sends compareNumbers on to doubles.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        *out = static_cast<int64_t>(u);
        return true;
    }
    *out = j.get<int64_t>();
    return true;
}

// -1, 0 or 1; numbers within the tolerance are equal unless both are integers.
int compareNumbers(const Json& a, const Json& b, bool angles) {
    int64_t x = 0, y = 0;
    if (a.is_number_integer() && b.is_number_integer() && asInt64(a, &x) && asInt64(b, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    double d = a.get<double>() - b.get<double>();
    if (angles) {
        // Wraps the difference into -180..180. For 0 against 719.99995 it goes from -719.99995 to
        // -359.99995 and then to 0.00005, which is within the tolerance.
        d = std::fmod(d, 360.0);
        if (d > 180.0) d -= 360.0;
        if (d < -180.0) d += 360.0;
    }
    if (std::fabs(d) <= kTolerance) return 0;
    return d < 0 ? -1 : 1;
}

bool jsonEqual(const Json& a, const Json& b, bool angles) {
    if (a.is_number() && b.is_number()) return compareNumbers(a, b, angles) == 0;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!jsonEqual(a[i], b[i], angles)) return false;
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes plus each key of a being found in b mean the key sets match, so the order of
        // keys plays no part.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !jsonEqual(it.value(), *other, angles)) return false;
        }
        return true;
    }
    // Mixed kinds land here too: a number against a string is unequal, not an error.
    return a == b;
}

// Writes enum values the way the member reads back (member names), following the type.
bool canonicalEnums(const TypeRegistry& reg, const Json& v, const TypeDesc* desc, Json* out,
                    std::string* error) {
    *out = v;
    // out already holds a copy of v, so returning true early means "leave it as written".
    if (!desc) return true;
    switch (desc->kind) {
        case ValueKind::Enum: {
            const EnumInfo* info = reg.findEnum(desc->cppType);
            if (!info) return true;
            // An unknown name has to be an error, since otherwise a "not equal" check against a
            // misspelt member would quietly hold.
            if (v.is_string() && !info->valueOf(v.get_ref<const std::string&>()))
                return fail(error, info->name + " has no member " + jsonText(v));
            if (v.is_number_integer()) {
                int64_t value = 0;
                // If the enum names 2 as "Run", an expected 2 becomes "Run". A number without a
                // name stays a number.
                const std::string* name = asInt64(v, &value) ? info->nameOf(value) : nullptr;
                if (name) *out = *name;
            }
            return true;
        }
        case ValueKind::Array:
            if (!v.is_array()) return true;
            // Writing to (*out)[i] needs no resizing because out is a copy of v and has the same
            // shape.
            for (size_t i = 0; i < v.size(); ++i) {
                if (!canonicalEnums(reg, v[i], desc->element, &(*out)[i], error)) return false;
            }
            return true;
        case ValueKind::Record:
        case ValueKind::RecordLookup: {
            const TypeInfo* type = reg.find(desc->cppType);
            if (!type || !v.is_object()) return true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                // A key that is no field gets a null type, so its value is kept unchanged.
                const FieldInfo* f = type->findField(it.key());
                if (!canonicalEnums(reg, it.value(), f ? f->desc : nullptr, &(*out)[it.key()],
                                    error))
                    return false;
            }
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

Outcome compareValues(const TypeRegistry& registry, const MemberValue& actual, CompareOp op,
                      const Json& expected, bool* holds) {
    Json want;
    std::string why;
    // Only the expected side is rewritten. Computed members carry no type, so for them it passes
    // through as written.
    if (!canonicalEnums(registry, expected, actual.desc, &want, &why)) return Outcome::error(why);
    if (!isOrdering(op)) {
        bool equal = jsonEqual(actual.json, want, actual.angles);
        *holds = (op == CompareOp::Equal) == equal;
        return Outcome::success();
    }
    if (!actual.json.is_number() || !want.is_number()) {
        return Outcome::error(std::string(compareOpName(op)) + " compares numbers, not " +
                              jsonText(actual.json.is_number() ? want : actual.json));
    }
    // Angles are not wrapped for ordering: 350 against 10 must come out greater, but wrapping
    // would turn 340 into -20. The tolerance still applies, so 1.00005 < 1.0001 does not hold
    // while <= does.
    int c = compareNumbers(actual.json, want, false);
    switch (op) {
        case CompareOp::Less:
            *holds = c < 0;
            break;
        case CompareOp::LessEqual:
            *holds = c <= 0;
            break;
        case CompareOp::Greater:
            *holds = c > 0;
            break;
        case CompareOp::GreaterEqual:
            *holds = c >= 0;
            break;
        default:
            *holds = false;
            break;
    }
    return Outcome::success();
}

Json tidyFloats(Json value) {
    if (value.is_number_float()) {
        double d = value.get<double>();
        float f = static_cast<float>(d);
        // Only a double that is exactly some float is shortened. A true double such as 0.1 is not,
        // so it stays, and a second pass changes nothing.
        if (!std::isfinite(d) || static_cast<double>(f) != d) return value;
        char text[32];
        auto written = std::to_chars(text, text + sizeof text, f);
        // Preset to d so that a failed parse would return the original value. The float nearest
        // 0.2 is held as 0.20000000298023224, prints as "0.2" and comes back as the double 0.2.
        double shortest = d;
        std::from_chars(text, written.ptr, shortest);
        return shortest;
    }
    if (value.is_array() || value.is_object()) {
        for (Json& element : value) element = tidyFloats(std::move(element));
    }
    return value;
}

}  // namespace rf
