#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderQuality.h"

namespace rf {
class Image;
class PrefsStore;
class Text;
class World;
}  // namespace rf

namespace game {

// The graphics quality control of the pause panel and the menu's settings: three buttons, each
// bound in the scene to one of the Set operations, the chosen one tinted. A choice is stored
// under "GraphicsQuality" and takes effect in the next frame drawn.
class GraphicsQualityPicker : public rf::Component {
public:
    rf::Ref<rf::Image> lowButton;
    rf::Ref<rf::Image> mediumButton;
    rf::Ref<rf::Image> highButton;
    rf::Ref<rf::Text> label;  // optional: "QUALITY: MEDIUM"
    rf::Color chosenColor{0.18f, 0.55f, 0.34f, 1};
    rf::Color otherColor{0.20f, 0.29f, 0.37f, 0.9f};
    std::string shown;  // state: the name the buttons show as chosen

    void onEnable();
    void SetLow() { choose(rf::RenderQuality::Low); }
    void SetMedium() { choose(rf::RenderQuality::Medium); }
    void SetHigh() { choose(rf::RenderQuality::High); }

    static void describe(rf::TypeBuilder<GraphicsQualityPicker>& t);

    // The quality the store asks for: "medium" while the key is absent; a stored name that is
    // none of the three is logged (naming the key and the value) and read as medium.
    static rf::RenderQuality stored(const rf::PrefsStore& prefs, rf::World& world);
    // At start-up: the command line's choice for this run when given (nothing is stored), the
    // stored one otherwise.
    static void applyAtStart(rf::World& world, const rf::PrefsStore& prefs,
                             std::optional<rf::RenderQuality> commandLine);

private:
    void choose(rf::RenderQuality quality);
    void show(rf::RenderQuality quality);
};

}  // namespace game
