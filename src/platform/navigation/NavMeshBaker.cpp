#include "platform/navigation/NavMeshBaker.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/navigation/NavHash.h"
#include "platform/navigation/NavMeshTileCheck.h"

namespace rf {

namespace {

// Convex shapes above this size are treated as plain surfaces: filling them costs more than the
// floor hidden inside them is worth.
constexpr int kMaxSolidTriangles = 256;
// The whole level's grid: at the default cell size about 1.2 km square; past that the grid is a
// mistake.
constexpr int64_t kMaxGridCells = 4096LL * 4096LL;
// A narrower tile would spend most of its cells on the border it shares with its neighbours.
constexpr int kMinTileCells = 32;
// The most cells a length setting may span: wider than any grid the bake accepts, and far
// inside the integers it is converted to.
constexpr float kMaxSettingCells = 65536.0f;
// Region sizes are squared into an area held in an int.
constexpr int32_t kMaxRegionSide = 46340;

// Recast objects come from Recast's own allocator and must go back through the matching free call.
// With these deleters a step can return early without leaking the stages built so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Keeps Recast's warnings and errors so a failed step can say why.
class BakeContext : public rcContext {
public:
    // The base class is started with logging and timing on; timing is then turned off because just
    // the log is used.
    BakeContext() : rcContext(true) { enableTimer(false); }
    const std::string& messages() const { return messages_; }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Progress messages rank below warnings in Recast's categories, so this drops them.
        if (category < RC_LOG_WARNING || len <= 0) return;
        if (!messages_.empty()) messages_ += "; ";
        messages_.append(msg, static_cast<size_t>(len));
    }

private:
    std::string messages_;
};

// Takes the plane of each triangle and fails as soon as one has vertices on both sides of it.
// Winding does not matter, since either side may be the empty one, and a flat sheet passes too.
// Vertices that no triangle uses still count. There must be at least one vertex and the indices
// must be in range, which addShape checks first.
bool isConvex(std::span<const Vec3> vertices, std::span<const int32_t> indices) {
    Vec3 lo = vertices[0];
    Vec3 hi = vertices[0];
    for (Vec3 v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    const Vec3 size = hi - lo;
    // The tolerance grows with the longest side, so rounding in large shapes is forgiven: a shape
    // 10 long gets 0.001. The inner 1e-3 keeps it above zero for a shape of almost no size.
    const float eps = 1e-4f * std::max({size.x, size.y, size.z, 1e-3f});
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3 a = vertices[static_cast<size_t>(indices[t])];
        const Vec3 n = cross(vertices[static_cast<size_t>(indices[t + 1])] - a,
                             vertices[static_cast<size_t>(indices[t + 2])] - a);
        // The cross product's length is twice the triangle's area; a sliver this thin has no
        // dependable direction and would be unusable once normalized.
        if (lengthSquared(n) < 1e-20f) continue;
        const Vec3 unit = normalize(n);
        bool above = false;
        bool below = false;
        for (Vec3 v : vertices) {
            // With a unit normal this is the signed distance from the plane, so it can be compared
            // directly with eps.
            const float d = dot(unit, v - a);
            above = above || d > eps;
            below = below || d < -eps;
            if (above && below) return false;
        }
    }
    return true;
}

// Height of the triangle over (x, z), when the point lies inside its footprint.
bool heightOver(const float* a, const float* b, const float* c, float x, float z, float* y) {
    // Barycentric weights in the xz plane. d is twice the signed footprint area, near 0 for a
    // vertical triangle, which has no single height over a point. For a (0,0,0), b (4,4,0), c
    // (0,0,4) and the point (1,1), d is 16, the weights are 0.5, 0.25 and 0.25, and the height is
    // 1.
    const float d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
    if (std::fabs(d) < 1e-12f) return false;
    const float l1 = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
    const float l2 = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
    const float l3 = 1.0f - l1 - l2;
    // Slightly below zero, so that a point on the edge shared by two triangles is not lost to both
    // through rounding.
    constexpr float kEdge = -1e-5f;
    if (l1 < kEdge || l2 < kEdge || l3 < kEdge) return false;
    *y = l1 * a[1] + l2 * b[1] + l3 * c[1];
    return true;
}

const char* badSetting(const NavMeshSettings& s) {
    auto finite = [](float v) { return std::isfinite(v); };
    if (!finite(s.cellSize) || s.cellSize <= 0.0f) return "cellSize must be above 0";
    if (!finite(s.cellHeight) || s.cellHeight <= 0.0f) return "cellHeight must be above 0";
    if (!finite(s.agentHeight) || s.agentHeight <= 0.0f) return "agentHeight must be above 0";
    if (!finite(s.agentRadius) || s.agentRadius < 0.0f) return "agentRadius must not be negative";
    if (!finite(s.agentClimb) || s.agentClimb < 0.0f) return "agentClimb must not be negative";
    if (!finite(s.agentMaxSlope) || s.agentMaxSlope < 0.0f || s.agentMaxSlope > 90.0f)
        return "agentMaxSlope must be within 0..90 degrees";
    if (s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON)
        return "vertsPerPoly must be within 3..6";
    if (s.regionMinSize < 0 || s.regionMergeSize < 0) return "region sizes must not be negative";
    if (!finite(s.edgeMaxLength) || s.edgeMaxLength < 0.0f || !finite(s.edgeMaxError) ||
        s.edgeMaxError < 0.0f)
        return "edge limits must not be negative";
    if (!finite(s.detailSampleDistance) || s.detailSampleDistance < 0.0f ||
        !finite(s.detailSampleMaxError) || s.detailSampleMaxError < 0.0f)
        return "detail sampling values must not be negative";
    if (s.partition != NavPartition::Watershed && s.partition != NavPartition::Monotone &&
        s.partition != NavPartition::Layers)
        return "partition must be Watershed, Monotone or Layers";
    if (!finite(s.tileSize) || s.tileSize < 0.0f) return "tileSize must not be negative";
    // Lengths become whole cells; a length of more cells than a grid can hold is no setting
    // anyone meant, and its cell count would not fit the integers the bake works in.
    const auto cells = [](float length, float cell) { return length / cell; };
    if (cells(s.agentRadius, s.cellSize) > kMaxSettingCells ||
        cells(s.edgeMaxLength, s.cellSize) > kMaxSettingCells ||
        cells(s.tileSize, s.cellSize) > kMaxSettingCells ||
        s.detailSampleDistance > kMaxSettingCells)
        return "agentRadius, edgeMaxLength, tileSize and detailSampleDistance must each be at "
               "most 65536 cells (cellSize)";
    if (cells(s.agentHeight, s.cellHeight) > kMaxSettingCells ||
        cells(s.agentClimb, s.cellHeight) > kMaxSettingCells)
        return "agentHeight and agentClimb must each be at most 65536 cells (cellHeight)";
    if (s.regionMinSize > kMaxRegionSide || s.regionMergeSize > kMaxRegionSide)
        return "region sizes must be at most 46340 cells across";
    if (s.tileSize > 0.0f && s.tileSize < static_cast<float>(kMinTileCells) * s.cellSize)
        return "tileSize must be 0 (one tile) or at least 32 cells wide";
    return nullptr;
}

}  // namespace

