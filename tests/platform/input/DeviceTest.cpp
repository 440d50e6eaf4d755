/*
 * Exercises the headless Device service: screen, vibration, quitting, opening web addresses and
 * reading app.json. Cases act on the device of a fixture world, then compare its answers with the
 * lines left in the fixture's log. GoogleTest builds a new fixture for each case, so expected
 * counts start from zero. The app.json cases put their file in place before the first question to
 * the device, because the answers are kept from then on.
 */
#include "platform/input/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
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
    // Zero and negative lengths are no vibrations: the count stays at 2.
    device.vibrate(0);
    device.vibrate(-5);
    EXPECT_EQ(device.vibrationCount(), 2);
    // A length past the limit is shortened, not dropped: three times the limit is recorded as the
    // limit itself.
    device.vibrate(Device::kMaxVibrationMs * 3);
    EXPECT_EQ(device.lastVibrationMs(), Device::kMaxVibrationMs);
}

TEST_F(DeviceTest, QuitAsksTheWorldToStop) {
    EXPECT_FALSE(world->quitRequested());
    device.quit();
    EXPECT_TRUE(world->quitRequested());
}

// A quitting phone app can be killed before the frame ends: what the preferences hold is on disk
// by then.
TEST(DeviceQuitTest, QuittingWritesThePreferencesFirst) {
    // Locals are destroyed in reverse order: the world goes before the store whose raw pointer it
    // was given, and the directory goes last. Declaring the world above the store would leave it
    // holding a dead pointer.
    test::TempDir dir{"rf-quit"};
    const std::string path = dir.file("prefs.db");
    Log log;
    log.setEcho(false);
    TypeRegistry types;
    std::unique_ptr<PrefsStore> prefs = PrefsStore::openFile(path, log);
    World world(types, log);
    world.setPrefs(prefs.get());
    prefs->setInt("TotalCash", 250);
    // No frame runs and nothing here saves by hand, so the write has to happen inside quit().
    world.service<Device>().quit();
    EXPECT_FALSE(prefs->dirty());
    // A second store opened from the path finds 250 on disk, not in the memory of the first one,
    // which is still open.
    std::unique_ptr<PrefsStore> reread = PrefsStore::openSnapshot(path, log);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->getInt("TotalCash"), 250);
}

// --- addresses -------------------------------------------------------------------------------

struct UrlCase {
    const char* address;
    bool accepted;
};

class OpenUrlTest : public DeviceTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrlTest, OnlySecureWebAddressesAreTaken) {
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
    ::testing::Values(
        UrlCase{"https://ridgefire.example/news", true}, UrlCase{"http://ridgefire.example", false},
        UrlCase{"market://details?id=com.ridgefire.game", false},
        UrlCase{"https:///etc/passwd", false}, UrlCase{"HTTPS://ridgefire.example/", true},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"data:text/html,<script>alert(1)</script>", false},
        UrlCase{"ridgefire.example/news", false}, UrlCase{"//ridgefire.example", false},
        UrlCase{"", false}, UrlCase{" https://ridgefire.example", false},
        UrlCase{"https:ridgefire.example", false}, UrlCase{"https://", false},
        UrlCase{"ftp://ridgefire.example", false},
        UrlCase{"https://ridgefire.example/\nInjected: line", false},
        UrlCase{"https://ridgefire.example/\x7f", false}));

// The space, quotes and backslash come after a valid scheme and host and must reach the list
// unescaped, unlike the leading space in the table above. Headless, the address is recorded and
// logged but not opened.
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
    // The line feed in the address must come out as the four characters \x0a, so that one refusal
    // stays one line of the log.
    const std::string& line = log.lines().back().text;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("\\x0a"), std::string::npos);
}

TEST_F(DeviceTest, TooLongAddressesAreRefused) {
    std::string address = "https://ridgefire.example/";
    // resize() keeps the valid start and pads with 'a' to one character past the limit, so length
    // is the only reason left to refuse it.
    address.resize(Device::kMaxUrlLength + 1, 'a');
    EXPECT_FALSE(device.openUrl(address));
}

