#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"

namespace rf {
class Animator;
class Component;
class Object;
}  // namespace rf

namespace game {

// The intro's behaviours find their objects by tag, by name and by child index as the scene
// lays them out. A look-up that finds nothing is reported once (naming the component, what it
// looked for and why it wanted it) and gives null, so the step that needed it is skipped and
// the intro goes on.
class IntroLookups {
public:
    rf::Object* tagged(const rf::Component& owner, std::string_view tag, std::string_view why);
    rf::Object* named(const rf::Component& owner, std::string_view name, std::string_view why);
    rf::Object* child(const rf::Component& owner, rf::Object* parent, size_t index,
                      std::string_view why);
    rf::Object* field(const rf::Component& owner, rf::ObjectRef ref, std::string_view name);
    rf::Animator* animator(const rf::Component& owner, rf::Object* object, std::string_view why);
    // Sets a bool parameter on the object's animator, when it has one.
    void setBool(const rf::Component& owner, rf::Object* object, const std::string& parameter,
                 bool value);
    // Activates or deactivates a scene-bound object, when it is there.
    void setActive(const rf::Component& owner, rf::ObjectRef ref, std::string_view name,
                   bool active);

    void reportOnce(const rf::Component& owner, const std::string& message);

private:
    std::set<std::string> reported_;
};

}  // namespace game
