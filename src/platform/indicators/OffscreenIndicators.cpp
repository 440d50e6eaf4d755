/*
 * Keeps a list of marked world objects and draws those that should show with pooled child widgets.
 * Registration, by reference or by path from scripts, changes the target list; onLateFrame does
 * the drawing. It drops dead targets, sets up the frame's view, places each target in screen
 * pixels, gives each visible one the next marker in canvas units and hides the rest of the pool.
 * layOut comes last, because it adds to the positions and multiplies the alphas that showMarker
 * has just set afresh.
 */
#include "platform/indicators/OffscreenIndicators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/indicators/IndicatorArrow.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

// A target this close to the camera's plane projects nowhere useful: it is looked at from a
// hair behind instead, which keeps its side.
constexpr float kMinDepth = 1e-3f;
// Ten times kMinDepth, so a nudged point clears the threshold: a depth within 0.001 of the plane
// ends up between -0.011 and -0.009, which placeIndicator takes as behind.
constexpr float kDepthNudge = 1e-2f;
// Caps the number at six digits, so with " m" the label has at most eight characters and fits the
// buffer in setLabel.
constexpr int32_t kMaxShownMetres = 999'999;

// Anchored at the parent's bottom-left corner, so positions are plain offsets from it.
void anchorAtCorner(Widget& w) {
    w.anchorMin = {0.0f, 0.0f};
    w.anchorMax = {0.0f, 0.0f};
    w.pivot = {0.5f, 0.5f};
    w.raycastTarget = false;  // markers never take touches meant for the controls below
}

// Takes null, since hideMarkersFrom walks the whole pool without checking that each widget still
// exists.
template <class W>
void show(W* widget, bool shown) {
    if (widget) widget->setEnabled(shown);
}

}  // namespace

void IndicatorStyle::describe(TypeBuilder<IndicatorStyle>& t) {
    t.field("color", &IndicatorStyle::color)
        .field("sprite", &IndicatorStyle::sprite)
        .field("arrowSprite", &IndicatorStyle::arrowSprite)
        .field("size", &IndicatorStyle::size)
        .field("arrowSize", &IndicatorStyle::arrowSize)
        .field("showDistance", &IndicatorStyle::showDistance)
        .field("distanceFontSize", &IndicatorStyle::distanceFontSize)
        .field("showOnScreen", &IndicatorStyle::showOnScreen)
        .field("showOffScreen", &IndicatorStyle::showOffScreen)
        .field("maxDistance", &IndicatorStyle::maxDistance)
        .field("lift", &IndicatorStyle::lift)
        .field("plateColor", &IndicatorStyle::plateColor);
}

// Scripts get the path versions under the public names. The C++ registerTarget is overloaded, so
// the variant with an offset has an op name of its own.
void OffscreenIndicators::describe(TypeBuilder<OffscreenIndicators>& t) {
    t.field("styles", &OffscreenIndicators::styles)
        .field("camera", &OffscreenIndicators::camera)
        .field("keepClearOf", &OffscreenIndicators::keepClearOf)
        .field("markerGap", &OffscreenIndicators::markerGap)
        .field("edgeMargin", &OffscreenIndicators::edgeMargin)
        .op("registerTarget", &OffscreenIndicators::registerPath)
        .op("registerTargetWithOffset", &OffscreenIndicators::registerPathWithOffset)
        .op("unregisterTarget", &OffscreenIndicators::unregisterPath)
        .op("isRegistered", &OffscreenIndicators::isPathRegistered);
}

// Null both when the type was never registered and when the world finds no such component, so
// callers have one case to test.
OffscreenIndicators* OffscreenIndicators::find(World& world) {
    const TypeInfo* type = world.registry().find(typeid(OffscreenIndicators));
    return type ? static_cast<OffscreenIndicators*>(world.findFirst(*type)) : nullptr;
}

// --- targets -----------------------------------------------------------------------------------

bool OffscreenIndicators::registerTarget(ObjectRef target, int32_t style) {
    return registerTarget(target, style, 0.0f);
}

