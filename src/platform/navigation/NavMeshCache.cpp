/*
 * Keeps baked navigation tiles on disk, one file per digest, and turns them back into a
 * NavMeshTiles. Writing flattens the grid and tiles into a payload with packTiles, puts a
 * fixed-size header holding the payload's size and hash in front, and moves the finished file into
 * place. Reading goes the other way and distrusts each stage until it is checked: header, hash,
 * layout, then the grid and tiles themselves. The layout lives in two mirrored pairs, pack with
 * unpack and packTiles with unpackTiles; change both halves together and bump
 * kNavMeshFormatVersion. The functions share no state in memory, only the files.
 */
#include "platform/navigation/NavMeshCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/navigation/NavHash.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshTileCheck.h"

namespace rf {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'R', 'F', 'N', 'A', 'V', 'M', 'S', 'H'};
// Adds up to 36 bytes, the packed size. The struct is usually 40, padded before dataHash, which is
// why pack and unpack copy field by field at fixed offsets.
constexpr size_t kHeaderSize = sizeof(kMagic) + 4 + 4 + 8 + 4 + 8;
// 256 MiB. It bounds what a reader allocates and keeps sizes within both uint32_t and int.
constexpr uint32_t kMaxDataSize = 256u << 20;

struct Header {
    char magic[8] = {};
    uint32_t format = 0;
    uint32_t detourVersion = 0;
    uint64_t digest = 0;
    uint32_t dataSize = 0;
    uint64_t dataHash = 0;  // a flipped bit inside the tile would otherwise load unnoticed
};

uint64_t hashOf(const unsigned char* data, size_t size) {
    NavHash h;
    h.bytes(data, size);
    return h.result();
}

void pack(const Header& h, char* out) {
    std::memcpy(out, h.magic, sizeof h.magic);
    std::memcpy(out + 8, &h.format, 4);
    std::memcpy(out + 12, &h.detourVersion, 4);
    std::memcpy(out + 16, &h.digest, 8);
    std::memcpy(out + 24, &h.dataSize, 4);
    std::memcpy(out + 28, &h.dataHash, 8);
}

Header unpack(const char* in) {
    Header h;
    std::memcpy(h.magic, in, sizeof h.magic);
    std::memcpy(&h.format, in + 8, 4);
    std::memcpy(&h.detourVersion, in + 12, 4);
    std::memcpy(&h.digest, in + 16, 8);
    std::memcpy(&h.dataSize, in + 24, 4);
    std::memcpy(&h.dataHash, in + 28, 8);
    return h;
}

// After the header: the tile grid, the tile count, then each tile's size and bytes.
constexpr size_t kGridSize = 5 * 4 + 2 * 4;

// Appends the value's raw bytes in the machine's own byte order, so T must be a plain type of
// fixed width.
template <class T>
void put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Reads a value from `in` at `*at`, moving past it; false when too few bytes are left.
template <class T>
bool take(const std::vector<unsigned char>& in, size_t* at, T* v) {
    // The subtraction cannot wrap: `*at` only moves after a check that the bytes are there, here
    // and in unpackTiles.
    if (in.size() - *at < sizeof *v) return false;
    std::memcpy(v, in.data() + *at, sizeof *v);
    *at += sizeof *v;
    return true;
}

std::vector<unsigned char> packTiles(const NavMeshTiles& data) {
    std::vector<unsigned char> out;
    size_t total = kGridSize + 4;
    // Each tile costs its bytes plus a 4-byte size: a single 100-byte tile gives 28 + 4 + 4 + 100
    // = 136.
    for (const NavMeshData& tile : data.tiles) total += 4 + static_cast<size_t>(tile.size);
    out.reserve(total);
    const dtNavMeshParams& g = data.grid;
    for (float v : {g.orig[0], g.orig[1], g.orig[2], g.tileWidth, g.tileHeight}) put(out, v);
    put(out, static_cast<int32_t>(g.maxTiles));
    put(out, static_cast<int32_t>(g.maxPolys));
    put(out, static_cast<uint32_t>(data.tiles.size()));
    for (const NavMeshData& tile : data.tiles) {
        put(out, static_cast<uint32_t>(tile.size));
        out.insert(out.end(), tile.bytes.get(), tile.bytes.get() + tile.size);
    }
    return out;
}

