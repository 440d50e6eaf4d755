#include "platform/input/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SceneManager.h"
#include "support/CaseName.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

class DeviceTest : public test::WorldFixture {
protected:
    Device& device = world->service<Device>();
};

TEST_F(DeviceTest, HeadlessScreenAndPlatform) {
    EXPECT_TRUE(device.headless());
    EXPECT_EQ(device.screenWidth(), 1280);
    EXPECT_EQ(device.screenHeight(), 720);
    EXPECT_FLOAT_EQ(device.dpi(), 160.0f);
    EXPECT_EQ(device.platform(), "linux");
}

TEST_F(DeviceTest, VibrationsAreRecordedAndLoggedHeadless) {
    device.vibrate(40);
    device.vibrate(250);
    EXPECT_EQ(device.vibrationCount(), 2);
    EXPECT_EQ(device.lastVibrationMs(), 250);
    EXPECT_EQ(log.countContaining("vibrate 250 ms (headless)"), 1u);
    device.vibrate(0);
    device.vibrate(-5);
    EXPECT_EQ(device.vibrationCount(), 2);
    device.vibrate(Device::kMaxVibrationMs * 3);
    EXPECT_EQ(device.lastVibrationMs(), Device::kMaxVibrationMs);
}

TEST_F(DeviceTest, QuitAsksTheWorldToStop) {
    EXPECT_FALSE(world->quitRequested());
    device.quit();
    EXPECT_TRUE(world->quitRequested());
}

// --- addresses -------------------------------------------------------------------------------

struct UrlCase {
    const char* address;
    bool accepted;
};

class OpenUrlTest : public DeviceTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrlTest, OnlyWebAndStoreAddressesAreTaken) {
    const std::string address = GetParam().address;
    EXPECT_EQ(device.openUrl(address), GetParam().accepted);
    if (GetParam().accepted) {
        ASSERT_EQ(device.openedUrls().size(), 1u);
        EXPECT_EQ(device.openedUrls()[0], address);
    } else {
        EXPECT_TRUE(device.openedUrls().empty());
        EXPECT_EQ(log.countContaining("openUrl: refused"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlTest,
    ::testing::Values(UrlCase{"https://ridgefire.example/news", true},
                      UrlCase{"http://ridgefire.example", true},
                      UrlCase{"market://details?id=com.ridgefire.game", true},
                      UrlCase{"HTTPS://ridgefire.example/", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"data:text/html,<script>alert(1)</script>", false},
                      UrlCase{"ridgefire.example/news", false},
                      UrlCase{"//ridgefire.example", false}, UrlCase{"", false},
                      UrlCase{" https://ridgefire.example", false},
                      UrlCase{"https:ridgefire.example", false}, UrlCase{"https://", false},
                      UrlCase{"ftp://ridgefire.example", false},
                      UrlCase{"https://ridgefire.example/\nInjected: line", false},
                      UrlCase{"https://ridgefire.example/\x7f", false}));

TEST_F(DeviceTest, ShellCharactersPassVerbatimAsOneAddress) {
    const std::string address = "https://ridgefire.example/a?b=1;rm -rf ~&c=$(id)|`whoami`'\"<>*\\";
    EXPECT_TRUE(device.openUrl(address));
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_EQ(device.openedUrls()[0], address);
    EXPECT_EQ(log.countContaining("(headless: not opened)"), 1u);
}

TEST_F(DeviceTest, RefusedAddressesCannotForgeLogLines) {
    EXPECT_FALSE(device.openUrl("javascript:x\nERROR fake line"));
    ASSERT_FALSE(log.lines().empty());
    const std::string& line = log.lines().back().text;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("\\x0a"), std::string::npos);
}

TEST_F(DeviceTest, TooLongAddressesAreRefused) {
    std::string address = "https://ridgefire.example/";
    address.resize(Device::kMaxUrlLength + 1, 'a');
    EXPECT_FALSE(device.openUrl(address));
}

// --- app.json --------------------------------------------------------------------------------

class AppInfoTest : public DeviceTest {
protected:
    AppInfoTest() { world->scenes().setAssetsDir(dir.str()); }
    void write(const std::string& text) { dir.write("app.json", text); }

    test::TempDir dir{"rf-appinfo"};
};

TEST_F(AppInfoTest, ReadsTheFileOnce) {
    write(R"({"packageId": "com.example.other", "productName": "Other"})");
    EXPECT_EQ(device.packageId(), "com.example.other");
    EXPECT_EQ(device.productName(), "Other");
    write(R"({"packageId": "com.example.changed", "productName": "Changed"})");
    EXPECT_EQ(device.packageId(), "com.example.other");
    EXPECT_EQ(log.countContaining("app.json"), 0u);
}

TEST_F(AppInfoTest, TheGameShipsItsOwnFile) {
    world->scenes().setAssetsDir(RIDGEFIRE_ASSETS_DIR);
    EXPECT_EQ(device.packageId(), "com.ridgefire.game");
    EXPECT_EQ(device.productName(), "Ridgefire");
    EXPECT_EQ(log.countContaining("app.json"), 0u);
}

struct BadAppFile {
    const char* name;
    const char* text;  // null: no file at all
    const char* packageId;
    const char* productName;
    const char* error;
};

class BadAppInfoTest : public AppInfoTest, public ::testing::WithParamInterface<BadAppFile> {};

TEST_P(BadAppInfoTest, LogsAClearErrorAndFallsBack) {
    if (GetParam().text) write(GetParam().text);
    EXPECT_EQ(device.packageId(), GetParam().packageId);
    EXPECT_EQ(device.productName(), GetParam().productName);
    ASSERT_FALSE(log.lines().empty());
    const Log::Line& line = log.lines().back();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("app.json"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(GetParam().error), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadAppInfoTest,
    ::testing::Values(
        BadAppFile{"Missing", nullptr, "com.ridgefire.game", "Ridgefire", "cannot open"},
        BadAppFile{"Malformed", "{\"packageId\": ", "com.ridgefire.game", "Ridgefire",
                   "malformed JSON"},
        BadAppFile{"NotAnObject", "[1, 2]", "com.ridgefire.game", "Ridgefire", "expected {"},
        BadAppFile{"NumberBeyondAFloat", R"({"packageId": "com.example.x", "build": 1e309})",
                   "com.ridgefire.game", "Ridgefire",
                   "line 1, column 41: number 1e309 is beyond the range of a float"},
        BadAppFile{"WrongType", R"({"packageId": 7, "productName": "Mine"})", "com.ridgefire.game",
                   "Mine", "\"packageId\" must be a non-empty string"},
        BadAppFile{"EmptyName", R"({"packageId": "com.example.x", "productName": ""})",
                   "com.example.x", "Ridgefire", "\"productName\" must be a non-empty string"}),
    test::CaseName{});

}  // namespace
}  // namespace rf