// --- app.json --------------------------------------------------------------------------------

class AppInfoTest : public DeviceTest {
protected:
    // The directory is declared further down but built before this body runs, so its path is
    // ready. It starts without an app.json: a test that writes none gets the missing file.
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
    // Replaces the temporary directory set by the constructor; this has to come before the first
    // question, which reads the file.
    world->scenes().setAssetsDir(RIDGEFIRE_ASSETS_DIR);
    EXPECT_EQ(device.packageId(), "com.ridgefire.game");
    EXPECT_EQ(device.productName(), "Ridgefire");
    for (const char* key : {"appDetailsPageUrl", "developerPageUrl", "privacyPolicyUrl"}) {
        EXPECT_TRUE(device.appUrl(key).starts_with("https://")) << key;
    }
    EXPECT_TRUE(device.appUrl("appDetailsPageUrl").ends_with("/store/apps/details?id="));
    EXPECT_EQ(log.countContaining("app.json"), 0u);
}

// An app.json with something wrong in it and what the device must still answer. packageId and
// productName are the expected answers, not what the file holds, and error is only a piece of the
// message.
struct BadAppFile {
    const char* name;
    const char* text;  // null: no file at all
    const char* packageId;
    const char* productName;
    const char* error;
};

class BadAppInfoTest : public AppInfoTest, public ::testing::WithParamInterface<BadAppFile> {};

// What a bad value is for stays off (an empty package id opens no store page); the product name
// falls back to the game's own.
TEST_P(BadAppInfoTest, LogsAClearErrorAndTurnsItsFeatureOff) {
    if (GetParam().text) write(GetParam().text);
    EXPECT_EQ(device.packageId(), GetParam().packageId);
    EXPECT_EQ(device.productName(), GetParam().productName);
    ASSERT_FALSE(log.lines().empty());
    const Log::Line& line = log.lines().back();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("app.json"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(GetParam().error), std::string::npos) << line.text;
}

// A number out of range spoils the whole file: with 1e309 the good package id before it is dropped
// too. Columns count from 1: the text before that number is 40 characters long, so it starts at
// 41. In a file that parses, values are judged one by one: a packageId of 7 leaves "Mine" in
// place, and an empty name leaves the package id.
INSTANTIATE_TEST_SUITE_P(
    Files, BadAppInfoTest,
    ::testing::Values(
        BadAppFile{"Missing", nullptr, "", "Ridgefire", "cannot open"},
        BadAppFile{"Malformed", "{\"packageId\": ", "", "Ridgefire", "malformed JSON"},
        BadAppFile{"NotAnObject", "[1, 2]", "", "Ridgefire", "expected {"},
        BadAppFile{"NumberBeyondAFloat", R"({"packageId": "com.example.x", "build": 1e309})", "",
                   "Ridgefire", "line 1, column 41: number 1e309 is beyond the range of a float"},
        BadAppFile{"WrongType", R"({"productName": "Mine", "packageId": 7})", "", "Mine",
                   "\"packageId\" must be names of letters"},
        BadAppFile{"NoPackageId", R"({"productName": "Mine"})", "", "Mine", "no \"packageId\""},
        BadAppFile{"EmptyName", R"({"packageId": "com.example.x", "productName": ""})",
                   "com.example.x", "Ridgefire", "\"productName\" must be a non-empty string"}),
    test::CaseName{});

struct PackageIdCase {
    const char* id;
    bool valid;
};