bool OffscreenIndicators::registerTarget(ObjectRef target, int32_t style, float heightOffset) {
    const Object* o = world().get(target);
    if (!o) {
        log().warning(world().componentPath(*this) + ": registerTarget: no such object");
        return false;
    }
    // Refused before anything is stored, so the styleFor call below has at least one style to fall
    // back on.
    if (styles.empty()) {
        log().error(world().componentPath(*this) + ": registerTarget(" + o->name() +
                    "): there are no styles to draw it with");
        return false;
    }
    // One entry per object: registering again updates the entry in place, which also keeps its
    // turn in the order. The pointer holds only until targets_ grows or shrinks.
    Target* t = findTarget(target);
    if (!t) {
        t = &targets_.emplace_back();
        t->object = target;
    } else if (t->style != style) {
        // Only a change of style allows a new warning. Registering every frame with the same bad
        // number logs once, while going from bad style 7 to bad style 9 logs again.
        t->styleWarned = false;
    }
    t->style = style;
    t->heightOffset = heightOffset;
    styleFor(*t);  // a bad style is reported now, where the caller can be found
    return true;
}

bool OffscreenIndicators::unregisterTarget(ObjectRef target) {
    return std::erase_if(targets_, [&](const Target& t) { return t.object == target; }) > 0;
}

bool OffscreenIndicators::isRegistered(ObjectRef target) const {
    return std::any_of(targets_.begin(), targets_.end(),
                       [&](const Target& t) { return t.object == target; });
}

// Passing true also finds inactive objects, so a script can register something before it is
// switched on. A path that leads nowhere gives an empty reference.
ObjectRef OffscreenIndicators::refAt(const std::string& path) const {
    const Object* o = world().findByPath(path, true);
    return o ? o->ref() : ObjectRef{};
}

bool OffscreenIndicators::registerPath(std::string path, int32_t style) {
    return registerTarget(refAt(path), style, 0.0f);
}

bool OffscreenIndicators::registerPathWithOffset(std::string path, int32_t style,
                                                 float heightOffset) {
    return registerTarget(refAt(path), style, heightOffset);
}

bool OffscreenIndicators::unregisterPath(std::string path) {
    return unregisterTarget(refAt(path));
}

bool OffscreenIndicators::isPathRegistered(std::string path) {
    return isRegistered(refAt(path));
}

// Returns a copy. A registered target that is not drawn still has a value here, with visible
// false, so callers must check both.
std::optional<Placement> OffscreenIndicators::placementOf(ObjectRef target) const {
    for (const Target& t : targets_) {
        if (t.object == target) return t.placement;
    }
    return std::nullopt;
}

OffscreenIndicators::Target* OffscreenIndicators::findTarget(ObjectRef target) {
    for (Target& t : targets_) {
        if (t.object == target) return &t;
    }
    return nullptr;
}

// The pointer goes into the styles vector, so it must not be kept across a change to that list.
// With 3 styles, number 5 or -1 warns and gets style 0; null comes back only when the list is
// empty, which can happen if it is cleared after targets registered.
const IndicatorStyle* OffscreenIndicators::styleFor(Target& target) {
    if (styles.empty()) return nullptr;
    if (target.style >= 0 && static_cast<size_t>(target.style) < styles.size())
        return &styles[static_cast<size_t>(target.style)];
    warnStyle(target);
    return &styles.front();
}

void OffscreenIndicators::warnStyle(Target& target) {
    if (target.styleWarned) return;
    target.styleWarned = true;
    const Object* o = world().get(target.object);
    log().warning(world().componentPath(*this) + ": style " + std::to_string(target.style) +
                  " for '" + (o ? o->name() : std::string("?")) + "' is out of range (" +
                  std::to_string(styles.size()) + " styles); drawing it with style 0");
}

// --- the frame ---------------------------------------------------------------------------------

void OffscreenIndicators::onLateFrame() {
    // Runs before anything looks at the targets, and drops objects already being destroyed as well
    // as those gone. The remaining entries keep their registration order.
    std::erase_if(targets_, [&](const Target& t) {
        const Object* o = world().get(t.object);
        return !o || o->destroying();
    });
    // Cleared for all first, because the early return and the skips below leave a placement
    // untouched; without this, placementOf would go on reporting an old spot as visible.
    for (Target& t : targets_) t.placement.visible = false;

    UiSystem* ui = world().findService<UiSystem>();
    View view;
    if (!ui || !setUpView(*ui, &view)) {
        // Without a UI, a camera or a rect nothing can be placed, and last frame's widgets would
        // otherwise stay on the screen.
        hideMarkersFrom(0);
        return;
    }
    size_t used = 0;
    shownOrder_.clear();
    for (Target& t : targets_) {
        const IndicatorStyle* style = styleFor(t);
        const Object* o = world().get(t.object);
        if (!style || !o || !o->activeInHierarchy()) continue;
        place(t, *style, view);
        if (!t.placement.visible) continue;
        // Records the pool index this target is about to get. used goes up only for visible
        // targets, so the shown markers fill the pool from 0 without gaps, as markerAt and
        // hideMarkersFrom need.
        shownOrder_.emplace_back(t.metres, used);
        showMarker(markerAt(used++), t, *style, view);
    }
    hideMarkersFrom(used);
    layOut(*ui, view, used);
}

