// The snapping pages: the whole-unit layout, swipes fast and slow, past either end and past the
// stats row, the next and previous buttons, the page icons and the warnings of a view set up
// wrong; and the gun carousel, whose buttons keep its counter within the guns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TemplateFixture.h"
#include "game/template/ScrollSnapRect.h"
#include "game/template/WeaponSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WidgetAnimation.h"

namespace {

using namespace game;
using game_test::CaseName;

// A view on a pixel-for-pixel canvas, its content's children the pages.
struct PagingSetup {
    // With the default six pages of 400 units, half a page is 200, the distance that decides where
    // a slow drag ends.
    rf::Vec2 view{400, 300};
    int pages = 6;
    bool horizontal = true;
    // Setting this while horizontal stays true gives the ambiguous set-up that the pager warns
    // about.
    bool vertical = false;
    int startingPage = 0;
    bool next = true;
    bool prev = true;
    // Also decides how far the next button can go: the counter stops at the last page, and an
    // entry missing from this row is reported.
    int stats = 6;
    int icons = 6;           // -1: no icon row
    bool iconImages = true;  // each icon has its Image
    bool sprites = true;
};

class PagingTest : public game_test::TemplateTest {
protected:
    // Builds the whole scene and returns the pager after its first frame. It appends to `pages`
    // and `icons` without clearing them, so call it once per test.
    ScrollSnapRect& pager(const PagingSetup& s = {}) {
        rf::Object& canvas = make("Canvas");
        canvas.add<rf::Canvas>();
        // The view stays inactive until everything below is wired, so the pager starts with its
        // pages, buttons, stats and icons in place.
        rf::Object& view = asleep("View");
        view.setParent(&canvas, false);
        rf::Image& rect = view.add<rf::Image>();
        rect.sizeDelta = s.view;
        scroll = &view.add<rf::ScrollView>();
        scroll->horizontal = s.horizontal;
        scroll->vertical = s.vertical;
        // Without inertia or limits the content moves just as far as the finger, even beyond the
        // last page. The tests that compare exact offsets after a drag rely on this.
        scroll->inertia = false;
        scroll->movementType = rf::ScrollMovement::Unrestricted;
        rf::Object& contentObject = make("Content", &view);
        content = &contentObject.add<rf::Widget>();
        content->anchorMin = {0.5f, 0.0f};
        content->anchorMax = {0.5f, 1.0f};
        scroll->content = contentObject.ref();
        for (int i = 0; i < s.pages; ++i) {
            pages.push_back(&make("Page" + std::to_string(i), &contentObject).add<rf::Widget>());
        }
        ScrollSnapRect& p = view.add<ScrollSnapRect>();
        p.startingPage = s.startingPage;
        // The button pointer in the fixture stays null when the button is left out, so a test that
        // presses it must keep this switch on.
        if (s.next) {
            next = &make("Next", &canvas).add<rf::Button>();
            p.nextButton = next->object().ref();
        }
        if (s.prev) {
            prev = &make("Prev", &canvas).add<rf::Button>();
            p.prevButton = prev->object().ref();
        }
        // Only the first entry starts active; the others are hidden, so a change in the row shows
        // up as the active flag moving.
        for (int i = 0; i < s.stats; ++i)
            p.stats.push_back(make("Stat" + std::to_string(i), nullptr, i == 0).ref());
        // Zero still makes a row, one without children, while -1 leaves the pager's reference to
        // the row unset.
        if (s.icons >= 0) {
            rf::Object& row = make("Icons", &canvas);
            for (int i = 0; i < s.icons; ++i) {
                rf::Object& icon = make("Icon" + std::to_string(i), &row);
                // Icons without an Image are not collected, so iconSprites() and the set-up test
                // see an empty list for them.
                if (s.iconImages) icons.push_back(&icon.add<rf::Image>());
            }
            p.pageSelectionIcons = row.ref();
        }
        if (s.sprites) {
            p.unselectedPage = "dot";
            p.selectedPage = "dot_on";
        }
        // Waking the view and running one frame comes last, since fields assigned after this would
        // reach a pager that has already set itself up.
        view.setActive(true);
        frames(1);
        return p;
    }

