/*
 * Plays keyframed clips that move and fade the object the component sits on. play() selects a clip
 * by name and shows its opening pose, onFrame() advances the clock, and both hand a time to
 * apply(), which blends the two neighbouring keys into the object's components. play() and
 * onFrame() share current_ (an index into clips), time_ and playing_.
 */
#include "platform/ui/WidgetAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Widget.h"

namespace rf {

void WidgetKey::describe(TypeBuilder<WidgetKey>& t) {
    t.field("time", &WidgetKey::time, FieldLimits::range(0.0, 3600.0))
        .field("position", &WidgetKey::position)
        .field("alpha", &WidgetKey::alpha, FieldLimits::range(0.0, 1.0));
}

void WidgetClip::describe(TypeBuilder<WidgetClip>& t) {
    t.field("name", &WidgetClip::name)
        .field("loop", &WidgetClip::loop)
        .field("moves", &WidgetClip::moves)
        .field("fades", &WidgetClip::fades)
        .field("keys", &WidgetClip::keys);
}

void WidgetAnimation::describe(TypeBuilder<WidgetAnimation>& t) {
    t.field("clips", &WidgetAnimation::clips)
        .field("playOnEnable", &WidgetAnimation::playOnEnable)
        .state("playing", &WidgetAnimation::playing_)
        .state("currentClip", &WidgetAnimation::currentClip_)
        .op("play", &WidgetAnimation::play)
        .op("stop", &WidgetAnimation::stop);
}

void WidgetAnimation::onEnable() {
    if (!playOnEnable.empty()) play(playOnEnable);
}

// Among clips of the same name the first wins. The result points into clips, which lets play()
// turn it into an index.
const WidgetClip* WidgetAnimation::find(const std::string& name) const {
    for (const WidgetClip& c : clips) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

bool WidgetAnimation::play(const std::string& clip) {
    const WidgetClip* found = find(clip);
    if (!found) {
        logOnce(clip, "\"" + object().path() + "\": no widget clip named \"" + clip + "\"");
        return false;
    }
    // apply() scans forward to the first key later than its time, so keys must ascend. Equal times
    // pass and make a jump: the later key of the pair wins.
    const bool ordered =
        std::is_sorted(found->keys.begin(), found->keys.end(),
                       [](const WidgetKey& a, const WidgetKey& b) { return a.time < b.time; });
    if (!ordered || found->keys.empty()) {
        logOnce(clip, "\"" + object().path() + "\": widget clip \"" + clip +
                          (ordered ? "\" has no keys" : "\" has its keys out of time order"));
        return false;
    }
    // State changes only from here on, so a failed play() leaves a running clip going.
    current_ = static_cast<int32_t>(found - clips.data());
    currentClip_ = clip;
    time_ = 0.0;
    playing_ = true;
    apply(*found, 0.0);
    return true;
}

void WidgetAnimation::onFrame() {
    if (!playing_ || current_ < 0 || static_cast<size_t>(current_) >= clips.size()) return;
    const WidgetClip& clip = clips[static_cast<size_t>(current_)];
    time_ += time().deltaTime();
    const double length = clip.length();
    // The overshoot carries into the next round: with length 2, time 2.25 becomes 0.25. A looping
    // clip of length 0 takes the other branch and ends, which keeps a zero divisor out of fmod.
    if (clip.loop && length > 0.0) {
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        time_ = length;
        playing_ = false;
    }
    apply(clip, time_);
}

void WidgetAnimation::apply(const WidgetClip& clip, double at) {
    if (clip.keys.empty()) return;
    // The last key at or before `at`, and the one after it.
    size_t next = 0;
    while (next < clip.keys.size() && clip.keys[next].time <= at) ++next;
    const WidgetKey& a = clip.keys[next == 0 ? 0 : next - 1];
    const WidgetKey& b = clip.keys[std::min(next, clip.keys.size() - 1)];
    // Keys at 1 and 3 with time 1.5 give f = 0.25. Before the first key or past the last, a and b
    // are the same key, so its values hold.
    const double span = b.time - a.time;
    const float f =
        span > 0.0 ? static_cast<float>(std::clamp((at - a.time) / span, 0.0, 1.0)) : 1.0f;
    if (clip.moves) {
        if (Widget* w = object().get<Widget>())
            w->anchoredPosition = lerp(a.position, b.position, f);
    }
    if (clip.fades) {
        const float alpha = a.alpha + (b.alpha - a.alpha) * f;
        // The image's own colour is faded only when the object has no PanelGroup.
        if (PanelGroup* group = object().get<PanelGroup>()) {
            group->alpha = alpha;
        } else if (Image* image = object().get<Image>()) {
            image->color.a = alpha;
        }
    }
}

void WidgetAnimation::logOnce(const std::string& name, const std::string& message) {
    if (logged_.insert(name).second) log().error(message);
}

}  // namespace rf
