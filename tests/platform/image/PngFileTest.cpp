/*
 * Checks writePng against a temporary folder. A picture it accepts must read back through
 * loadImageFile with the same size and bytes, and one it refuses must give an error with the path
 * and the cause and leave no file there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "platform/image/PngFile.h"
#include "platform/image/TestPictures.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace rf::test {
namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
protected:
    TempDir dir{"rf-png"};
};

TEST_F(PngFileTest, WhatIsWrittenReadsBackPixelForPixel) {
    // The sides differ, so a swapped width and height would show, and the noise covers alpha as
    // well as colour.
    const std::vector<uint8_t> rgba = noise(3 * 5 * 4, 11);
    const std::string path = dir.file("shot.png");
    std::string error;
    ASSERT_TRUE(writePng(path, 3, 5, rgba, &error)) << error;
    ImageData back;
    ASSERT_TRUE(loadImageFile(path, &back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.rgba, rgba);
}

struct RefusedCase {
    const char* name;
    int32_t width;
    int32_t height;
    // Given apart from the width and height so that a case can make them disagree.
    size_t pixels;     // bytes handed in
    const char* file;  // under the test's folder
    const char* why;   // part of the error
};

// Takes only the parameter interface, because TestWithParam would bring in a second Test base
// beside the fixture's.
class RefusedPng : public PngFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPng, NamesTheFileAndLeavesNothingBehind) {
    const RefusedCase& c = GetParam();
    const std::string path = dir.file(c.file);
    const std::vector<uint8_t> rgba(c.pixels, 128);
    std::string error;
    EXPECT_FALSE(writePng(path, c.width, c.height, rgba, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
}

// PastTheSideLimit hands in no pixels but expects its size in the error, so the sides have to be
// checked first. FewerPixelsThanTheSize is one byte short of 4 * 4 * 4 = 64. FolderMissing has a
// valid size and its full 16 bytes, leaving only the path to fail.
INSTANTIATE_TEST_SUITE_P(
    Bad, RefusedPng,
    ::testing::Values(RefusedCase{"NoWidth", 0, 4, 64, "a.png", "0x4"},
                      RefusedCase{"NegativeHeight", 4, -1, 64, "a.png", "4x-1"},
                      RefusedCase{"PastTheSideLimit", kMaxPngSide + 1, 1, 0, "a.png", "8193x1"},
                      RefusedCase{"FewerPixelsThanTheSize", 4, 4, 4 * 4 * 4 - 1, "a.png",
                                  "fewer pixels"},
                      RefusedCase{"FolderMissing", 2, 2, 16, "missing/a.png", "cannot write"}),
    CaseName{});

}  // namespace
}  // namespace rf::test
