/*
 * Checks what a render quality changes: the names and presets themselves, then the view size,
 * shadows, particles and impact marks of frames drawn offscreen. The drawing tests build a small
 * world, set the quality on the renderer, render, and read the frame statistics or the pixels.
 * Expected caps and sizes come from the preset table, so presets can be tuned without editing most
 * numbers here. Quality acts both when particles are emitted and when a frame is drawn, which
 * makes the order of setQuality, emit and render matter.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Light.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderQuality.h"

namespace rf {
namespace {

TEST(RenderQualityNames, OnlyTheThreeNamesParseAndEachNamesItsPreset) {
    struct Case {
        std::string_view text;
        bool parses;
        RenderQuality quality;
    };
    // Matching is exact: a capital letter or a trailing space is enough to refuse a name. The
    // quality in a refused row is never compared.
    const Case cases[] = {{"low", true, RenderQuality::Low},
                          {"medium", true, RenderQuality::Medium},
                          {"high", true, RenderQuality::High},
                          {"Low", false, {}},
                          {"", false, {}},
                          {"ultra", false, {}},
                          {"low ", false, {}}};
    for (const Case& c : cases) {
        // Starts at High so that a parse which reports success for low or medium without writing
        // its result is caught.
        RenderQuality q = RenderQuality::High;
        EXPECT_EQ(parseQuality(c.text, &q), c.parses) << '"' << c.text << '"';
        if (c.parses) {
            EXPECT_EQ(q, c.quality) << c.text;
            EXPECT_EQ(qualityName(q), c.text);
        }
    }
}

TEST(RenderQualityNames, LowIsTheCheapPhoneSettingAndEachStepSpendsMore) {
    const QualitySettings& low = qualitySettings(RenderQuality::Low);
    const QualitySettings& medium = qualitySettings(RenderQuality::Medium);
    const QualitySettings& high = qualitySettings(RenderQuality::High);
    EXPECT_LE(low.samples, 1);
    EXPECT_FALSE(low.shadows);
    EXPECT_LT(low.renderScale, 1.0f);
    EXPECT_TRUE(medium.shadows);
    EXPECT_EQ(medium.renderScale, 1.0f);
    EXPECT_LT(low.maxParticles, medium.maxParticles);
    EXPECT_LT(medium.maxParticles, high.maxParticles);
    EXPECT_LT(low.maxMarks, medium.maxMarks);
    EXPECT_LT(medium.maxMarks, high.maxMarks);
    // The renderer keeps no more than kMaxImpactMarks, so a larger cap could never be reached, and
    // the cap test below expects exactly maxMarks to be drawn.
    EXPECT_LE(high.maxMarks, static_cast<int32_t>(Renderer::kMaxImpactMarks));
}

// GlWorld's SetUp skips these tests where no OpenGL ES context can be made.
class QualityRenderTest : public test::GlWorld {};

TEST_F(QualityRenderTest, LowDrawsASmallerViewWithoutShadowsStretchedOverThePicture) {
    camera({0, 6, -8}, {0, 0, 0}, {0, 0, 1, 1});
    Object& sunObject = world->createObject("Sun");
    sunObject.setEulerAngles({60, 0, 0});
    sunObject.add<Light>().castShadows = true;
    mesh("plane", {0, 0, 0}, {1, 1, 1, 1});
    // A thin slab floating over the plane gives the sun something to cast a shadow with.
    mesh("box", {0, 1.5f, 0}, {1, 0, 0, 1}, {1, 0.2f, 1});
    // Rendered before any setQuality call: the comparison relies on the default quality drawing at
    // full size with shadows.
    render(100, 60);
    EXPECT_EQ(renderer().lastFrame().viewWidth, 100);
    EXPECT_GT(renderer().lastFrame().shadowCasters, 0);
    // Copied because the next render overwrites pixels.
    const std::vector<uint8_t> full = pixels;

    renderer().setQuality(RenderQuality::Low);
    render(100, 60);
    const float scale = qualitySettings(RenderQuality::Low).renderScale;
    // The cast drops the fraction, as the view size must: a scale of 0.75, for example, would give
    // 75 by 45.
    EXPECT_EQ(renderer().lastFrame().viewWidth, static_cast<int32_t>(100 * scale));
    EXPECT_EQ(renderer().lastFrame().viewHeight, static_cast<int32_t>(60 * scale));
    EXPECT_EQ(renderer().lastFrame().shadowCasters, 0);
    // Stretched over the whole picture, not drawn into a corner of it: away from the
    // shadow, every part of the picture shows what the full-size view shows there.
    const std::vector<uint8_t> low = pixels;
    // at() reads from pixels, so each picture is put back there before it is sampled. Both are 100
    // wide, which keeps the fixture's width right for either. The tolerance of 60 is on a sum of
    // three channels, at most 765.
    for (auto [x, y] : {std::pair{5, 5}, {94, 5}, {5, 54}, {50, 10}}) {
        pixels = full;
        const test::Rgb want = at(x, y);
        pixels = low;
        EXPECT_NEAR(test::brightness(at(x, y)), test::brightness(want), 60)
            << x << "," << y << ": " << at(x, y) << " against " << want;
    }
}

TEST_F(QualityRenderTest, ParticlesAndMarksPastTheQualitysCapAreLeftOut) {
    camera({0, 0, -3}, {0, 0, 0}, {0, 0, 0, 1});
    Particles& smoke = world->createObject("Smoke").add<Particles>();
    smoke.lifetime = 10.0f;
    // Emitted before the loop selects Low, because Low also thins out bursts as they are emitted.
    // With a full pool, the counts below show the drawing cap alone.
    smoke.emit(static_cast<int32_t>(Particles::kMaxParticles));
    for (int i = 0; i < static_cast<int>(Renderer::kMaxImpactMarks); ++i)
        renderer().addImpactMark({0, 0, 0.5f}, {0, 0, -1});
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        renderer().setQuality(q);
        render(32, 32);
        const QualitySettings& s = qualitySettings(q);
        // A preset may allow more particles than one component can hold, so the smaller number is
        // expected.
        EXPECT_EQ(renderer().lastFrame().particles,
                  std::min<int32_t>(s.maxParticles, static_cast<int32_t>(Particles::kMaxParticles)))
            << qualityName(q);
        EXPECT_EQ(renderer().lastFrame().marks, s.maxMarks) << qualityName(q);
    }
}

TEST_F(QualityRenderTest, MarksFadeOutAndGo) {
    camera({0, 0, -3}, {0, 0, 0}, {0, 0, 0, 1});
    mesh("box", {0, 0, 1}, {1, 1, 1, 1}, {4, 4, 0.1f});
    world->createObject("Sun").add<Light>();
    // The box is 0.1 thick and centred at z = 1, so 0.95 is its face towards the camera.
    renderer().addImpactMark({0, 0, 0.95f}, {0, 0, -1}, 0.5f);
    render(32, 32);
    const int fresh = test::brightness(center());
    auto pass = [&](double seconds) {
        // The small margin absorbs rounding: ten additions of 0.1 stop just short of 1.0, and
        // without it a one second wait would run an eleventh frame.
        for (double t = 0.0; t < seconds - 1e-6; t += 0.1) world->runFrame(0.1);
    };
    // Stops in the middle of the fade. The second wait adds a whole fade time, which takes the
    // mark half a fade past its end.
    pass(Renderer::kMarkSeconds - Renderer::kMarkFadeSeconds / 2);
    render(32, 32);
    const int fading = test::brightness(center());
    EXPECT_GT(fading, fresh + 40) << "half faded";
    EXPECT_EQ(renderer().lastFrame().marks, 1);
    pass(Renderer::kMarkFadeSeconds);
    render(32, 32);
    EXPECT_EQ(renderer().lastFrame().marks, 0);
    EXPECT_GT(test::brightness(center()), fading + 40) << "gone";
}

TEST_F(QualityRenderTest, TheLowQualityEmitsAboutHalfOfEachBurstAndStreamButNeverNone) {
    struct Case {
        const char* name;
        int32_t count;  // per burst
        int32_t low;
    };
    // Low takes half of the count rounded up: 10 gives 5, 3 gives 2, and 1 stays 1, so a single
    // ejected particle is not lost.
    for (const Case& c : {Case{"dust", 10, 5}, Case{"a flash", 3, 2}, Case{"a case", 1, 1}}) {
        Particles& burst = world->createObject(c.name).add<Particles>();
        burst.count = c.count;
        for (RenderQuality q : {RenderQuality::Medium, RenderQuality::High, RenderQuality::Low}) {
            renderer().setQuality(q);
            // Without this, particles from the previous quality would still be alive and add to
            // the count.
            burst.clear();
            // A count of -1 stands for the component's own count field.
            burst.emit(-1);
            EXPECT_EQ(burst.aliveCount, q == RenderQuality::Low ? c.low : c.count)
                << c.name << " at " << qualityName(q);
        }
    }
    Particles& stream = world->createObject("Stream").add<Particles>();
    stream.rate = 100.0f;
    // Longer than the one second simulated, so no particle dies and the number alive equals the
    // number emitted: about 100, or 50 at Low.
    stream.lifetime = 10.0f;
    for (RenderQuality q : {RenderQuality::Medium, RenderQuality::Low}) {
        renderer().setQuality(q);
        stream.clear();
        for (int i = 0; i < 10; ++i) world->runFrame(0.1);
        EXPECT_NEAR(stream.aliveCount, q == RenderQuality::Low ? 50 : 100, 2) << qualityName(q);
    }
}

TEST_F(QualityRenderTest, EveryKindOfMarkSharesOneRingAndDrawsInItsOwnColour) {
    camera({0, 0, -3}, {0, 0, 0}, {0, 0, 0, 1});
    mesh("box", {0, 0, 1}, {1, 1, 1, 1}, {4, 4, 0.1f});
    world->createObject("Sun").add<Light>();
    render(32, 32);
    const int wall = test::brightness(center());
    // Fills the ring with marks far from the centre pixel, so that the next mark added has to
    // replace the oldest one.
    for (size_t i = 0; i < Renderer::kMaxImpactMarks; ++i)
        renderer().addImpactMark({5, 5, 0.95f}, {0, 0, -1});
    struct Case {
        const char* name;
        MarkKind kind;
        bool red;  // else a dark grey
    };
    for (const Case& c :
         {Case{"blood", MarkKind::Blood, true}, Case{"scorch", MarkKind::Scorch, false},
          Case{"bullet", MarkKind::Bullet, false}}) {
        // Over the white wall, in the oldest place of the full ring.
        renderer().addImpactMark({0, 0, 0.95f}, {0, 0, -1}, 0.8f, c.kind);
        ASSERT_EQ(renderer().impactMarks().size(), Renderer::kMaxImpactMarks) << c.name;
        // The new mark takes index 0, and index 1 still holds a filler mark of the default kind.
        // Clearing and refilling after each kind brings the replaced place back to 0.
        EXPECT_EQ(renderer().impactMarks()[0].kind, c.kind) << c.name;
        EXPECT_EQ(renderer().impactMarks()[1].kind, MarkKind::Bullet) << c.name;
        render(32, 32);
        const test::Rgb colour = center();
        if (c.red) {
            EXPECT_GT(colour.r, 2 * colour.g + 20) << c.name << ": " << colour;
        } else {
            // Less than a third of the bare wall's brightness, measured before any mark was added.
            EXPECT_LT(test::brightness(colour), wall / 3) << c.name << ": " << colour;
            EXPECT_NEAR(colour.r, colour.g, 20) << c.name << ": " << colour;
        }
        // A fresh full ring for the next kind, so none is drawn over another.
        renderer().clearImpactMarks();
        for (size_t i = 0; i < Renderer::kMaxImpactMarks; ++i)
            renderer().addImpactMark({5, 5, 0.95f}, {0, 0, -1});
    }
}

}  // namespace
}  // namespace rf