    // A finger across the view by `dx` (or `dy`) canvas units over `seconds`, then let go.
    void swipe(float dx, double seconds, float dy = 0.0f) {
        rf::PointerEvent e{1, {640, 360}, {}, {640, 360}};
        scroll->onBeginDrag(e);
        scroll->onDrag(e);
        // Turns seconds into frames at 60 a second, rounded to the nearest: 0.2 s gives 12 frames
        // and 0.5 s gives 30. At least one frame runs, which also keeps the division below from
        // dividing by zero.
        const int n = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
        for (int i = 1; i <= n; ++i) {
            frames(1);
            // Each position is worked out from the start rather than added to the last one, so the
            // final step lands on the full distance. For dx = -150 over 12 frames the finger goes
            // from 640 to 565 at the sixth and 490 at the twelfth.
            e.position = {640 + dx * static_cast<float>(i) / static_cast<float>(n),
                          360 + dy * static_cast<float>(i) / static_cast<float>(n)};
            scroll->onDrag(e);
        }
        scroll->onEndDrag(e);
    }
    // Until the glide has arrived.
    void settle(ScrollSnapRect& p) {
        // The limit of 600 frames, ten seconds, ends the wait if a glide never arrives; the
        // position checks that follow then fail instead of the test hanging.
        for (int i = 0; i < 600 && p.gliding(); ++i) frames(1);
    }
    bool atPage(ScrollSnapRect& p, int page) {
        // Compares exactly, so a glide has to finish on the page position itself and not merely
        // close to it. The page must be a valid index, as nothing here checks it.
        return content->anchoredPosition == p.pagePositions()[static_cast<size_t>(page)];
    }
    std::vector<bool> statsShown(ScrollSnapRect& p) {
        // Reads each object's own active flag in row order, so the result can be compared with a
        // whole expected row. Every reference in the row must still resolve.
        std::vector<bool> out;
        for (rf::ObjectRef r : p.stats) out.push_back(world().get(r)->activeSelf());
        return out;
    }
    std::vector<std::string> iconSprites() {
        std::vector<std::string> out;
        for (rf::Image* i : icons) out.push_back(i->sprite);
        return out;
    }

    rf::ScrollView* scroll = nullptr;
    rf::Widget* content = nullptr;
    std::vector<rf::Widget*> pages;
    std::vector<rf::Image*> icons;
    rf::Button* next = nullptr;
    rf::Button* prev = nullptr;
};

// --- layout ------------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    rf::Vec2 view;
    int pages;
    bool horizontal;
    int startingPage;
    // Needs one entry for every page, because the test indexes it by page number.
    std::vector<float> positions;  // of the pages along the paging axis
    float size;                    // the page size: the fast swipe's upper limit
    int page;                      // where it opens
};