// --- input ----------------------------------------------------------------------------------

bool NavMeshInput::addShape(std::span<const Vec3> vertices, std::span<const int32_t> indices,
                            bool walkable) {
    if (vertices.empty() || indices.size() < 3) return true;  // nothing to add is no error
    // All checks come before the first append, so a refused shape leaves the input as it was. One
    // NaN or infinite coordinate would also spoil the bounds from which the grid is sized.
    for (Vec3 v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    }
    for (int32_t i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    }
    // Both counts mark where this shape begins, so they are read before anything is appended. Its
    // indices start from 0 and are shifted by base: with 8 vertices already stored, index 2
    // becomes 10.
    const int base = vertexCount();
    const int firstTriangle = triangleCount();
    for (Vec3 v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    // Leftover indices that do not make a full triangle are dropped: 11 indices keep 9.
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i) triangles_.push_back(base + indices[i]);
    areas_.resize(areas_.size() + whole / 3, walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    const int count = static_cast<int>(whole / 3);
    // Fewer than four triangles cannot enclose a volume. Obstacles are recorded as well as
    // walkable shapes. A solid is kept as a range of triangle numbers rather than a pointer, so it
    // stays valid when triangles_ grows.
    if (count >= 4 && count <= kMaxSolidTriangles && isConvex(vertices, indices.first(whole)))
        solids_.push_back({firstTriangle, count});
    return true;
}

// Counts what was marked walkable when added. The slope test comes later, so a count above zero
// does not promise any floor.
int NavMeshInput::walkableTriangleCount() const {
    return static_cast<int>(std::count(areas_.begin(), areas_.end(), RC_WALKABLE_AREA));
}

// Covers the settings, geometry and format versions that shape the baked data. A new setting that
// affects the bake has to be added here, or two different bakes would share a digest. Reordering
// the fields changes the digest of unchanged input. The thread count is left out because tiles are
// stored by index, whichever thread bakes them.
uint64_t NavMeshInput::digest(const NavMeshSettings& s) const {
    NavHash h;
    h.value(kNavMeshFormatVersion);
    h.value(DT_NAVMESH_VERSION);
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize,
                    s.cellHeight, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError, s.tileSize})
        h.value(v);
    for (int32_t v :
         {s.regionMinSize, s.regionMergeSize, s.vertsPerPoly, static_cast<int32_t>(s.partition)})
        h.value(v);
    // Each size goes in ahead of its array so that data cannot slide from one array to the next
    // and hash alike. The areas need no size, as there is one for each triangle.
    h.value(vertices_.size());
    h.bytes(vertices_.data(), vertices_.size() * sizeof(float));
    h.value(triangles_.size());
    h.bytes(triangles_.data(), triangles_.size() * sizeof(int));
    h.bytes(areas_.data(), areas_.size());
    // The same triangles grouped into other solids are filled differently, so the grouping is part
    // of the digest.
    for (const Solid& solid : solids_) {
        h.value(solid.firstTriangle);
        h.value(solid.triangleCount);
    }
    return h.result();
}

