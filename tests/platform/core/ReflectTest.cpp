// The type registry and value conversion: what every kind of field accepts from JSON, and what
// the error says when it does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"
#include "support/CaseName.h"

namespace rf {
namespace {

// The gap between 1 and 5 gives the number cases something to catch: 3 lies between the smallest
// and largest value but names no member, so a range check alone would wrongly accept it.
enum class Mode { Walk = 0, Run = 1, Crawl = 5 };

struct Prize {
    int32_t reward = 0;
    std::string item;
    static void describe(TypeBuilder<Prize>& t) {
        t.field("reward", &Prize::reward).field("item", &Prize::item);
    }
};

// A record holding an array of records makes error paths grow by one piece per level, as in
// ".prizes[1].reward".
struct Quest {
    std::string title;
    std::vector<Prize> prizes;
    static void describe(TypeBuilder<Quest>& t) {
        t.field("title", &Quest::title).field("prizes", &Quest::prizes);
    }
};

struct Base : Component {
    int32_t health = 0;
    void heal(int32_t amount) { health += amount; }
    static void describe(TypeBuilder<Base>& t) {
        t.field("health", &Base::health).op("Heal", &Base::heal);
    }
};

// The same member is described twice, as the field "speed" and as the state "speed2". Both entries
// therefore resolve to one address, and Derived has two fields of its own, with the inherited
// "health" not counted among them.
struct Derived : Base {
    float speed = 0.0f;
    static void describe(TypeBuilder<Derived>& t) {
        t.base<Base>().field("speed", &Derived::speed).state("speed2", &Derived::speed);
    }
};

// Built on the first call and then shared by the conversion tests through a const reference. Tests
// that register types themselves make a local TypeRegistry, so their additions can't affect the
// others.
const TypeRegistry& registry() {
    static const TypeRegistry* reg = [] {
        static TypeRegistry r;
        r.addEnum<Mode>("Mode", {{"Walk", 0}, {"Run", 1}, {"Crawl", 5}});
        r.addRecord<Prize>("Prize");
        r.addRecord<Quest>("Quest");
        return &r;
    }();
    return *reg;
}

// On a failed read, value keeps its default, a null Json, and only error is meaningful.
struct Outcome {
    bool ok = false;
    std::string error;
    Json value;  // written back after a good read
};

template <class T>
Outcome readAs(const Json& in) {
    // Value-initialised, so fields the input leaves out have a known value: {"item": "key"} comes
    // back with reward 0.
    T value{};
    Outcome out;
    // The final null means there is nothing to resolve object references with. That is why the
    // path "Root/Child" is refused in the table, while a null reference still reads.
    out.ok = readValue(registry(), descOf<T>(), &value, in, &out.error, nullptr);
    if (out.ok) out.value = writeValue(registry(), descOf<T>(), &value, nullptr);
    return out;
}

// Numbers compare with a tolerance: colours and rotations come back as floats.
bool sameJson(const Json& a, const Json& b) {
    // This also lets an integer match a float, so 3 equals 3.0. The tolerance is far below 1, so
    // whole numbers that differ still compare as different.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameJson(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // The loop looks only for a's keys in b. Without the equal sizes, an extra member in b
        // would go unnoticed.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !sameJson(it.value(), b[it.key()])) return false;
        }
        return true;
    }
    // Reached by strings, booleans and nulls, and by pairs of different kinds, which compare
    // unequal.
    return a == b;
}

// Both input and expect are JSON text, so a string needs its own quotes inside the C++ literal. No
// JSON text starts with "!", which keeps the error marker unambiguous.
struct ReadCase {
    const char* name;
    // A plain function pointer hides the type being read, so one table can hold rows for bool,
    // vectors and records alike.
    Outcome (*read)(const Json&);
    const char* input;
    const char* expect;  // the value written back, or "!" and a piece of the error
};

class ReadValueTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadValueTest, ReadsOrExplains) {
    const ReadCase& c = GetParam();
    Outcome got = c.read(Json::parse(c.input));
    const std::string expect = c.expect;
    if (expect.starts_with("!")) {
        EXPECT_FALSE(got.ok) << "read as " << got.value.dump();
        // substr(1) drops the "!". The rest may appear anywhere in the message, so a row pins down
        // only the part it spells out.
        EXPECT_NE(got.error.find(expect.substr(1)), std::string::npos) << got.error;
    } else {
        // Must be an ASSERT: after a failed read there is no value worth comparing.
        ASSERT_TRUE(got.ok) << got.error;
        EXPECT_TRUE(sameJson(got.value, Json::parse(expect)))
            << got.value.dump() << " != " << expect;
    }
}

// The integer rows sit on both limits and one step past them. 18446744073709551615 is the largest
// unsigned 64-bit value, which a careless cast to signed would turn into -1 and accept. In the
// colour rows, hex 80 is 128, and 128 / 255 = 0.501961; a missing alpha becomes 1. Three rotation
// numbers are angles in degrees: 90 about y has a half angle of 45, whose sine and cosine are both
// 0.707107, stored in y and w. Four numbers are a quaternion, which is normalised, so a w of 2
// comes back as 1.
const ReadCase kReadCases[] = {
    {"BoolGood", readAs<bool>, "true", "true"},
    {"BoolFromNumber", readAs<bool>, "1", "!expected true or false"},
    {"IntGood", readAs<int32_t>, "-42", "-42"},
    {"IntLargest", readAs<int32_t>, "2147483647", "2147483647"},
    {"IntSmallest", readAs<int32_t>, "-2147483648", "-2147483648"},
    {"IntTooBig", readAs<int32_t>, "2147483648", "!out of range"},
    {"IntTooSmall", readAs<int32_t>, "-2147483649", "!out of range"},
    {"IntHuge", readAs<int32_t>, "18446744073709551615", "!out of range"},
    {"IntGivenAFraction", readAs<int32_t>, "2.5", "!expected an integer, got 2.5"},
    {"IntGivenAString", readAs<int32_t>, "\"7\"", "!expected an integer"},
    {"FloatGood", readAs<float>, "0.25", "0.25"},
    {"FloatFromInt", readAs<float>, "3", "3.0"},
    {"FloatTooBig", readAs<float>, "1e300", "!out of range"},
    {"FloatGivenAString", readAs<float>, "\"fast\"", "!expected a number"},
    {"StringGood", readAs<std::string>, "\"hi\"", "\"hi\""},
    {"StringFromNull", readAs<std::string>, "null", "!expected a string"},
    {"EnumByName", readAs<Mode>, "\"Crawl\"", "\"Crawl\""},
    {"EnumByNumber", readAs<Mode>, "1", "\"Run\""},
    {"EnumUnknownName", readAs<Mode>, "\"Fly\"", "!Mode has no member \"Fly\""},
    {"EnumUnknownNumber", readAs<Mode>, "3", "!Mode has no member with value 3"},
    {"EnumGivenAFraction", readAs<Mode>, "1.5", "!expected a member name of Mode"},
    {"Vec2Good", readAs<Vec2>, "[1, 2]", "[1, 2]"},
    {"Vec3Good", readAs<Vec3>, "[1, 2, 3]", "[1, 2, 3]"},
    {"Vec3ByMembers", readAs<Vec3>, R"({"y": 5})", "[0, 5, 0]"},
    {"Vec3TooShort", readAs<Vec3>, "[1, 2]", "!expected 3 numbers"},
    {"Vec3TooLong", readAs<Vec3>, "[1, 2, 3, 4]", "!expected 3 numbers"},
    {"Vec3UnknownMember", readAs<Vec3>, R"({"w": 1})", "!unknown member \"w\""},
    {"Vec3NotNumbers", readAs<Vec3>, R"([1, "a", 3])", "!expected a number"},
    {"Vec4TooShort", readAs<Vec4>, "[1, 2, 3]", "!expected 4 numbers"},
    {"ColourHex", readAs<Color>, "\"#ff8000\"", "[1, 0.501961, 0, 1]"},
    {"ColourHexWithAlpha", readAs<Color>, "\"#00ff0080\"", "[0, 1, 0, 0.501961]"},
    {"ColourRgb", readAs<Color>, "[0.5, 0.25, 1]", "[0.5, 0.25, 1, 1]"},
    {"ColourRgba", readAs<Color>, "[0.5, 0.25, 1, 0]", "[0.5, 0.25, 1, 0]"},
    {"ColourBadHex", readAs<Color>, "\"#ff80zz\"", "!bad hex digit"},
    {"ColourShortHex", readAs<Color>, "\"#f80\"", "!expected a colour"},
    {"ColourTwoNumbers", readAs<Color>, "[1, 1]", "!numbers"},
    {"RotationEuler", readAs<Quat>, "[0, 90, 0]", "[0, 0.707107, 0, 0.707107]"},
    {"RotationQuaternion", readAs<Quat>, "[0, 0, 0, 2]", "[0, 0, 0, 1]"},
    {"RotationTooShort", readAs<Quat>, "[0, 90]", "!numbers"},
    {"IntArray", readAs<std::vector<int32_t>>, "[1, 2, 3]", "[1, 2, 3]"},
    {"IntArrayBadElement", readAs<std::vector<int32_t>>, "[1, 2, 0.5]",
     "![2]: expected an integer"},
    {"ArrayFromObject", readAs<std::vector<int32_t>>, "{}", "!expected an array"},
    {"Record", readAs<Prize>, R"({"reward": 5, "item": "key"})", R"({"reward": 5, "item": "key"})"},
    {"RecordPartial", readAs<Prize>, R"({"item": "key"})", R"({"reward": 0, "item": "key"})"},
    {"RecordUnknownField", readAs<Prize>, R"({"gold": 5})", "!.gold: Prize has no field"},
    {"RecordFromArray", readAs<Prize>, "[]", "!expected an object for Prize"},
    {"RecordArrayBadField", readAs<std::vector<Prize>>,
     R"([{"reward": 1}, {"reward": 2}, {"reward": "x"}])", "![2].reward: expected an integer"},
    {"NestedRecordArrays", readAs<Quest>, R"({"title": "q", "prizes": [{}, {"reward": true}]})",
     "!.prizes[1].reward: expected"},
    {"ReferenceWithoutResolver", readAs<ObjectRef>, "\"Root/Child\"", "!cannot be set here"},
    {"ReferenceNull", readAs<ObjectRef>, "null", "null"},
    {"ReferenceNotAPath", readAs<ObjectRef>, "5", "!expected an object path or null"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ReadValueTest, ::testing::ValuesIn(kReadCases), test::CaseName{});

TEST(ReadValue, AFailedReadKeepsTheOldValueOfAScalar) {
    int32_t value = 9;
    std::string error;
    EXPECT_FALSE(readValue(registry(), descOf<int32_t>(), &value, Json(1.5), &error));
    EXPECT_EQ(value, 9);
    Vec3 v{1, 2, 3};
    // The 4 is valid and comes before the bad element. Storing components as they are converted
    // would leave {4, 2, 3}, so the whole vector has to convert before any of it is written.
    EXPECT_FALSE(readValue(registry(), descOf<Vec3>(), &v, Json::parse("[4, \"x\", 6]"), &error));
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
}

TEST(CopyValue, CopiesRecordsAndPassesReferencesThroughTheRemap) {
    Quest from{"find", {{1, "a"}, {2, "b"}}};
    Quest to;
    // The destination comes before the source. The empty Remap suffices here because a Quest holds
    // no object references.
    copyValue(registry(), descOf<Quest>(), &to, &from, {});
    EXPECT_EQ(to.title, "find");
    ASSERT_EQ(to.prizes.size(), 2u);
    EXPECT_EQ(to.prizes[1].item, "b");

    std::vector<ObjectRef> refs{{ObjectId{{1, 10}}}, {ObjectId{{2, 20}}}};
    std::vector<ObjectRef> copied;
    Remap remap;
    // Only ids of generation 10 are replaced; others are returned unchanged. One vector thus shows
    // that the callback reaches references inside an array, and that an id it passes back as is
    // survives the copy.
    remap.object = [](ObjectId id) { return id.generation == 10 ? ObjectId{{7, 70}} : id; };
    copyValue(registry(), descOf<std::vector<ObjectRef>>(), &copied, &refs, remap);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].id, (ObjectId{{7, 70}}));
    EXPECT_EQ(copied[1].id, (ObjectId{{2, 20}}));
}

