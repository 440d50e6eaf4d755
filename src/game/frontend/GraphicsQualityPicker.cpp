/*
 * Keeps three things in step: the stored quality name, the renderer's setting and the tinted
 * buttons with their label. At start-up applyAtStart sets the renderer from the command line or
 * the store; later a button press goes through choose, which stores, applies and shows the new
 * quality. The display is refreshed from the renderer whenever the component is enabled.
 */
#include "game/frontend/GraphicsQualityPicker.h"

#include <cctype>

#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

rf::RenderQuality GraphicsQualityPicker::stored(const rf::PrefsStore& prefs, rf::World& world) {
    // Checked before reading, so a player who never chose gets medium without an error in the log.
    if (!keys::has(prefs, keys::GraphicsQuality)) return rf::RenderQuality::Medium;
    const std::string name = keys::read(prefs, keys::GraphicsQuality);
    rf::RenderQuality quality = rf::RenderQuality::Medium;
    if (!rf::parseQuality(name, &quality)) {
        world.log().error("the stored \"GraphicsQuality\" \"" + name +
                          "\" is not low, medium or high; drawing at medium");
    }
    return quality;
}

void GraphicsQualityPicker::applyAtStart(rf::World& world, const rf::PrefsStore& prefs,
                                         std::optional<rf::RenderQuality> commandLine) {
    // The store is consulted only when the command line gave nothing, so an unknown stored name is
    // not logged in a run that overrides it.
    world.service<rf::Renderer>().setQuality(commandLine ? *commandLine : stored(prefs, world));
}

void GraphicsQualityPicker::onEnable() {
    // Asks the renderer rather than the store, so a quality given on the command line is shown as
    // the chosen one although it was never saved.
    show(world().service<rf::Renderer>().quality());
}

void GraphicsQualityPicker::choose(rf::RenderQuality quality) {
    keys::writeSetting(prefs(), keys::GraphicsQuality, rf::qualityName(quality));
    world().service<rf::Renderer>().setQuality(quality);
    show(quality);
}

// Each button and the label is looked up separately and skipped when it does not resolve, so a
// panel with only some of them still works.
void GraphicsQualityPicker::show(rf::RenderQuality quality) {
    shown = rf::qualityName(quality);
    const std::pair<rf::Ref<rf::Image>, rf::RenderQuality> buttons[] = {
        {lowButton, rf::RenderQuality::Low},
        {mediumButton, rf::RenderQuality::Medium},
        {highButton, rf::RenderQuality::High}};
    for (const auto& [ref, which] : buttons) {
        if (rf::Image* image = world().get(ref))
            image->color = which == quality ? chosenColor : otherColor;
    }
    if (rf::Text* text = world().get(label)) {
        // Upper-cases a copy, so shown keeps the name as qualityName gives it.
        std::string upper = shown;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and plain char may be signed.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text->text = "QUALITY: " + upper;
    }
}

void GraphicsQualityPicker::describe(rf::TypeBuilder<GraphicsQualityPicker>& t) {
    // shown is registered as state, not as a field to set: show overwrites it on every enable and
    // every choice.
    t.field("lowButton", &GraphicsQualityPicker::lowButton)
        .field("mediumButton", &GraphicsQualityPicker::mediumButton)
        .field("highButton", &GraphicsQualityPicker::highButton)
        .field("label", &GraphicsQualityPicker::label)
        .field("chosenColor", &GraphicsQualityPicker::chosenColor)
        .field("otherColor", &GraphicsQualityPicker::otherColor)
        .state("shown", &GraphicsQualityPicker::shown)
        .op("SetLow", &GraphicsQualityPicker::SetLow)
        .op("SetMedium", &GraphicsQualityPicker::SetMedium)
        .op("SetHigh", &GraphicsQualityPicker::SetHigh);
}

}  // namespace game