// Builds into a local and moves it to `out` only at the end, so a failure leaves `out` untouched
// and sets `problem`.
bool unpackTiles(const std::vector<unsigned char>& in, NavMeshTiles* out, std::string* problem) {
    NavMeshTiles data;
    dtNavMeshParams& g = data.grid;
    size_t at = 0;
    int32_t maxTiles = 0;
    int32_t maxPolys = 0;
    uint32_t count = 0;
    // The order must match packTiles. The first short read stops the chain and leaves the later
    // values at zero.
    bool ok = take(in, &at, &g.orig[0]) && take(in, &at, &g.orig[1]) && take(in, &at, &g.orig[2]) &&
              take(in, &at, &g.tileWidth) && take(in, &at, &g.tileHeight) &&
              take(in, &at, &maxTiles) && take(in, &at, &maxPolys) && take(in, &at, &count);
    g.maxTiles = maxTiles;
    g.maxPolys = maxPolys;
    // Every tile takes at least its size field, so a count past that is a lie.
    ok = ok && count > 0 && count <= (in.size() - at) / 4;
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t size = 0;
        ok = take(in, &at, &size) && size > 0 && size <= in.size() - at;
        if (!ok) break;
        NavMeshData tile;
        // Each tile gets a block of its own, since the payload it is copied from dies when
        // readNavMeshCache returns.
        tile.bytes.reset(static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)));
        tile.size = static_cast<int>(size);
        if (!tile.bytes) {
            *problem = "is too large to load";
            return false;
        }
        std::memcpy(tile.bytes.get(), in.data() + at, size);
        at += size;
        data.tiles.push_back(std::move(tile));
    }
    // Left-over bytes are refused as well as missing ones: the tiles must end exactly where the
    // payload does.
    if (!ok || at != in.size()) {
        *problem = "does not hold a whole tile grid";
        return false;
    }
    *out = std::move(data);
    return true;
}

std::string envOr(const char* name) {
    // getenv gives null for an unset variable, which std::string must not be built from.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Compares whole path components, so /src/game2 is not inside /src/game. Both paths are resolved
// first, symbolic links included; weakly_canonical allows for a cache directory that does not
// exist yet. A path that cannot be resolved counts as outside.
bool isInside(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec || r.empty()) return false;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // a trailing separator
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

}  // namespace

std::string navMeshCacheDir() {
    // Only the exact value 1 turns the cache off; 0 or true leave it on.
    if (envOr("RIDGEFIRE_NO_NAV_CACHE") == "1") return {};
    fs::path dir;
    const fs::path xdg = envOr("XDG_CACHE_HOME");
    const fs::path home = envOr("HOME");
    // An unset or relative XDG_CACHE_HOME falls through to HOME, so the result never depends on
    // the working directory.
    if (xdg.is_absolute()) {
        dir = xdg / "ridgefire";
    } else if (home.is_absolute()) {
        dir = home / ".cache" / "ridgefire";
    } else {
        return {};
    }
    // Baked data is a build product of this machine: it never goes next to the game's sources.
    if (isInside(dir, fs::path(RIDGEFIRE_ASSETS_DIR).parent_path())) return {};
    return dir.string();
}

std::string navMeshCachePath(uint64_t digest) {
    const std::string dir = navMeshCacheDir();
    if (dir.empty()) return {};
    char name[40];
    // Sixteen zero-padded digits: digest 0xabc gives navmesh-0000000000000abc.bin, 28 characters
    // and a terminator, well within the buffer.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin",
                  static_cast<unsigned long long>(digest));
    return (fs::path(dir) / name).string();
}