class PagingLayoutTest : public PagingTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PagingLayoutTest, LaysPagesOutInWholeUnitsAndOpensOnTheStartingPage) {
    const LayoutCase& c = GetParam();
    PagingSetup s;
    s.view = c.view;
    s.pages = c.pages;
    s.horizontal = c.horizontal;
    s.vertical = !c.horizontal;
    s.startingPage = c.startingPage;
    // One icon per page keeps the count warning out of these cases.
    s.icons = c.pages;
    ScrollSnapRect& p = pager(s);
    ASSERT_EQ(p.pagePositions().size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const rf::Vec2 at = pages[i]->anchoredPosition;
        // Exact comparison works because the layout cuts to whole units, which floats of this size
        // hold without error.
        EXPECT_EQ(c.horizontal ? at.x : at.y, c.positions[i]) << "page " << i;
        EXPECT_EQ(c.horizontal ? at.y : at.x, 0.0f);
        // To bring a page to the middle the content moves the other way: a page at 400 is shown
        // with the content at -400.
        EXPECT_EQ(p.pagePositions()[i], (rf::Vec2{-at.x, -at.y})) << "snaps to its opposite";
    }
    // The content is as long as all pages together, measured with the cut size: for a view 400.75
    // wide and two pages that is 800, not 801.5.
    const float whole = c.size * static_cast<float>(c.pages);
    EXPECT_EQ(content->sizeDelta, (c.horizontal ? rf::Vec2{whole, 0} : rf::Vec2{0, whole}));
    EXPECT_EQ(p.getCurrentPage(), c.page);
    // One frame after waking the content is already at rest on its page, so opening on a later
    // page shows no glide from the first.
    EXPECT_TRUE(atPage(p, c.page));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PagingLayoutTest,
    ::testing::Values(
        LayoutCase{"EvenWidth", {400, 300}, 3, true, 1, {-400, 0, 400}, 400, 1},
        // 401 wide: 1203 in all, its half 601 and a page's half 200, truncated.
        LayoutCase{"OddWidthTruncates", {401, 300}, 3, true, 0, {-401, 0, 401}, 401, 0},
        LayoutCase{"FractionalWidthIsCut", {400.75f, 300}, 2, true, 0, {-200, 200}, 400, 0},
        // 301 high, two pages: 602 in all, 301 - 150 - i * 301.
        LayoutCase{"Vertical", {400, 301}, 2, false, 1, {151, -150}, 301, 1},
        LayoutCase{"StartPastTheEndIsTheLast", {400, 300}, 3, true, 9, {-400, 0, 400}, 400, 2},
        LayoutCase{
            "StartBeforeTheFirstIsTheFirst", {400, 300}, 3, true, -4, {-400, 0, 400}, 400, 0}),
    CaseName());

// --- swipes ------------------------------------------------------------------------------------

struct SwipeCase {
    const char* name;
    int from;
    float dx;  // the finger's way; left (negative) turns to the next page
    double seconds;
    int page;
};

class SwipeTest : public PagingTest, public ::testing::WithParamInterface<SwipeCase> {};

// A fast swipe must pass two limits, one on time and one on length. If it fails either, the
// distance alone decides, by which page lies nearest when the finger lifts.
TEST_P(SwipeTest, AShortFastSwipeTurnsOnePageAndAnyOtherGlidesToTheNearest) {
    const SwipeCase& c = GetParam();
    PagingSetup s;
    s.startingPage = c.from;
    s.next = s.prev = false;
    s.stats = 0;
    ScrollSnapRect& p = pager(s);
    swipe(c.dx, c.seconds);
    settle(p);
    EXPECT_EQ(p.getCurrentPage(), c.page);
    EXPECT_TRUE(atPage(p, c.page));
}

// Pages are 400 wide, so a slow drag has to pass 200 to change page: 150 falls back to page 0,
// while 260 from page 1 goes on to page 2. The fast drag of 90 is too short to count as a swipe,
// and nearest is still page 0. The fast 420 is longer than a page, so it too goes by nearness and
// ends on page 1, 20 units away. Beyond either end the pager returns to the end page.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeTest,
    ::testing::Values(SwipeCase{"Fast150Within0_2s", 0, -150, 0.2, 1},
                      SwipeCase{"Slow150Over0_5s", 0, -150, 0.5, 0},
                      SwipeCase{"FastBackwards", 2, 150, 0.2, 1},
                      SwipeCase{"FastButShort", 0, -90, 0.1, 0},
                      // A page's width or more is no swipe: it lands where it was let go.
                      SwipeCase{"FastButAPageLong", 0, -420, 0.2, 1},
                      SwipeCase{"SlowOverHalfAPage", 1, -260, 0.6, 2},
                      SwipeCase{"FastPastTheFirst", 0, 150, 0.2, 0},
                      SwipeCase{"FastPastTheLast", 5, -150, 0.2, 5},
                      SwipeCase{"SlowPastTheLast", 5, -150, 0.6, 5}),
    CaseName());

