/*
 * Feeds decodeImage pictures built in memory, plus one stored file, and checks both outcomes. Good
 * PNG and JPEG data must come out as RGBA rows with the right size. Bad data must return false,
 * reset the output image and give an error with the file's name and the cause. The broken inputs
 * are a table of functions run through a single parameterized test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "platform/image/TestPictures.h"
#include "support/CaseName.h"

namespace rf::test {
namespace {

// --- decoding --------------------------------------------------------------------------------

TEST(DecodeImage, ReadsPngPixelsFromTheTop) {
    // Two pixels per row, all different, so swapped rows or columns would show. The last one keeps
    // its colour 10, 20, 30 at alpha 0, which multiplying by alpha would wipe out.
    const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,  255, 0,  128,  //
                                       0,   0, 255, 255, 10, 20,  30, 0};
    ImageData out;
    std::string error;
    ASSERT_TRUE(decodeImage(makePng(2, 2, rgba), "tiny.png", &out, &error)) << error;
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.rgba, rgba);
}

// JPEG is lossy, so the colours are checked within bounds and not for equality: red 250 must stay
// above 230, green 10 below 30. The format has no alpha, so the decoder has to fill in 255.
TEST(DecodeImage, ReadsJpegAsOpaqueRgba) {
    ImageData out;
    std::string error;
    ASSERT_TRUE(decodeImage(makeJpeg(16, 8, solidRgb(16, 8, 250, 10, 10)), "red.jpg", &out, &error))
        << error;
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 8);
    // Stops the test on a wrong size, because the lines below index into the pixels.
    ASSERT_EQ(out.rgba.size(), 16u * 8u * 4u);
    EXPECT_GT(out.rgba[0], 230);
    EXPECT_LT(out.rgba[1], 30);
    EXPECT_EQ(out.rgba[3], 255);
}

struct BrokenCase {
    const char* name;
    // A function and not the bytes themselves, so a picture is made only when its test runs, and
    // the check inside dataFile fails within that test.
    std::function<std::vector<uint8_t>()> bytes;
    const char* why;  // part of the error
};

// GoogleTest finds this by its name and argument type, and uses it to show the case's name in
// messages instead of a dump of the struct.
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

// A file that can't be opened is reported here and gives no bytes, which the decoder would then
// refuse as not a PNG or JPEG.
std::vector<uint8_t> dataFile(const std::string& name) {
    std::ifstream in(std::string(RIDGEFIRE_TEST_DATA_DIR) + "/image/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the start of 500 noise bytes, so the data is taken for the format and fails later, in
// its decoder. The signature must not be longer than the noise.
std::vector<uint8_t> withSignature(std::vector<uint8_t> signature) {
    std::vector<uint8_t> bytes = noise(500, 7);
    std::copy(signature.begin(), signature.end(), bytes.begin());
    return bytes;
}

// The oversized pictures pass the limit on one side only: 5000x1 has few pixels and is still
// refused. OverTheFileCap is all zeros, with no signature, yet expects the size error, so the file
// size has to be checked before the format.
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
        // A text chunk whose header claims 2 GB, in a file of a hundred bytes: refused before
        // libpng allocates the claim.
        BrokenCase{"ChunkClaimingMoreThanTheFile", [] { return dataFile("chunk_claims_2gb.png"); },
                   "broken PNG: chunk 3 (tEXt) claims 1987475062 bytes, and the file has 1 left"},
        BrokenCase{"OverTheFileCap", [] { return std::vector<uint8_t>(kMaxImageFileBytes + 1); },
                   "larger than 32 MB"}),
    CaseName{});

}  // namespace
}  // namespace rf::test