// --- one tile -------------------------------------------------------------------------------

namespace {

// A convex shape to fill, with its footprint, so the tiles it does not reach pass it by.
struct SolidShape {
    // Points into the input's triangle array; the indices there already refer to the level's
    // shared vertices.
    const int* triangles = nullptr;
    int triangleCount = 0;
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
};

// The level as every tile reads it: nothing in it changes once the tiles start.
struct LevelView {
    // Three floats per vertex and three indices per triangle. The arrays are borrowed, so their
    // owners must outlive the tile jobs.
    const float* vertices = nullptr;
    int vertexCount = 0;
    const int* triangles = nullptr;
    const unsigned char* areas = nullptr;  // after the slope test
    int triangleCount = 0;
    std::vector<SolidShape> solids;
};

// A tile's polygons as Detour data; neither data nor a failed step when no floor is in it.
struct TileResult {
    NavMeshData data;
    int polygons = 0;
    // Stays empty for a tile without floor, which is how the caller tells it from a failure.
    std::string failedStep;
    std::string detail;
};

// Recast from triangles to Detour data for one tile. The tile's grid reaches `borderSize`
// cells past each side, so the agent radius and the regions near its edges see what lies
// across them, and its polygons meet its neighbours' on the shared edge.
class TileBake {
public:
    TileBake(const LevelView& level, const NavMeshSettings& settings, const rcConfig& cfg,
             int tileX, int tileZ)
        : level_(level), s_(settings), cfg_(cfg), tileX_(tileX), tileZ_(tileZ) {}

    TileResult run() {
        // Each step either records why it failed or stops the chain on a tile with no floor.
        (void)(rasterize() && filterAndCompact() && partition() && buildPolygons() &&
               buildDetourData());
        // The result is moved out, so an instance is good for one run.
        return std::move(result_);
    }

private:
    // Returns false so that a step can record its reason and end the chain in one statement.
    // Recast's messages are collected over the whole tile, so a warning from an earlier step can
    // appear in the detail.
    bool failed(const char* step, std::string detail) {
        result_.failedStep = step;
        result_.detail = std::move(detail);
        if (!ctx_.messages().empty()) result_.detail += " (Recast: " + ctx_.messages() + ")";
        return false;
    }

    bool rasterize() {
        hf_.reset(rcAllocHeightfield());
        if (!hf_ || !rcCreateHeightfield(&ctx_, *hf_, cfg_.width, cfg_.height, cfg_.bmin, cfg_.bmax,
                                         cfg_.cs, cfg_.ch))
            return failed("heightfield", "could not allocate the voxel grid");
        // Triangles outside the tile's grid are skipped by Recast itself.
        if (!rcRasterizeTriangles(&ctx_, level_.vertices, level_.vertexCount, level_.triangles,
                                  level_.areas, level_.triangleCount, *hf_, cfg_.walkableClimb))
            return failed("rasterize", "could not rasterize the input triangles");
        for (const SolidShape& solid : level_.solids) {
            if (!fillSolid(solid)) return failed("rasterize", "could not fill a solid shape");
        }
        return true;
    }

    // Closes the inside of a convex shape from its lowest to its highest surface, column by
    // column, so the ground it stands on is not kept as floor sealed inside it.
    bool fillSolid(const SolidShape& solid) {
        const float ics = 1.0f / cfg_.cs;
        // Cells the footprint touches, clamped to the tile's grid. With bmin 10 and cells of 0.5,
        // a footprint from 11.2 to 12.1 covers columns 2 to 4. A shape wholly outside gives a
        // first index above the last, so the loops do not run. Floor is used because a plain cast
        // would turn -0.4 into column 0.
        const int x0 = std::max(0, static_cast<int>(std::floor((solid.minX - cfg_.bmin[0]) * ics)));
        const int x1 = std::min(cfg_.width - 1,
                                static_cast<int>(std::floor((solid.maxX - cfg_.bmin[0]) * ics)));
        const int z0 = std::max(0, static_cast<int>(std::floor((solid.minZ - cfg_.bmin[2]) * ics)));
        const int z1 = std::min(cfg_.height - 1,
                                static_cast<int>(std::floor((solid.maxZ - cfg_.bmin[2]) * ics)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                if (!fillColumn(solid, x, z)) return false;
            }
        }
        return true;
    }