TEST_F(PagingTest, SwipingTimesItselfInUnscaledSeconds) {
    PagingSetup s;
    s.next = s.prev = false;
    s.stats = 0;
    ScrollSnapRect& p = pager(s);
    world().time().requestScale(rf::TimeOwner::Normal, 0.25f);  // 0.2 real seconds: 0.05 scaled
    swipe(-150, 0.4);  // 0.1 scaled seconds, but 0.4 unscaled: too slow for a swipe
    settle(p);
    // The content was let go 150 units from page 0, less than half a page, so it glides back. Had
    // the swipe been timed in scaled seconds, 0.1 would have counted as fast and turned to page 1.
    EXPECT_EQ(p.getCurrentPage(), 0);
}

// --- the buttons and the stats row
// -----------------------------------------------------------------

TEST_F(PagingTest, ButtonsTurnPagesAndStepTheStatsRowWithinIt) {
    ScrollSnapRect& p = pager();
    EXPECT_EQ(logged("NextButton"), 2u);  // both buttons say the same
    EXPECT_EQ(p.imageCounter, 0);
    EXPECT_EQ(statsShown(p), (std::vector<bool>{true, false, false, false, false, false}));

    next->press();
    settle(p);
    EXPECT_EQ(p.getCurrentPage(), 1);
    EXPECT_EQ(statsShown(p), (std::vector<bool>{false, true, false, false, false, false}));
    // Four of these presses take the counter from 1 to 5; the last two find it at the end and
    // change nothing. They come without waiting for the glide, so presses during a glide count
    // too.
    for (int i = 0; i < 6; ++i) next->press();
    settle(p);
    EXPECT_EQ(p.imageCounter, 5);
    EXPECT_EQ(p.getCurrentPage(), 5);
    EXPECT_EQ(statsShown(p), (std::vector<bool>{false, false, false, false, false, true}));

    prev->press();
    EXPECT_EQ(logged("Counter5"), 1u);
    // The counter stands at 4 after the press above, so four of these eight reach 0 and the rest
    // must hold there.
    for (int i = 0; i < 8; ++i) prev->press();
    settle(p);
    EXPECT_EQ(p.imageCounter, 0);
    EXPECT_EQ(p.getCurrentPage(), 0);
    EXPECT_EQ(statsShown(p)[0], true);
    // The surplus presses at both ends must not have touched an entry outside the row, which would
    // have been reported under this name.
    EXPECT_EQ(errors("stats"), 0u);
}

TEST_F(PagingTest, AtTheLastStatNextDoesNothingNotEvenTheGlide) {
    ScrollSnapRect& p = pager();
    // Five calls from page 0 put both the page and the counter at 5, the end that the rest of the
    // test needs.
    for (int i = 0; i < 5; ++i) p.NextScreen();
    settle(p);
    ASSERT_TRUE(atPage(p, 5));
    // A fast swipe on asks NextScreen, which does nothing: the content stays where the finger
    // left it.
    swipe(-150, 0.1);
    EXPECT_FALSE(p.gliding());
    EXPECT_EQ(p.getCurrentPage(), 5);
    // The content rests 150 beyond the last page, because the refused call started no glide to
    // bring it back.
    EXPECT_EQ(content->anchoredPosition.x, p.pagePositions()[5].x - 150.0f);
    p.NextScreen();
    EXPECT_FALSE(p.gliding());
    EXPECT_EQ(p.imageCounter, 5);
}

// With only a previous button the row starts one before its first entry, and with five stats
// the sixth page's entry is past its end: each is reported once and skipped.
TEST_F(PagingTest, StatsOutsideTheRowAreReportedOnceAndSkipped) {
    PagingSetup s;
    s.next = false;
    s.stats = 5;
    ScrollSnapRect& p = pager(s);
    // With no next button the counter begins at -1, one step behind the page, so the first
    // NextScreen brings it to entry 0.
    EXPECT_EQ(p.imageCounter, -1);
    EXPECT_EQ(errors("stats[-1]"), 1u);
    // This entry was created active, so it being off shows that the row is hidden even when the
    // entry to show does not exist.
    EXPECT_FALSE(world().get(p.stats[0])->activeSelf());
    // Six calls take the counter from -1 to 5, where stats[5] does not exist in a row of five; the
    // other two do nothing.
    for (int i = 0; i < 8; ++i) p.NextScreen();
    EXPECT_EQ(p.imageCounter, 5);
    EXPECT_EQ(errors("stats[5]"), 1u);
    // Every round steps back to entry 4 and on to the missing entry 5 again, so a report on each
    // visit would bring the count to 4.
    for (int i = 0; i < 3; ++i) {
        p.PreviousScreen();
        p.NextScreen();
    }
    EXPECT_EQ(errors("stats[5]"), 1u);
}

