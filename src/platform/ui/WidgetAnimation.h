#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// Where a widget sits and how opaque it is `time` seconds into a clip.
struct WidgetKey {
    float time = 0.0f;
    Vec2 position;
    float alpha = 1.0f;

    static void describe(TypeBuilder<WidgetKey>& t);
};

// A short named clip of a UI object: it moves the widget (its anchoredPosition) when `moves`,
// fades it when `fades`, from key to key in a straight line. Keys are in time order; the clip
// lasts until its last key and holds there, or starts over when it loops.
struct WidgetClip {
    std::string name;
    bool loop = false;
    bool moves = true;
    bool fades = false;
    std::vector<WidgetKey> keys;

    float length() const { return keys.empty() ? 0.0f : keys.back().time; }

    static void describe(TypeBuilder<WidgetClip>& t);
};

// Plays a UI object's clips by name: a carousel's slide, a screen's fade-in, a pulsing hint.
// The fade goes to the PanelGroup on the object (so everything below fades with it), or to its
// Image's colour when it has no group. Clips run on scaled time, so a paused game holds its UI
// animations still, and the animation runs only while the component is enabled: switching it
// off freezes the widget where the clip had it. `playOnEnable` names a clip started whenever
// the component is switched on (empty: none).
class WidgetAnimation : public Component {
public:
    std::vector<WidgetClip> clips;
    std::string playOnEnable;

    static void describe(TypeBuilder<WidgetAnimation>& t);

    void onEnable();
    void onFrame();

    // Starts `clip` from its first key, at once (the widget takes that key this call). False,
    // logged once per name, when there is no such clip or its keys are out of time order.
    bool play(const std::string& clip);
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // The clip last started; empty before the first.
    const std::string& currentClip() const { return currentClip_; }
    // Seconds into the current clip.
    double clipTime() const { return time_; }

private:
    const WidgetClip* find(const std::string& name) const;
    void apply(const WidgetClip& clip, double time);
    void logOnce(const std::string& name, const std::string& message);

    int32_t current_ = -1;
    double time_ = 0.0;
    bool playing_ = false;
    std::string currentClip_;
    std::set<std::string> logged_;
};

}  // namespace rf
