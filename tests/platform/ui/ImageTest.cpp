#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <random>

#include <jpeglib.h>
#include <png.h>

#include "UiFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecode.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace rf::test {
namespace {

// --- test pictures ---------------------------------------------------------------------------

std::vector<uint8_t> noise(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(count);
    for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

std::vector<uint8_t> makePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<uint8_t> makeJpeg(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        auto* row =
            const_cast<JSAMPLE*>(rgb.data() + static_cast<size_t>(c.next_scanline) * width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    return out;
}

std::vector<uint8_t> solidRgb(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < width * height; ++i) out.insert(out.end(), {r, g, b});
    return out;
}

// --- decoding --------------------------------------------------------------------------------

TEST(DecodeImage, ReadsPngPixelsFromTheTop) {
    const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,  255, 0,  128,  //
                                       0,   0, 255, 255, 10, 20,  30, 0};
    ImageData out;
    std::string error;
    ASSERT_TRUE(decodeImage(makePng(2, 2, rgba), "tiny.png", &out, &error)) << error;
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.rgba, rgba);
}

TEST(DecodeImage, ReadsJpegAsOpaqueRgba) {
    ImageData out;
    std::string error;
    ASSERT_TRUE(decodeImage(makeJpeg(16, 8, solidRgb(16, 8, 250, 10, 10)), "red.jpg", &out, &error))
        << error;
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 8);
    ASSERT_EQ(out.rgba.size(), 16u * 8u * 4u);
    EXPECT_GT(out.rgba[0], 230);
    EXPECT_LT(out.rgba[1], 30);
    EXPECT_EQ(out.rgba[3], 255);
}