// --- page icons and bad set-ups ------------------------------------------------------------------

TEST_F(PagingTest, TheIconOfTheNearestPageIsMarked) {
    ScrollSnapRect& p = pager();
    // Only the marked icon has been given a sprite. An icon gets the plain dot when the mark
    // leaves it, so those not yet visited keep an empty one.
    EXPECT_EQ(iconSprites(), (std::vector<std::string>{"dot_on", "", "", "", "", ""}));
    next->press();
    settle(p);
    EXPECT_EQ(iconSprites(), (std::vector<std::string>{"dot", "dot_on", "", "", "", ""}));
    // 300 units from page 1 is more than half a page and too slow for a swipe, so page 2 is
    // nearest when the finger lifts.
    swipe(-300, 0.6);  // dragging marks as it goes, and the glide after it
    settle(p);
    EXPECT_EQ(p.getCurrentPage(), 2);
    EXPECT_EQ(iconSprites(), (std::vector<std::string>{"dot", "dot", "dot_on", "", "", ""}));
}

struct SetupCase {
    const char* name;
    PagingSetup setup;
    const char* warning;  // nullptr: none
    // True when at least one icon is expected to get a sprite. Without sprites or Images none can,
    // even if the counts agree.
    bool iconsShown;
};

class PagingSetupTest : public PagingTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(PagingSetupTest, WarnsOfWhatItCannotUseAndPagesOn) {
    const SetupCase& c = GetParam();
    ScrollSnapRect& p = pager(c.setup);
    if (c.warning) {
        EXPECT_GE(logged(c.warning), 1u);
    }
    // The count warning is expected exactly once in the cases whose text begins with "Diff" and
    // not at all in the others, so a case with another warning also proves that this one stays
    // silent.
    EXPECT_EQ(logged("Different count"),
              c.warning && std::string(c.warning).starts_with("Diff") ? 1u : 0u);
    bool anyMarked = false;
    for (rf::Image* i : icons) anyMarked = anyMarked || !i->sprite.empty();
    EXPECT_EQ(anyMarked, c.iconsShown);
    // Uses the next button, so each set-up in this suite has to keep it.
    next->press();
    settle(p);
    EXPECT_EQ(p.getCurrentPage(), 1) << "paging works all the same";
}

// Takes a plain function pointer, which a lambda converts to only when it captures nothing. Each
// case changes one field and keeps the defaults for the rest.
PagingSetup with(void (*change)(PagingSetup&)) {
    PagingSetup s;
    change(s);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Setups, PagingSetupTest,
    ::testing::Values(
        SetupCase{"Fine", {}, nullptr, true},
        SetupCase{"BothDirections", with([](PagingSetup& s) { s.vertical = true; }),
                  "Confusing setting of horizontal/vertical direction. Default set to horizontal.",
                  true},
        SetupCase{"FewerIcons", with([](PagingSetup& s) { s.icons = 4; }),
                  "Different count of pages and selection icons - will not show page selection",
                  false},
        SetupCase{"NoIconRow", with([](PagingSetup& s) { s.icons = -1; }),
                  "Different count of pages and selection icons", false},
        SetupCase{"NoSprites", with([](PagingSetup& s) { s.sprites = false; }), nullptr, false},
        SetupCase{"IconsWithoutImages", with([](PagingSetup& s) { s.iconImages = false; }),
                  "Page selection icon at position 5 is missing Image component", false}),
    CaseName());

// --- the gun carousel
// ------------------------------------------------------------------------------