// ---------------------------------------------------------------------------------------------
// The registry

TEST(TypeRegistry, FindsTypesFieldsAndOperationsThroughBases) {
    TypeRegistry reg;
    // Derived is registered before its base, yet derived->base must still lead to the entry that
    // find("Base") returns.
    reg.addComponent<Derived>("Derived");
    reg.addComponent<Base>("Base");
    const TypeInfo* base = reg.find("Base");
    const TypeInfo* derived = reg.find(typeid(Derived));
    ASSERT_TRUE(base && derived);
    EXPECT_EQ(derived->base, base);
    EXPECT_TRUE(derived->isA(*base));
    EXPECT_FALSE(base->isA(*derived));
    EXPECT_EQ(reg.find("Nope"), nullptr);

    // The lookups set owner to the type that declares the entry, not the type the search began
    // from. For "health" and "Heal" searched from Derived, that is Base.
    const TypeInfo* owner = nullptr;
    const FieldInfo* health = derived->findField("health", &owner);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(owner, base);
    EXPECT_EQ(derived->findField("speed2")->flags, static_cast<uint32_t>(kFieldState));
    EXPECT_NE(derived->findOperation("Heal", &owner), nullptr);
    EXPECT_EQ(owner, base);
    // The search climbs towards the base and never down into derived types.
    EXPECT_EQ(base->findField("speed"), nullptr);

    // Fields are walked base first, each at its address inside the component.
    Derived d;
    using Seen = std::vector<std::pair<std::string, void*>>;
    Seen seen;
    forEachField(*derived, &d, nullptr,
                 [&](const FieldInfo& f, void* address) { seen.emplace_back(f.name, address); });
    EXPECT_EQ(seen, (Seen{{"health", &d.health}, {"speed", &d.speed}, {"speed2", &d.speed}}));
}