    bool fillColumn(const SolidShape& solid, int x, int z) {
        const float* v = level_.vertices;
        const int* tris = solid.triangles;
        // The column is sampled at its centre, so a shape that misses the centre leaves this cell
        // unfilled.
        const float px = cfg_.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg_.cs;
        const float pz = cfg_.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg_.cs;
        // The limits start inverted: when no triangle covers the centre, top minus bottom is
        // hugely negative and the check after the loop leaves the column alone.
        float bottom = std::numeric_limits<float>::max();
        float top = std::numeric_limits<float>::lowest();
        for (int t = 0; t < solid.triangleCount; ++t) {
            float y = 0.0f;
            if (heightOver(&v[tris[t * 3] * 3], &v[tris[t * 3 + 1] * 3], &v[tris[t * 3 + 2] * 3],
                           px, pz, &y)) {
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        if (top - bottom <= cfg_.ch) return true;  // a single surface here: nothing inside
        const float ich = 1.0f / cfg_.ch;
        // The bottom is rounded down and the top up, so the span encloses both surfaces. With bmin
        // 0 and cells 0.2 high, 0.3 to 1.1 becomes voxels 1 to 6. The clamps keep the values
        // within what a Recast span can store and at least one voxel thick.
        const int smin = std::clamp(static_cast<int>(std::floor((bottom - cfg_.bmin[1]) * ich)), 0,
                                    RC_SPAN_MAX_HEIGHT - 1);
        const int smax = std::clamp(static_cast<int>(std::ceil((top - cfg_.bmin[1]) * ich)),
                                    smin + 1, RC_SPAN_MAX_HEIGHT);
        // Added as unwalkable, yet a walkable top survives: when Recast merges spans whose tops
        // differ by no more than walkableClimb voxels, it keeps the higher area value.
        return rcAddSpan(&ctx_, *hf_, x, z, static_cast<unsigned short>(smin),
                         static_cast<unsigned short>(smax), RC_NULL_AREA, cfg_.walkableClimb);
    }

    bool filterAndCompact() {
        // The order matters. This filter can make a low obstacle walkable when it is within
        // climbing reach of the floor below; the next two just take floor away, at ledges and
        // under low ceilings, so they must have the last word.
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg_.walkableClimb, *hf_);
        rcFilterLedgeSpans(&ctx_, cfg_.walkableHeight, cfg_.walkableClimb, *hf_);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg_.walkableHeight, *hf_);
        chf_.reset(rcAllocCompactHeightfield());
        if (!chf_ ||
            !rcBuildCompactHeightfield(&ctx_, cfg_.walkableHeight, cfg_.walkableClimb, *hf_, *chf_))
            return failed("compact heightfield", "could not build the compact heightfield");
        // The compact form does not need the voxel grid any more. Freeing it here lowers peak
        // memory, which counts when several tiles are baked at once.
        hf_.reset();
        // Pulls the floor back from walls and drops by the agent's radius, so that later the
        // agent's centre can be treated as a point on the mesh. A radius of zero cells has nothing
        // to erode.
        if (cfg_.walkableRadius > 0 && !rcErodeWalkableArea(&ctx_, cfg_.walkableRadius, *chf_))
            return failed("erode", "could not erode the walkable area by the agent radius");
        return true;
    }

    // Each branch ends in true or in failed, which records the step and yields false. Watershed
    // alone needs the distance field, and it must be built first. Layers takes no merge area, so
    // regionMergeSize has no effect there.
    bool buildRegions() {
        const int border = cfg_.borderSize;
        switch (s_.partition) {
            case NavPartition::Watershed:
                if (!rcBuildDistanceField(&ctx_, *chf_))
                    return failed("distance field", "could not build the distance field");
                return rcBuildRegions(&ctx_, *chf_, border, cfg_.minRegionArea,
                                      cfg_.mergeRegionArea) ||
                       failed("regions", "could not split the walkable area into regions");
            case NavPartition::Monotone:
                return rcBuildRegionsMonotone(&ctx_, *chf_, border, cfg_.minRegionArea,
                                              cfg_.mergeRegionArea) ||
                       failed("regions", "could not split the walkable area into regions");
            case NavPartition::Layers:
                return rcBuildLayerRegions(&ctx_, *chf_, border, cfg_.minRegionArea) ||
                       failed("regions", "could not split the walkable area into layers");
        }
        // badSetting refuses other partition values before a bake starts; this return covers the
        // path after the switch.
        return failed("regions", "unknown partition");
    }