struct BrokenCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* why;  // part of the error
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenImages : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenImages, FailWithAReasonNamingTheFile) {
    ImageData out;
    out.width = 7;  // stale values must not survive
    std::string error;
    EXPECT_FALSE(decodeImage(GetParam().bytes(), "pictures/bad.img", &out, &error));
    EXPECT_NE(error.find("pictures/bad.img"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
    EXPECT_EQ(out.width, 0);
    EXPECT_TRUE(out.rgba.empty());
}

std::vector<uint8_t> truncated(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<uint8_t> withSignature(std::vector<uint8_t> signature) {
    std::vector<uint8_t> bytes = noise(500, 7);
    std::copy(signature.begin(), signature.end(), bytes.begin());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Data, BrokenImages,
    ::testing::Values(
        BrokenCase{"Empty", [] { return std::vector<uint8_t>{}; }, "not a PNG or JPEG"},
        BrokenCase{"Garbage", [] { return noise(1000, 1); }, "not a PNG or JPEG"},
        BrokenCase{"PngSignatureThenGarbage",
                   [] {
                       return withSignature({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
                   },
                   "broken PNG"},
        BrokenCase{"JpegSignatureThenGarbage",
                   [] {
                       return withSignature({0xFF, 0xD8, 0xFF});
                   },
                   "broken JPEG"},
        BrokenCase{"TruncatedPng", [] { return truncated(makePng(64, 64, noise(64 * 64 * 4, 2))); },
                   "broken PNG"},
        BrokenCase{"TruncatedJpeg",
                   [] { return truncated(makeJpeg(64, 64, noise(64 * 64 * 3, 3))); },
                   "broken JPEG"},
        BrokenCase{"OversizedPng", [] { return makePng(5000, 1, noise(5000 * 4, 4)); },
                   "5000x1, larger than the 4096x4096"},
        BrokenCase{"OversizedJpeg", [] { return makeJpeg(8, 4100, solidRgb(8, 4100, 0, 0, 0)); },
                   "8x4100, larger than the 4096x4096"},
        BrokenCase{"OverTheFileCap", [] { return std::vector<uint8_t>(kMaxImageFileBytes + 1); },
                   "larger than 32 MB"}),
    CaseName{});

// --- sprites through the UI system -----------------------------------------------------------

class SpriteTest : public UiFixture {
protected:
    SpriteTest() { world->scenes().setAssetsDir(dir.str()); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.write("ui/" + name, bytes);
    }

    TempDir dir{"rf-ui-sprites"};
};

TEST_F(SpriteTest, DecodesEachFileOnceAndDrawsWithIt) {
    write("dot.png", makePng(4, 2, std::vector<uint8_t>(32, 200)));
    Image& a = add<Image>(*canvasObject, "A", {}, {10, 10});
    Image& b = add<Image>(*canvasObject, "B", {}, {10, 10});
    a.sprite = b.sprite = "dot.png";
    ui->rebuild();
    const ImageData* picture = ui->image("dot.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 4);
    ASSERT_EQ(ui->drawList().batches.size(), 1u);  // both quads in one batch
    EXPECT_EQ(ui->drawList().batches[0].image, picture);
    EXPECT_EQ(ui->drawList().batches[0].indexCount, 12u);

    EXPECT_TRUE(a.setNativeSize());
    EXPECT_EQ(a.sizeDelta, (Vec2{4, 2}));
}

TEST_F(SpriteTest, BrokenMissingOrEscapingSpritesShowThePlaceholderAndLogOnce) {
    write("broken.png", truncated(makePng(32, 32, noise(32 * 32 * 4, 5))));
    for (const char* name : {"broken.png", "missing.png", "../outside.png"}) {
        SCOPED_TRACE(name);
        Image& image = add<Image>(*canvasObject, name, {}, {10, 10});
        image.sprite = name;
        frame();
        frame();
        EXPECT_EQ(ui->image(name), &ui->placeholder());
        EXPECT_EQ(log.countContaining(std::string("cannot show the picture \"") + name), 1u);
    }
    EXPECT_EQ(ui->placeholder().width, 2);
    EXPECT_EQ(ui->drawList().batches.back().image, &ui->placeholder());
}

// --- fills -----------------------------------------------------------------------------------

class FillTest : public UiFixture {
protected:
    FillTest() {
        image = &add<Image>(*canvasObject, "Bar", {}, {200, 100});
        image->anchorMin = image->anchorMax = image->pivot = {0, 0};  // 0..200, 0..100
    }

    const UiDrawList& draw() {
        ui->rebuild();
        return ui->drawList();
    }

    // Area covered by the triangles drawn.
    double area() {
        const UiDrawList& list = draw();
        double sum = 0;
        for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const Vec2 a = list.vertices[list.indices[i]].position;
            const Vec2 b = list.vertices[list.indices[i + 1]].position;
            const Vec2 c = list.vertices[list.indices[i + 2]].position;
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return sum;
    }

    Image* image = nullptr;
};

TEST_F(FillTest, FillIsClampedToZeroToOne) {
    image->fillMethod = FillMethod::Horizontal;
    image->fill = 1.7f;
    EXPECT_NEAR(area(), 200.0 * 100.0, 1e-3);
    EXPECT_FLOAT_EQ(image->fill, 1.0f);
    image->fill = -0.5f;
    EXPECT_EQ(area(), 0.0);
    EXPECT_FLOAT_EQ(image->fill, 0.0f);
}

struct LinearFillCase {
    const char* name;
    FillMethod method;
    int32_t origin;
    Vec2 min, max;  // positions
    Vec2 uvTopLeft, uvBottomRight;
};

void PrintTo(const LinearFillCase& c, std::ostream* os) {
    *os << c.name;
}

class LinearFills : public FillTest, public ::testing::WithParamInterface<LinearFillCase> {};

TEST_P(LinearFills, CropRectAndPictureAlike) {
    const LinearFillCase& c = GetParam();
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fill = 0.25f;
    const UiDrawList& list = draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    // The painter's corners: bottom-left, bottom-right, top-right, top-left.
    EXPECT_EQ(list.vertices[0].position, c.min);
    EXPECT_EQ(list.vertices[2].position, c.max);
    EXPECT_EQ(list.vertices[3].uv, c.uvTopLeft);
    EXPECT_EQ(list.vertices[1].uv, c.uvBottomRight);
}

INSTANTIATE_TEST_SUITE_P(
    Origins, LinearFills,
    ::testing::Values(
        LinearFillCase{
            "FromLeft", FillMethod::Horizontal, 0, {0, 0}, {50, 100}, {0, 0}, {0.25f, 1}},
        LinearFillCase{
            "FromRight", FillMethod::Horizontal, 1, {150, 0}, {200, 100}, {0.75f, 0}, {1, 1}},
        LinearFillCase{
            "FromBottom", FillMethod::Vertical, 0, {0, 0}, {200, 25}, {0, 0.75f}, {1, 1}},
        LinearFillCase{
            "FromTop", FillMethod::Vertical, 1, {0, 75}, {200, 100}, {0, 0}, {1, 0.25f}}),
    CaseName{});

TEST_F(FillTest, RadialFillSweepsItsShareOfTheRect) {
    image->sizeDelta = {100, 100};
    image->fillMethod = FillMethod::Radial360;
    // On a square, the symmetric points of the sweep cover exactly their share.
    for (float f : {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}) {
        SCOPED_TRACE(f);
        image->fill = f;
        EXPECT_NEAR(area(), 10000.0 * f, 0.05);
    }
}

TEST_F(FillTest, RadialFillTurnsFromItsOriginInItsDirection) {
    image->sizeDelta = {100, 100};
    image->fillMethod = FillMethod::Radial360;
    image->fill = 0.25f;
    struct Case {
        int32_t origin;
        bool clockwise;
        Vec2 quadrant;  // -1/+1 per axis from the centre
    };
    for (const Case& c : {Case{0, true, {-1, -1}}, Case{0, false, {1, -1}}, Case{2, true, {1, 1}},
                          Case{1, true, {1, -1}}, Case{3, false, {-1, -1}}}) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " clockwise " << c.clockwise);
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        const UiDrawList& list = draw();
        ASSERT_FALSE(list.vertices.empty());
        for (const UiVertex& v : list.vertices) {
            EXPECT_GE((v.position.x - 50) * c.quadrant.x, -1e-3f);
            EXPECT_GE((v.position.y - 50) * c.quadrant.y, -1e-3f);
            // Texture coordinates follow the positions (v down the picture).
            EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5f);
            EXPECT_NEAR(v.uv.y, 1 - v.position.y / 100, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace rf::test
