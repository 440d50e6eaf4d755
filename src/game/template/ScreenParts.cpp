/*
 * Gives a screen component tolerant helpers for objects, sounds and numbers bound in the scene.
 * Each helper resolves its reference through the owner's world at the time of the call, and a
 * failed lookup ends in reportOnce and an early return. The set of reported keys lives as long as
 * this object, so a fault met on every frame gives one log line per screen.
 */
#include "game/template/ScreenParts.h"

#include <cstdio>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

std::string ScreenParts::where() const {
    return owner_.type().name + " on \"" + owner_.object().path() + "\"";
}

void ScreenParts::reportOnce(const std::string& key, const std::string& message) {
    // insert reports true in second only when the key was new, so the set both tests and remembers
    // it in one step.
    if (reported_.insert(key).second) owner_.log().error(message);
}

rf::Object* ScreenParts::object(rf::ObjectRef ref, std::string_view field) {
    if (rf::Object* o = owner_.world().get(ref)) return o;
    reportOnce(std::string(field),
               where() + ": " + std::string(field) + " is not set (or its object is gone)");
    return nullptr;
}

bool ScreenParts::setActive(rf::ObjectRef ref, std::string_view field, bool active) {
    rf::Object* o = object(ref, field);
    if (o) o->setActive(active);
    return o != nullptr;
}

bool ScreenParts::setActive(const std::vector<rf::ObjectRef>& refs, std::string_view field,
                            int64_t index, bool active) {
    // The index is part of the key, so "players[1]" and "players[2]" are reported separately,
    // whether out of range or unset.
    const std::string entry = std::string(field) + "[" + std::to_string(index) + "]";
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number.
    if (index < 0 || static_cast<uint64_t>(index) >= refs.size()) {
        reportOnce(entry, where() + ": " + entry + " is outside " + std::string(field) +
                              " (it has " + std::to_string(refs.size()) + " entries); skipped");
        return false;
    }
    return setActive(refs[static_cast<size_t>(index)], entry, active);
}

void ScreenParts::playClip(rf::Ref<rf::AudioSource> source, const std::string& clip) {
    if (clip.empty()) return;
    rf::AudioSource* audio = owner_.world().get(source);
    if (!audio) {
        // Shares the key "audi" with ownAudio, so an owner whose lookup already failed there is
        // not reported again at each click.
        reportOnce("audi", where() + ": no audio source on its object; \"" + clip +
                               "\" and the other button sounds stay silent");
        return;
    }
    audio->playOneShot(clip, 1.0f);
}

void ScreenParts::showNumber(rf::Ref<rf::Text> ref, std::string_view field, int32_t value) {
    rf::Text* text = owner_.world().get(ref);
    if (!text) {
        reportOnce(std::string(field),
                   where() + ": " + std::string(field) + " is not set (or its object is gone)");
        return;
    }
    // Compared before it is written: most frames show the same balance as the last.
    char digits[16];
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes hold any
    // result and n is its true length.
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (text->text != std::string_view(digits, static_cast<size_t>(n)))
        text->text.assign(digits, static_cast<size_t>(n));
}

rf::Ref<rf::AudioSource> ScreenParts::ownAudio() {
    if (rf::AudioSource* a = owner_.object().get<rf::AudioSource>())
        return owner_.world().refTo(*a);
    reportOnce("audi", where() + ": no audio source on its object; its button sounds stay silent");
    return {};
}

}  // namespace game
