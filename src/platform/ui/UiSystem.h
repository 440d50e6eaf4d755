#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/image/ImageData.h"
#include "platform/ui/ScreenLayer.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/Widget.h"

namespace rf {

class Canvas;
class Font;
class InputSystem;
struct OverlayDrawList;

// The UI of one world: the canvases, their fonts and pictures, and the event system.
//
// Each frame, after onFrame, routines and scheduled operations (FramePhase::AfterFrame), the
// event system lays the canvases out and routes the touches of the frame (InputSystem; the
// mouse acts as a touch) to the topmost widget under each that takes touches, then up its
// hierarchy to the first PointerHandler and DragHandler. Several fingers on one handler make
// one press of it: each finger's down and up reach it, but it clicks at most once, when the last
// of them lets go. What it shows goes into a draw list someone else owns: paint() fills one
// from every active canvas (the engine has it fill the renderer's overlay before rendering),
// canvases in sortOrder (ties in hierarchy order), widgets in hierarchy order, back to front;
// batches of one picture that nothing between them overlaps are drawn as one (mergeBatches).
//
// Get this service outside the AfterFrame hooks (it adds a hook of its own when first made).
class UiSystem : public WorldService {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;  // pixels
    static constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- for the engine and the app --------------------------------------------------------
    void setScreenSize(int32_t width, int32_t height);
    Vec2 screenSize() const { return screen_; }
    void setHeadless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }
    // Lays the canvases out now and draws them into `out`, emptied first, for a screen of
    // screenSize(): positions in screen pixels from the bottom left, batches in order, each
    // with its picture (null: plain colour, the atlas of a font: white with coverage in alpha)
    // and a scissor rect.
    void paint(OverlayDrawList& out);

    // --- screen layers -------------------------------------------------------------------
    // Drawn over every canvas, in the order they were first set: what a platform service
    // shows over the game. Setting one again replaces it in its place.
    void setScreenLayer(std::string_view name, ScreenLayer layer);
    void clearScreenLayer(std::string_view name);
    const ScreenLayer* screenLayer(std::string_view name) const;

    // --- assets --------------------------------------------------------------------------
    // A picture under <assets>/ui, decoded once per file. A file that fails is logged once and
    // shows the placeholder; an empty name is no picture (null).
    const ImageData* image(std::string_view sprite);
    const ImageData& placeholder() const { return placeholder_; }
    // A font by file name (<assets>/fonts first, then kSystemFontDir); one that fails is
    // logged once and falls back to the default font. Null only if that fails too.
    Font* font(std::string_view file);

    // --- layout --------------------------------------------------------------------------
    // The object's rect in screen pixels, laid out from its canvas now. False when it is not
    // below a canvas.
    bool rectOf(const Object& object, UiRect* out) const;
    // Canvas units to pixels for the canvas the object is on (1 when it is on none).
    float scaleOf(const Object& object) const;
    // Whether every panel group above the object (up to one that ignores its parents) lets
    // its controls be used.
    bool groupsAllowInteraction(const Object& object) const;

    // --- events --------------------------------------------------------------------------
    // These lay the canvases out first, so they see what a script just changed.
    // The topmost widget at a screen point that takes touches; null when none does.
    Object* hitTest(Vec2 point);
    bool isOverUi(Vec2 point) { return hitTest(point) != nullptr; }
    // The component a tap at the point would click: the first PointerHandler at or above
    // the widget hit, if it accepts taps. Null when nothing clickable is there.
    Component* clickTargetAt(Vec2 point);
    // A tap at the centre of the widget's rect, now: down, up and click through the same
    // routing a finger gets (so a panel above it takes the tap). False when nothing clicked.
    bool click(Object& widget);
    // Clicks delivered so far, by fingers, the mouse or click().
    uint64_t clickCount() const { return clickCount_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // --- for canvases --------------------------------------------------------------------
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    struct Entry {
        Widget* widget = nullptr;
        UiRect rect;
        UiRect clip;
        bool clipped = false;
        UiPaintState state;
        bool blocks = true;
    };
    struct Branch {
        UiRect rect;
        UiRect clip;
        bool clipped = false;
        float scale = 1.0f;
        float alpha = 1.0f;
        bool blocks = true;
    };
    struct Pointer {
        int32_t id = 0;
        Vec2 position;
        Vec2 pressPosition;
        ComponentId press;
        ComponentId drag;
        bool dragging = false;
        bool seen = false;
        bool done = false;
    };
    struct Handlers {
        Component* press = nullptr;
        Component* drag = nullptr;
    };

    void afterFrame();
    void layout();
    void sortCanvases();
    void visit(Object& object, Branch branch, bool root);
    const Entry* hitEntry(Vec2 point) const;
    Handlers handlersAt(Vec2 point) const;

    void route();
    Pointer& pointerFor(int32_t id, bool* isNew);
    void down(Pointer& p, Vec2 position);
    void move(Pointer& p, Vec2 position);
    void up(Pointer& p, Vec2 position, bool released);
    void letGo(Pointer& p, const PointerEvent& event, bool released);
    PointerEvent eventFor(const Pointer& p, Vec2 position, Vec2 delta) const;
    PointerHandler* pressHandler(ComponentId id) const;
    DragHandler* dragHandler(ComponentId id) const;

    const Canvas* rootCanvasOf(const Object& object, const Object** top) const;
    bool rectBelow(const Object& object, const Object& top, const Canvas& canvas,
                   UiRect* out) const;

    World& world_;
    InputSystem& input_;
    Vec2 screen_{1280.0f, 720.0f};
    bool headless_ = true;
    float dragThreshold_ = kDefaultDragThreshold;
    uint64_t clickCount_ = 0;
    int32_t nextSyntheticPointer_ = -1;

    std::vector<Canvas*> canvases_;
    std::unordered_map<const Canvas*, size_t> canvasRank_;
    bool canvasesDirty_ = false;
    std::vector<Entry> entries_;
    BatchMergeScratch mergeScratch_;
    std::vector<Pointer> pointers_;
    // Handlers a finger lifted over while another finger still holds them: they click when
    // the last one lets go.
    std::vector<ComponentId> owedClicks_;

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    Font* openFont(std::string_view file, std::string* error);
    void paintScreenLayers(UiPainter& painter);

    // A layer with its labels laid out once, again only when the font's atlas starts over.
    struct ShownLayer {
        std::string name;
        ScreenLayer layer;
        std::vector<ScreenLabelQuad> labelQuads;
        uint32_t laidOutEpoch = UINT32_MAX;
    };
    void layOutLabels(ShownLayer& shown, Font& font);
    std::vector<ShownLayer> screenLayers_;
    Font* screenFont_ = nullptr;

    const TypeInfo* widgetType_ = nullptr;
    const TypeInfo* canvasType_ = nullptr;
    const TypeInfo* groupType_ = nullptr;
    const TypeInfo* gridType_ = nullptr;
    const TypeInfo* scrollType_ = nullptr;

    NameMap<std::unique_ptr<ImageData>> images_;  // null: the file failed, show the placeholder
    ImageData placeholder_;
    NameMap<std::unique_ptr<Font>> fonts_;  // by path
    NameMap<Font*> fontByName_;             // as asked for, after fallback
};

}  // namespace rf