    bool partition() {
        if (!buildRegions()) return false;
        cset_.reset(rcAllocContourSet());
        if (!cset_ ||
            !rcBuildContours(&ctx_, *chf_, cfg_.maxSimplificationError, cfg_.maxEdgeLen, *cset_))
            return failed("contours", "could not trace the region contours");
        return cset_->nconts > 0;  // none: no floor in this tile
    }

    bool buildPolygons() {
        pmesh_.reset(rcAllocPolyMesh());
        if (!pmesh_ || !rcBuildPolyMesh(&ctx_, *cset_, cfg_.maxVertsPerPoly, *pmesh_))
            return failed("poly mesh", "could not build polygons from the contours");
        dropFlatPolygons();
        if (pmesh_->npolys == 0) return false;
        dmesh_.reset(rcAllocPolyMeshDetail());
        if (!dmesh_ || !rcBuildPolyMeshDetail(&ctx_, *pmesh_, *chf_, cfg_.detailSampleDist,
                                              cfg_.detailSampleMaxError, *dmesh_))
            return failed("detail mesh", "could not build the height detail");
        // One area ("Walkable", bit 0 of an area mask) for everything the bake keeps.
        for (int i = 0; i < pmesh_->npolys; ++i) {
            const bool walkable = pmesh_->areas[i] == RC_WALKABLE_AREA;
            pmesh_->areas[i] = 0;
            pmesh_->flags[i] = walkable ? 1 : 0;
        }
        return true;
    }

    // Twice the area of polygon `i` seen from above, in cells: exact, the corners being whole
    // cells.
    int64_t cellArea2(int i) const {
        const rcPolyMesh& m = *pmesh_;
        const unsigned short* poly = &m.polys[static_cast<size_t>(i) * 2 * m.nvp];
        int n = 0;
        while (n < m.nvp && poly[n] != RC_MESH_NULL_IDX) ++n;
        const auto at = [&](int k, int axis) {
            return int64_t{m.verts[static_cast<size_t>(poly[k % n]) * 3 + axis]};
        };
        int64_t area = 0;
        for (int k = 0; k < n; ++k) area += at(k, 0) * at(k + 1, 2) - at(k + 1, 0) * at(k, 2);
        return area;
    }

    // On uneven ground a region's outline can double back on itself, and Recast then cuts it
    // into a triangle with its three corners in a row: no floor at all, and an outline that
    // runs back over itself. The tile check refuses such a polygon (a walk across it has no
    // inside to cross), so the cache file of its tile would never load. Such polygons go; an
    // edge that led into one leads nowhere, since nothing can pass through a line.
    void dropFlatPolygons() {
        rcPolyMesh& m = *pmesh_;
        const size_t stride = static_cast<size_t>(m.nvp) * 2;
        std::vector<unsigned short> renumbered(static_cast<size_t>(m.npolys), RC_MESH_NULL_IDX);
        int kept = 0;
        for (int i = 0; i < m.npolys; ++i) {
            if (cellArea2(i) != 0)
                renumbered[static_cast<size_t>(i)] = static_cast<unsigned short>(kept++);
        }
        if (kept == m.npolys) return;
        for (int i = 0; i < m.npolys; ++i) {
            const unsigned short to = renumbered[static_cast<size_t>(i)];
            if (to == RC_MESH_NULL_IDX) continue;
            std::memmove(&m.polys[to * stride], &m.polys[static_cast<size_t>(i) * stride],
                         stride * sizeof(unsigned short));
            m.regs[to] = m.regs[i];
            m.flags[to] = m.flags[i];
            m.areas[to] = m.areas[i];
            unsigned short* across = &m.polys[to * stride + static_cast<size_t>(m.nvp)];
            for (int j = 0; j < m.nvp; ++j) {
                // Tile-side portals carry 0x8000 and stay; neighbours take their new numbers.
                if (across[j] == RC_MESH_NULL_IDX || (across[j] & 0x8000) != 0) continue;
                across[j] = renumbered[across[j]];
            }
        }
        m.npolys = kept;
    }

    // Recast puts a surface on top of the voxel holding it, up to one cell height above the
    // geometry (exactly one for a floor on the voxel grid). One cell down puts such floors back
    // where they are, so agents stand on the ground rather than above it.
    void lowerByOneCell() {
        for (int i = 0; i < dmesh_->nverts; ++i) dmesh_->verts[i * 3 + 1] -= cfg_.ch;
    }

