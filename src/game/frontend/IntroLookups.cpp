/*
 * Turns a failed scene look-up into one logged error and a null result, so that a scripted
 * sequence can carry on. The look-ups hand their misses to reportOnce, which remembers every line
 * it has logged; setBool and setActive are built on animator and field. As child, animator and
 * setBool accept a null object in silence, calls can be chained without checks in between.
 */
#include "game/frontend/IntroLookups.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace game {

namespace {

std::string ownerName(const rf::Component& owner) {
    return owner.type().name + " on \"" + owner.object().path() + "\"";
}

}  // namespace

void IntroLookups::reportOnce(const rf::Component& owner, const std::string& message) {
    const std::string line = ownerName(owner) + ": " + message;
    // insert gives true only for a line not yet in the set, so a look-up that fails on every frame
    // logs once. The whole line is the key, owner's path included, so another object or another
    // reason still gets its own report.
    if (reported_.insert(line).second) owner.log().error(line);
}

rf::Object* IntroLookups::tagged(const rf::Component& owner, std::string_view tag,
                                 std::string_view why) {
    rf::Object* found = owner.world().findByTag(tag);
    if (!found) {
        reportOnce(owner, "no active object is tagged \"" + std::string(tag) + "\" (" +
                              std::string(why) + "); that step is skipped");
    }
    return found;
}

rf::Object* IntroLookups::named(const rf::Component& owner, std::string_view name,
                                std::string_view why) {
    rf::Object* found = owner.world().findByName(name);
    if (!found) {
        reportOnce(owner, "no active object is named \"" + std::string(name) + "\" (" +
                              std::string(why) + "); that step is skipped");
    }
    return found;
}

rf::Object* IntroLookups::child(const rf::Component& owner, rf::Object* parent, size_t index,
                                std::string_view why) {
    // A null parent is passed on without a report, since the look-up that produced it has already
    // logged the miss.
    if (!parent) return nullptr;
    rf::Object* found = parent->child(index);
    if (!found) {
        reportOnce(owner, "\"" + parent->path() + "\" has no child " + std::to_string(index) +
                              " (" + std::string(why) + "); that step is skipped");
    }
    return found;
}

rf::Object* IntroLookups::field(const rf::Component& owner, rf::ObjectRef ref,
                                std::string_view name) {
    // The reference is resolved at each call, so an object destroyed since the last one gives null
    // just as an unset field does.
    rf::Object* found = owner.world().get(ref);
    if (!found) {
        reportOnce(owner, std::string(name) +
                              " is not set (or its object is gone); that step "
                              "is skipped");
    }
    return found;
}

rf::Animator* IntroLookups::animator(const rf::Component& owner, rf::Object* object,
                                     std::string_view why) {
    if (!object) return nullptr;
    rf::Animator* found = object->get<rf::Animator>();
    if (!found) {
        reportOnce(owner, "\"" + object->path() + "\" has no Animator (" + std::string(why) +
                              "); that step is skipped");
    }
    return found;
}

void IntroLookups::setBool(const rf::Component& owner, rf::Object* object,
                           const std::string& parameter, bool value) {
    // The quoted parameter name serves as the reason: for "run" the report ends with: has no
    // Animator ("run"); that step is skipped.
    if (rf::Animator* a = animator(owner, object, "\"" + parameter + "\"")) {
        a->setBool(parameter, value);
    }
}

void IntroLookups::setActive(const rf::Component& owner, rf::ObjectRef ref, std::string_view name,
                             bool active) {
    if (rf::Object* o = field(owner, ref, name)) o->setActive(active);
}

}  // namespace game
