#pragma once

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace rf {

// Detour objects come from its own allocators; these make them ordinary owning pointers.
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
struct DetourBytesDeleter {
    void operator()(unsigned char* p) const { dtFree(p); }
};

using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

// One tile of navigation mesh data as Detour lays it out, allocated with dtAlloc so a
// dtNavMesh can take it over.
struct NavMeshData {
    std::unique_ptr<unsigned char, DetourBytesDeleter> bytes;
    int size = 0;

    bool empty() const { return !bytes || size <= 0; }
};

// A whole mesh: the grid its tiles sit on and every tile that has polygons, in tile order
// (row by row), which is also the order they are added to a dtNavMesh.
struct NavMeshTiles {
    dtNavMeshParams grid{};
    std::vector<NavMeshData> tiles;

    bool empty() const { return tiles.empty(); }
};

inline void toDetour(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vec3 fromDetour(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace rf
