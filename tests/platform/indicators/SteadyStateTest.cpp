// Once its markers exist, a frame of the display allocates nothing, however its targets move,
// hide and come back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "IndicatorFixture.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<size_t> gAllocations{0};

}  // namespace

// Counts every allocation in the binary while a test asks for it.
void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace rf::test {
namespace {

TEST_F(IndicatorWorld, WarmFramesPlaceAndDrawWithoutAllocating) {
    indicators->styles[0].showDistance = true;
    indicators->styles[1].showDistance = true;
    std::vector<Object*> targets;
    const Vec3 spots[] = {{0.0f, 0.0f, 10.0f}, {50.0f, 0.0f, 10.0f}, {-5.0f, 0.0f, -10.0f},
                          {0.0f, 3.0f, 20.0f}, {0.0f, -8.0f, 2.0f},  {4.0f, 1.0f, -3.0f}};
    int32_t style = 0;
    for (const Vec3& at : spots) {
        targets.push_back(&registered("Target", at, style));
        style = 1 - style;
    }
    frame();
    frame();
    ASSERT_EQ(shown().size(), targets.size());

    // Each one walks a fixed path, so labels change and targets cross the screen's edges; the
    // first lap warms the markers up (every widget shown once), the second is counted.
    auto lap = [&](bool counted) {
        for (int i = 0; i < 30; ++i) {
            const float step = static_cast<float>(i) * 0.7f;
            for (size_t k = 0; k < targets.size(); ++k) {
                const float phase = step + static_cast<float>(k);
                targets[k]->setPosition(
                    spots[k] + Vec3{std::sin(phase) * 30.0f, 0.0f, std::cos(phase) * 15.0f});
            }
            targets[2]->setActive(i % 3 != 0);
            gCounting = counted;
            indicators->onLateFrame();
            gCounting = false;
            frame();  // the world's own bookkeeping is not ours to count
        }
    };
    lap(false);
    gAllocations = 0;
    lap(true);
    EXPECT_EQ(gAllocations.load(), 0u);
    EXPECT_EQ(indicators->poolSize(), targets.size());
}

}  // namespace
}  // namespace rf::test