// Covers the picture and, when shown, the label. With size 32 and font size 14, a marker at y 48
// has its picture from 32 to 64 and its label from 11 to 32, so the box runs from 11 to 64. The
// image is read unchecked: call this only for markers shown this frame.
UiRect OffscreenIndicators::boxOf(const Marker& m) const {
    const Image* image = world().get(m.image);
    UiRect box{image->anchoredPosition - image->sizeDelta * 0.5f,
               image->anchoredPosition + image->sizeDelta * 0.5f};
    if (const Text* label = world().get(m.label); label && label->enabled()) {
        box.min.x = std::min(box.min.x, label->anchoredPosition.x - label->sizeDelta.x * 0.5f);
        box.min.y = std::min(box.min.y, label->anchoredPosition.y - label->sizeDelta.y * 0.5f);
        box.max.x = std::max(box.max.x, label->anchoredPosition.x + label->sizeDelta.x * 0.5f);
        box.max.y = std::max(box.max.y, label->anchoredPosition.y + label->sizeDelta.y * 0.5f);
    }
    return box;
}

// Nearest first keeps its place; the others stack beside it or fade, and none sits on a control.
void OffscreenIndicators::layOut(UiSystem& ui, const View& view, size_t used) {
    // Pairs sort by distance, then by pool index, so targets equally far away keep registration
    // order and do not swap places from frame to frame.
    std::sort(shownOrder_.begin(), shownOrder_.end());
    boxes_.clear();
    const Vec2 size = view.displayRect.size() / view.scale;
    // Half as much again as the margin, because the label pulls the box's centre below the
    // marker's. At a margin of 48 the limit is 72: a marker at the top edge with the sizes above
    // has its box centre 58.5 from the top and still counts as at the edge.
    const float side = edgeMargin * 1.5f;
    for (const auto& [metres, index] : shownOrder_) {
        const UiRect box = boxOf(markers_[index]);
        const Vec2 c = box.center();
        // Markers held at the top or bottom edge line up along it; the rest stack upwards.
        const bool topOrBottom =
            (c.y < side || c.y > size.y - side) && c.x > side && c.x < size.x - side;
        boxes_.push_back({box, !topOrBottom});
    }
    keepClearRects_.clear();
    for (ObjectRef ref : keepClearOf) {
        const Object* o = world().get(ref);
        UiRect r;
        if (!o || !o->activeInHierarchy() || !ui.rectOf(*o, &r)) continue;
        // From screen pixels to canvas units from the display's bottom-left corner, the space the
        // marker boxes are in.
        keepClearRects_.push_back({(r.min - view.displayRect.min) / view.scale,
                                   (r.max - view.displayRect.min) / view.scale});
    }
    // layOutMarkers stops at the shorter of the two lists, so there must be a spot for every box.
    spots_.assign(boxes_.size(), {});
    layOutMarkers(boxes_, keepClearRects_, {{0.0f, 0.0f}, size}, markerGap, spots_);
    for (size_t k = 0; k < shownOrder_.size() && k < used; ++k) {
        // Spots follow the sorted order, not the pool's, so the marker is found through the index
        // stored in shownOrder_. All four widgets take the same shift and stay together.
        const MarkerSpot& spot = spots_[k];
        Marker& m = markers_[shownOrder_[k].second];
        auto move = [&](Widget* w) {
            if (w) w->anchoredPosition += spot.shift;
        };
        move(world().get(m.image));
        move(world().get(m.arrow));
        move(world().get(m.label));
        move(world().get(m.plate));
        if (spot.alpha < 1.0f) {
            if (Image* image = world().get(m.image)) image->color.a *= spot.alpha;
            if (IndicatorArrow* arrow = world().get(m.arrow)) arrow->color.a *= spot.alpha;
            if (Text* label = world().get(m.label)) label->color.a *= spot.alpha;
            if (Image* plate = world().get(m.plate)) plate->color.a *= spot.alpha;
        }
    }
}

void OffscreenIndicators::onDisable() {
    // Going with the whole object takes the markers along; only a disabled display must hide
    // what it drew last.
    if (destroying()) return;
    // The reset in onLateFrame does not cover a disabled display, so placementOf would keep giving
    // the last frame's targets as visible.
    for (Target& t : targets_) t.placement.visible = false;
    hideMarkersFrom(0);
}

