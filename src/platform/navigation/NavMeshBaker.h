#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/DetourHandles.h"

namespace rf {

// Bumped whenever the baked data or its cache file changes shape, so old cache files miss.
inline constexpr uint32_t kNavMeshFormatVersion = 2;

// How the walkable area of a tile is cut into the regions polygons are made from.
// Watershed costs about the same per cell whatever the level holds and makes well-shaped
// regions; Monotone is the cheapest and leaves long thin polygons that lengthen paths; Layers
// makes the fewest polygons (the quickest to search) and skips the distance field, but it joins
// a whole floor into one region, and merging that region's triangles into polygons takes time
// growing with the cube of their number: it wants small tiles (a 200 m level of 400 boxes baked
// as one tile takes most of a minute, as 32 m tiles a few hundredths of a second).
enum class NavPartition : int32_t { Watershed = 0, Monotone = 1, Layers = 2 };

// What a bake needs to know about the agents and the voxel grid; see NavMesh for the meaning
// of each value.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    int32_t regionMinSize = 8;
    int32_t regionMergeSize = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int32_t vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    NavPartition partition = NavPartition::Layers;
    float tileSize = 32.0f;  // metres; 0 bakes the whole level as one tile
};

// The world-space triangles a mesh is baked from. Walkable triangles become floor where their
// slope allows; the others only block. A small closed convex shape (a box, say) is also filled
// in, so no floor is found inside it.
class NavMeshInput {
public:
    // Returns false, adding nothing, when an index is out of range or a vertex is not finite.
    bool addShape(std::span<const Vec3> vertices, std::span<const int32_t> indices, bool walkable);

    int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
    int triangleCount() const { return static_cast<int>(areas_.size()); }
    int walkableTriangleCount() const;
    uint64_t digest(const NavMeshSettings& settings) const;

private:
    friend class NavMeshBake;

    struct Solid {
        int firstTriangle = 0;
        int triangleCount = 0;
    };

    std::vector<float> vertices_;       // x, y, z per vertex
    std::vector<int> triangles_;        // three vertex indices per triangle
    std::vector<unsigned char> areas_;  // per triangle: walkable by slope or not at all
    std::vector<Solid> solids_;
};

struct BakeResult {
    NavMeshTiles data;
    std::string failedStep;  // empty on success
    std::string detail;
    int polygons = 0;

    bool ok() const { return failedStep.empty(); }
};

// Recast's pipeline, from triangles to Detour tiles. The level is cut into equal square tiles
// no wider than tileSize, baked on up to `threads` threads (0: one per hardware thread); each
// tile depends only on the input, so the result is the same whatever the thread count.
BakeResult bakeNavMesh(const NavMeshInput& input, const NavMeshSettings& settings, int threads = 0);

}  // namespace rf
