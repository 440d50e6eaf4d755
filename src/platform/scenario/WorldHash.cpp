/*
 * Folds the state of a world into one 64-bit number. Each object, then each of its components,
 * then the clock and the random generator are turned into text and fed to a single running hash,
 * so order matters as much as content. References inside fields go through WorldRefs and enter as
 * paths.
 */
#include "platform/scenario/WorldHash.h"

#include <cstdio>
#include <string_view>

#include "platform/core/JsonText.h"
#include "platform/core/World.h"
#include "platform/scenario/WorldRefs.h"

namespace rf {
namespace {

// FNV-1a, 64 bit: tiny, and the same on every platform.
class Fnv1a {
public:
    // The cast to unsigned char matters: where char is signed, a byte such as 0xE9 would widen to
    // a negative number and flip the upper bits, giving another digest than on platforms where it
    // is unsigned.
    void add(std::string_view bytes) {
        for (char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001b3ull;
        }
        // Keeps "ab"+"c" apart from "a"+"bc".
        hash_ ^= 0xff;
        hash_ *= 0x100000001b3ull;
    }
    void addJson(const Json& value) { add(jsonText(value)); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The path is part of the state, so renaming or reparenting an object changes the digest even if
// its transform stays the same.
Json objectState(const Object& o) {
    const Vec3 p = o.localPosition();
    const Quat r = o.localRotation();
    const Vec3 s = o.localScale();
    return Json::array({o.path(), o.activeSelf(), Json::array({p.x, p.y, p.z}),
                        Json::array({r.x, r.y, r.z, r.w}), Json::array({s.x, s.y, s.z})});
}

Json componentState(const World& world, Component& c, const RefResolver& refs) {
    Json fields = Json::array();
    forEachField(c.type(), &c, nullptr, [&](const FieldInfo& f, void* address) {
        if (f.flags & kFieldStatic) return;  // shared by every instance: not per-object state
        fields.push_back(
            Json::array({f.name, writeValue(world.registry(), *f.desc, address, &refs)}));
    });
    return Json::array({c.type().name, c.enabled(), std::move(fields)});
}

}  // namespace

uint64_t worldStateHash(World& world) {
    Fnv1a fnv;
    WorldRefs refs(world);
    world.forEachObject(
        [&](Object& o) {
            fnv.addJson(objectState(o));
            for (ComponentId id : o.componentIds()) {
                // An id that no longer resolves to a component is skipped and adds nothing.
                if (Component* c = world.get(id)) fnv.addJson(componentState(world, *c, refs));
            }
        },
        true);
    const Time& t = world.time();
    fnv.addJson(Json::array({t.time(), t.unscaledTime(), t.frameCount(), t.timeScale()}));
    fnv.add(std::to_string(world.random().stateHash()));
    return fnv.value();
}

std::string formatHash(uint64_t hash) {
    // Sixteen digits and the terminator. Zero padding keeps the width fixed: 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace rf