TEST(PackageIdTest, DottedNamesOfLettersDigitsAndUnderscores) {
    // An id needs at least two parts joined by dots, each starting with a letter and going on with
    // letters, digits or underscores. So "org.example.game_2" passes, while "com._game" and
    // "com.9game" fail on the first character of their second part.
    const PackageIdCase cases[] = {
        {"com.ridgefire.game", true}, {"a.b", true},         {"org.example.game_2", true},
        {"Com.Example.X9", true},     {"game", false},       {"", false},
        {"com..game", false},         {".com.game", false},  {"com.game.", false},
        {"com.9game", false},         {"com.ga-me", false},  {"com.game/../x", false},
        {"com.game\nx", false},       {"com.game x", false}, {"com._game", false},
    };
    for (const PackageIdCase& c : cases) {
        EXPECT_EQ(Device::isPackageId(c.id), c.valid) << c.id;
    }
    // "a." takes two characters, so the limit minus 2 makes an id of exactly the allowed length;
    // one more 'b' goes past it.
    EXPECT_TRUE(Device::isPackageId("a." + std::string(Device::kMaxPackageIdLength - 2, 'b')));
    EXPECT_FALSE(Device::isPackageId("a." + std::string(Device::kMaxPackageIdLength - 1, 'b')));
}

// Each address is checked on its own: one bad address turns off only the button that opens it.
TEST_F(AppInfoTest, AddressesMustBeSecureWebPages) {
    write(R"({"packageId": "com.example.x", "productName": "X",
              "privacyPolicyUrl": "https://example.com/privacy",
              "developerPageUrl": "http://example.com/dev",
              "appDetailsPageUrl": "javascript:alert(1)//id=",
              "helpUrl": 12,
              "colour": "blue"})");
    EXPECT_EQ(device.appUrl("privacyPolicyUrl"), "https://example.com/privacy");
    EXPECT_EQ(device.appUrl("developerPageUrl"), "");
    EXPECT_EQ(device.appUrl("appDetailsPageUrl"), "");
    EXPECT_EQ(device.appUrl("helpUrl"), "");
    EXPECT_EQ(device.appUrl("nothingUrl"), "");
    EXPECT_EQ(device.packageId(), "com.example.x");
    EXPECT_EQ(
        log.countContaining(
            "\"developerPageUrl\" is not an address to open (the scheme \"http\" is not https)"),
        1u);
    EXPECT_EQ(log.countContaining("\"appDetailsPageUrl\" is not an address to open"), 1u);
    EXPECT_EQ(log.countContaining("\"helpUrl\" is not an address to open (it is not a string)"),
              1u);
    // An unknown key costs one log line; the settings beside it still count.
    EXPECT_EQ(log.countContaining("\"colour\" is not a setting"), 1u);
}

// A web service's base address: http or https, nothing after the host and path; "" is off.
TEST_F(AppInfoTest, ServiceAddressesAreBaseAddressesOrOff) {
    write(R"({"packageId": "com.example.x",
              "feedApi": "http://127.0.0.1:8080/promo",
              "offApi": "",
              "slashApi": "https://promo.example/",
              "queryApi": "https://promo.example?key=1",
              "ftpApi": "ftp://promo.example",
              "numberApi": 3})");
    EXPECT_EQ(device.appApi("feedApi"), "http://127.0.0.1:8080/promo");
    // An empty value, a missing key and a malformed address all answer with "", so the answer
    // alone does not say why a service is off. The log tells a bad value from one left empty: the
    // first gives its reason, the second is silent.
    for (const char* key : {"offApi", "slashApi", "queryApi", "ftpApi", "numberApi", "noApi"}) {
        EXPECT_EQ(device.appApi(key), "") << key;
    }
    EXPECT_EQ(log.countContaining("\"offApi\""), 0u) << "off by choice is no error";
    EXPECT_EQ(log.countContaining("\"slashApi\" is not a web service address (it ends in a slash)"),
              1u);
    EXPECT_EQ(log.countContaining("\"queryApi\" is not a web service address (it has a query"), 1u);
    EXPECT_EQ(log.countContaining("\"ftpApi\" is not a web service address (the scheme"), 1u);
    EXPECT_EQ(log.countContaining("\"numberApi\" is not a web service address (it is not a"), 1u);
}

}  // namespace
}  // namespace rf
