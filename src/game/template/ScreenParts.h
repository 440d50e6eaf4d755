#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"

namespace rf {
class AudioSource;
class Component;
class Object;
class Text;
}  // namespace rf

namespace game {

// What the template screens share: switching their scene-bound objects on and off, playing a
// button's clip and showing a number. A reference the scene left empty (or whose object is
// gone) is logged once per field, naming the component, and skipped: a half-built screen keeps
// working with what it has.
class ScreenParts {
public:
    explicit ScreenParts(const rf::Component& owner) : owner_(owner) {}

    // Switches the object of `field`; false when it is missing.
    bool setActive(rf::ObjectRef ref, std::string_view field, bool active);
    // Entry `index` of an array field; an index outside it is logged once per field and index.
    bool setActive(const std::vector<rf::ObjectRef>& refs, std::string_view field, int64_t index,
                   bool active);
    // The object of `field`, or null (logged once).
    rf::Object* object(rf::ObjectRef ref, std::string_view field);
    // Plays `clip` once at full volume on `source`; an empty clip plays nothing.
    void playClip(rf::Ref<rf::AudioSource> source, const std::string& clip);
    void showNumber(rf::Ref<rf::Text> ref, std::string_view field, int32_t value);

    // The audio source on the owner's own object (empty when it has none, logged once).
    rf::Ref<rf::AudioSource> ownAudio();
    // `message` logged as an error the first time `key` comes up.
    void reportOnce(const std::string& key, const std::string& message);
    // "Type on "Path"", for messages.
    std::string where() const;

private:
    const rf::Component& owner_;
    std::set<std::string> reported_;
};

}  // namespace game
