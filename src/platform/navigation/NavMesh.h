#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/DetourHandles.h"
#include "platform/navigation/NavMeshBaker.h"

namespace rf {

// A Detour mesh made of baked or cached tiles, taking each tile over as Detour accepts it;
// null when it refuses the grid or any tile (a tile with more polygons than the grid numbers
// would get references that name other polygons). Tiles from a file go through
// readNavMeshCache first: Detour trusts what it is given.
NavMeshPtr makeNavMesh(NavMeshTiles& data);

// How the last bake of a NavMesh went.
struct NavMeshBakeReport {
    bool ok = false;
    // The cache file matched: Recast did not run. Not registered: a cached and a fresh bake of
    // the same scene are the same world, and must hash the same.
    bool fromCache = false;
    int32_t triangles = 0;  // input triangles gathered from the colliders
    int32_t polygons = 0;
    std::string cacheFile;  // empty when caching is off
    std::string error;      // "step: detail" when the bake failed

    static void describe(TypeBuilder<NavMeshBakeReport>& t) {
        t.field("ok", &NavMeshBakeReport::ok)
            .field("triangles", &NavMeshBakeReport::triangles)
            .field("polygons", &NavMeshBakeReport::polygons)
            .field("error", &NavMeshBakeReport::error);
    }
};

// The walkable surface of a scene, baked when the scene loads from its enabled static
// colliders: walkable ones give floor (where their slope allows), the others only block.
// Colliders on an object with a Rigidbody (or under one) move, so they are left out, as are
// triggers. Lengths are metres, angles degrees; the region sizes are in cells.
class NavMesh : public Component {
public:
    float agentRadius = 0.5f;  // how far the floor keeps from walls
    float agentHeight = 2.0f;  // the clearance a floor needs above it
    float agentClimb = 0.4f;   // the highest step walked up
    float agentMaxSlope = 45.0f;
    float cellSize = 0.3f;  // horizontal voxel size: smaller is finer and slower
    float cellHeight = 0.2f;
    int32_t regionMinSize = 8;     // islands smaller than this many cells across are dropped
    int32_t regionMergeSize = 20;  // regions smaller than this are merged into neighbours
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int32_t vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;  // in cells; below 0.9 the height detail is skipped
    float detailSampleMaxError = 1.0f;  // in cell heights
    NavPartition partition = NavPartition::Layers;  // see NavPartition
    // The widest a tile may be: the level is cut into equal square tiles, baked side by side on
    // several threads. 0 bakes it as one tile: slower even on one thread, and very slow with
    // Layers.
    float tileSize = 32.0f;
    int32_t maxAgents = 256;  // crowd size; the crowd grows (with a warning) past it

    void onCreate();
    void onEnable();
    void onDisable();

    // Bakes again from the colliders as they are now (through the cache when it matches). A
    // failed bake keeps the mesh there was, if any.
    bool bake();

    bool hasMesh() const { return mesh_ != nullptr; }
    dtNavMesh* mesh() const { return mesh_.get(); }
    const NavMeshBakeReport& lastBake() const { return report_; }
    NavMeshSettings settings() const;
    // What the mesh there is was baked with: the fields may have been written since.
    const NavMeshSettings& bakedSettings() const { return baked_; }

    static void describe(TypeBuilder<NavMesh>& t);

private:
    NavMeshPtr loadCached(uint64_t digest);
    void bakeFailed(const std::string& step, const std::string& detail);

    NavMeshPtr mesh_;
    NavMeshSettings baked_;
    NavMeshBakeReport report_;
};

}  // namespace rf