// A chosen camera that is disabled or inactive is passed over for the fallback. Among cameras of
// equal depth the first in the renderer's list wins, as the comparison is strict.
const Camera* OffscreenIndicators::viewCamera() const {
    if (const Camera* chosen = world().get(camera); chosen && chosen->isActiveAndEnabled())
        return chosen;
    const Renderer* renderer = world().findService<Renderer>();
    if (!renderer) return nullptr;
    const Camera* best = nullptr;
    for (const Camera* c : renderer->cameras()) {
        if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
    }
    return best;
}

bool OffscreenIndicators::setUpView(UiSystem& ui, View* view) {
    view->camera = viewCamera();
    if (!view->camera) return false;
    if (!ui.rectOf(object(), &view->displayRect)) {
        if (!warnedNoRect_) {
            warnedNoRect_ = true;
            log().warning(world().componentPath(*this) + ": not under a Canvas; nothing is shown");
        }
        return false;
    }
    const float scale = ui.scaleOf(object());
    // Later steps divide by the scale, so zero or less is replaced by 1.
    view->scale = scale > 0.0f ? scale : 1.0f;
    const Vec2 screen = ui.screenSize();
    // x and y are the viewport's corner, z and w its width and height, as fractions of the screen.
    // On a 1920 by 1080 screen, (0.5, 0, 0.5, 1) gives the right half, from (960, 0) to (1920,
    // 1080).
    const Vec4 v = view->camera->viewport;
    view->viewRect = {{v.x * screen.x, v.y * screen.y},
                      {(v.x + v.z) * screen.x, (v.y + v.w) * screen.y}};
    view->aspect =
        view->camera->aspect(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
    return true;
}

// Needs a live target object and a placement whose visible flag is already cleared: a target out
// of range returns early and relies on that flag to stay hidden. The distance is measured to the
// raised point, so an offset of 2 and a lift of 0.5 measure to 2.5 metres above the object.
void OffscreenIndicators::place(Target& target, const IndicatorStyle& style, const View& view) {
    const Object& o = *world().get(target.object);
    const Object& eye = view.camera->object();
    const Vec3 point = o.position() + Vec3{0.0f, target.heightOffset + style.lift, 0.0f};
    target.metres = distance(eye.position(), point);
    if (style.maxDistance > 0.0f && target.metres > style.maxDistance) return;

    Vec3 projected = view.camera->worldToViewportPoint(point, view.aspect);
    if (std::fabs(projected.z) < kMinDepth)
        projected =
            view.camera->worldToViewportPoint(point - eye.forward() * kDepthNudge, view.aspect);
    // placeIndicator works in pixels from the viewport's own corner, so the margin is scaled first
    // (48 units at scale 2 are 96 pixels) and the corner is added afterwards to get screen pixels.
    Placement p = placeIndicator(projected, view.viewRect.size(), edgeMargin * view.scale);
    p.screenPoint += view.viewRect.min;
    p.visible = p.onScreen ? style.showOnScreen : style.showOffScreen;
    target.placement = p;
}

// --- markers -----------------------------------------------------------------------------------

OffscreenIndicators::Marker& OffscreenIndicators::markerAt(size_t index) {
    // The pool grows by one at a time, so indices must be asked for in rising order from 0.
    // Growing can move the markers, so a returned reference must not be kept past the next call.
    if (index == markers_.size()) {
        markers_.emplace_back();
        makeMarker(markers_.back());
    }
    Marker& m = markers_[index];
    // Something else destroyed our widgets (a scene tool, say): build the marker again.
    if (!markerAlive(m)) makeMarker(m);
    return m;
}

// Every part must exist, since showMarker uses all four widgets without checking them.
bool OffscreenIndicators::markerAlive(const Marker& marker) const {
    const Object* o = world().get(marker.object);
    return o && !o->destroying() && world().get(marker.image) && world().get(marker.arrow) &&
           world().get(marker.label) && world().get(marker.plate);
}

void OffscreenIndicators::makeMarker(Marker& marker) {
    // Clears away what is left of a partly destroyed marker, so that rebuilding does not leave
    // stray widgets under the display.
    if (Object* old = world().get(marker.object)) world().destroy(*old);
    Object& o = world().createObject("Indicator", &object());
    Image& image = o.add<Image>();
    IndicatorArrow& arrow = o.add<IndicatorArrow>();
    Image& plate = o.add<Image>();  // before the label: drawn behind it
    Text& label = o.add<Text>();
    anchorAtCorner(image);
    anchorAtCorner(arrow);
    anchorAtCorner(plate);
    anchorAtCorner(label);
    plate.raycastTarget = false;
    label.alignment = TextAlignment::MiddleCenter;
    label.wrap = false;
    // A label value of -1 can never equal a clamped distance, so the first setLabel always writes
    // the text, even for 0 metres.
    marker = {o.ref(),
              world().refTo(image),
              world().refTo(arrow),
              world().refTo(label),
              world().refTo(plate),
              -1};
}

void OffscreenIndicators::showMarker(Marker& marker, const Target& target,
                                     const IndicatorStyle& style, const View& view) {
    const Placement& p = target.placement;
    // Screen pixels to canvas units from the display's corner, where anchorAtCorner puts the
    // widgets' origin.
    const Vec2 at = (p.screenPoint - view.displayRect.min) / view.scale;

    Image* image = world().get(marker.image);
    image->setEnabled(true);
    if (image->sprite != style.sprite) image->sprite = style.sprite;
    // Colours and positions are set anew each frame because layOut changes them in place;
    // otherwise a faded marker would go from 0.3 to 0.09 and on towards nothing.
    image->color = style.color;
    image->anchoredPosition = at;
    image->sizeDelta = {style.size, style.size};

    IndicatorArrow* arrow = world().get(marker.arrow);
    arrow->setEnabled(!p.onScreen);
    if (!p.onScreen) {
        const float radians = p.arrowAngleDegrees * kDegToRad;
        const Vec2 outward{std::cos(radians), std::sin(radians)};
        if (arrow->sprite != style.arrowSprite) arrow->sprite = style.arrowSprite;
        arrow->color = style.color;
        arrow->angle = p.arrowAngleDegrees;
        // Half of each side puts the arrow's box against the marker's when pointing straight along
        // an axis: sizes 32 and 20 give 26 units between centres.
        arrow->anchoredPosition = at + outward * ((style.size + style.arrowSize) * 0.5f);
        arrow->sizeDelta = {style.arrowSize, style.arrowSize};
    }

    Text* label = world().get(marker.label);
    label->setEnabled(style.showDistance);
    if (style.showDistance) {
        const auto fontSize = static_cast<float>(style.distanceFontSize);
        label->fontSize = style.distanceFontSize;
        label->color = style.color;
        label->sizeDelta = {std::max(style.size, fontSize * 5.0f), fontSize * 1.5f};
        // Hangs the label directly under the picture: a size of 32 and a label height of 21 put
        // its centre 26.5 units lower.
        label->anchoredPosition = at - Vec2{0.0f, (style.size + label->sizeDelta.y) * 0.5f};
        setLabel(marker, target.metres);
    }
    Image* plate = world().get(marker.plate);
    const bool plated = style.showDistance && style.plateColor.a > 0.0f;
    plate->setEnabled(plated);
    // Measured from the label's text, so this must come after setLabel. "12 m" at font size 14
    // gives 4 * 14 * 0.6 + 8 = 41.6 units.
    if (plated) {
        // As wide as the words, with a little room either side.
        const float width = static_cast<float>(label->text.size()) *
                                static_cast<float>(style.distanceFontSize) * 0.6f +
                            8.0f;
        plate->color = style.plateColor;
        plate->anchoredPosition = label->anchoredPosition;
        plate->sizeDelta = {width, label->sizeDelta.y};
    }
}

void OffscreenIndicators::setLabel(Marker& marker, float metres) {
    // Rounds to the nearest metre before clamping, so 12.4 and 11.6 both read "12 m" and small
    // movements do not rewrite the text.
    const auto whole =
        static_cast<int32_t>(std::clamp(std::lround(metres), 0L, long{kMaxShownMetres}));
    if (whole == marker.labelMetres) return;
    marker.labelMetres = whole;
    // Short enough to stay in the string's own buffer: no allocation per change.
    char buffer[16];
    // The limit leaves two bytes for the suffix. to_chars writes no terminating zero, so the
    // length is worked out from the end pointer: 12 gives 2 digits plus 2, a length of 4.
    char* end = std::to_chars(buffer, buffer + sizeof(buffer) - 2, whole).ptr;
    std::memcpy(end, " m", 2);
    world().get(marker.label)->text.assign(buffer, static_cast<size_t>(end + 2 - buffer));
}

// Only disables the widgets; they stay in the pool and showMarker enables them again when a target
// needs them.
void OffscreenIndicators::hideMarkersFrom(size_t first) {
    for (size_t i = first; i < markers_.size(); ++i) {
        const Marker& m = markers_[i];
        show(world().get(m.image), false);
        show(world().get(m.arrow), false);
        show(world().get(m.label), false);
        show(world().get(m.plate), false);
    }
}

}  // namespace rf
