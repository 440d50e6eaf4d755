#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/indicators/IndicatorGeometry.h"
#include "platform/indicators/IndicatorLayout.h"
#include "platform/ui/Widget.h"

namespace rf {

class Camera;
class Image;
class IndicatorArrow;
class Text;
class UiSystem;
class World;

// How one kind of target is marked. Sizes are canvas units.
struct IndicatorStyle {
    Color color;
    std::string sprite;         // marker picture under <assets>/ui; empty: a plain square
    std::string arrowSprite;    // edge arrow picture, drawn pointing right; empty: a triangle
    float size = 32.0f;         // the marker's side
    float arrowSize = 20.0f;    // the arrow's side
    bool showDistance = false;  // "12 m" under the marker
    int32_t distanceFontSize = 14;
    bool showOnScreen = true;
    bool showOffScreen = true;
    float maxDistance = 0.0f;          // metres from the camera; 0: no limit
    float lift = 0.0f;                 // metres above the point a target registers (over a head)
    Color plateColor{0, 0, 0, 0.55f};  // behind the distance, so it reads on any ground

    static void describe(TypeBuilder<IndicatorStyle>& t);
};

// Marks registered world objects on the HUD: on the target while the camera sees it, at the
// edge of the view with an arrow pointing the way while it does not (behind the camera too).
// Lives on an object under a Canvas, normally stretched over it (an object without a Widget
// is). Markers are pooled child widgets it makes as needed; they go where the camera's view puts
// their targets on the screen, whatever that object's rect, and never take touches.
//
// Targets are placed every frame after game code ran, in registration order. A destroyed target
// drops out by itself; an inactive one is hidden until it is active again.
class OffscreenIndicators : public Component {
public:
    // Index = the style number callers register targets with.
    std::vector<IndicatorStyle> styles;
    Ref<Camera> camera;        // empty: the enabled camera with the lowest depth
    float edgeMargin = 48.0f;  // canvas units kept clear of the view's border by marker centres
    // Widgets markers keep off (the touch controls): a marker steps aside, or fades over them.
    std::vector<ObjectRef> keepClearOf;
    float markerGap = 4.0f;  // canvas units between stacked markers

    static void describe(TypeBuilder<OffscreenIndicators>& t);

    // The display of the world's active scenes; null when there is none (callers then simply
    // do not register).
    static OffscreenIndicators* find(World& world);

    // Starts marking `target` with `style`, `heightOffset` metres above its position. Registering
    // again changes the style and offset. A style out of range is logged once for the target and
    // drawn as style 0. False (logged) for a target that does not exist or with no styles at all.
    bool registerTarget(ObjectRef target, int32_t style);
    bool registerTarget(ObjectRef target, int32_t style, float heightOffset);
    // False when it was not registered.
    bool unregisterTarget(ObjectRef target);
    bool isRegistered(ObjectRef target) const;
    int32_t count() const { return static_cast<int32_t>(targets_.size()); }

    // Where the latest frame placed the target; empty when it is not registered.
    std::optional<Placement> placementOf(ObjectRef target) const;
    // Marker widgets made so far (shown or not).
    size_t poolSize() const { return markers_.size(); }

    void onLateFrame();
    void onDisable();

private:
    // The same for scripts, which name objects by path ("Root/Child", inactive ones included).
    bool registerPath(std::string path, int32_t style);
    bool registerPathWithOffset(std::string path, int32_t style, float heightOffset);
    bool unregisterPath(std::string path);
    bool isPathRegistered(std::string path);
    ObjectRef refAt(const std::string& path) const;

    struct Target {
        ObjectRef object;
        int32_t style = 0;
        float heightOffset = 0.0f;
        bool styleWarned = false;
        Placement placement;
        float metres = 0.0f;  // from the camera, as of the latest frame
    };
    // One pooled marker: a child object holding the marker, its arrow and its distance label.
    struct Marker {
        ObjectRef object;
        Ref<Image> image;
        Ref<IndicatorArrow> arrow;
        Ref<Text> label;
        Ref<Image> plate;
        int32_t labelMetres = -1;  // what the label says now, so it is rewritten only on change
    };
    // What every target of one frame is placed with.
    struct View {
        const Camera* camera = nullptr;
        float aspect = 1.0f;
        UiRect viewRect;     // the camera's viewport, screen pixels
        UiRect displayRect;  // this object's rect, screen pixels
        float scale = 1.0f;  // canvas units to pixels
    };

    Target* findTarget(ObjectRef target);
    const Camera* viewCamera() const;
    bool setUpView(UiSystem& ui, View* view);
    const IndicatorStyle* styleFor(Target& target);
    void warnStyle(Target& target);
    void place(Target& target, const IndicatorStyle& style, const View& view);
    Marker& markerAt(size_t index);
    bool markerAlive(const Marker& marker) const;
    void makeMarker(Marker& marker);
    void showMarker(Marker& marker, const Target& target, const IndicatorStyle& style,
                    const View& view);
    void setLabel(Marker& marker, float metres);
    void hideMarkersFrom(size_t first);
    void layOut(UiSystem& ui, const View& view, size_t used);
    UiRect boxOf(const Marker& marker) const;  // canvas units, what the marker draws

    std::vector<Target> targets_;
    std::vector<Marker> markers_;
    // The latest frame's shown markers, nearest first, and the layout's workspace.
    std::vector<std::pair<float, size_t>> shownOrder_;
    std::vector<MarkerBox> boxes_;
    std::vector<MarkerSpot> spots_;
    std::vector<UiRect> keepClearRects_;
    bool warnedNoRect_ = false;
};

}  // namespace rf