    bool buildDetourData() {
        // Changes the detail vertices in place, so it must run exactly once for each mesh.
        lowerByOneCell();
        dtNavMeshCreateParams p{};
        p.verts = pmesh_->verts;
        p.vertCount = pmesh_->nverts;
        p.polys = pmesh_->polys;
        p.polyAreas = pmesh_->areas;
        p.polyFlags = pmesh_->flags;
        p.polyCount = pmesh_->npolys;
        p.nvp = pmesh_->nvp;
        p.detailMeshes = dmesh_->meshes;
        p.detailVerts = dmesh_->verts;
        p.detailVertsCount = dmesh_->nverts;
        p.detailTris = dmesh_->tris;
        p.detailTriCount = dmesh_->ntris;
        // These three are in world units, straight from the settings, unlike the rounded cell
        // counts in cfg_ that Recast works with.
        p.walkableHeight = s_.agentHeight;
        p.walkableRadius = s_.agentRadius;
        p.walkableClimb = s_.agentClimb;
        p.tileX = tileX_;
        // Detour names the second axis of its tile grid y; in the level it runs along z.
        p.tileY = tileZ_;
        p.tileLayer = 0;
        // Without the border: the polygon mesh is already cut back to the tile.
        rcVcopy(p.bmin, pmesh_->bmin);
        rcVcopy(p.bmax, pmesh_->bmax);
        // Polygon vertices are voxel steps from bmin, so shifting the bounds lowers them. Detail
        // vertices are in world units and were lowered one by one. Both must move by the same
        // amount, or the polygons and their height detail would no longer agree.
        p.bmin[1] -= cfg_.ch;
        p.bmax[1] -= cfg_.ch;
        p.cs = cfg_.cs;
        p.ch = cfg_.ch;
        // The tree lets Detour's box queries skip most of a tile instead of testing each polygon
        // in turn.
        p.buildBvTree = true;
        // Detour allocates this buffer, and result_.data.bytes takes ownership of it once the call
        // succeeds.
        unsigned char* bytes = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &bytes, &size))
            return failed("detour data", "Detour refused the polygon mesh (" +
                                             std::to_string(pmesh_->nverts) +
                                             " vertices; one tile holds fewer than 65535, so "
                                             "lower tileSize)");
        result_.data.bytes.reset(bytes);
        result_.data.size = size;
        result_.polygons = pmesh_->npolys;
        return true;
    }

    // Level and settings are borrowed and must outlive the bake. The config is a copy of its own,
    // since the bounds differ from tile to tile.
    const LevelView& level_;
    const NavMeshSettings& s_;
    const rcConfig cfg_;
    const int tileX_;
    const int tileZ_;
    // One context per tile, because messages are appended to a plain string with no locking.
    BakeContext ctx_;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf_;
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf_;
    std::unique_ptr<rcContourSet, ContourDeleter> cset_;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh_;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh_;
    TileResult result_;
};

// Runs work(0) .. work(count - 1) on up to `threads` threads (this one among them), each index
// once. Fewer threads when the system will not start more.
template <class Work>
void runEach(int count, int threads, const Work& work) {
    // The counter hands each index to exactly one thread. A thread that finishes early simply
    // takes the next index, so slow tiles do not hold up the others.
    std::atomic<int> next{0};
    auto drain = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i);
    };
    // Declared after next and drain, so it is destroyed first: the threads are joined while the
    // variables they use by reference still exist.
    std::vector<std::jthread> helpers;
    // Starts at 1 because the calling thread takes a share too. Four threads and ten tiles start
    // three helpers; a single tile starts none.
    for (int t = 1; t < std::min(threads, count); ++t) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break;
        }
    }
    // Should no helper have started, this call alone works through every index.
    drain();
}  // the helpers join here

}  // namespace

// --- the whole level ------------------------------------------------------------------------

class NavMeshBake {
public:
    NavMeshBake(const NavMeshInput& input, const NavMeshSettings& settings, int threads)
        : in_(input), s_(settings), threads_(threads) {}

    BakeResult run() {
        // Each step records why it failed; the result carries that or the data.
        (void)(checkInput() && configure() && bakeTiles() && assemble());
        return std::move(result_);
    }

private:
    bool failed(const std::string& step, std::string detail) {
        result_.failedStep = step;
        result_.detail = std::move(detail);
        return false;
    }

    bool checkInput() {
        // Has to come before configure, which divides by the cell sizes.
        if (const char* why = badSetting(s_)) return failed("settings", why);
        if (in_.walkableTriangleCount() == 0)
            return failed("input", "no walkable geometry (no enabled static collider is walkable)");
        return true;
    }