class CarouselTest : public game_test::TemplateTest {
protected:
    CarouselTest() {
        // Kept inactive while the sound, strip, guns and buttons are assigned, then woken at the
        // end of the constructor.
        rf::Object& host = asleep("Carousel");
        host.add<rf::AudioSource>().playOnAwake = false;
        carousel = &host.add<WeaponSelection>();
        carousel->selectSound = "ui_click";
        rf::Object& strip = make("Strip", &host);
        slide = &strip.add<rf::WidgetAnimation>();
        for (const char* clip : {"up", "up0-600", "down", "down0-n600"}) {
            rf::WidgetClip c;
            c.name = clip;
            // The last key is at 0.3 s, which makes each clip end well within the half second that
            // press() waits.
            c.keys = {{0, {}, 1}, {0.3f, {}, 1}};
            slide->clips.push_back(c);
        }
        carousel->todo = strip.ref();
        // Only the first gun starts active, in agreement with a counter of 0.
        for (int i = 0; i < 3; ++i)
            carousel->guns.push_back(make("Gun" + std::to_string(i), &strip, i == 0).ref());
        // As the scene wires them: `up` goes back a gun, `down` on.
        up = &make("Up", &host).add<rf::Button>();
        up->addListener([this] { carousel->DownMoveButton(); });
        down = &make("Down", &host).add<rf::Button>();
        down->addListener([this] { carousel->UpMoveButton(); });
        carousel->up = world().refTo(*up);
        carousel->down = world().refTo(*down);
        host.setActive(true);
        frames(1);
    }
    // Presses a button as a finger does (nothing when it is not usable), then a frame.
    // The clip it started (empty: none); the last clip has ended by then.
    std::string press(rf::Button& b) {
        b.press();
        // Has to be read before time moves on, since the clip is over by the end of the wait. That
        // wait also guarantees that a clip seen here was started by this press and not by an
        // earlier one.
        const std::string clip = slide->isPlaying() ? slide->currentClip() : "";
        seconds(0.5);
        return clip;
    }
    // Gives the index of the one active gun, -1 if none is active and 99 if several are, so
    // neither fault can pass for a valid index from 0 to 2.
    int shownGun() {
        int shown = -1;
        for (size_t i = 0; i < carousel->guns.size(); ++i)
            if (world().get(carousel->guns[i])->activeSelf())
                shown = shown < 0 ? static_cast<int>(i) : 99;
        return shown;
    }

    WeaponSelection* carousel = nullptr;
    rf::WidgetAnimation* slide = nullptr;
    rf::Button* up = nullptr;
    rf::Button* down = nullptr;
};

TEST_F(CarouselTest, TheButtonsKeepTheCounterWithinTheGunsAndSlideTheRightWay) {
    // On the first gun there is nothing to go back to, so only the button leading onward is
    // usable.
    EXPECT_FALSE(up->isInteractable());
    EXPECT_TRUE(down->isInteractable());
    std::vector<std::string> slides;
    std::vector<int> counters;
    // Two presses go from gun 0 to 2 and the other two meet an unusable button. Each step has its
    // own clip: 0 to 1 plays "up", 1 to 2 "up0-600", then 2 to 1 "down" and 1 to 0 "down0-n600".
    for (int i = 0; i < 4; ++i) {
        slides.push_back(press(*down));
        counters.push_back(carousel->counterTodo);
    }
    for (int i = 0; i < 4; ++i) {
        slides.push_back(press(*up));
        counters.push_back(carousel->counterTodo);
    }
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(slides,
              (std::vector<std::string>{"up", "up0-600", "", "", "down", "down0-n600", "", ""}));
    // Of the eight presses, two in each direction move the carousel, which makes four clicks.
    EXPECT_EQ(plays("ui_click"), 4u) << "an unusable button plays nothing";
}

TEST_F(CarouselTest, TheGunUnderTheFrameIsTheOnlyOneShown) {
    EXPECT_EQ(shownGun(), 0);
    press(*down);
    EXPECT_EQ(shownGun(), 1);
    press(*down);
    EXPECT_EQ(shownGun(), 2);
    EXPECT_FALSE(down->isInteractable());
    press(*up);
    EXPECT_EQ(shownGun(), 1);
}

}  // namespace
