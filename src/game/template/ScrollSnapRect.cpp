/*
 * Pages a ScrollView by moving its content widget to one of a list of precomputed positions. The
 * first frame lays the pages out, shows the starting page, prepares the indicator icons and hooks
 * up drag and button listeners. Drags and buttons end in lerpToPage, which only sets a target;
 * onFrame then glides the content there and keeps the icons in step. An empty position list or a
 * missing container means no paging. The stats entries follow a counter of their own,
 * imageCounter, separate from the current page.
 */
#include "game/template/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace game {

namespace {

float squaredDistance(rf::Vec2 a, rf::Vec2 b) {
    const rf::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

rf::Widget* ScrollSnapRect::container() const {
    rf::Object* o = world().get(_container);
    return o ? o->get<rf::Widget>() : nullptr;
}

void ScrollSnapRect::onFirstFrame() {
    imageCounter = 0;
    rf::ScrollView* scroll = object().get<rf::ScrollView>();
    rf::Object* content = scroll ? world().get(scroll->content) : nullptr;
    // Returning here happens before any listener is added, so neither the drag nor the two buttons
    // do anything on such a screen.
    if (!scroll || !content || !content->get<rf::Widget>()) {
        log().error(parts_.where() +
                    ": needs a ScrollView on its object with a content widget; "
                    "no paging");
        return;
    }
    _scrollRectComponent = world().refTo(*scroll);
    _container = content->ref();
    _pageCount = static_cast<int32_t>(content->childCount());

    // Exactly one enabled axis decides the direction; both or neither falls through to horizontal
    // with a warning.
    if (scroll->horizontal && !scroll->vertical) {
        _horizontal = true;
    } else if (!scroll->horizontal && scroll->vertical) {
        _horizontal = false;
    } else {
        log().warning(
            "Confusing setting of horizontal/vertical direction. Default set to "
            "horizontal.");
        _horizontal = true;
    }

    _lerp = false;
    // The order matters: setPage needs the positions computed here, and setPageSelection needs the
    // icon list that initPageSelection builds.
    setPagePositions();
    setPage(startingPage);
    initPageSelection();
    setPageSelection(startingPage);

    dragListener_ = scroll->addDragListener(
        [this](rf::ScrollDragPhase phase, const rf::PointerEvent& event) { onDrag(phase, event); });

    // Either button may be unset, which is accepted without a message. When both are set, the step
    // up here and the step down below cancel out: imageCounter goes 0, 1, 0, which leaves entry 0
    // of stats shown and entry 1 hidden.
    if (rf::Object* next = world().get(nextButton)) {
        if (rf::Button* button = next->get<rf::Button>()) {
            buttonListeners_.push_back(
                {world().refTo(*button), button->addListener([this] { NextScreen(); })});
        } else {
            parts_.reportOnce("nextButton", parts_.where() + ": nextButton \"" + next->path() +
                                                "\" has no Button");
        }
        log().info("NextButton");
        stepStat(1);
    }
    if (rf::Object* prev = world().get(prevButton)) {
        log().info("NextButton");
        if (rf::Button* button = prev->get<rf::Button>()) {
            buttonListeners_.push_back(
                {world().refTo(*button), button->addListener([this] { PreviousScreen(); })});
        } else {
            parts_.reportOnce("prevButton", parts_.where() + ": prevButton \"" + prev->path() +
                                                "\" has no Button");
        }
        stepStat(-1);
    }
}

// The listeners capture this, so they must go before the component does. The references are looked
// up again because the view or a button may already have been destroyed.
void ScrollSnapRect::onDestroy() {
    if (rf::ScrollView* scroll = world().get(_scrollRectComponent))
        scroll->removeDragListener(dragListener_);
    for (const auto& [ref, id] : buttonListeners_) {
        if (rf::Button* button = world().get(ref)) button->removeListener(id);
    }
}

// In whole canvas units: the page size is the view's, truncated, and every half truncates
// toward zero, so pages land on whole units whatever the screen.
void ScrollSnapRect::setPagePositions() {
    // Cleared before the checks, so a failed layout leaves the list empty and setPage and
    // lerpToPage do nothing.
    _pagePositions.clear();
    rf::Widget* content = container();
    rf::Object* contentObject = world().get(_container);
    rf::UiSystem* ui = world().findService<rf::UiSystem>();
    rf::UiRect view;
    const float scale = ui ? ui->scaleOf(object()) : 1.0f;
    if (!content || !ui || !ui->rectOf(object(), &view) || scale <= 0.0f) {
        parts_.reportOnce("layout", parts_.where() + ": not on a canvas; no paging");
        return;
    }
    // Dividing by the canvas scale turns the view's size into canvas units: 1925 at scale 2 gives
    // 962.5, cut to 962.
    const int64_t size =
        static_cast<int64_t>(_horizontal ? view.width() / scale : view.height() / scale);
    const int64_t whole = _pageCount * size;
    const auto f = [](int64_t v) { return static_cast<float>(v); };
    if (_horizontal) {
        content->sizeDelta = {f(whole), 0.0f};
        content->anchoredPosition = {f(whole / 2), 0.0f};
    } else {
        content->sizeDelta = {0.0f, f(whole)};
        content->anchoredPosition = {0.0f, f(whole / 2)};
    }
    // A swipe as long as a page or longer is not treated as a flick; onDrag then settles on the
    // nearest page.
    _fastSwipeThresholdMaxLimit = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
    for (int32_t i = 0; i < _pageCount; ++i) {
        // Pages are centred around the content's middle. Three horizontal pages of 800 make whole
        // 2400 and put them at x = -800, 0 and 800; vertical ones run from the top down, at y =
        // 800, 0 and -800.
        const rf::Vec2 position = _horizontal ? rf::Vec2{f(i * size + size / 2 - whole / 2), 0.0f}
                                              : rf::Vec2{0.0f, f(whole / 2 - size / 2 - i * size)};
        rf::Object* page = contentObject->child(static_cast<size_t>(i));
        if (rf::Widget* w = page ? page->get<rf::Widget>() : nullptr)
            w->anchoredPosition = position;
        // Negated because the content moves the opposite way to bring a page into view: the page
        // at -800 needs the content at 800. A page without a widget still gets an entry, which
        // keeps list indexes equal to page numbers.
        _pagePositions.push_back({-position.x, -position.y});
    }
}

// Jumps to the page at once, unlike lerpToPage. Pages out of range are clamped to the first or
// last.
void ScrollSnapRect::setPage(int32_t page) {
    rf::Widget* content = container();
    if (_pagePositions.empty() || !content) return;
    page = std::clamp(page, 0, static_cast<int32_t>(_pagePositions.size()) - 1);
    content->anchoredPosition = _pagePositions[static_cast<size_t>(page)];
    _currentPage = page;
}

// Sets the target and leaves the movement to onFrame. The current page changes immediately, so a
// second press during the glide counts from the page being approached. With three pages, a request
// for page 3 becomes 2 and one for -1 becomes 0.
void ScrollSnapRect::lerpToPage(int32_t page) {
    if (_pagePositions.empty()) return;
    page = std::clamp(page, 0, static_cast<int32_t>(_pagePositions.size()) - 1);
    _lerpTo = _pagePositions[static_cast<size_t>(page)];
    _lerp = true;
    _currentPage = page;
}

void ScrollSnapRect::initPageSelection() {
    _showPageSelection = false;
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    const bool sprites = !unselectedPage.empty() && !selectedPage.empty();
    rf::Object* icons = world().get(pageSelectionIcons);
    // Icons are matched to pages by index, so their counts must agree. Leaving either sprite name
    // empty turns the indicator off without a warning.
    if (sprites && icons && static_cast<int32_t>(icons->childCount()) == _pageCount) {
        _showPageSelection = true;
    } else if (sprites) {
        log().warning(
            "Different count of pages and selection icons - will not show page "
            "selection");
    }
    if (!_showPageSelection) return;
    for (size_t i = 0; i < icons->childCount(); ++i) {
        rf::Object* child = icons->child(i);
        rf::Image* image = child ? child->get<rf::Image>() : nullptr;
        if (!image) {
            log().warning("Page selection icon at position " + std::to_string(i) +
                          " is missing Image component");
        }
        // A child without an Image still adds an empty reference; skipping it would shift the
        // later icons onto the wrong pages.
        _pageSelectionImages.push_back(image ? world().refTo(*image) : rf::Ref<rf::Image>{});
    }
}

void ScrollSnapRect::setPageSelection(int32_t page) {
    // Does nothing when the page is unchanged, which makes it cheap to call on each frame of a
    // glide. Otherwise only the old and the new icon change; the initial index of -1 has no old
    // icon.
    if (!_showPageSelection || page == _previousPageSelectionIndex) return;
    const auto icon = [&](int32_t i) -> rf::Image* {
        if (i < 0 || static_cast<size_t>(i) >= _pageSelectionImages.size()) return nullptr;
        return world().get(_pageSelectionImages[static_cast<size_t>(i)]);
    };
    if (rf::Image* last = icon(_previousPageSelectionIndex)) last->sprite = unselectedPage;
    if (rf::Image* now = icon(page)) now->sprite = selectedPage;
    _previousPageSelectionIndex = page;
}

int32_t ScrollSnapRect::nearestPage() const {
    const rf::Widget* content = container();
    if (!content) return 0;
    const rf::Vec2 at = content->anchoredPosition;
    int32_t nearest = 0;
    float best = INFINITY;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        // Squared distances order the same way as real ones, so no root is needed. The strict
        // comparison gives a tie to the lower page, and an empty list returns 0.
        const float d = squaredDistance(_pagePositions[i], at);
        if (d < best) {
            best = d;
            nearest = static_cast<int32_t>(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::onFrame() {
    if (!_lerp) return;
    rf::Widget* content = container();
    if (!content) {
        _lerp = false;
        return;
    }
    // Covers a share of the remaining distance: a rate of 10 and a frame of 0.02 s give 0.2. The
    // cap at 1 makes a long frame land on the target instead of overshooting it.
    const float share = std::min(decelerationRate * time().deltaTime(), 1.0f);
    content->anchoredPosition = rf::lerp(content->anchoredPosition, _lerpTo, share);
    // The limit is squared, so this means within half a unit. Each step covers only part of what
    // is left, so without this snap the glide would creep on with _lerp still set.
    if (squaredDistance(content->anchoredPosition, _lerpTo) < 0.25f) {
        content->anchoredPosition = _lerpTo;
        _lerp = false;
        if (rf::ScrollView* scroll = world().get(_scrollRectComponent)) scroll->stopMovement();
    }
    if (_showPageSelection) setPageSelection(nearestPage());
}

void ScrollSnapRect::onDrag(rf::ScrollDragPhase phase, const rf::PointerEvent& event) {
    (void)event;
    rf::Widget* content = container();
    if (!content) return;
    switch (phase) {
        case rf::ScrollDragPhase::Begin:
            // Stops a running glide, so that onFrame does not pull the content against the user's
            // finger.
            _lerp = false;
            _dragging = false;
            break;
        case rf::ScrollDragPhase::Drag:
            // The swipe's clock and start point are taken at the first Drag event, not at Begin,
            // so time spent pressing without moving does not count against the swipe.
            if (!_dragging) {
                _dragging = true;
                _timeStamp = time().unscaledTime();
                _startPosition = content->anchoredPosition;
            } else if (_showPageSelection) {
                setPageSelection(nearestPage());
            }
            break;
        case rf::ScrollDragPhase::End: {
            const rf::Vec2 at = content->anchoredPosition;
            // Positive means towards the next page on both axes. Dragging left from x = 0 to -120
            // gives 120; on a vertical list, dragging up raises y and is positive too.
            const float difference =
                _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
            // Unscaled time keeps the swipe test the same when the game's time scale is changed or
            // zero.
            const double elapsed = time().unscaledTime() - _timeStamp;
            const float size = std::fabs(difference);
            if (elapsed < fastSwipeThresholdTime &&
                size > static_cast<float>(fastSwipeThresholdDistance) &&
                size < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
                if (difference > 0.0f) {
                    NextScreen();
                } else {
                    PreviousScreen();
                }
            } else {
                lerpToPage(nearestPage());
            }
            _dragging = false;
            break;
        }
    }
}

// Entry imageCounter of stats goes, the one `by` along comes; both looked up within stats.
void ScrollSnapRect::stepStat(int32_t by) {
    parts_.setActive(stats, "stats", imageCounter, false);
    imageCounter += by;
    parts_.setActive(stats, "stats", imageCounter, true);
}

void ScrollSnapRect::NextScreen() {
    // At the last stat both the page and the counter stay put. PreviousScreen differs: it requests
    // the page first, which is clamped at 0, and its test holds back only the counter.
    if (imageCounter >= kLastStat) return;
    lerpToPage(_currentPage + 1);
    stepStat(1);
}

void ScrollSnapRect::PreviousScreen() {
    lerpToPage(_currentPage - 1);
    if (imageCounter <= 0) return;
    log().info("Counter" + std::to_string(imageCounter));
    stepStat(-1);
}

void ScrollSnapRect::describe(rf::TypeBuilder<ScrollSnapRect>& t) {
    using S = ScrollSnapRect;
    t.field("startingPage", &S::startingPage);
    t.field("fastSwipeThresholdTime", &S::fastSwipeThresholdTime, rf::FieldLimits::range(0, 60));
    t.field("fastSwipeThresholdDistance", &S::fastSwipeThresholdDistance,
            rf::FieldLimits::range(0, 100000));
    // The range starts at zero because a negative rate would make the share in onFrame negative
    // and drive the content away from its target.
    t.field("decelerationRate", &S::decelerationRate, rf::FieldLimits::range(0, 1000));
    t.field("prevButton", &S::prevButton);
    t.field("nextButton", &S::nextButton);
    t.field("unselectedPage", &S::unselectedPage);
    t.field("selectedPage", &S::selectedPage);
    t.field("pageSelectionIcons", &S::pageSelectionIcons);
    t.field("stats", &S::stats);
    t.state("imageCounter", &S::imageCounter);
    t.state("_fastSwipeThresholdMaxLimit", &S::_fastSwipeThresholdMaxLimit);
    t.state("_horizontal", &S::_horizontal);
    t.state("_pageCount", &S::_pageCount);
    t.state("_currentPage", &S::_currentPage);
    t.state("_lerp", &S::_lerp);
    t.state("_lerpTo", &S::_lerpTo);
    t.state("_pagePositions", &S::_pagePositions);
    t.state("_dragging", &S::_dragging);
    t.state("_startPosition", &S::_startPosition);
    t.state("_showPageSelection", &S::_showPageSelection);
    t.state("_previousPageSelectionIndex", &S::_previousPageSelectionIndex);

    t.op("NextScreen", &S::NextScreen);
    t.op("PreviousScreen", &S::PreviousScreen);
}

}  // namespace game
