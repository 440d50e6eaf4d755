/*
 * Makes the UI's types known to a TypeRegistry by name, in one pass through registerUiTypes. Enums
 * go in first with names for their values, then the plain records, then the components that can
 * sit on an object. Nothing is kept here: the results live in the registry the caller passes in,
 * and a type missing from the list is not registered by this call.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/SceneLink.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiListener.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetAnimation.h"

namespace rf {

void registerUiTypes(TypeRegistry& registry) {
    registry.addEnum<CanvasScaleMode>("CanvasScaleMode",
                                      {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    // The numbers run row by row with three columns to a row, so a value is row * 3 + column:
    // MiddleRight is 1 * 3 + 2 = 5.
    registry.addEnum<TextAlignment>("TextAlignment", {{"UpperLeft", 0},
                                                      {"UpperCenter", 1},
                                                      {"UpperRight", 2},
                                                      {"MiddleLeft", 3},
                                                      {"MiddleCenter", 4},
                                                      {"MiddleRight", 5},
                                                      {"LowerLeft", 6},
                                                      {"LowerCenter", 7},
                                                      {"LowerRight", 8}});
    registry.addEnum<FillMethod>(
        "FillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}});
    registry.addEnum<ScrollMovement>("ScrollMovement",
                                     {{"Clamped", 0}, {"Elastic", 1}, {"Unrestricted", 2}});
    registry.addRecord<UiListener>("UiListener");
    // WidgetKey goes in before WidgetClip, whose keys field is a list of them.
    registry.addRecord<WidgetKey>("WidgetKey");
    registry.addRecord<WidgetClip>("WidgetClip");

    registry.addComponent<Canvas>("Canvas");
    registry.addComponent<Widget>("Widget");
    registry.addComponent<Image>("Image");
    registry.addComponent<Text>("Text");
    registry.addComponent<PanelGroup>("PanelGroup");
    registry.addComponent<Selectable>("Selectable");
    registry.addComponent<Button>("Button");
    registry.addComponent<Toggle>("Toggle");
    registry.addComponent<Slider>("Slider");
    registry.addComponent<ScrollView>("ScrollView");
    registry.addComponent<GridLayout>("GridLayout");
    registry.addComponent<SceneLink>("SceneLink");
    // Its clips field is built from the two widget records above.
    registry.addComponent<WidgetAnimation>("WidgetAnimation");
}

}  // namespace rf
