#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiEvents.h"

namespace rf {

class TouchControl;
class Widget;

// Lets the player rearrange and resize the touch controls below its object (the touch canvas,
// or a panel holding them) and keeps the arrangement in the preferences store.
//
// While editing, the controls do not act: a finger on a control drags it (kept inside the
// screen) and a second finger on the same control pinches it between minScale and maxScale.
// endEdit stores every control under "TouchLayout/<object name>" as "x,y,scale": its anchored
// position in canvas units and the player's scale. The stored layout is applied on the first
// frame; a damaged value (not three numbers, a scale out of range, off the screen) is logged
// with its key and value and the scene layout stays.
class TouchLayout : public Component {
public:
    static constexpr const char* kKeyPrefix = "TouchLayout/";
    static constexpr size_t kMaxGrabs = 8;

    float minScale = 0.5f;
    float maxScale = 2.0f;

    bool editing = false;  // state

    static void describe(TypeBuilder<TouchLayout>& t);

    void onFirstFrame();
    void onFrame();
    void onDisable() { grabs_.clear(); }

    void beginEdit();
    // Stops editing and stores the layout.
    void endEdit();
    // Back to the scene layout, forgetting what was stored.
    void resetLayout();
    // Scales the control on the object of that name (clamped to the allowed range); false
    // when no control of this layout has that name.
    bool setControlScale(std::string name, float scale);
    bool isEditing() const { return editing; }

    static std::string keyFor(std::string_view objectName);
    static std::string formatEntry(Vec2 position, float scale);
    // False unless the text is exactly three finite numbers separated by commas.
    static bool parseEntry(std::string_view text, Vec2* position, float* scale);

    // For the controls: a finger went down on (or lifted from) one while editing.
    void grab(TouchControl& control, const PointerEvent& event);
    void letGoOf(int32_t finger);

private:
    struct Entry {
        Ref<TouchControl> control;
        std::string key;
        Vec2 scenePosition;
        float sceneScale = 1.0f;
    };
    struct Grab {
        size_t entry = 0;
        int32_t finger = 0;
        Vec2 fingerStart;
        Vec2 positionStart;
        int32_t pinchFinger = -1;
        bool pinching = false;
        float pinchStartDistance = 0.0f;
        float pinchStartScale = 1.0f;
    };

    void collect();
    void load(Entry& entry);
    void save();
    void place(Entry& entry, Vec2 position, float scale);
    void keepOnScreenAt(Entry& entry);
    bool follow(Grab& grab);
    void regrip(Grab& grab, Vec2 fingerAt);
    void keepOnScreen(Widget& widget) const;
    bool fitsOnScreen(Entry& entry, Vec2 position, float scale);
    Entry* entryOf(const TouchControl& control, size_t* index);

    std::vector<Entry> entries_;
    std::vector<Grab> grabs_;
};

}  // namespace rf