TEST(TypeRegistry, CallbacksAreFoundOnlyWhereDefined) {
    TypeRegistry reg;
    reg.addComponent<Base>("Base");
    const LifecycleHooks& hooks = reg.get<Base>().hooks;
    EXPECT_EQ(hooks.onFrame, nullptr);
    EXPECT_EQ(hooks.onCreate, nullptr);
    EXPECT_EQ(hooks.onDestroy, nullptr);
}

TEST(TypeRegistry, RegisteringTwiceIsHarmless) {
    TypeRegistry reg;
    TypeInfo& first = reg.addComponent<Derived>("Derived");
    TypeInfo& again = reg.addComponent<Derived>("Derived");
    EXPECT_EQ(&first, &again);
    // If the second call described the type again, its two fields would be appended and the count
    // would be 4.
    EXPECT_EQ(first.fields.size(), 2u);
    // The count of 1 also shows that registering Derived does not add an entry for Base.
    EXPECT_EQ(reg.types().size(), 1u);
    reg.addRecord<Prize>("Prize");
    reg.addRecord<Prize>("Prize");
    EXPECT_EQ(reg.find("Prize")->fields.size(), 2u);
}

TEST(TypeRegistry, OperationsConvertTheirArguments) {
    TypeRegistry reg;
    reg.addComponent<Base>("Base");
    const OperationInfo* heal = reg.get<Base>().findOperation("Heal");
    ASSERT_NE(heal, nullptr);
    Base b;
    ArgError err;
    // Arguments arrive as a list of Json values and are converted to the parameter types of heal,
    // here a single int32_t.
    const Json five[] = {Json(5)};
    EXPECT_TRUE(heal->invoke(reg, &b, five, nullptr, &err));
    EXPECT_EQ(b.health, 5);
    const Json half[] = {Json(0.5)};
    EXPECT_FALSE(heal->invoke(reg, &b, half, nullptr, &err));
    // index is the zero-based position of the argument that failed to convert.
    EXPECT_EQ(err.index, 0u);
    EXPECT_NE(err.message.find("expected an integer"), std::string::npos);
    EXPECT_FALSE(heal->invoke(reg, &b, {}, nullptr, &err));
    EXPECT_NE(err.message.find("expects 1 argument(s), got 0"), std::string::npos);
    // Still 5 after two refused calls: neither the bad argument nor the missing one let heal run.
    EXPECT_EQ(b.health, 5);
}

}  // namespace
}  // namespace rf
