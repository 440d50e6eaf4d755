#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/template/ScreenParts.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Button;
class Image;
class ScrollView;
class Widget;
struct PointerEvent;
enum class ScrollDragPhase;
}  // namespace rf

namespace game {

// Turns the scroll view on its object into pages of the view's size that snap into place: the
// content's children are laid side by side (or one under the other), a drag glides to the
// nearest page when it ends, and a short fast swipe turns one page. Optional next and previous
// buttons turn pages too, and step a row of `stats` objects (one shown at a time, by
// imageCounter); a row of page icons marks the page nearest the view.
class ScrollSnapRect : public rf::Component {
public:
    static constexpr int32_t kLastStat = 5;  // NextScreen works while imageCounter is below it

    int32_t startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;       // unscaled seconds
    int32_t fastSwipeThresholdDistance = 100;  // canvas units
    float decelerationRate = 10.0f;            // share of the way glided per second
    rf::ObjectRef prevButton;
    rf::ObjectRef nextButton;
    std::string unselectedPage;
    std::string selectedPage;
    rf::ObjectRef pageSelectionIcons;
    std::vector<rf::ObjectRef> stats;

    int32_t imageCounter = 0;

    void onFirstFrame();
    void onFrame();
    void onDestroy();

    void NextScreen();
    void PreviousScreen();
    int32_t getCurrentPage() const { return _currentPage; }

    // The page whose snap position is nearest the content (the lower one on a tie).
    int32_t nearestPage() const;
    const std::vector<rf::Vec2>& pagePositions() const { return _pagePositions; }
    bool gliding() const { return _lerp; }

    static void describe(rf::TypeBuilder<ScrollSnapRect>& t);

private:
    rf::Widget* container() const;
    void setPagePositions();
    void setPage(int32_t page);
    void lerpToPage(int32_t page);
    void initPageSelection();
    void setPageSelection(int32_t page);
    void stepStat(int32_t by);
    void onDrag(rf::ScrollDragPhase phase, const rf::PointerEvent& event);

    int32_t _fastSwipeThresholdMaxLimit = 0;
    rf::Ref<rf::ScrollView> _scrollRectComponent;
    rf::ObjectRef _container;
    bool _horizontal = true;
    int32_t _pageCount = 0;
    int32_t _currentPage = 0;
    bool _lerp = false;
    rf::Vec2 _lerpTo;
    std::vector<rf::Vec2> _pagePositions;
    bool _dragging = false;
    double _timeStamp = 0.0;
    rf::Vec2 _startPosition;
    bool _showPageSelection = false;
    int32_t _previousPageSelectionIndex = -1;
    std::vector<rf::Ref<rf::Image>> _pageSelectionImages;
    int32_t dragListener_ = 0;
    std::vector<std::pair<rf::Ref<rf::Button>, int32_t>> buttonListeners_;

    ScreenParts parts_{*this};
};

}  // namespace game