    bool configure() {
        const float cs = s_.cellSize;
        const float ch = s_.cellHeight;
        cfg_.cs = cs;
        cfg_.ch = ch;
        cfg_.walkableSlopeAngle = s_.agentMaxSlope;
        // Converted to cells with the rounding that favours the agent's limits: height and radius
        // go up so it has at least the room it needs, climb goes down so it is not led over steps
        // too high for it. With cells 0.25 high and 0.3 wide, height 1.9 gives 8, climb 0.4 gives
        // 1 and radius 0.5 gives 2.
        cfg_.walkableHeight = static_cast<int>(std::ceil(s_.agentHeight / ch));
        cfg_.walkableClimb = static_cast<int>(std::floor(s_.agentClimb / ch));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s_.agentRadius / cs));
        cfg_.maxEdgeLen = static_cast<int>(s_.edgeMaxLength / cs);
        cfg_.maxSimplificationError = s_.edgeMaxError;
        // The setting is the side of a square in cells and Recast wants its area: 8 becomes 64.
        cfg_.minRegionArea = s_.regionMinSize * s_.regionMinSize;
        cfg_.mergeRegionArea = s_.regionMergeSize * s_.regionMergeSize;
        cfg_.maxVertsPerPoly = s_.vertsPerPoly;
        // The setting counts cells: 6 with cells of 0.3 gives 1.8. Below 0.9 it becomes 0, which
        // turns off Recast's sampling between the polygon corners.
        cfg_.detailSampleDist =
            s_.detailSampleDistance < 0.9f ? 0.0f : cs * s_.detailSampleDistance;
        cfg_.detailSampleMaxError = ch * s_.detailSampleMaxError;
        // Recast's own rule: the radius, and a few cells more for the region and contour steps.
        cfg_.borderSize = cfg_.walkableRadius + 3;
        rcCalcBounds(in_.vertices_.data(), in_.vertexCount(), cfg_.bmin, cfg_.bmax);
        rcCalcGridSize(cfg_.bmin, cfg_.bmax, cs, &cfg_.width, &cfg_.height);
        // Widened before multiplying, as 50000 x 50000 would already overflow 32 bits.
        const int64_t cells = static_cast<int64_t>(cfg_.width) * cfg_.height;
        const float layers = (cfg_.bmax[1] - cfg_.bmin[1]) / ch;
        if (cells <= 0 || cells > kMaxGridCells)
            return failed("heightfield", "a grid of " + std::to_string(cfg_.width) + " x " +
                                             std::to_string(cfg_.height) +
                                             " cells is out of range; raise cellSize");
        // Span heights are stored in a limited number of bits, and geometry beyond that range
        // could not be told apart by height.
        if (layers >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
            return failed("heightfield",
                          "the geometry is too tall for the cell height; raise "
                          "cellHeight");
        layOutTiles();
        return true;
    }

    // Equal square tiles no wider than tileSize: the last row and column are not left as thin
    // strips, and the tiles take about the same time.
    void layOutTiles() {
        const int longest = std::max(cfg_.width, cfg_.height);
        // Zero means one tile as wide as the longer side. The lower bound catches a tileSize of
        // exactly 32 cells whose division rounds down to 31.
        const int widest =
            s_.tileSize > 0.0f
                ? std::max(kMinTileCells, static_cast<int>(std::floor(s_.tileSize / s_.cellSize)))
                : longest;
        // Integer divisions rounded up. A 1000 x 300 grid with a widest tile of 300 gives 4
        // across, so tiles of 250 cells laid out 4 x 2, where full tiles of 300 would have left a
        // last strip of 100.
        const int across = (longest + widest - 1) / widest;
        tileCells_ = (longest + across - 1) / across;
        tilesX_ = (cfg_.width + tileCells_ - 1) / tileCells_;
        tilesZ_ = (cfg_.height + tileCells_ - 1) / tileCells_;
    }

    rcConfig tileConfig(int tx, int tz) const {
        // Only x and z change. The vertical bounds stay those of the whole level, so neighbouring
        // tiles round heights to the same steps and their shared edges line up.
        rcConfig c = cfg_;
        c.tileSize = tileCells_;
        c.width = tileCells_ + 2 * c.borderSize;
        c.height = c.width;
        const float size = static_cast<float>(tileCells_) * c.cs;
        const float pad = static_cast<float>(c.borderSize) * c.cs;
        // With 250 cells of 0.3 and a border of 5, tile 1 spans 75 to 150 and its grid 73.5 to
        // 151.5, which is 260 cells.
        c.bmin[0] = cfg_.bmin[0] + static_cast<float>(tx) * size - pad;
        c.bmin[2] = cfg_.bmin[2] + static_cast<float>(tz) * size - pad;
        c.bmax[0] = cfg_.bmin[0] + static_cast<float>(tx + 1) * size + pad;
        c.bmax[2] = cfg_.bmin[2] + static_cast<float>(tz + 1) * size + pad;
        return c;
    }

    // Slope decides which walkable triangles really are floor; obstacles stay at 0.
    LevelView levelView() {
        // Works on a copy, since the input is const and its areas are part of its digest.
        areas_ = in_.areas_;
        for (size_t t = 0; t < areas_.size(); ++t) {
            if (areas_[t] == RC_NULL_AREA) continue;
            // Cleared first because Recast's call sets the area of triangles that pass and leaves
            // the rest untouched. It looks at the upward part of the normal, so a triangle wound
            // to face down does not count as floor.
            areas_[t] = RC_NULL_AREA;
            rcMarkWalkableTriangles(&ctx_, cfg_.walkableSlopeAngle, in_.vertices_.data(),
                                    in_.vertexCount(), &in_.triangles_[t * 3], 1, &areas_[t]);
        }
        LevelView view;
        view.vertices = in_.vertices_.data();
        view.vertexCount = in_.vertexCount();
        view.triangles = in_.triangles_.data();
        // Points into a member vector, which must not be resized while tiles are being baked.
        view.areas = areas_.data();
        view.triangleCount = in_.triangleCount();
        for (const NavMeshInput::Solid& solid : in_.solids_) view.solids.push_back(shapeOf(solid));
        return view;
    }

    SolidShape shapeOf(const NavMeshInput::Solid& solid) const {
        SolidShape shape;
        shape.triangles = &in_.triangles_[static_cast<size_t>(solid.firstTriangle) * 3];
        shape.triangleCount = solid.triangleCount;
        // Inverted limits, so the first vertex replaces all four.
        shape.minX = shape.minZ = std::numeric_limits<float>::max();
        shape.maxX = shape.maxZ = std::numeric_limits<float>::lowest();
        for (int i = 0; i < solid.triangleCount * 3; ++i) {
            const float* p = &in_.vertices_[static_cast<size_t>(shape.triangles[i]) * 3];
            shape.minX = std::min(shape.minX, p[0]);
            shape.minZ = std::min(shape.minZ, p[2]);
            shape.maxX = std::max(shape.maxX, p[0]);
            shape.maxZ = std::max(shape.maxZ, p[2]);
        }
        return shape;
    }

    bool bakeTiles() {
        const LevelView level = levelView();
        const int count = tilesX_ * tilesZ_;
        const int hardware = static_cast<int>(std::thread::hardware_concurrency());
        // Zero or less asks for one thread per hardware thread; the count may be reported as 0
        // when unknown, hence the minimum of one.
        const int threads = threads_ > 0 ? threads_ : std::max(1, hardware);
        // Sized before any thread starts. Each job then assigns its own element, and nothing moves
        // the others meanwhile.
        tiles_.resize(static_cast<size_t>(count));
        runEach(count, threads, [&](int i) {
            // Tiles are numbered row by row along x: with 4 across, index 6 is tile 2, 1.
            const int tx = i % tilesX_;
            const int tz = i / tilesX_;
            tiles_[static_cast<size_t>(i)] = TileBake(level, s_, tileConfig(tx, tz), tx, tz).run();
        });
        // The first failure in tile order, so the message is the same on every run.
        for (size_t i = 0; i < tiles_.size(); ++i) {
            const TileResult& tile = tiles_[i];
            if (tile.failedStep.empty()) continue;
            if (count == 1) return failed(tile.failedStep, tile.detail);
            return failed(tile.failedStep, "tile " + std::to_string(i % tilesX_) + ", " +
                                               std::to_string(i / tilesX_) + ": " + tile.detail);
        }
        return true;
    }

    bool assemble() {
        int most = 0;
        for (TileResult& tile : tiles_) {
            if (tile.data.empty()) continue;
            most = std::max(most, tile.polygons);
            result_.polygons += tile.polygons;
            result_.data.tiles.push_back(std::move(tile.data));
        }
        tiles_.clear();
        const auto count = static_cast<unsigned>(result_.data.tiles.size());
        if (count == 0)
            return failed("contours",
                          "no walkable area is left once the agent radius, height "
                          "and regionMinSize are applied");
        if (!navGridFitsReferences(static_cast<int>(count), most))
            return failed("detour data", std::to_string(count) + " tiles of up to " +
                                             std::to_string(most) +
                                             " polygons are more than Detour can number; "
                                             "raise cellSize");
        dtNavMeshParams& grid = result_.data.grid;
        rcVcopy(grid.orig, cfg_.bmin);
        grid.tileWidth = static_cast<float>(tileCells_) * cfg_.cs;
        grid.tileHeight = grid.tileWidth;
        grid.maxTiles = static_cast<int>(count);
        grid.maxPolys = most;
        return true;
    }

    const NavMeshInput& in_;
    const NavMeshSettings& s_;
    const int threads_;
    BakeContext ctx_;
    rcConfig cfg_{};
    int tileCells_ = 0;
    int tilesX_ = 0;
    int tilesZ_ = 0;
    std::vector<unsigned char> areas_;
    std::vector<TileResult> tiles_;
    BakeResult result_;
};

// Input and settings are used by reference and need to stay unchanged until this returns.
BakeResult bakeNavMesh(const NavMeshInput& input, const NavMeshSettings& settings, int threads) {
    return NavMeshBake(input, settings, threads).run();
}

}  // namespace rf
