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
    const Case cases[] = {{"low", true, RenderQuality::Low},
                          {"medium", true, RenderQuality::Medium},
                          {"high", true, RenderQuality::High},
                          {"Low", false, {}},
                          {"", false, {}},
                          {"ultra", false, {}},
                          {"low ", false, {}}};
    for (const Case& c : cases) {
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
    EXPECT_LE(high.maxMarks, static_cast<int32_t>(Renderer::kMaxImpactMarks));
}

class QualityRenderTest : public test::GlWorld {};

TEST_F(QualityRenderTest, LowDrawsASmallerViewWithoutShadowsStretchedOverThePicture) {
    camera({0, 6, -8}, {0, 0, 0}, {0, 0, 1, 1});
    Object& sunObject = world->createObject("Sun");
    sunObject.setEulerAngles({60, 0, 0});
    sunObject.add<Light>().castShadows = true;
    mesh("plane", {0, 0, 0}, {1, 1, 1, 1});
    mesh("box", {0, 1.5f, 0}, {1, 0, 0, 1}, {1, 0.2f, 1});
    render(100, 60);
    EXPECT_EQ(renderer().lastFrame().viewWidth, 100);
    EXPECT_GT(renderer().lastFrame().shadowCasters, 0);
    const std::vector<uint8_t> full = pixels;

    renderer().setQuality(RenderQuality::Low);
    render(100, 60);
    const float scale = qualitySettings(RenderQuality::Low).renderScale;
    EXPECT_EQ(renderer().lastFrame().viewWidth, static_cast<int32_t>(100 * scale));
    EXPECT_EQ(renderer().lastFrame().viewHeight, static_cast<int32_t>(60 * scale));
    EXPECT_EQ(renderer().lastFrame().shadowCasters, 0);
    // Stretched over the whole picture, not drawn into a corner of it: away from the
    // shadow, every part of the picture shows what the full-size view shows there.
    const std::vector<uint8_t> low = pixels;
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
    smoke.emit(static_cast<int32_t>(Particles::kMaxParticles));
    for (int i = 0; i < static_cast<int>(Renderer::kMaxImpactMarks); ++i)
        renderer().addImpactMark({0, 0, 0.5f}, {0, 0, -1});
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        renderer().setQuality(q);
        render(32, 32);
        const QualitySettings& s = qualitySettings(q);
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
    renderer().addImpactMark({0, 0, 0.95f}, {0, 0, -1}, 0.5f);
    render(32, 32);
    const int fresh = test::brightness(center());
    auto pass = [&](double seconds) {
        for (double t = 0.0; t < seconds - 1e-6; t += 0.1) world->runFrame(0.1);
    };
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

}  // namespace
}  // namespace rf
