/*
 * Draws small worlds offscreen and checks the result by pixel colours, frame statistics and log
 * lines, from a single box up to sky, fog, terrain, particles and overlay. A typical test places a
 * camera and meshes, calls render, and samples the picture; many then change one setting and
 * render again, so the first picture is the baseline for the second. Colour checks are loose where
 * shading can shift values, and narrow where the expected value can be worked out. The last tests
 * look at the mark ring and the component lists without a graphics context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/PngFile.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderSettings.h"
#include "support/TempDir.h"

namespace rf {
namespace {

using test::Rgb;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Adds a light and temporary files to GlWorld. Each test gets a fresh fixture, so lights, settings
// and files do not carry over from one to the next.
class RendererTest : public test::GlWorld {
protected:
    // A sun from above and behind the camera, bright enough to read colours by.
    Light& sun(Vec3 eulerDegrees = {50, 30, 0}, bool shadows = false) {
        Object& o = world->createObject("Sun");
        o.setEulerAngles(eulerDegrees);
        Light& l = o.add<Light>();
        l.color = kWhite;
        l.castShadows = shadows;
        return l;
    }

    std::string tempFile(const std::string& name) { return dir_.file(name); }
    // A 2 x 1 picture at `path`: no stack of square layers.
    static std::string halvesOf(const std::string& path) {
        // Eight bytes are two pixels of four channels. EXPECT is used because ASSERT cannot appear
        // in a function that returns a value.
        EXPECT_TRUE(writePng(path, 2, 1, std::vector<uint8_t>(8, 200), nullptr));
        return path;
    }

private:
    test::TempDir dir_{"rf-render"};
};

TEST_F(RendererTest, RedBoxInFrontOfABlueClearColour) {
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    mesh("box", {0, 0, 0}, kRed);
    render(64, 48);
    EXPECT_TRUE(test::reddish(center())) << center();
    // The last column and row are 63 and 47, so all four corners of the 64 x 48 picture are
    // covered.
    for (Rgb corner : {at(0, 0), at(63, 0), at(0, 47), at(63, 47)}) {
        EXPECT_TRUE(test::bluish(corner)) << corner;
    }
    EXPECT_EQ(renderer().lastFrame().cameras, 1);
    EXPECT_EQ(renderer().lastFrame().instances, 1);
}

TEST_F(RendererTest, ScreenshotWritesAPngOfTheAskedSize) {
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    mesh("box", {0, 0, 0}, kRed);
    const std::string path = tempFile("shot.png");
    // Width and height differ so that swapping them would show up in the file.
    ASSERT_TRUE(renderer().screenshot(path, 80, 30)) << renderer().lastError();
    ImageData read;
    std::string error;
    ASSERT_TRUE(loadImageFile(path, &read, &error)) << error;
    EXPECT_EQ(read.width, 80);
    EXPECT_EQ(read.height, 30);
    // Rows from the top: the box is in the middle row, sky-blue clear in the top row.
    auto px = [&](int x, int y) {
        // The fixture's at() reads pixels, which screenshot does not fill, so the file's bytes are
        // indexed here. Pixel (40, 15) starts at (15 * 80 + 40) * 4 = 4960.
        const size_t i = (static_cast<size_t>(y) * 80 + static_cast<size_t>(x)) * 4;
        return Rgb{read.rgba[i], read.rgba[i + 1], read.rgba[i + 2]};
    };
    EXPECT_TRUE(test::reddish(px(40, 15))) << px(40, 15);
    EXPECT_TRUE(test::bluish(px(2, 2))) << px(2, 2);
}

TEST_F(RendererTest, ScreenshotRefusesBadSizesAndPaths) {
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    EXPECT_FALSE(renderer().screenshot(tempFile("zero.png"), 0, 10));
    // The message gives the refused size as width x height.
    EXPECT_NE(renderer().lastError().find("0x10"), std::string::npos) << renderer().lastError();
    EXPECT_FALSE(renderer().screenshot("/nonexistent-dir/shot.png", 16, 16));
    EXPECT_NE(renderer().lastError().find("/nonexistent-dir/shot.png"), std::string::npos);
    // Still usable afterwards.
    EXPECT_TRUE(renderer().screenshot(tempFile("ok.png"), 16, 16)) << renderer().lastError();
}

TEST_F(RendererTest, WithoutACameraThePictureIsBlack) {
    // The box is there to show that a mesh alone draws nothing: without a camera there is no view
    // to draw it in.
    mesh("box", {0, 0, 0}, kRed);
    render(8, 8);
    EXPECT_EQ(test::brightness(center()), 0);
    EXPECT_EQ(renderer().lastFrame().cameras, 0);
}

TEST_F(RendererTest, CullsWhatNoCameraSeesAndBatchesRepeatedMeshes) {
    camera({0, 0, -10}, {0, 0, 0}, kBlue);
    for (int i = 0; i < 6; ++i) mesh("box", {static_cast<float>(i) - 2.5f, 0, 0}, kRed);
    mesh("sphere", {0, 2, 0}, kGreen);
    mesh("box", {0, 0, -20}, kRed);   // behind the camera
    mesh("box", {300, 0, 10}, kRed);  // far off to the side
    render(32, 32);
    const Renderer::FrameStats& s = renderer().lastFrame();
    // Nine meshes are created. Two are culled, and instances counts the seven that remain.
    EXPECT_EQ(s.culled, 2);
    EXPECT_EQ(s.instances, 7);
    EXPECT_EQ(s.drawCalls, 2) << "six boxes in one draw, the sphere in another";
}

TEST_F(RendererTest, TheSunCastsShadowsBelowWhatBlocksIt) {
    camera({0, 6, -8}, {0, 0, 0}, kBlue);
    sun({60, 0, 0}, true);  // from above and a little behind the camera
    RenderSettings& settings = world->createObject("Settings").add<RenderSettings>();
    // Full strength makes the gap between shaded and lit ground as wide as possible.
    settings.shadowStrength = 1.0f;
    mesh("plane", {0, 0, 0}, kWhite);
    mesh("box", {0, 1.5f, 0}, kWhite, {1, 0.2f, 1});  // a floating slab
    render(96, 72);
    const Camera& cam = *renderer().cameras().front();
    auto groundPixel = [&](Vec3 ground) {
        // Viewport coordinates run from 0 to 1 with y upwards, while picture rows count from the
        // top, hence 1 - y. A point at (0.5, 0.25) lands in column 48, row 54.
        const Vec3 vp = cam.worldToViewportPoint(ground, cam.aspect(96, 72));
        return at(static_cast<int>(vp.x * 96), static_cast<int>((1.0f - vp.y) * 72));
    };
    // The sun travels down and towards +Z, so the shadow lands a little +Z of the slab.
    const Rgb shaded = groundPixel({0, 0, 0.8f});
    const Rgb lit = groundPixel({3.5f, 0, -2.0f});
    EXPECT_LT(test::brightness(shaded) + 120, test::brightness(lit))
        << "shaded " << shaded << ", lit " << lit;
    EXPECT_GT(renderer().lastFrame().shadowCasters, 0);
}

TEST_F(RendererTest, PointLightsBrightenWhatIsNearThem) {
    camera({0, 0, -4}, {0, 0, 0}, kBlue);
    RenderSettings& settings = world->createObject("Settings").add<RenderSettings>();
    // Nearly dark, so that the bulb accounts for almost all of the light in the second picture.
    settings.ambientColor = {0.05f, 0.05f, 0.05f, 1};
    mesh("box", {0, 0, 0}, kWhite, {3, 3, 0.2f});
    render(32, 32);
    const int dark = test::brightness(center());
    Object& bulb = world->createObject("Bulb");
    // Between the camera and the wall: the wall's face is at z = -0.1, so the bulb is 0.9 away
    // from it, well within its range of 4.
    bulb.setPosition({0, 0, -1});
    Light& point = bulb.add<Light>();
    point.type = LightType::Point;
    point.color = {1, 0.5f, 0.2f, 1};
    point.intensity = 2.0f;
    point.range = 4.0f;
    render(32, 32);
    EXPECT_GT(test::brightness(center()), dark + 150) << center();
    EXPECT_GT(center().r, center().b) << "the light's own colour";
}

TEST_F(RendererTest, FogFadesDistantThingsToItsColour) {
    camera({0, 0, -60}, {0, 0, 0}, kBlue);
    sun();
    RenderSettings& s = world->createObject("Settings").add<RenderSettings>();
    s.fogColor = {0.9f, 0.9f, 0.9f, 1};
    mesh("box", {0, 0, 0}, kRed, {8, 8, 8});
    render(32, 32);
    // Taken before fog is enabled. A red box here means that the high green and blue values later
    // come from the fog.
    ASSERT_TRUE(test::reddish(center())) << center();
    struct Case {
        FogMode mode;
        float start, end, density;
    };
    // The box's near face is 56 away. That is past the linear end of 40, so the fog is complete;
    // with density 0.2 the exponent is around 11, which leaves next to nothing of the red. Every
    // row sets all the fog fields, so nothing is left over from the row before.
    for (const Case& c :
         {Case{FogMode::Linear, 5.0f, 40.0f, 0.0f}, Case{FogMode::Exponential, 0.0f, 1.0f, 0.2f}}) {
        s.fogEnabled = true;
        s.fogMode = c.mode;
        s.fogStart = c.start;
        s.fogEnd = c.end;
        s.fogDensity = c.density;
        render(32, 32);
        const Rgb fogged = center();
        // The fog colour of 0.9 is about 230 out of 255.
        EXPECT_GT(fogged.g, 200) << static_cast<int>(c.mode) << " " << fogged;
        EXPECT_GT(fogged.b, 200) << static_cast<int>(c.mode) << " " << fogged;
    }
}

TEST_F(RendererTest, TheSkyIsAGradientFromHorizonToTop) {
    Camera& cam = camera({0, 0, 0}, {0, 0, 1}, kBlue);
    cam.useSky = true;
    cam.skyTop = {0, 0, 1, 1};
    cam.skyHorizon = {1, 1, 1, 1};
    cam.fieldOfView = 90.0f;
    cam.object().setEulerAngles({-40, 0, 0});  // looking up a little
    render(32, 64);
    const Rgb top = at(16, 1), low = at(16, 62);
    EXPECT_TRUE(test::bluish(top)) << top;
    // The top colour has no red and the horizon colour has full red, so the red channel alone
    // measures the gradient.
    EXPECT_GT(low.r, top.r + 60) << "nearer the horizon it whitens: " << low;
}

TEST_F(RendererTest, TransparentSurfacesBlendOverWhatIsBehind) {
    camera({0, 0, -4}, {0, 0, 0}, kBlue);
    sun({30, 0, 0});
    mesh("box", {0, 0, 1}, kRed, {2, 2, 0.2f});
    // The green pane is nearer to the camera than the red box, with alpha 0.5, so the centre
    // should show some of each.
    MeshRenderer& glass = mesh("box", {0, 0, -1}, {0, 1, 0, 0.5f}, {2, 2, 0.2f});
    glass.transparent = true;
    render(32, 32);
    const Rgb mixed = center();
    EXPECT_GT(mixed.r, 60) << mixed;
    EXPECT_GT(mixed.g, 60) << mixed;
    // With the flag off, the same alpha of 0.5 no longer lets the red through.
    glass.transparent = false;
    render(32, 32);
    EXPECT_TRUE(test::greenish(center())) << center();
}

TEST_F(RendererTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    Camera& right = camera({0, 0, -3}, {0, 0, 0}, kGreen);
    // The right half of the picture, columns 20 to 39.
    right.viewport = {0.5f, 0, 0.5f, 1};
    right.depth = 1;
    Camera& overlay = camera({0, 0, -3}, {0, 0, 0}, kRed);
    overlay.overlay = true;  // keeps the colour below it
    overlay.depth = 2;
    // Limits the overlay camera to layer 3, where this test puts nothing. It still counts as a
    // camera, but its red clear colour must not appear.
    overlay.cullingMask = 1 << 3;
    render(40, 20);
    EXPECT_TRUE(test::bluish(at(5, 10))) << at(5, 10);
    EXPECT_TRUE(test::greenish(at(35, 10))) << at(35, 10);
    EXPECT_EQ(renderer().lastFrame().cameras, 3);
    // Drawing the lower one last covers the other.
    right.depth = -1;
    render(40, 20);
    EXPECT_TRUE(test::bluish(at(35, 10))) << at(35, 10);
}

TEST_F(RendererTest, EmissiveSurfacesGlowInTheDark) {
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    RenderSettings& s = world->createObject("Settings").add<RenderSettings>();
    // With no ambient colour and no light in the world, whatever red remains has to come from the
    // box itself.
    s.ambientColor = {0, 0, 0, 1};
    MeshRenderer& box = mesh("box", {0, 0, 0}, kRed);
    render(16, 16);
    EXPECT_LT(center().r, 10) << center();
    box.emissive = 1.0f;
    render(16, 16);
    EXPECT_GT(center().r, 200) << center();
}

TEST_F(RendererTest, TexturesAndModelsLoadAndFailuresDrawWhatTheyCan) {
    camera({0, 1, -3}, {0, 0.5f, 0}, kBlue);
    sun();
    MeshRenderer& crate = mesh("crate.gltf", {0, 0, 0}, kWhite);
    render(32, 32);
    const Rgb wood = center();
    EXPECT_GT(wood.r, wood.b + 30) << "brown wood, not the clear colour: " << wood;

    // The mesh is looked up by name again on the next render, so changing the field is enough to
    // switch models.
    crate.mesh = "no-such-model.gltf";
    render(32, 32);
    // The clear colour shows where the crate was, so the earlier model is not kept when the new
    // one fails.
    EXPECT_TRUE(test::bluish(center())) << "a model that fails draws nothing";
    bool logged = false;
    for (const auto& line : log.lines())
        logged = logged || line.text.find("no-such-model.gltf") != std::string::npos;
    EXPECT_TRUE(logged);

    // A green picture on a white box: the texture's colour shows.
    const std::string picture = tempFile("green.png");
    const std::vector<uint8_t> green = {0, 200, 0, 255, 0, 200, 0, 255,
                                        0, 200, 0, 255, 0, 200, 0, 255};
    ASSERT_TRUE(writePng(picture, 2, 2, green, nullptr));
    // The crate's colour is still white, which leaves the picture's green untinted.
    crate.mesh = "box";
    crate.texture = picture;
    render(32, 32);
    EXPECT_TRUE(test::greenish(center())) << center();
    crate.texture = "no-such-texture.png";
    render(32, 32);
    // The green picture has no red at all, so a red value above 100 also shows that the previous
    // texture is no longer used.
    EXPECT_GT(center().r, 100) << "a texture that fails leaves the mesh untextured: " << center();
}

TEST_F(RendererTest, SurfaceTexturesAreSrgbAndLightAddsUpLinearly) {
    // Lit by white ambient light alone, a face turned sideways gets 0.85 of it (the hemisphere
    // light leans on up and down): a picture's mid grey (sRGB 128, linear 0.216) then shows at
    // 0.85 * 0.216 encoded again, about 118. Taken as plain numbers it would show about 173.
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    RenderSettings& settings = world->createObject("Settings").add<RenderSettings>();
    settings.ambientColor = kWhite;
    const std::string grey = tempFile("grey.png");
    // Sixteen bytes are four pixels with every channel at 128.
    ASSERT_TRUE(writePng(grey, 2, 2, std::vector<uint8_t>(16, 128), nullptr));
    MeshRenderer& box = mesh("box", {0, 0, 0}, kWhite, {2, 2, 2});
    box.texture = grey;
    render(32, 32);
    EXPECT_NEAR(center().g, 118, 8) << center();
    // A tint multiplies as it always did: half grey ambient on a white box stays half grey.
    box.texture.clear();
    settings.ambientColor = {0.5f, 0.5f, 0.5f, 1};
    render(32, 32);
    // The tint applies after encoding: 0.85 encodes to about 0.93, and half of that times 255 is
    // about 118. Treating 0.5 as linear light would give about 173 instead.
    EXPECT_NEAR(center().g, std::pow(0.85f, 1 / 2.2f) * 0.5f * 255, 6) << center();
}

TEST_F(RendererTest, BoxFacesRepeatATextureByTheBoxsSize) {
    // A picture half red, half blue, on a box 6 m wide seen face on: mapped by the mesh's own
    // coordinates it shows once; with a repeat every 1.5 m, four times across.
    camera({0, 0, -6}, {0, 0, 0}, {0, 0, 0, 1});
    RenderSettings& settings = world->createObject("Settings").add<RenderSettings>();
    settings.ambientColor = kWhite;
    const std::string halves = tempFile("halves.png");
    ASSERT_TRUE(
        writePng(halves, 2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}, nullptr));
    MeshRenderer& wall = mesh("box", {0, 0, 0}, kWhite, {6, 2, 1});
    wall.texture = halves;
    // Counts runs of one colour along the middle row. The first coloured pixel starts run 1
    // whatever its colour, and pixels that are neither red nor blue, such as the background or a
    // blurred seam, are skipped. Red, red, blue, blue gives 2.
    auto changesAcross = [&] {
        int changes = 0;
        bool red = false;
        for (int x = 0; x < width; ++x) {
            const Rgb c = at(x, height / 2);
            if (!test::reddish(c) && !test::bluish(c)) continue;
            if (changes == 0 || test::reddish(c) != red) ++changes;
            red = test::reddish(c);
        }
        return changes;
    };
    render(160, 40);
    const int once = changesAcross();
    wall.textureTile = 1.5f;
    render(160, 40);
    const int tiled = changesAcross();
    EXPECT_LE(once, 2);
    // 6 m divided by 1.5 m is four repeats of two colours. Each repeat ends blue and the next
    // begins red, so no runs merge.
    EXPECT_EQ(tiled, 8) << "four repeats, each red then blue";
}

TEST_F(RendererTest, TheTerrainBlendsItsGroundKindsBySplat) {
    // Two ground kinds stacked (red over green), the splat giving the left half to the first
    // and the right half to the second.
    Camera& cam = camera({0, 30, 0}, {0, 0, 0.01f}, kBlue);
    cam.fieldOfView = 40.0f;
    RenderSettings& settings = world->createObject("Settings").add<RenderSettings>();
    settings.ambientColor = kWhite;
    const std::string layers = tempFile("layers.png");
    // Two pixels wide and four high, which reads as two square layers of 2 x 2: red on top, green
    // below.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(y < 2 ? 220 : 0),
                                     static_cast<uint8_t>(y < 2 ? 0 : 220), 0, 255});
    ASSERT_TRUE(writePng(layers, 2, 4, rgba, nullptr));
    const std::string splat = tempFile("splat.png");
    // The red channel holds the first layer's share and the green channel the second's. The 5 x 5
    // picture has one pixel for each grid point of a terrain with resolution 4.
    std::vector<uint8_t> shares;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            shares.insert(shares.end(), {static_cast<uint8_t>(x < 2 ? 255 : 0),
                                         static_cast<uint8_t>(x < 2 ? 0 : 255), 0, 0});
    ASSERT_TRUE(writePng(splat, 5, 5, shares, nullptr));
    MeshRenderer& ground = mesh("terrain", {0, 0, 0}, kWhite);
    ground.terrainSize = 20.0f;
    // Flat ground faces straight up everywhere, so shading cannot disturb the colours.
    ground.terrainHeight = 0.0f;
    ground.terrainResolution = 4;
    ground.texture = layers;
    ground.terrainSplat = splat;
    render(64, 64);
    // Looking straight down with +Z up the picture: +X (the splat's right) is on the right.
    EXPECT_TRUE(test::reddish(at(8, 32))) << at(8, 32);
    EXPECT_TRUE(test::greenish(at(56, 32))) << at(56, 32);

    // A picture that is no stack of squares is refused by name, and the ground drawn plain.
    ground.texture = halvesOf(tempFile("wide.png"));
    render(64, 64);
    bool named = false;
    for (const auto& line : log.lines())
        named = named || line.text.find("square layers stacked") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(RendererTest, TheSkyHasASunDiscCloudsAndAFoggedHorizon) {
    Camera& cam = camera({0, 0, 0}, {0, 0, 1}, kBlue);
    cam.useSky = true;
    cam.skyTop = {0.2f, 0.4f, 0.9f, 1};
    cam.skyHorizon = {0.7f, 0.8f, 0.9f, 1};
    cam.fieldOfView = 60.0f;
    sun({30, 180, 0});                         // shining down from ahead, 30 degrees up
    cam.object().setEulerAngles({-30, 0, 0});  // looking straight at it
    render(64, 64);
    const Rgb disc = center();
    // Brightness is the sum of three channels, at most 765, so this is close to white.
    EXPECT_GT(test::brightness(disc), 700) << "the sun's disc: " << disc;
    // A size of zero removes the disc but leaves the glow around it, so the centre dims without
    // going dark.
    cam.sunSize = 0.0f;
    render(64, 64);
    EXPECT_LT(test::brightness(center()), test::brightness(disc) - 60) << "no disc, only glow";

    // Clouds overhead, looking up away from the sun: overcast is paler than clear.
    cam.object().setEulerAngles({-80, 180, 0});
    cam.cloudCover = 0.0f;
    render(64, 64);
    const Rgb clear = center();
    cam.cloudCover = 1.0f;
    render(64, 64);
    const Rgb overcast = center();
    // The clear sky's top colour is low in red, so red rises most clearly when pale clouds cover
    // it.
    EXPECT_GT(overcast.r, clear.r + 40) << clear << " then " << overcast;

    // At the horizon the sky is the fog's colour exactly, as the fogged ground far off is.
    RenderSettings& s = world->createObject("Settings").add<RenderSettings>();
    s.fogEnabled = true;
    s.fogColor = {0.8f, 0.5f, 0.3f, 1};
    cam.cloudCover = 0.0f;
    // Level, and turned away from the sun, so that neither its glow nor clouds tint the horizon.
    cam.object().setEulerAngles({0, 180, 0});
    render(64, 64);
    const Rgb horizon = at(32, 32);
    // The fog colour times 255: 0.8 gives 204, 0.5 gives 128 and 0.3 gives 77, after rounding.
    EXPECT_NEAR(horizon.r, 204, 3) << horizon;
    EXPECT_NEAR(horizon.g, 128, 3) << horizon;
    EXPECT_NEAR(horizon.b, 77, 3) << horizon;
}

TEST_F(RendererTest, ParticlesAndImpactMarksShowUp) {
    camera({0, 0, -3}, {0, 0, 0}, {0, 0, 0, 1});
    Object& gun = world->createObject("Gun");
    Particles& flash = gun.add<Particles>();
    flash.preset = ParticlePreset::MuzzleFlash;
    // A long life and almost no speed keep the flash bright and in the middle for the picture.
    flash.lifetime = 10.0f;
    flash.speed = 0.01f;
    flash.emit(-1);
    render(32, 32);
    EXPECT_GT(center().r, 120) << "the flash lights up the middle: " << center();
    EXPECT_GT(renderer().lastFrame().particles, 0);

    // The flash would otherwise still light the centre and spoil the wall's baseline.
    flash.clear();
    mesh("box", {0, 0, 1}, kWhite, {4, 4, 0.1f});
    // With no rotation the light shines along +Z, straight onto the wall's face.
    sun({0, 0, 0});
    render(32, 32);
    const int wall = test::brightness(center());
    renderer().addImpactMark({0, 0, 0.95f}, {0, 0, -1}, 0.5f);
    render(32, 32);
    EXPECT_LT(test::brightness(center()) + 200, wall) << "a dark mark on the wall";
}

TEST_F(RendererTest, CharactersStandWhereTheirObjectIs) {
    camera({0, 1, -4}, {0, 1, 0}, kBlue);
    sun();
    Object& guard = world->createObject("Guard");
    CharacterModel& model = guard.add<CharacterModel>();
    model.bodyColor = kRed;
    render(32, 32);
    EXPECT_TRUE(test::reddish(at(16, 12))) << "the torso: " << at(16, 12);
    model.pose = "Dead";
    // Forty frames of 1/60 s make about 0.67 s, enough for the fall to finish before the picture
    // is taken.
    for (int i = 0; i < 40; ++i) frame();  // the fall takes half a second
    render(32, 32);
    EXPECT_FALSE(test::reddish(at(16, 12))) << "fallen over: " << at(16, 12);
}

TEST_F(RendererTest, TheOverlayDrawsOverTheSceneStretchedToThePicture) {
    camera({0, 0, -3}, {0, 0, 0}, kBlue);
    mesh("box", {0, 0, 0}, kRed);
    // The left half of a 128 x 72 screen in plain green, drawn into a picture half that size.
    OverlayDrawList& overlay = renderer().overlay();
    overlay.screen = {128, 72};
    overlay.vertices = {{{0, 0}, {0, 0}, kGreen},
                        {{64, 0}, {1, 0}, kGreen},
                        {{64, 72}, {1, 1}, kGreen},
                        {{0, 72}, {0, 1}, kGreen}};
    // Two triangles share the corner pair 0 and 2 to make the rectangle; the batch draws all six
    // indices without a texture, in the vertices' own colour.
    overlay.indices = {0, 1, 2, 0, 2, 3};
    overlay.batches = {OverlayBatch{nullptr, 0, 6}};
    render(64, 36);
    EXPECT_TRUE(test::greenish(at(10, 18))) << at(10, 18);
    EXPECT_TRUE(test::bluish(at(60, 2))) << at(60, 2);
    // The overlay's edge at 64 of 128 falls at column 32 of 64, so column 31 is the last green
    // one, and column 36 shows the box again.
    EXPECT_TRUE(test::greenish(at(31, 18))) << "over the box too: " << at(31, 18);
    EXPECT_TRUE(test::reddish(at(36, 18))) << at(36, 18);
}

// No GL needed for these.
class RendererBookkeepingTest : public test::RenderWorld {};

TEST_F(RendererBookkeepingTest, ImpactMarksKeepTheNewestAndClearOnSceneChange) {
    Renderer& r = renderer();
    // Ten more than fit, each with its number as x, so marks 0 to 9 are overwritten and 10 onwards
    // remain.
    for (size_t i = 0; i < Renderer::kMaxImpactMarks + 10; ++i)
        r.addImpactMark({static_cast<float>(i), 0, 0}, {0, 2, 0});
    ASSERT_EQ(r.impactMarks().size(), Renderer::kMaxImpactMarks);
    // Positions in the ring do not follow age once it has wrapped, so the extremes are searched
    // for rather than read from the ends.
    float newest = 0.0f, oldest = 1e9f;
    for (const ImpactMark& m : r.impactMarks()) {
        newest = std::max(newest, m.point.x);
        oldest = std::min(oldest, m.point.x);
        // The normals were added with length 2 and are stored at unit length.
        EXPECT_EQ(m.normal, (Vec3{0, 1, 0}));
    }
    EXPECT_EQ(newest, static_cast<float>(Renderer::kMaxImpactMarks + 9));
    EXPECT_EQ(oldest, 10.0f);
    // Runs the services' scene change phase directly, with no new scene loaded.
    world->runServices(FramePhase::SceneChange);
    EXPECT_TRUE(r.impactMarks().empty());
}

TEST_F(RendererBookkeepingTest, ComponentsJoinAndLeaveTheRendererWithTheirObject) {
    Camera& cam = camera({}, {0, 0, 1}, {});
    EXPECT_EQ(renderer().cameras().size(), 1u);
    // Deactivating the object takes its camera off the renderer's list at once, with no frame in
    // between.
    cam.object().setActive(false);
    EXPECT_TRUE(renderer().cameras().empty());
    cam.object().setActive(true);
    EXPECT_EQ(renderer().cameras().size(), 1u);
    world->destroy(cam.object());
    // Destruction is given a frame to take effect before the list is checked. The cam reference
    // must not be used from here on.
    frame();
    EXPECT_TRUE(renderer().cameras().empty());
    EXPECT_FALSE(renderer().renderFrame()) << "headless: nothing to present";
}

}  // namespace
}  // namespace rf
