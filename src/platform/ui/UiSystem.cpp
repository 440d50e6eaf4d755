/*
 * Lays out the widgets, paints them and routes touches to them. layout() walks the active root
 * canvases and fills entries_ in paint order; paint() goes through that list forwards and hit
 * testing backwards, so the widget drawn last is touched first. After each frame layout() runs
 * before route(), which lets touches meet current rects. Pointers remember their press and drag
 * handlers by id and look them up again for each event, since a component may vanish in between.
 * Pictures and fonts are loaded on first use and cached, failures included.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/SceneManager.h"
#include "platform/image/ImageDecode.h"
#include "platform/input/InputSystem.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiPainter.h"

namespace rf {
namespace {

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A relative path that stays inside its folder.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // Compares whole path parts, so "icons/../a.png" is refused while "a..b.png" passes.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

// Fonts are named without folders because openFont() appends the name to more than one directory.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world), input_(world.service<InputSystem>()) {
    // Types are looked up once here. A type the registry does not know leaves a null pointer,
    // which is why later code tests these before using them.
    const TypeRegistry& reg = world_.registry();
    widgetType_ = reg.find(typeid(Widget));
    canvasType_ = reg.find(typeid(Canvas));
    groupType_ = reg.find(typeid(PanelGroup));
    gridType_ = reg.find(typeid(GridLayout));
    scrollType_ = reg.find(typeid(ScrollView));
    makePlaceholderImage(&placeholder_);
    // The callback holds `this`, so the system has to outlive the last AfterFrame phase the world
    // runs.
    world_.addService(FramePhase::AfterFrame, [this] { afterFrame(); });
}

UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int32_t width, int32_t height) {
    // At least one pixel each way, so that canvases never work out a rect or scale from an empty
    // screen.
    screen_ = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

// --- frame -------------------------------------------------------------------------------------

void UiSystem::afterFrame() {
    layout();
    route();
}

// --- canvases ----------------------------------------------------------------------------------

void UiSystem::addCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps one entry, as a second would lay out and paint its widgets
    // twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
    canvasesDirty_ = true;
}

void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    canvasRank_.erase(&canvas);
    canvasesDirty_ = true;
}

// Puts canvases_ in paint order: a higher sortOrder comes later and so lies on top. Among equals,
// the one met later in the hierarchy walk lies on top.
void UiSystem::sortCanvases() {
    if (canvasesDirty_) {
        // Hierarchy order breaks ties in sortOrder; it only needs working out when the set
        // of canvases changes.
        canvasRank_.clear();
        size_t index = 0;
        world_.forEachObject(
            [&](Object& o) {
                // Counts from 1, so a canvas the walk did not meet reads as rank 0 and sorts ahead
                // of its equals.
                ++index;
                for (Canvas* c : canvases_) {
                    if (&c->object() == &o) canvasRank_[c] = index;
                }
            },
            true);
        canvasesDirty_ = false;
    }
    auto before = [&](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return canvasRank_[a] < canvasRank_[b];
    };
    // Insertion sort: a handful of canvases, nearly always in order already, no allocation.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        for (size_t k = i; k > 0 && before(canvases_[k], canvases_[k - 1]); --k)
            std::swap(canvases_[k], canvases_[k - 1]);
    }
}

// --- layout ------------------------------------------------------------------------------------

void UiSystem::layout() {
    // The entries hold plain widget pointers, so the list is rebuilt from scratch each time rather
    // than patched.
    entries_.clear();
    if (!widgetType_) return;
    sortCanvases();
    for (Canvas* c : canvases_) {
        // Only root canvases start a walk. One nested below another is reached by visit() as part
        // of its parent's branch.
        if (!c->isActiveAndEnabled() || !c->isRoot()) continue;
        Branch b;
        b.rect = c->rectFor(screen_);
        b.scale = c->scaleFor(screen_);
        visit(c->object(), b, true);
    }
}

// Parents are entered before their children and siblings in order, which makes children paint over
// their parent. `branch` is passed by value: what this object changes in it reaches its children
// but not its siblings. The components are walked twice because a group's alpha has to be known
// before any widget is entered, whatever the order of components.
void UiSystem::visit(Object& object, Branch branch, bool root) {
    if (!object.activeInHierarchy()) return;
    Widget* first = nullptr;
    GridLayout* grid = nullptr;
    bool scrolls = false;
    for (ComponentId id : object.componentIds()) {
        Component* c = world_.get(id);
        if (!c) continue;
        const TypeInfo& type = c->type();
        if (type.isA(*widgetType_)) {
            // Taken even when disabled: the first widget still gives the object its rect, and its
            // children are placed in that.
            if (!first) first = static_cast<Widget*>(c);
        } else if (!c->isActiveAndEnabled()) {
            continue;
        } else if (groupType_ && type.isA(*groupType_)) {
            const auto* g = static_cast<const PanelGroup*>(c);
            // Alphas multiply down the tree, so a group of 0.5 inside another of 0.5 paints at
            // 0.25. A group that ignores its parents starts over with its own values instead, and
            // its children build on those.
            if (g->ignoreParentGroups) {
                branch.alpha = g->alpha;
                branch.blocks = g->blocksTouches;
            } else {
                branch.alpha *= g->alpha;
                branch.blocks = branch.blocks && g->blocksTouches;
            }
        } else if (gridType_ && type.isA(*gridType_)) {
            grid = static_cast<GridLayout*>(c);
        } else if (scrollType_ && type.isA(*scrollType_)) {
            scrolls = true;
        }
    }

    UiRect rect = branch.rect;
    // The root's rect comes from the canvas, so its own widget's anchors are not consulted.
    if (!root && first) {
        rect = first->computeRect(branch.rect, branch.scale);
        if (grid && grid->fitContentHeight) {
            // The part of the height that the anchors already give, in canvas units. For a parent
            // of 600 pixels at scale 2 and anchors from 0 to 1 it is 300; content 450 high then
            // needs a sizeDelta.y of 150. The rect is computed once before this for its width and
            // once after for the new height.
            const float stretch =
                branch.rect.height() / branch.scale * (first->anchorMax.y - first->anchorMin.y);
            first->sizeDelta.y = grid->contentHeight(rect.width() / branch.scale) - stretch;
            rect = first->computeRect(branch.rect, branch.scale);
        }
    }
    for (ComponentId id : object.componentIds()) {
        Component* c = world_.get(id);
        if (!c || !c->type().isA(*widgetType_)) continue;
        auto* w = static_cast<Widget*>(c);
        const UiRect r = root || w == first ? rect : w->computeRect(branch.rect, branch.scale);
        // Disabled widgets get their rect too, though only enabled ones are entered for painting
        // and touches.
        w->setScreenRect(r);
        if (w->isActiveAndEnabled()) {
            entries_.push_back(
                {w, r, branch.clip, branch.clipped, {branch.scale, branch.alpha}, branch.blocks});
        }
    }
    // Before the children are visited, so that whatever the grid sets on them counts in this same
    // pass.
    if (grid) grid->arrange(rect, branch.scale);
    if (scrolls) {
        // Set only after this object's own widgets were entered, so a scroll view clips its
        // children but not itself. Nested scroll views clip to the area they share.
        branch.clip = branch.clipped ? UiRect::intersect(branch.clip, rect) : rect;
        branch.clipped = true;
    }
    // An object without a widget passes its parent's rect on unchanged.
    branch.rect = rect;
    for (ObjectId id : object.childIds()) {
        if (Object* child = world_.get(id)) visit(*child, branch, false);
    }
}

void UiSystem::paint(OverlayDrawList& out) {
    // Laid out again so that changes made since the last layout, by touch handlers for instance,
    // show in this frame.
    layout();
    out.clear();
    out.screen = screen_;
    // Preparing may fill a font atlas and empty it, dropping glyphs that texts prepared
    // earlier hold: then everything prepares once more against the fresh atlas.
    auto epochs = [&] {
        uint64_t sum = 0;
        for (const auto& [path, f] : fonts_) sum += f->epoch();
        return sum;
    };
    // Two passes at most, so texts that together overfill the atlas cannot loop forever. The
    // second pass is cheap for a text whose layout still holds, as its prepare() returns early.
    for (int pass = 0; pass < 2; ++pass) {
        const uint64_t before = epochs();
        for (Entry& e : entries_) {
            if (e.widget->draws()) e.widget->prepare(*this, e.rect, e.state);
        }
        if (epochs() == before) break;
    }
    UiPainter painter(out);
    // Starts only after the preparing is done: a widget painted earlier could refer to atlas
    // places that a later prepare() then empties.
    for (const Entry& e : entries_) {
        if (!e.widget->draws() || e.state.alpha <= 0.0f) continue;
        if (e.clipped && (e.clip.width() <= 0.0f || e.clip.height() <= 0.0f)) continue;
        // Set for each entry, as the painter keeps its clip until told otherwise and the previous
        // widget's would carry over.
        painter.setClip(e.clipped ? e.clip.asVec4() : UiPainter::kNoClip);
        e.widget->paint(painter, e.rect, e.state);
    }
    // Goes over the widgets, and comes before the merge so that its batches can join as well.
    paintScreenLayers(painter);
    mergeBatches(out, mergeScratch_);
}

// Keeps climbing after the first canvas it meets, so the result is the outermost one. `top` is
// written only when a canvas is found.
const Canvas* UiSystem::rootCanvasOf(const Object& object, const Object** top) const {
    const Canvas* found = nullptr;
    if (!canvasType_) return nullptr;
    for (const Object* o = &object; o; o = o->parent()) {
        if (const Component* c = o->get(*canvasType_)) {
            found = static_cast<const Canvas*>(c);
            *top = o;
        }
    }
    return found;
}

// Climbs to `top` by recursion and computes the rects on the way back down. It does not use
// entries_, so it also works for objects the last layout left out, inactive ones for example.
bool UiSystem::rectBelow(const Object& object, const Object& top, const Canvas& canvas,
                         UiRect* out) const {
    if (&object == &top) {
        *out = canvas.rectFor(screen_);
        return true;
    }
    const Object* parent = object.parent();
    UiRect parentRect;
    if (!parent || !rectBelow(*parent, top, canvas, &parentRect)) return false;
    const Component* w = widgetType_ ? object.get(*widgetType_) : nullptr;
    *out = w ? static_cast<const Widget*>(w)->computeRect(parentRect, canvas.scaleFor(screen_))
             : parentRect;
    return true;
}

bool UiSystem::rectOf(const Object& object, UiRect* out) const {
    const Object* top = nullptr;
    const Canvas* canvas = rootCanvasOf(object, &top);
    // The null test has to come first: without a canvas `top` is still null.
    return canvas && rectBelow(object, *top, *canvas, out);
}

float UiSystem::scaleOf(const Object& object) const {
    const Object* top = nullptr;
    const Canvas* canvas = rootCanvasOf(object, &top);
    return canvas ? canvas->scaleFor(screen_) : 1.0f;
}

// Climbs from the object outwards, and the nearest group with a say decides. An interactable group
// that ignores its parents ends the search with true even if a group above it is switched off.
bool UiSystem::groupsAllowInteraction(const Object& object) const {
    if (!groupType_) return true;
    for (const Object* o = &object; o; o = o->parent()) {
        for (ComponentId id : o->componentIds()) {
            const Component* c = world_.get(id);
            if (!c || !c->isActiveAndEnabled() || !c->type().isA(*groupType_)) continue;
            const auto* g = static_cast<const PanelGroup*>(c);
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

// --- hit testing -------------------------------------------------------------------------------

const UiSystem::Entry* UiSystem::hitEntry(Vec2 point) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const Entry& e = *it;
        // Checked again here because handlers run since the layout may have disabled the widget.
        // Alpha plays no part: a fully transparent widget still takes touches.
        if (!e.blocks || !e.widget->raycastTarget || !e.widget->isActiveAndEnabled()) continue;
        if (!e.rect.contains(point) || (e.clipped && !e.clip.contains(point))) continue;
        return &e;
    }
    return nullptr;
}

UiSystem::Handlers UiSystem::handlersAt(Vec2 point) const {
    Handlers h;
    const Entry* e = hitEntry(point);
    if (!e) return h;
    // Press and drag handlers are looked for separately and may sit on different objects. For a
    // button in a scroll view, the button takes the press and the scroll view the drag.
    for (const Object* o = &e->widget->object(); o && !(h.press && h.drag); o = o->parent()) {
        for (ComponentId id : o->componentIds()) {
            Component* c = world_.get(id);
            if (!c || !c->isActiveAndEnabled()) continue;
            // The handler interfaces are not derived from Component, so finding one on a component
            // takes a dynamic_cast.
            if (!h.press && dynamic_cast<PointerHandler*>(c)) h.press = c;
            if (!h.drag && dynamic_cast<DragHandler*>(c)) h.drag = c;
        }
        // Nothing above the canvas takes part in its UI.
        if (canvasType_ && o->get(*canvasType_)) break;
    }
    return h;
}

Object* UiSystem::hitTest(Vec2 point) {
    layout();
    const Entry* e = hitEntry(point);
    return e ? &e->widget->object() : nullptr;
}

Component* UiSystem::clickTargetAt(Vec2 point) {
    layout();
    Handlers h = handlersAt(point);
    auto* handler = dynamic_cast<PointerHandler*>(h.press);
    // A handler that refuses the pointer gives null rather than the next one up, just as a real
    // press would be swallowed.
    return handler && handler->acceptsPointer() ? h.press : nullptr;
}

// Simulates a tap at the widget's centre through the same routing as a finger, so whatever lies on
// top there receives it. The result tells whether letGo() delivered a click during the tap.
bool UiSystem::click(Object& widget) {
    UiRect rect;
    if (!rectOf(widget, &rect)) return false;
    layout();
    Pointer p;
    // Each simulated tap gets its own id, counting down.
    p.id = nextSyntheticPointer_--;
    const uint64_t before = clickCount_;
    down(p, rect.center());
    up(p, rect.center(), true);
    return clickCount_ > before;
}

// --- routing -----------------------------------------------------------------------------------

UiSystem::Pointer& UiSystem::pointerFor(int32_t id, bool* isNew) {
    for (Pointer& p : pointers_) {
        // A finished pointer stays in the list until route() ends. Skipping it lets an id that is
        // reused within one frame start as a new press.
        if (p.id == id && !p.done) {
            *isNew = false;
            return p;
        }
    }
    *isNew = true;
    Pointer& p = pointers_.emplace_back();
    p.id = id;
    return p;
}

// Marks the pointers that still have a touch, then cancels the rest. A touch that is new and
// already ended gets its down and up in the same pass, so a tap shorter than a frame still clicks.
void UiSystem::route() {
    for (Pointer& p : pointers_) p.seen = false;
    for (const Touch& t : input_.touches()) {
        bool isNew = false;
        if (t.phase == TouchPhase::Cancelled) {
            // Never seen going down: nothing to cancel.
            for (Pointer& p : pointers_) {
                // Passing false releases the handler without a click.
                if (p.id == t.id && !p.done) up(p, p.position, false);
            }
            continue;
        }
        Pointer& p = pointerFor(t.id, &isNew);
        p.seen = true;
        if (isNew) {
            down(p, t.position);
        } else if (t.position != p.position) {
            move(p, t.position);
        }
        if (t.phase == TouchPhase::Ended) up(p, t.position, true);
    }
    // A touch that vanished without ending (focus lost, say) is cancelled.
    for (Pointer& p : pointers_) {
        if (!p.seen && !p.done) up(p, p.position, false);
    }
    // Removed only here, after the loops, because they and the calls inside them still walk
    // pointers_.
    std::erase_if(pointers_, [](const Pointer& p) { return p.done; });
}

PointerEvent UiSystem::eventFor(const Pointer& p, Vec2 position, Vec2 delta) const {
    return {p.id, position, delta, p.pressPosition};
}

// Gives null when the component has gone or been disabled since the press, so callers have to test
// the result.
PointerHandler* UiSystem::pressHandler(ComponentId id) const {
    Component* c = id.empty() ? nullptr : world_.get(id);
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

DragHandler* UiSystem::dragHandler(ComponentId id) const {
    Component* c = id.empty() ? nullptr : world_.get(id);
    return c && c->isActiveAndEnabled() ? dynamic_cast<DragHandler*>(c) : nullptr;
}

void UiSystem::down(Pointer& p, Vec2 position) {
    p.position = position;
    p.pressPosition = position;
    const Handlers h = handlersAt(position);
    // The first handler up the hierarchy owns the press even when it refuses it: a
    // disabled button swallows the tap rather than passing it to what lies around it.
    auto* press = dynamic_cast<PointerHandler*>(h.press);
    auto* drag = dynamic_cast<DragHandler*>(h.drag);
    // Remembered even when the press is refused, so a list can still be dragged by a disabled
    // button. The drag itself starts later, in move().
    if (drag && drag->acceptsDrag()) p.drag = h.drag->id();
    if (press && press->acceptsPointer()) {
        p.press = h.press->id();
        press->onPointerDown(eventFor(p, position, {}));
    }
}

void UiSystem::move(Pointer& p, Vec2 position) {
    const Vec2 delta = position - p.position;
    p.position = position;
    // Measured from where the pointer went down, not from its last position, so slow movement adds
    // up: with a threshold of 10, steps of 4 in one direction start the drag on the third.
    if (!p.dragging && !p.drag.empty() && distance(position, p.pressPosition) >= dragThreshold_) {
        DragHandler* drag = dragHandler(p.drag);
        if (drag) {
            p.dragging = true;
            // Dragging a list by one of its buttons must not press the button.
            if (!p.press.empty() && p.press != p.drag)
                letGo(p, eventFor(p, position, delta), false);
            // The move that starts a drag also falls through to onDrag below, so the handler gets
            // both calls with the same delta. A handler that takes both press and drag keeps its
            // press; up() then withholds the click.
            drag->onBeginDrag(eventFor(p, position, delta));
        }
    }
    if (p.dragging) {
        if (DragHandler* drag = dragHandler(p.drag)) drag->onDrag(eventFor(p, position, delta));
    }
}

void UiSystem::up(Pointer& p, Vec2 position, bool released) {
    // The last step goes through move() first, since it may itself pass the threshold and turn a
    // tap into a drag.
    if (position != p.position) move(p, position);
    const PointerEvent event = eventFor(p, position, {});
    // The press is let go before the drag ends, and after a drag it never clicks.
    letGo(p, event, released && !p.dragging);
    if (p.dragging) {
        if (DragHandler* drag = dragHandler(p.drag)) drag->onEndDrag(event);
    }
    p.done = true;
}

// Several fingers on one handler make one press of it: each finger's down and up reach it, but
// it clicks once, when the last of them lets go, if any of them lifted over it (so a tap with
// two fingers on a button acts once). A click needs the release over the same handler and the
// handler still willing.
void UiSystem::letGo(Pointer& p, const PointerEvent& event, bool released) {
    const ComponentId id = p.press;
    // Cleared before any handler is called, so one press cannot be released twice.
    p.press = {};
    if (id.empty()) return;
    // Leaves out `p` by address, which also works for the pointer that click() makes, as that one
    // is not in the list.
    const bool stillHeld = std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& q) {
        return &q != &p && !q.done && q.press == id;
    });
    PointerHandler* press = pressHandler(id);
    if (!press) {
        // With the handler gone, the last finger also drops the click it owed, so a later press
        // does not inherit it.
        if (!stillHeld) std::erase(owedClicks_, id);
        return;
    }
    press->onPointerUp(event);
    bool clicks = false;
    if (released) {
        const Handlers now = handlersAt(event.position);
        clicks = now.press && now.press->id() == id;
    }
    if (stillHeld) {
        if (clicks && std::find(owedClicks_.begin(), owedClicks_.end(), id) == owedClicks_.end())
            owedClicks_.push_back(id);
        return;
    }
    // Suppose finger A lifts over the button and B then slides off and lifts. A left an owed
    // click, B earns none itself, and the button still clicks once, on B's release.
    const bool owed = std::erase(owedClicks_, id) > 0;
    if ((clicks || owed) && press->acceptsPointer()) {
        ++clickCount_;
        press->onPointerClick(event);
    }
}

// --- assets ------------------------------------------------------------------------------------

const ImageData* UiSystem::image(std::string_view sprite) {
    // No sprite means no picture, which the draw list takes as plain colour.
    if (sprite.empty()) return nullptr;
    // A null entry records a failed load, so the error is logged once and the file is not tried
    // again. The same name gives the same pointer each time, and the painter relies on that to
    // batch by picture.
    if (auto it = images_.find(sprite); it != images_.end())
        return it->second ? it->second.get() : &placeholder_;
    const std::string path = world_.scenes().assetsDir() + "/ui/" + std::string(sprite);
    auto picture = std::make_unique<ImageData>();
    std::string error;
    bool ok = false;
    if (!isSafeRelativePath(sprite)) {
        error = quoted(sprite) + " is not a path inside ui/";
    } else {
        ok = loadImageFile(path, picture.get(), &error);
    }
    if (!ok) {
        world_.log().error("ui: cannot show the picture " + quoted(sprite) + ": " + error +
                           " (showing a placeholder)");
        images_.emplace(std::string(sprite), nullptr);
        return &placeholder_;
    }
    // Taken before the move, which leaves `picture` empty.
    const ImageData* shown = picture.get();
    images_.emplace(std::string(sprite), std::move(picture));
    return shown;
}

Font* UiSystem::openFont(std::string_view file, std::string* error) {
    if (!isPlainFileName(file)) {
        *error = quoted(file) + " is not a font file name";
        return nullptr;
    }
    // The game's own fonts come before the system's. kSystemFontDir has to end in a slash, as the
    // name is appended directly.
    const std::string candidates[] = {world_.scenes().assetsDir() + "/fonts/" + std::string(file),
                                      std::string(kSystemFontDir) + std::string(file)};
    for (const std::string& path : candidates) {
        // Open fonts are kept by path, so texts naming the same file share one Font and one atlas.
        if (auto it = fonts_.find(path); it != fonts_.end()) return it->second.get();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto f = std::make_unique<Font>();
        // A file that exists but cannot be opened ends the search: the error is reported rather
        // than covered up by a system font of the same name.
        if (!f->open(path, error)) return nullptr;
        Font* opened = f.get();
        fonts_.emplace(path, std::move(f));
        return opened;
    }
    *error = "no font " + quoted(file) + " in " + world_.scenes().assetsDir() + "/fonts or " +
             kSystemFontDir;
    return nullptr;
}

Font* UiSystem::font(std::string_view file) {
    // Holds the outcome for each name asked for, fallbacks and nulls included, so a bad name is
    // logged once.
    if (auto it = fontByName_.find(file); it != fontByName_.end()) return it->second;
    std::string error;
    Font* f = openFont(file, &error);
    if (!f) {
        const bool isDefault = file == kDefaultFontFile;
        world_.log().error("ui: cannot use the font " + quoted(file) + ": " + error +
                           (isDefault ? "" : " (using " + std::string(kDefaultFontFile) + ")"));
        // Recurses one level at most, because the default name does not fall back further. If the
        // default fails too, the result is null and Text draws nothing.
        if (!isDefault) f = font(kDefaultFontFile);
    }
    fontByName_.emplace(std::string(file), f);
    return f;
}

}  // namespace rf
