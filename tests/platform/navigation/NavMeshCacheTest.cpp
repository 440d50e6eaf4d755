#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "NavFixture.h"
#include "platform/navigation/NavHash.h"
#include "platform/navigation/NavMeshCache.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using navtest::Level;

// A cache directory of its own for every test.
class NavCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("RIDGEFIRE_NO_NAV_CACHE");
        setenv("XDG_CACHE_HOME", dir_.str().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CACHE_HOME"); }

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

    rf::test::TempDir dir_{"rf-navcache"};
};

// Every tile's data, in the mesh's own order.
std::string meshBytes(const rf::NavMesh& mesh) {
    const dtNavMesh& m = *mesh.mesh();
    std::string bytes;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (tile && tile->header)
            bytes.append(reinterpret_cast<const char*>(tile->data),
                         static_cast<size_t>(tile->dataSize));
    }
    return bytes;
}

class NavCacheTilesTest : public NavCacheTest, public ::testing::WithParamInterface<float> {};

TEST_P(NavCacheTilesTest, SecondLoadReadsTheSameMeshFromTheCache) {
    const auto tiles = [](rf::NavMesh& m) { m.tileSize = GetParam(); };
    auto first = load(tiles);
    const rf::NavMeshBakeReport baked = meshOf(*first).lastBake();
    ASSERT_TRUE(baked.ok) << baked.error;
    EXPECT_FALSE(baked.fromCache);
    const fs::path file = baked.cacheFile;
    EXPECT_EQ(file.parent_path(), dir_.path() / "ridgefire");
    EXPECT_EQ(file.filename().string().size(), std::string("navmesh-0123456789abcdef.bin").size());
    EXPECT_TRUE(fs::is_regular_file(file));

    auto second = load(tiles);
    const rf::NavMeshBakeReport loaded = meshOf(*second).lastBake();
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.fromCache);
    EXPECT_EQ(loaded.cacheFile, baked.cacheFile);
    EXPECT_EQ(loaded.polygons, baked.polygons);
    EXPECT_EQ(meshBytes(meshOf(*second)), meshBytes(meshOf(*first)));
    EXPECT_EQ(second->log.countContaining("baking again"), 0u);
    // Nothing is left behind but the one file.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir_.path() / "ridgefire"), fs::directory_iterator()),
        1);
}

// One tile, and 3 x 3 tiles over the 20 m test floor.
INSTANTIATE_TEST_SUITE_P(Cases, NavCacheTilesTest, ::testing::Values(0.0f, 10.0f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             return param.param > 0.0f ? "Tiles" : "OneTile";
                         });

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
    rf::test::CaseName{});

// A well-formed file around data Detour itself refuses.
TEST_F(NavCacheTest, FileDetourRefusesIsRebaked) {
    const std::string file = meshOf(*load()).lastBake().cacheFile;
    const std::string name = fs::path(file).filename().string();  // navmesh-<digest>.bin
    const uint64_t digest = std::stoull(name.substr(8, 16), nullptr, 16);
    rf::NavMeshTiles junk;
    junk.grid = *meshOf(*load()).mesh()->getParams();
    junk.grid.maxTiles = 1;
    junk.tiles.emplace_back();
    junk.tiles[0].size = 64;
    junk.tiles[0].bytes.reset(static_cast<unsigned char*>(dtAlloc(64, DT_ALLOC_PERM)));
    std::memset(junk.tiles[0].bytes.get(), 0x5a, 64);
    std::string problem;
    ASSERT_TRUE(rf::writeNavMeshCache(file, digest, junk, &problem)) << problem;

    auto again = load();
    EXPECT_TRUE(meshOf(*again).lastBake().ok);
    EXPECT_FALSE(meshOf(*again).lastBake().fromCache);
    EXPECT_TRUE(again->log.containsSince(0, "is not navigation mesh data Detour accepts"));
}

// Files with a valid hash, so only the checks on the tiles themselves can catch them.
struct BadTiles {
    const char* name;
    size_t offset;  // into the data after the header: the tile grid, then the tile count
    int32_t add;
    const char* problem;
};

class NavCacheBadTilesTest : public NavCacheTest, public ::testing::WithParamInterface<BadTiles> {};

TEST_P(NavCacheBadTilesTest, IsRebakedWithTheReason) {
    constexpr size_t kHeader = 36;
    constexpr size_t kHashAt = 28;
    const auto tiles = [](rf::NavMesh& m) { m.tileSize = 10.0f; };
    const std::string file = meshOf(*load(tiles)).lastBake().cacheFile;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), kHeader + GetParam().offset + 4);
    int32_t value = 0;
    char* at = bytes.data() + kHeader + GetParam().offset;
    std::memcpy(&value, at, 4);
    value += GetParam().add;
    std::memcpy(at, &value, 4);
    rf::NavHash hash;
    hash.bytes(bytes.data() + kHeader, bytes.size() - kHeader);
    const uint64_t sum = hash.result();
    std::memcpy(bytes.data() + kHashAt, &sum, 8);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto again = load(tiles);
    EXPECT_TRUE(meshOf(*again).lastBake().ok);
    EXPECT_FALSE(meshOf(*again).lastBake().fromCache);
    EXPECT_TRUE(again->log.containsSince(0, GetParam().problem));
    EXPECT_TRUE(load(tiles)->world->findFirst<rf::NavMesh>()->lastBake().fromCache);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavCacheBadTilesTest,
    ::testing::Values(
        BadTiles{"MoreTilesThanItHolds", 28, 1, "does not hold a whole tile grid"},
        BadTiles{"FewerTilesThanItHolds", 28, -1, "does not hold a whole tile grid"},
        BadTiles{"GridForMoreTiles", 20, 1, "not navigation mesh data Detour accepts"},
        BadTiles{"GridNumberingTooFewPolygons", 24, -1, "not navigation mesh data Detour accepts"}),
    rf::test::CaseName{});

TEST_F(NavCacheTest, SwitchedOffNothingIsWritten) {
    setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
    auto level = load();
    EXPECT_TRUE(meshOf(*level).lastBake().ok);
    EXPECT_TRUE(meshOf(*level).lastBake().cacheFile.empty());
    EXPECT_FALSE(fs::exists(dir_.path() / "ridgefire"));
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
