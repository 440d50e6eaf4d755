/*
 * Loads small levels through the navigation mesh's disk cache and checks when a bake is reused,
 * refused or rewritten. The common path is load, read the bake report for the cache file's path,
 * load again, and compare reports, logs and tile bytes. The damage tests change the file between
 * two loads, some of them recomputing its size and hash so that the checks on the grid and tiles
 * are what must refuse it. The tests share process environment variables, which decide the cache
 * directory and must be set before a level is loaded. The last tests call the cache's read, write
 * and directory functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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
        // A value inherited from the shell would switch the cache off and make the reuse tests
        // fail, so it goes before a level is loaded.
        unsetenv("RIDGEFIRE_NO_NAV_CACHE");
        setenv("XDG_CACHE_HOME", dir_.str().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CACHE_HOME"); }

    // A fresh world on the standard level; `tune` may change the mesh settings.
    static std::unique_ptr<Level> load(const std::function<void(rf::NavMesh&)>& tune = {}) {
        // The order matters: the mesh needs the level's geometry, and `tune` has to run before
        // commit(), since callers read the bake report as soon as the level is returned.
        auto level = std::make_unique<Level>();
        level->standard();
        rf::NavMesh& mesh = level->navMesh();
        if (tune) tune(mesh);
        level->commit();
        return level;
    }
    static const rf::NavMesh& meshOf(Level& level) {
        // The result is dereferenced unchecked, so the level must already hold a NavMesh. The
        // reference lives only as long as the level does.
        return *level.world->findFirst<rf::NavMesh>();
    }

    // Declared in the fixture, so it is built before SetUp() takes its path and outlasts the loads
    // in a test, which is what lets a second load find the first one's file.
    rf::test::TempDir dir_{"rf-navcache"};
};

// Every tile's data, in the mesh's own order.
std::string meshBytes(const rf::NavMesh& mesh) {
    const dtNavMesh& m = *mesh.mesh();
    std::string bytes;
    // getMaxTiles() counts slots, not loaded tiles; an unused slot has a null header and is
    // skipped. Detour writes the links between polygons into this same data, so equal strings also
    // mean equally linked meshes.
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (tile && tile->header)
            bytes.append(reinterpret_cast<const char*>(tile->data),
                         static_cast<size_t>(tile->dataSize));
    }
    return bytes;
}

// The parameter is the mesh's tile size in metres; 0 stands for a single tile over the whole
// level.
class NavCacheTilesTest : public NavCacheTest, public ::testing::WithParamInterface<float> {};

TEST_P(NavCacheTilesTest, SecondLoadReadsTheSameMeshFromTheCache) {
    const auto tiles = [](rf::NavMesh& m) { m.tileSize = GetParam(); };
    auto first = load(tiles);
    // A copy of the report, taken before the second level exists, so the two can be compared field
    // by field.
    const rf::NavMeshBakeReport baked = meshOf(*first).lastBake();
    ASSERT_TRUE(baked.ok) << baked.error;
    // The directory is new for this test, so a hit here would mean the cache was looked for
    // somewhere else.
    EXPECT_FALSE(baked.fromCache);
    const fs::path file = baked.cacheFile;
    EXPECT_EQ(file.parent_path(), dir_.path() / "ridgefire");
    // Only the length is compared, because the digits depend on the settings: 8 characters of
    // prefix, 16 hexadecimal digits and 4 of extension make 28.
    EXPECT_EQ(file.filename().string().size(), std::string("navmesh-0123456789abcdef.bin").size());
    EXPECT_TRUE(fs::is_regular_file(file));

    auto second = load(tiles);
    const rf::NavMeshBakeReport loaded = meshOf(*second).lastBake();
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.fromCache);
    EXPECT_EQ(loaded.cacheFile, baked.cacheFile);
    EXPECT_EQ(loaded.polygons, baked.polygons);
    // Equal polygon counts could hide different geometry, so the tiles are compared byte for byte
    // as well.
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
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the number itself, with its decimal point, cannot be
                             // used.
                             return param.param > 0.0f ? "Tiles" : "OneTile";
                         });

// Uneven ground baked at a cell size: what the bake writes loads back as it is, without a
// second bake, whatever the cell size.
class NavCacheCellSizeTest : public NavCacheTest, public ::testing::WithParamInterface<float> {
protected:
    // load() is tied to the standard level, so the hills have a loader of their own. Both calls in
    // a test build the ground from the same argument and settings; otherwise the second would look
    // for a different file.
    static std::unique_ptr<Level> loadHills() {
        auto level = std::make_unique<Level>();
        level->hills(14);
        rf::NavMesh& mesh = level->navMesh();
        mesh.agentRadius = 0.35f;
        mesh.agentHeight = 1.8f;
        mesh.cellSize = GetParam();
        level->commit();
        return level;
    }
};

TEST_P(NavCacheCellSizeTest, BakedTilesLoadBackFromTheCache) {
    auto first = loadHills();
    const rf::NavMeshBakeReport baked = meshOf(*first).lastBake();
    ASSERT_TRUE(baked.ok) << baked.error;
    // Fatal, since a first load served from the cache would leave the second with nothing to
    // prove.
    ASSERT_FALSE(baked.fromCache);

    auto second = loadHills();
    const rf::NavMeshBakeReport loaded = meshOf(*second).lastBake();
    EXPECT_TRUE(loaded.ok) << loaded.error;
    EXPECT_TRUE(loaded.fromCache);
    // Going line by line prints the offending warning, with its reason, when the second load
    // refuses the file; a bare count would not.
    for (const rf::Log::Line& line : second->log.lines())
        EXPECT_EQ(line.text.find("baking again"), std::string::npos) << line.text;
    EXPECT_EQ(loaded.polygons, baked.polygons);
    EXPECT_EQ(meshBytes(meshOf(*second)), meshBytes(meshOf(*first)));
}

// 0.6 and 0.7 are where this ground once baked a polygon with its corners in a row.
INSTANTIATE_TEST_SUITE_P(Cases, NavCacheCellSizeTest,
                         ::testing::Values(0.3f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             // Rounds instead of truncating, as a float such as 0.55 times 100 may
                             // land just under the whole number. 0.55 gives "Cell55".
                             return "Cell" + std::to_string(std::lround(param.param * 100.0f));
                         });

TEST_F(NavCacheTest, OtherSettingsUseAnotherFile) {
    auto first = load();
    // The settings take part in the file's name, so a finer cell size misses the cache instead of
    // picking up a mesh baked for the coarser one.
    auto finer = load([](rf::NavMesh& m) { m.cellSize = 0.25f; });
    EXPECT_FALSE(meshOf(*finer).lastBake().fromCache);
    EXPECT_NE(meshOf(*finer).lastBake().cacheFile, meshOf(*first).lastBake().cacheFile);
    // A missing file is an ordinary first bake, so it must not log the warning kept for a file
    // that was found and refused.
    EXPECT_EQ(finer->log.countContaining("baking again"), 0u);
}

struct Damage {
    const char* name;
    // Gets the whole file, header included, and changes it in place; it may also change the
    // length.
    std::function<void(std::string&)> apply;
};

class NavCacheDamageTest : public NavCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavCacheDamageTest, DamagedFileIsRebakedWithAWarningAndReplaced) {
    // The level is a temporary that dies at the end of this statement, so the path is copied into
    // a string and not held by reference.
    const std::string file = meshOf(*load()).lastBake().cacheFile;
    std::string bytes;
    {
        // The inner block closes the reader before the same file is opened for writing.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GetParam().apply(bytes);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next load reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto again = load();
    const rf::NavMeshBakeReport report = meshOf(*again).lastBake();
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_FALSE(report.fromCache);
    // Exactly one warning must name the file and one must announce the new bake. Damage is
    // recoverable, so the error count stays at zero.
    EXPECT_EQ(again->log.countContaining("cache file " + file), 1u);
    EXPECT_EQ(again->log.countContaining("baking again"), 1u);
    EXPECT_EQ(again->errors(), 0u);
    // One more load shows that the new bake replaced the damaged file: if it had not, this load
    // would bake once more.
    EXPECT_TRUE(load()->world->findFirst<rf::NavMesh>()->lastBake().fromCache);
}

// Each case stops a different check. Ten bytes end just after the 8-byte magic, inside the 36-byte
// header; a missing last byte leaves the data shorter than the header says; the flipped bit keeps
// all lengths right, so the hash has to notice it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavCacheDamageTest,
    ::testing::Values(Damage{"Empty", [](std::string& b) { b.clear(); }},
                      Damage{"CutInsideTheHeader", [](std::string& b) { b.resize(10); }},
                      Damage{"LastByteMissing", [](std::string& b) { b.pop_back(); }},
                      Damage{"OtherMagic", [](std::string& b) { b[0] = 'X'; }},
                      Damage{"FlippedBitInTheTile", [](std::string& b) { b[b.size() / 2] ^= 4; }}),
    rf::test::CaseName{});

// A well-formed file around data that is no tile at all.
TEST_F(NavCacheTest, FileAroundDataThatIsNoTileIsRebaked) {
    const std::string file = meshOf(*load()).lastBake().cacheFile;
    const std::string name = fs::path(file).filename().string();  // navmesh-<digest>.bin
    // The prefix "navmesh-" is 8 characters long and the digest 16 hexadecimal digits, a full 64
    // bits: a name with 0123456789abcdef gives 0x0123456789abcdef. Writing under the same digest
    // keeps the file a match for these settings.
    const uint64_t digest = std::stoull(name.substr(8, 16), nullptr, 16);
    rf::NavMeshTiles junk;
    // Borrows the grid of a real mesh, so that the tile is the only part of the file that is
    // wrong. The copy is made before the temporary level is destroyed.
    junk.grid = *meshOf(*load()).mesh()->getParams();
    junk.grid.maxTiles = 1;
    junk.tiles.emplace_back();
    junk.tiles[0].size = 64;
    // Detour's own allocator supplies the buffer, as it does for tile data Detour builds itself.
    junk.tiles[0].bytes.reset(static_cast<unsigned char*>(dtAlloc(64, DT_ALLOC_PERM)));
    std::memset(junk.tiles[0].bytes.get(), 0x5a, 64);
    std::string problem;
    // The real writer gives the file a correct header and hash, so the reader gets as far as the
    // tile. 64 bytes cannot hold even Detour's 100-byte tile header, hence the "shorter" in the
    // expected warning.
    ASSERT_TRUE(rf::writeNavMeshCache(file, digest, junk, &problem)) << problem;

    auto again = load();
    EXPECT_TRUE(meshOf(*again).lastBake().ok);
    EXPECT_FALSE(meshOf(*again).lastBake().fromCache);
    EXPECT_TRUE(again->log.containsSince(0, "has a damaged tile (1 of 1): it is shorter"));
}

// Files with a valid hash, so only the checks on the tiles themselves can catch them.
struct BadTiles {
    const char* name;
    // Names a 4-byte integer. Five floats of origin and tile size fill bytes 0 to 19, the tile
    // limit is at 20, the polygon limit at 24 and the tile count at 28.
    size_t offset;  // into the data after the header: the tile grid, then the tile count
    int32_t add;
    const char* problem;
};

class NavCacheBadTilesTest : public NavCacheTest, public ::testing::WithParamInterface<BadTiles> {};

TEST_P(NavCacheBadTilesTest, IsRebakedWithTheReason) {
    constexpr size_t kHeader = 36;
    // The hash fills the last 8 bytes of the header, 28 to 35, and covers only what comes after
    // the header.
    constexpr size_t kHashAt = 28;
    const auto tiles = [](rf::NavMesh& m) { m.tileSize = 10.0f; };
    const std::string file = meshOf(*load(tiles)).lastBake().cacheFile;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes sure the 4 bytes to be changed lie inside the file, since the copies below do no
    // checking of their own.
    ASSERT_GT(bytes.size(), kHeader + GetParam().offset + 4);
    int32_t value = 0;
    char* at = bytes.data() + kHeader + GetParam().offset;
    // Copied out and back because a character buffer promises no alignment for an int32_t.
    std::memcpy(&value, at, 4);
    value += GetParam().add;
    std::memcpy(at, &value, 4);
    rf::NavHash hash;
    // Hashed after the change. With the old sum left in place the file would be refused for its
    // hash, and the check under test would never be reached.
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

// With 9 tiles in the file, a count of 10 sends the reader past the end and a count of 8 leaves
// the ninth tile's bytes over, so both break the framing. The other two cases keep the framing
// whole and change only the limits handed to Detour.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavCacheBadTilesTest,
    ::testing::Values(
        BadTiles{"MoreTilesThanItHolds", 28, 1, "does not hold a whole tile grid"},
        BadTiles{"FewerTilesThanItHolds", 28, -1, "does not hold a whole tile grid"},
        BadTiles{"GridForMoreTiles", 20, 1, "not navigation mesh data Detour accepts"},
        BadTiles{"GridNumberingTooFewPolygons", 24, -1, "not navigation mesh data Detour accepts"}),
    rf::test::CaseName{});

std::string fileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A cache file taken apart the way a forger would: the tile grid and each tile's bytes, and
// where the parts of the tile in the middle of the level begin (as Detour found them).
struct Forgery {
    // Byte offsets from the start of the middle tile's data. They describe the tile as it was
    // baked: once bytes are erased or inserted, offsets behind that place no longer fit, while the
    // header at 0 still does.
    struct Parts {
        size_t verts, polys, links, detailMeshes, detailVerts, detailTris, tree, offMeshCons;
    };
    dtNavMeshParams grid{};
    std::vector<std::vector<unsigned char>> tiles;
    size_t middle = 0;
    Parts at{};

    std::vector<unsigned char>& tile() { return tiles[middle]; }
    // Changes the T at `offset` of the middle tile.
    template <class T>
    void edit(size_t offset, const std::function<void(T&)>& change) {
        // Works on a copy because the vector's bytes need not be aligned for T. Nothing checks the
        // range: offset plus the size of T must lie within the tile.
        T value;
        std::memcpy(&value, tile().data() + offset, sizeof value);
        change(value);
        std::memcpy(tile().data() + offset, &value, sizeof value);
    }
    void header(const std::function<void(dtMeshHeader&)>& change) { edit<dtMeshHeader>(0, change); }
    void poly(int i, const std::function<void(dtPoly&)>& change) {
        // Polygons are stored one after another, so polygon i starts i whole dtPoly sizes after
        // the section's beginning.
        edit<dtPoly>(at.polys + sizeof(dtPoly) * static_cast<size_t>(i), change);
    }
    template <class T>
    T read(size_t offset) {
        T value;
        std::memcpy(&value, tile().data() + offset, sizeof value);
        return value;
    }
};

// 8 bytes of magic, two 4-byte versions and an 8-byte digest come to 24, where the 4-byte size
// sits; the 8-byte hash follows at 28 and ends the header at 36.
constexpr size_t kFileHeader = 36;  // magic, versions, digest, then the data's size and hash
constexpr size_t kSizeAt = 24;
constexpr size_t kHashAt = 28;

// `bytes` must be a whole file as the cache wrote it, and `mesh` the live mesh of the same bake,
// because the section offsets are measured on the live tile and then applied to the file's copy.
Forgery takeApart(const std::string& bytes, const dtNavMesh& mesh) {
    Forgery f;
    size_t at = kFileHeader;
    // Reads and moves on through the one cursor `at`, so the calls below must follow the order of
    // the fields in the file.
    auto take = [&](void* out, size_t n) {
        std::memcpy(out, bytes.data() + at, n);
        at += n;
    };
    float grid[5];
    int32_t limits[2];
    uint32_t count = 0;
    take(grid, sizeof grid);
    take(limits, sizeof limits);
    take(&count, 4);
    std::memcpy(f.grid.orig, grid, 3 * sizeof(float));
    f.grid.tileWidth = grid[3];
    f.grid.tileHeight = grid[4];
    f.grid.maxTiles = limits[0];
    f.grid.maxPolys = limits[1];
    for (uint32_t i = 0; i < count; ++i) {
        // Each tile is preceded by its own 4-byte length, which sizes the vector before the bytes
        // are copied in.
        uint32_t size = 0;
        take(&size, 4);
        f.tiles.emplace_back(size);
        take(f.tiles.back().data(), size);
    }
    // The tile with the most polygons: in the middle, with neighbours all round.
    const auto polygons = [&](size_t k) {
        dtMeshHeader h;
        std::memcpy(&h, f.tiles[k].data(), sizeof h);
        return h.polyCount;
    };
    for (size_t k = 1; k < f.tiles.size(); ++k) {
        // The strict comparison keeps the earlier tile on a tie, so the choice is the same on each
        // run.
        if (polygons(k) > polygons(f.middle)) f.middle = k;
    }
    const dtMeshHeader h = f.read<dtMeshHeader>(0);
    // Found by grid position and layer, not by index, so the file's tile order need not match the
    // mesh's slots.
    const dtMeshTile* live = mesh.getTileAt(h.x, h.y, h.layer);
    // Detour's section pointers point into the tile's one data block, so subtracting the block's
    // start gives an offset that also holds for the copy from the file.
    const auto offset = [&](const void* p) {
        return static_cast<size_t>(static_cast<const unsigned char*>(p) - live->data);
    };
    f.at = {offset(live->verts),        offset(live->polys),       offset(live->links),
            offset(live->detailMeshes), offset(live->detailVerts), offset(live->detailTris),
            offset(live->bvTree),       offset(live->offMeshCons)};
    return f;
}

// Packs the file again and signs it with a hash that matches, as the forger did.
std::string putTogether(const std::string& original, const Forgery& f) {
    std::string payload;
    auto put = [&](const void* p, size_t n) { payload.append(static_cast<const char*>(p), n); };
    const float grid[5] = {f.grid.orig[0], f.grid.orig[1], f.grid.orig[2], f.grid.tileWidth,
                           f.grid.tileHeight};
    const int32_t limits[2] = {f.grid.maxTiles, f.grid.maxPolys};
    const auto count = static_cast<uint32_t>(f.tiles.size());
    put(grid, sizeof grid);
    put(limits, sizeof limits);
    put(&count, 4);
    for (const auto& tile : f.tiles) {
        // The length comes from the vector as it is now. A tile that was cut or extended is
        // therefore framed correctly, and only its own header disagrees with its size.
        const auto size = static_cast<uint32_t>(tile.size());
        put(&size, 4);
        put(tile.data(), tile.size());
    }
    std::string bytes = original.substr(0, kFileHeader) + payload;
    const auto dataSize = static_cast<uint32_t>(payload.size());
    // Both the size and the hash have to follow the payload; a stale value in either would get the
    // file refused before its tiles were looked at.
    std::memcpy(bytes.data() + kSizeAt, &dataSize, 4);
    rf::NavHash hash;
    hash.bytes(payload.data(), payload.size());
    const uint64_t sum = hash.result();
    std::memcpy(bytes.data() + kHashAt, &sum, 8);
    return bytes;
}

struct ForgedCase {
    const char* name;
    // Changes the parsed file in place, usually through header(), poly() or edit(), before
    // putTogether() seals it.
    std::function<void(Forgery&)> forge;
    const char* problem;  // what the warning says is wrong
};

class NavCacheForgedTest : public NavCacheTest, public ::testing::WithParamInterface<ForgedCase> {};

TEST_P(NavCacheForgedTest, IsRefusedRebakedAndRewrittenAndThenLoadsCleanly) {
    const auto tiles = [](rf::NavMesh& m) { m.tileSize = 10.0f; };
    auto first = load(tiles);
    const std::string file = meshOf(*first).lastBake().cacheFile;
    const std::string baked = fileBytes(file);
    // `first` has to stay alive here, as takeApart() reads pointers into its mesh; its tiles are
    // also the reference for the third load.
    Forgery forgery = takeApart(baked, *meshOf(*first).mesh());
    GetParam().forge(forgery);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << putTogether(baked, forgery);

    auto second = load(tiles);
    const rf::NavMeshBakeReport report = meshOf(*second).lastBake();
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_FALSE(report.fromCache);
    EXPECT_EQ(second->log.countContaining("navigation: cache file " + file), 1u);
    // The reason must appear exactly once, which shows that the intended check refused the file
    // and not some other one.
    EXPECT_EQ(second->log.countContaining(GetParam().problem), 1u) << GetParam().problem;
    EXPECT_EQ(second->log.countContaining("baking again"), 1u);
    EXPECT_EQ(second->errors(), 0u);
    // The bake gives the same bytes for the same level, so the rewritten file can be compared with
    // the first one whole. Comparing inside EXPECT_TRUE keeps binary data out of a failure
    // message.
    EXPECT_TRUE(fileBytes(file) == baked);  // written again as baked

    auto third = load(tiles);
    EXPECT_TRUE(meshOf(*third).lastBake().fromCache);
    // No message may mention the cache file this time, so the rewritten file was accepted without
    // complaint.
    EXPECT_EQ(third->log.countContaining("cache file"), 0u);
    EXPECT_TRUE(meshBytes(meshOf(*third)) == meshBytes(meshOf(*first)));
}

// Every tile of the standard level has a ground polygon 0 with three or more edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavCacheForgedTest,
    ::testing::Values(
        // Header counts.
        ForgedCase{"OnePolygonFewerThanItHolds",
                   [](Forgery& f) { f.header([](dtMeshHeader& h) { --h.polyCount; }); },
                   "its header counts"},
        ForgedCase{"NegativeVertexCount",
                   [](Forgery& f) { f.header([](dtMeshHeader& h) { h.vertCount = -4; }); },
                   "its header has a negative count"},
        ForgedCase{"NoRoomForLinks",
                   [](Forgery& f) {
                       auto& bytes = f.tile();
                       // Cuts the link section out entirely and then sets its count to 0, so the
                       // size still agrees with the header and the refusal has to come from the
                       // lack of links.
                       bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(f.at.links),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(f.at.detailMeshes));
                       f.header([](dtMeshHeader& h) { h.maxLinkCount = 0; });
                   },
                   "it has no room for links"},
        ForgedCase{"OffMeshConnectionToNoPolygon",
                   [](Forgery& f) {
                       // Detour keeps off-mesh connections at the end of a tile, so one is
                       // appended there and counted in the header. The size still adds up, which
                       // leaves the refusal to another check.
                       dtOffMeshConnection con{};
                       con.poly = 60000;
                       const auto* p = reinterpret_cast<const unsigned char*>(&con);
                       f.tile().insert(f.tile().end(), p, p + sizeof con);
                       f.header([](dtMeshHeader& h) { h.offMeshConCount = 1; });
                   },
                   "its header counts 1 off-mesh connections from polygon"},
        // Vertex indices.
        ForgedCase{"PolygonVertexPastTheVertices",
                   [](Forgery& f) { f.poly(0, [](dtPoly& p) { p.verts[1] = 60000; }); },
                   "polygon 0 uses vertex 60000 of"},
        ForgedCase{"PolygonWithMoreVerticesThanAPolygonHas",
                   [](Forgery& f) { f.poly(0, [](dtPoly& p) { p.vertCount = 200; }); },
                   "polygon 0 has 200 vertices"},
        ForgedCase{
            "DetailTriangleVertexPastItsMesh",
            [](Forgery& f) { f.edit<unsigned char>(f.at.detailTris, [](auto& v) { v = 250; }); },
            "the detail mesh of polygon 0 uses vertex 250 of"},
        // Detour looks for the point of a polygon nearest an outside one on its detail
        // triangles' outline edges, and reads through a null pointer when it finds none.
        ForgedCase{"DetailMeshWithNoTriangles",
                   [](Forgery& f) {
                       // The first record of the detail section belongs to polygon 0, which is why
                       // the expected message names that polygon.
                       f.edit<dtPolyDetail>(f.at.detailMeshes, [](auto& d) { d.triCount = 0; });
                   },
                   "the detail mesh of polygon 0 has no triangle edge on the polygon's outline"},
        ForgedCase{"DetailTrianglesWithNoEdgeOnTheOutline",
                   [](Forgery& f) {
                       const auto d = f.read<dtPolyDetail>(f.at.detailMeshes);
                       // A detail triangle takes 4 bytes, three vertex indices and then its edge
                       // flags, so `+ 3` clears the flags alone: triangle 1 has them in byte 7 of
                       // the section.
                       for (size_t tri = d.triBase; tri < size_t{d.triBase} + d.triCount; ++tri)
                           f.edit<unsigned char>(f.at.detailTris + 4 * tri + 3,
                                                 [](auto& v) { v = 0; });
                   },
                   "the detail mesh of polygon 0 has no triangle edge on the polygon's outline"},
        ForgedCase{"DetailMeshPastTheTriangles",
                   [](Forgery& f) {
                       f.edit<dtPolyDetail>(f.at.detailMeshes, [](auto& d) { d.triBase = 1000; });
                   },
                   "the detail mesh of polygon 0 reaches past the detail data"},
        // Shapes: walks across the mesh (a ray cast) go round for ever in a polygon folded over
        // itself, or between two that do not meet where they say.
        ForgedCase{"PolygonUsingAVertexTwice",
                   [](Forgery& f) { f.poly(0, [](dtPoly& p) { p.verts[1] = p.verts[0]; }); },
                   "polygon 0 uses vertex"},
        ForgedCase{"PolygonFoldedOverItself",
                   [](Forgery& f) {
                       // Polygons from offMeshBase on stand for off-mesh connections, so the
                       // search ends there. Four corners are needed: swapping the middle two turns
                       // a, b, c, d into a, c, b, d, whose sides cross, while a triangle would
                       // only change its winding.
                       const auto h = f.read<dtMeshHeader>(0);
                       for (int i = 0; i < h.offMeshBase; ++i) {
                           if (f.read<dtPoly>(f.at.polys + sizeof(dtPoly) * size_t(i)).vertCount <
                               4)
                               continue;
                           f.poly(i, [](dtPoly& p) { std::swap(p.verts[1], p.verts[2]); });
                           return;
                       }
                       // FAIL() leaves only this lambda, but the recorded failure still marks the
                       // test as failed.
                       FAIL() << "no polygon of four corners in the middle tile";
                   },
                   "is not convex, or has no area"},
        ForgedCase{"NeighbourThatDoesNotMeetIt",
                   [](Forgery& f) {
                       const auto h = f.read<dtMeshHeader>(0);
                       for (int i = 0; i < h.offMeshBase; ++i) {
                           const auto p = f.read<dtPoly>(f.at.polys + sizeof(dtPoly) * size_t(i));
                           for (int j = 0; j < p.vertCount; ++j) {
                               // Detour stores a neighbour in the tile as its index plus one, with
                               // 0 for none. Polygon 0 is thus given 2, meaning polygon 1, and any
                               // other is given 1, meaning polygon 0, so the false neighbour is in
                               // range and never the polygon itself.
                               if (p.neis[j] != 0) continue;
                               // A wall edge: no polygon lies across it.
                               f.poly(i, [&](dtPoly& q) { q.neis[j] = i == 0 ? 2 : 1; });
                               return;
                           }
                       }
                       FAIL() << "no wall edge in the middle tile";
                   },
                   "which does not meet it there"},
        // Link indices: neighbours within the tile and on its sides, and the tree's.
        ForgedCase{"NeighbourPastThePolygons",
                   [](Forgery& f) { f.poly(0, [](dtPoly& p) { p.neis[0] = 40; }); },
                   "polygon 0 links edge 0 to 40"},
        ForgedCase{"LinkToASideThereIsNot",
                   [](Forgery& f) { f.poly(0, [](dtPoly& p) { p.neis[0] = DT_EXT_LINK | 0x4f; }); },
                   "polygon 0 links edge 0 to"},
        ForgedCase{"TreeLeafPastThePolygons",
                   [](Forgery& f) { f.edit<dtBVNode>(f.at.tree, [](auto& n) { n.i = 500; }); },
                   "tree node 0 names 500"},
        ForgedCase{"TreeSkippingPastItsEnd",
                   [](Forgery& f) { f.edit<dtBVNode>(f.at.tree, [](auto& n) { n.i = -1000; }); },
                   "tree node 0 names -1000"},
        // Sizes.
        ForgedCase{"TileCutShort", [](Forgery& f) { f.tile().resize(f.tile().size() - 16); },
                   "its header counts"},
        ForgedCase{"TileWithBytesToSpare",
                   [](Forgery& f) { f.tile().resize(f.tile().size() + 8, 0); },
                   "its header counts"},
        // Numbers.
        ForgedCase{
            "VertexNotANumber",
            [](Forgery& f) { f.edit<float>(f.at.verts, [](auto& v) { v = std::nanf(""); }); },
            "a vertex is not finite"},
        ForgedCase{"VertexFarOut",
                   [](Forgery& f) { f.edit<float>(f.at.verts, [](auto& v) { v = 1e30f; }); },
                   "a vertex is not finite or too far out"},
        ForgedCase{"BoundsTooWideToQuantize",
                   [](Forgery& f) { f.header([](dtMeshHeader& h) { h.bvQuantFactor = 1e9f; }); },
                   "its bounds are too large for its tree to quantize"},
        ForgedCase{"TileFarOffTheGrid",
                   [](Forgery& f) { f.header([](dtMeshHeader& h) { h.x = 2147483647; }); },
                   "off any grid"},
        ForgedCase{"GridNumberedPastTheReferences", [](Forgery& f) { f.grid.maxPolys = 1 << 22; },
                   "more than Detour can number"},
        ForgedCase{"GridWithoutATileSize", [](Forgery& f) { f.grid.tileWidth = 0.0f; },
                   "has a tile grid with no finite origin or tile size"}),
    [](const ::testing::TestParamInfo<ForgedCase>& param) {
        return std::string(param.param.name);
    });

// Tile data a fuzzer forged, sealed as a cache file with the right header and hash: before,
// each loaded, and the first query on it crashed in Detour.
TEST_F(NavCacheTest, FuzzedTileDataIsRefused) {
    // `problem` is compared whole with the reader's message, unlike the tables above, which look
    // for a part of it in the log.
    struct Case {
        const char* file;
        const char* problem;
    };
    const Case cases[] = {
        // One tile's detail triangles with their edge flags cleared: the nearest point of a
        // polygon to one beside it was read through a null pointer.
        {"detail_without_outline.tiles",
         "has a damaged tile (1 of 1): the detail mesh of polygon 0 has no triangle edge on the "
         "polygon's outline"},
        // A grid of 4 tiles claiming up to 2046820355 polygons a tile: references overflowed
        // into the tile number and a wall query read another tile's vertices.
        {"grid_past_references.tiles",
         "has a tile grid of 4 tiles of up to 2046820355 polygons, more than Detour can number"},
        // A triangle of vertices 1, 0, 0 whose edge names a polygon that does not share it: a
        // ray cast went back and forth between the two for ever.
        {"polygon_folded_flat.tiles", "has a damaged tile (2 of 4): polygon 1 uses vertex 0 twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::string(RIDGEFIRE_TEST_DATA_DIR) + "/navigation/" + c.file,
                         std::ios::binary);
        // Without this check a missing data file would read as empty data and be refused for the
        // wrong reason.
        ASSERT_TRUE(in);
        const std::string tiles{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // The value is arbitrary; it only has to be the same in the header and in the call that
        // reads the file.
        constexpr uint64_t kDigest = 42;
        std::string file = "RFNAVMSH";
        // Appends the value's raw bytes, so the argument's type sets the field's width. That is
        // why the version and the size are cast to 32 bits: the header has to come out at 36
        // bytes.
        auto put = [&](const auto& v) { file.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(rf::kNavMeshFormatVersion);
        put(static_cast<uint32_t>(DT_NAVMESH_VERSION));
        put(kDigest);
        put(static_cast<uint32_t>(tiles.size()));
        rf::NavHash hash;
        hash.bytes(tiles.data(), tiles.size());
        put(hash.result());
        const std::string path = (dir_.path() / "forged.bin").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file + tiles;

        rf::NavMeshTiles read;
        std::string problem;
        // The reader is called directly, without a level, so the data is judged before a Detour
        // mesh is ever made from it.
        EXPECT_EQ(rf::readNavMeshCache(path, kDigest, &read, &problem), rf::CacheRead::Invalid);
        EXPECT_EQ(problem, c.problem);
    }
}

TEST_F(NavCacheTest, SwitchedOffNothingIsWritten) {
    // Set after SetUp() has cleared it and before the load, which is when it has to be in effect.
    setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
    auto level = load();
    EXPECT_TRUE(meshOf(*level).lastBake().ok);
    EXPECT_TRUE(meshOf(*level).lastBake().cacheFile.empty());
    // Not even the directory may be created when the cache is off.
    EXPECT_FALSE(fs::exists(dir_.path() / "ridgefire"));
    unsetenv("RIDGEFIRE_NO_NAV_CACHE");
}

TEST_F(NavCacheTest, DirectoryFollowsTheEnvironmentButNeverTheSourceTree) {
    const char* savedHome = std::getenv("HOME");
    const bool hadHome = savedHome != nullptr;
    // Copied at once, because the setenv() and unsetenv() calls below may invalidate the pointer
    // getenv() returned.
    const std::string home = hadHome ? savedHome : "";
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* off;
        // Empty means that there is no cache directory to use.
        std::string expected;
    };
    // A relative XDG path is passed over for HOME, as the XDG rules ask. With neither variable
    // there is no directory, "0" leaves the cache on while "1" turns it off, and a path in the
    // source tree gives none, with no fall back to HOME.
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
        // A null value removes the variable, so a case does not inherit what the one before it
        // set.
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
    // HOME belongs to the whole test process, so it goes back to what it was, including not being
    // set at all. TearDown() clears the XDG variable.
    if (hadHome) {
        setenv("HOME", home.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    unsetenv("RIDGEFIRE_NO_NAV_CACHE");
}

}  // namespace
