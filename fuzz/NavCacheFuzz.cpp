// A navigation-mesh cache file as a forger writes it: whatever tile data, sealed with the
// right magic, versions, digest, size and hash, so only the tile checks stand between it and
// Detour. The input is the data after the header; the file goes to a scratch folder, is read
// back by the real loader, and a mesh it accepts is handed to Detour and searched.
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/navigation/NavHash.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshCache.h"

namespace {

constexpr uint64_t kDigest = 0x5eedf00dcafe0001ULL;

template <class T>
void put(std::vector<uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// The cache file's header (magic, format, Detour's version, digest, size, hash), then `data`.
std::vector<uint8_t> sealed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file;
    const char magic[8] = {'R', 'F', 'N', 'A', 'V', 'M', 'S', 'H'};
    file.insert(file.end(), magic, magic + sizeof magic);
    put(file, rf::kNavMeshFormatVersion);
    put(file, static_cast<uint32_t>(DT_NAVMESH_VERSION));
    put(file, kDigest);
    put(file, static_cast<uint32_t>(size));
    rf::NavHash hash;
    hash.bytes(data, size);
    put(file, hash.result());
    file.insert(file.end(), data, data + size);
    return file;
}

// What an agent asks of the mesh: the nearest polygon to the middle of each tile, paths and
// rays between them, the distance to walls. Bounded: a few queries per tile.
void search(const dtNavMesh& mesh) {
    dtNavMeshQuery query;
    if (dtStatusFailed(query.init(&mesh, 512))) return;
    dtQueryFilter filter;
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    std::vector<std::array<float, 3>> points;
    std::vector<dtPolyRef> refs;
    for (int i = 0; i < mesh.getMaxTiles() && points.size() < 16; ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        const float* lo = tile->header->bmin;
        const float* hi = tile->header->bmax;
        const float centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        dtPolyRef ref = 0;
        std::array<float, 3> nearest{};
        if (dtStatusFailed(query.findNearestPoly(centre, extents, &filter, &ref, nearest.data())) ||
            !ref)
            continue;
        points.push_back(nearest);
        refs.push_back(ref);
        float hitDistance = 0;
        float hitPos[3];
        float hitNormal[3];
        query.findDistanceToWall(ref, nearest.data(), 5.0f, &filter, &hitDistance, hitPos,
                                 hitNormal);
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const float* from = points[i - 1].data();
        const float* to = points[i].data();
        dtPolyRef path[64];
        int count = 0;
        query.findPath(refs[i - 1], refs[i], from, to, &filter, path, &count, 64);
        if (count > 0) {
            float straight[3 * 32];
            unsigned char flags[32];
            dtPolyRef straightRefs[32];
            int straightCount = 0;
            query.findStraightPath(from, to, path, count, straight, flags, straightRefs,
                                   &straightCount, 32);
        }
        float t = 0;
        float normal[3];
        dtPolyRef visited[32];
        int visitedCount = 0;
        query.raycast(refs[i - 1], from, to, &filter, &t, normal, visited, &visitedCount, 32);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rf::fuzz::ScratchDir& dir = rf::fuzz::scratch();
    const std::string path = dir.file("navmesh.bin");
    const std::vector<uint8_t> file = sealed(data, size);
    rf::fuzz::writeFile(path, file.data(), file.size());

    rf::NavMeshTiles tiles;
    std::string problem;
    if (rf::readNavMeshCache(path, kDigest, &tiles, &problem) != rf::CacheRead::Loaded) return 0;
    rf::NavMeshPtr mesh = rf::makeNavMesh(tiles);
    if (mesh) search(*mesh);
    return 0;
}
