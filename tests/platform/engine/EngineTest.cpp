#include "platform/engine/Engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/SceneManager.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/prefs/PrefsStore.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(RIDGEFIRE_TEST_DATA_DIR) + "/scenario/assets";

class TempDir {
public:
    TempDir() {
        std::string pattern = "/tmp/rf-engine-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The player's store exists, but its directory is in the way of a file when the game starts:
// the next scene change must read it, and its balance win over the one the game made up.
TEST(EnginePrefsTest, ASceneChangeReadsAStoreThatCouldNotBeOpenedAtStart) {
    TempDir dir;
    const std::string path = dir.file("home/prefs.db");
    fs::create_directory(dir.file("home"));
    {
        Log log;
        log.setEcho(false);
        PrefsStore::openFile(path, log)->setInt("TotalCash", 1234);
    }
    fs::rename(dir.file("home"), dir.file("moved"));
    std::ofstream(dir.file("home")) << "in the way";

    EngineConfig config;
    config.prefsPath = path;
    config.assetsDir = kAssets;
    config.echoLog = false;
    Engine engine(config, registerPlatformTypes);
    PrefsStore& prefs = engine.prefs();
    EXPECT_FALSE(prefs.loaded());
    prefs.setInt("TotalCash", prefs.getInt("TotalCash") + 100);
    engine.runFrames(2);

    fs::remove(dir.file("home"));
    fs::rename(dir.file("moved"), dir.file("home"));
    ASSERT_TRUE(engine.world().scenes().load("plain"));
    engine.runFrames(1);
    EXPECT_TRUE(prefs.loaded());
    EXPECT_EQ(prefs.getInt("TotalCash"), 1234);
    EXPECT_EQ(engine.log().countContaining("read " + path + " at last"), 1u);
}

}  // namespace
}  // namespace rf
