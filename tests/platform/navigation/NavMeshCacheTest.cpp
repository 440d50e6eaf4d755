#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "NavFixture.h"
#include "platform/navigation/NavMeshCache.h"

namespace {

namespace fs = std::filesystem;
using navtest::Level;

// A cache directory of its own for every test.
class NavCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rf-navcache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        unsetenv("RIDGEFIRE_NO_NAV_CACHE");
        setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CACHE_HOME");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A fresh world on the standard level; `tune` may change the mesh settings.
    static std::unique_ptr<Level> load(const std::function<void(rf::NavMesh&)>& tune = {}) {
        auto level = std::make_unique<Level>();
        level->standard();
        rf::NavMesh& mesh = level->navMesh();
        if (tune) tune(mesh);
        level->commit();
        return level;
    }
    static const rf::NavMesh& meshOf(Level& level) {
        return *level.world->findFirst<rf::NavMesh>();
    }

    fs::path dir_;
};

std::string tileBytes(const rf::NavMesh& mesh) {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.mesh())->getTile(0);
    return std::string(reinterpret_cast<const char*>(tile->data),
                       static_cast<size_t>(tile->dataSize));
}

TEST_F(NavCacheTest, SecondLoadReadsTheSameMeshFromTheCache) {
    auto first = load();
    const rf::NavMeshBakeReport baked = meshOf(*first).lastBake();
    ASSERT_TRUE(baked.ok) << baked.error;
    EXPECT_FALSE(baked.fromCache);
    const fs::path file = baked.cacheFile;
    EXPECT_EQ(file.parent_path(), dir_ / "ridgefire");
    EXPECT_EQ(file.filename().string().size(), std::string("navmesh-0123456789abcdef.bin").size());
    EXPECT_TRUE(fs::is_regular_file(file));

    auto second = load();
    const rf::NavMeshBakeReport loaded = meshOf(*second).lastBake();
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.fromCache);
    EXPECT_EQ(loaded.cacheFile, baked.cacheFile);
    EXPECT_EQ(loaded.polygons, baked.polygons);
    EXPECT_EQ(tileBytes(meshOf(*second)), tileBytes(meshOf(*first)));
    EXPECT_EQ(second->log.countContaining("baking again"), 0u);
    // Nothing is left behind but the one file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "ridgefire"), fs::directory_iterator()),
              1);
}

TEST_F(NavCacheTest, OtherSettingsUseAnotherFile) {
    auto first = load();
    auto finer = load([](rf::NavMesh& m) { m.cellSize = 0.25f; });
    EXPECT_FALSE(meshOf(*finer).lastBake().fromCache);
    EXPECT_NE(meshOf(*finer).lastBake().cacheFile, meshOf(*first).lastBake().cacheFile);
    EXPECT_EQ(finer->log.countContaining("baking again"), 0u);
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
};

class NavCacheDamageTest : public NavCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavCacheDamageTest, DamagedFileIsRebakedWithAWarningAndReplaced) {
    const std::string file = meshOf(*load()).lastBake().cacheFile;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GetParam().apply(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto again = load();
    const rf::NavMeshBakeReport report = meshOf(*again).lastBake();
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_FALSE(report.fromCache);
    EXPECT_EQ(again->log.countContaining("cache file " + file), 1u);
    EXPECT_EQ(again->log.countContaining("baking again"), 1u);
    EXPECT_EQ(again->errors(), 0u);
    EXPECT_TRUE(load()->world->findFirst<rf::NavMesh>()->lastBake().fromCache);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavCacheDamageTest,
    ::testing::Values(Damage{"Empty", [](std::string& b) { b.clear(); }},
                      Damage{"CutInsideTheHeader", [](std::string& b) { b.resize(10); }},
                      Damage{"LastByteMissing", [](std::string& b) { b.pop_back(); }},
                      Damage{"OtherMagic", [](std::string& b) { b[0] = 'X'; }},
                      Damage{"FlippedBitInTheTile", [](std::string& b) { b[b.size() / 2] ^= 4; }}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

// A well-formed file around data Detour itself refuses.
TEST_F(NavCacheTest, FileDetourRefusesIsRebaked) {
    const std::string file = meshOf(*load()).lastBake().cacheFile;
    const std::string name = fs::path(file).filename().string();  // navmesh-<digest>.bin
    const uint64_t digest = std::stoull(name.substr(8, 16), nullptr, 16);
    rf::NavMeshData junk;
    junk.size = 64;
    junk.bytes.reset(static_cast<unsigned char*>(dtAlloc(64, DT_ALLOC_PERM)));
    std::memset(junk.bytes.get(), 0x5a, 64);
    std::string problem;
    ASSERT_TRUE(rf::writeNavMeshCache(file, digest, junk, &problem)) << problem;

    auto again = load();
    EXPECT_TRUE(meshOf(*again).lastBake().ok);
    EXPECT_FALSE(meshOf(*again).lastBake().fromCache);
    EXPECT_TRUE(again->log.containsSince(0, "is not navigation mesh data Detour accepts"));
}

TEST_F(NavCacheTest, SwitchedOffNothingIsWritten) {
    setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
    auto level = load();
    EXPECT_TRUE(meshOf(*level).lastBake().ok);
    EXPECT_TRUE(meshOf(*level).lastBake().cacheFile.empty());
    EXPECT_FALSE(fs::exists(dir_ / "ridgefire"));
    unsetenv("RIDGEFIRE_NO_NAV_CACHE");
}

TEST_F(NavCacheTest, DirectoryFollowsTheEnvironmentButNeverTheSourceTree) {
    const char* savedHome = std::getenv("HOME");
    const bool hadHome = savedHome != nullptr;
    const std::string home = hadHome ? savedHome : "";
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* off;
        std::string expected;
    };
    const Case cases[] = {
        {"/var/tmp/c", "/home/u", nullptr, "/var/tmp/c/ridgefire"},
        {nullptr, "/home/u", nullptr, "/home/u/.cache/ridgefire"},
        {"relative/dir", "/home/u", nullptr, "/home/u/.cache/ridgefire"},
        {nullptr, nullptr, nullptr, ""},
        {"/var/tmp/c", "/home/u", "1", ""},
        {"/var/tmp/c", "/home/u", "0", "/var/tmp/c/ridgefire"},
        {RIDGEFIRE_TEST_DATA_DIR, "/home/u", nullptr, ""},
    };
    for (const Case& c : cases) {
        auto set = [](const char* name, const char* value) {
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        };
        set("XDG_CACHE_HOME", c.xdg);
        set("HOME", c.home);
        set("RIDGEFIRE_NO_NAV_CACHE", c.off);
        EXPECT_EQ(rf::navMeshCacheDir(), c.expected)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    if (hadHome) {
        setenv("HOME", home.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    unsetenv("RIDGEFIRE_NO_NAV_CACHE");
}

}  // namespace