CacheRead readNavMeshCache(const std::string& path, uint64_t digest, NavMeshTiles* out,
                           std::string* problem) {
    std::error_code ec;
    // Anything but a regular file, a directory for instance, counts as Missing and leaves
    // `problem` unset.
    if (!fs::is_regular_file(path, ec)) return CacheRead::Missing;
    const uintmax_t fileSize = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        *problem = "cannot be read";
        return CacheRead::Invalid;
    }
    if (fileSize < kHeaderSize) {
        *problem = "is too short";
        return CacheRead::Invalid;
    }
    char raw[kHeaderSize];
    in.read(raw, kHeaderSize);
    const Header h = unpack(raw);
    if (!in || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        *problem = "is not a navigation mesh cache file";
        return CacheRead::Invalid;
    }
    if (h.format != kNavMeshFormatVersion || h.detourVersion != DT_NAVMESH_VERSION) {
        *problem = "was written by another version";
        return CacheRead::Invalid;
    }
    // The file name carries the digest too, but a file can be renamed or copied, so the header's
    // own value decides.
    if (h.digest != digest) {
        *problem = "was baked from other input";
        return CacheRead::Invalid;
    }
    // Must come before the payload is allocated: dataSize is still just a number from the file,
    // and here it has to agree with the real file size.
    if (h.dataSize == 0 || h.dataSize > kMaxDataSize || fileSize != kHeaderSize + h.dataSize) {
        *problem = "has the wrong size";
        return CacheRead::Invalid;
    }
    std::vector<unsigned char> payload(h.dataSize);
    in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(h.dataSize));
    if (!in) {
        *problem = "is truncated";
        return CacheRead::Invalid;
    }
    if (hashOf(payload.data(), payload.size()) != h.dataHash) {
        *problem = "is damaged";
        return CacheRead::Invalid;
    }
    NavMeshTiles tiles;
    // unpackTiles has already filled in `problem`.
    if (!unpackTiles(payload, &tiles, problem)) return CacheRead::Invalid;
    // A hash only says the file is as written: a forged one can be written with its hash.
    std::string unsound = checkNavMeshGrid(tiles.grid);
    for (size_t i = 0; unsound.empty() && i < tiles.tiles.size(); ++i) {
        const NavMeshData& tile = tiles.tiles[i];
        // An empty string means the tile passed; the loop stops at the first one that did not.
        unsound = checkNavMeshTile(tile.bytes.get(), tile.size);
        if (!unsound.empty())
            unsound = "has a damaged tile (" + std::to_string(i + 1) + " of " +
                      std::to_string(tiles.tiles.size()) + "): " + unsound;
    }
    if (!unsound.empty()) {
        *problem = unsound;
        return CacheRead::Invalid;
    }
    *out = std::move(tiles);
    return CacheRead::Loaded;
}

bool writeNavMeshCache(const std::string& path, uint64_t digest, const NavMeshTiles& data,
                       std::string* problem) {
    if (data.empty()) {
        *problem = "nothing to write";
        return false;
    }
    const std::vector<unsigned char> payload = packTiles(data);
    // The same limit the reader applies, so no file is written that it would refuse for its size.
    if (payload.size() > kMaxDataSize) {
        *problem = "the mesh is too large to cache";
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        *problem = "cannot create " + fs::path(path).parent_path().string() + ": " + ec.message();
        return false;
    }
    // The process id keeps two processes writing the same mesh out of each other's temporary file.
    // Staying in the same directory keeps the rename within one file system.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    Header h;
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kNavMeshFormatVersion;
    h.detourVersion = DT_NAVMESH_VERSION;
    h.digest = digest;
    h.dataSize = static_cast<uint32_t>(payload.size());
    h.dataHash = hashOf(payload.data(), payload.size());
    char raw[kHeaderSize];
    pack(h, raw);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(raw, kHeaderSize);
        out.write(reinterpret_cast<const char*>(payload.data()),
                  static_cast<std::streamsize>(payload.size()));
        // Closing flushes what is still buffered, so a full disk may only show up here; the stream
        // has to be tested after it, before the rename.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            *problem = "cannot write " + temp;
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        *problem = "cannot rename " + temp + ": " + ec.message();
        // Reuses `ec`, so the message above has to be built first or the rename's error would be
        // lost.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace rf
