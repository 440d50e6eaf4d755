#include "platform/navigation/NavMeshTileCheck.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstdint>

namespace rf {

namespace {

// Past this a tile's place on the grid is no level, and Detour's arithmetic on the places of its
// neighbours could overflow.
constexpr int kMaxTileCoordinate = 1 << 20;
// Detour quantizes boxes within a tile to 16 bits.
constexpr float kMaxQuantized = 65535.0f;
// The sides a link to a neighbouring tile may name.
constexpr unsigned kMaxSide = 7;
// Metres from the origin, far past any level: within this every squared distance Detour works
// out stays finite, so its nearest-edge searches always find an edge.
constexpr float kMaxCoordinate = 1e7f;

int64_t align4(int64_t n) {
    return (n + 3) & ~int64_t{3};
}

template <class T>
int64_t bytesOf(int64_t count) {
    return align4(static_cast<int64_t>(sizeof(T)) * count);
}

bool allFinite(const float* v, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

// Finite and within kMaxCoordinate of the origin.
bool allNear(const float* v, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
    }
    return true;
}

std::string str(int64_t v) {
    return std::to_string(v);
}

// A tile's parts, where Detour's builder puts them: header, vertices, polygons, links, detail
// meshes, detail vertices, detail triangles, bounding-volume tree, off-mesh connections.
struct Tile {
    const dtMeshHeader* header = nullptr;
    const float* verts = nullptr;
    const dtPoly* polys = nullptr;
    const dtPolyDetail* detailMeshes = nullptr;
    const float* detailVerts = nullptr;
    const unsigned char* detailTris = nullptr;
    const dtBVNode* tree = nullptr;
    const dtOffMeshConnection* offMeshCons = nullptr;
};

std::string checkCounts(const dtMeshHeader& h, int size) {
    if (h.magic != DT_NAVMESH_MAGIC) return "it is not Detour tile data";
    if (h.version != DT_NAVMESH_VERSION) return "it is Detour tile data of another version";
    const int counts[] = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                          h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                          h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
    for (int c : counts) {
        if (c < 0) return "its header has a negative count";
    }
    if (h.polyCount == 0) return "it has no polygons";
    // Detour threads its free links through all of them: none at all, and it writes before
    // the first.
    if (h.maxLinkCount == 0) return "it has no room for links";
    if (static_cast<int64_t>(h.offMeshBase) + h.offMeshConCount != h.polyCount)
        return "its header counts " + str(h.offMeshConCount) +
               " off-mesh connections from polygon " + str(h.offMeshBase) + " of " +
               str(h.polyCount);
    if (h.detailMeshCount < h.offMeshBase)
        return "it has " + str(h.detailMeshCount) + " detail meshes for " + str(h.offMeshBase) +
               " polygons";
    const int64_t need =
        bytesOf<dtMeshHeader>(1) + bytesOf<float>(3 * int64_t{h.vertCount}) +
        bytesOf<dtPoly>(h.polyCount) + bytesOf<dtLink>(h.maxLinkCount) +
        bytesOf<dtPolyDetail>(h.detailMeshCount) + bytesOf<float>(3 * int64_t{h.detailVertCount}) +
        bytesOf<unsigned char>(4 * int64_t{h.detailTriCount}) + bytesOf<dtBVNode>(h.bvNodeCount) +
        bytesOf<dtOffMeshConnection>(h.offMeshConCount);
    if (need != size)
        return "its header counts " + str(need) + " bytes, the tile holds " + str(size);
    return {};
}

std::string checkPlaceAndBounds(const dtMeshHeader& h) {
    if (h.x < -kMaxTileCoordinate || h.x > kMaxTileCoordinate || h.y < -kMaxTileCoordinate ||
        h.y > kMaxTileCoordinate || h.layer < 0 || h.layer > 255)
        return "it is at tile " + str(h.x) + ", " + str(h.y) + " (layer " + str(h.layer) +
               "), off any grid";
    const float values[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor};
    if (!allFinite(values, 4) || !allFinite(h.bmin, 3) || !allFinite(h.bmax, 3))
        return "a number in its header is not finite";
    if (!allNear(h.bmin, 3) || !allNear(h.bmax, 3)) return "its bounds are too far out";
    if (h.walkableHeight < 0.0f || h.walkableRadius < 0.0f || h.walkableClimb < 0.0f)
        return "its header has a negative agent size";
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = h.bmax[axis] - h.bmin[axis];
        if (!(extent >= 0.0f)) return "its bounds end before they start";
        if (h.bvNodeCount > 0 &&
            !(h.bvQuantFactor > 0.0f && h.bvQuantFactor * extent <= kMaxQuantized))
            return "its bounds are too large for its tree to quantize";
    }
    return {};
}

Tile partsOf(const unsigned char* data) {
    Tile t;
    t.header = reinterpret_cast<const dtMeshHeader*>(data);
    const dtMeshHeader& h = *t.header;
    int64_t at = bytesOf<dtMeshHeader>(1);
    t.verts = reinterpret_cast<const float*>(data + at);
    at += bytesOf<float>(3 * int64_t{h.vertCount});
    t.polys = reinterpret_cast<const dtPoly*>(data + at);
    at += bytesOf<dtPoly>(h.polyCount) + bytesOf<dtLink>(h.maxLinkCount);
    t.detailMeshes = reinterpret_cast<const dtPolyDetail*>(data + at);
    at += bytesOf<dtPolyDetail>(h.detailMeshCount);
    t.detailVerts = reinterpret_cast<const float*>(data + at);
    at += bytesOf<float>(3 * int64_t{h.detailVertCount});
    t.detailTris = data + at;
    at += bytesOf<unsigned char>(4 * int64_t{h.detailTriCount});
    t.tree = reinterpret_cast<const dtBVNode*>(data + at);
    at += bytesOf<dtBVNode>(h.bvNodeCount);
    t.offMeshCons = reinterpret_cast<const dtOffMeshConnection*>(data + at);
    return t;
}

// Ground polygons come first, then one two-vertex polygon per off-mesh connection. Each edge's
// neighbour is 0 (none), 1 + a polygon of the tile, or a link to the tile on one side.
std::string checkPolygons(const Tile& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        const std::string which = "polygon " + str(i);
        const bool offMesh = i >= h.offMeshBase;
        const unsigned char type = offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND;
        if (p.getType() != type)
            return which + " is of type " + str(p.getType()) + ", not " + str(type);
        const bool countOk =
            offMesh ? p.vertCount == 2 : p.vertCount >= 3 && p.vertCount <= DT_VERTS_PER_POLYGON;
        if (!countOk) return which + " has " + str(p.vertCount) + " vertices";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount)
                return which + " uses vertex " + str(p.verts[j]) + " of " + str(h.vertCount);
            const unsigned n = p.neis[j];
            const bool ok = (n & DT_EXT_LINK) ? (n & ~unsigned{DT_EXT_LINK}) <= kMaxSide
                                              : n <= static_cast<unsigned>(h.polyCount);
            if (!ok) return which + " links edge " + str(j) + " to " + str(n);
        }
    }
    return allNear(t.verts, 3 * int64_t{h.vertCount}) ? std::string()
                                                      : "a vertex is not finite or too far out";
}

// Twice the signed area of the triangle a, b, c seen from above.
float area2(const float* a, const float* b, const float* c) {
    return (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
}

// Whether ground polygon `i` is convex seen from above, with an area: walks across a mesh (a
// ray cast, say) enter a polygon on one edge and look for where they leave it, and in a polygon
// folded over itself the way out can be the way in, back and forth for ever. Corners in a
// straight line are allowed.
bool convex(const Tile& t, const dtPoly& p) {
    const auto corner = [&](int j) {
        return t.verts + 3 * p.verts[(j + p.vertCount) % p.vertCount];
    };
    bool left = false;
    bool right = false;
    float area = 0.0f;
    for (int j = 0; j < p.vertCount; ++j) {
        const float* a = corner(j - 1);
        const float* b = corner(j);
        const float* c = corner(j + 1);
        const float turn = area2(a, b, c);
        const float scale =
            std::hypot(b[0] - a[0], b[2] - a[2]) * std::hypot(c[0] - b[0], c[2] - b[2]);
        if (std::fabs(turn) > 1e-5f * scale) (turn > 0.0f ? left : right) = true;
        area += area2(corner(0), b, c);
    }
    return !(left && right) && std::fabs(area) > 0.0f;
}

// Ground polygons are convex and meet their neighbours edge to edge: the polygon across an
// edge has the same edge, walked the other way, and names this polygon across it.
std::string checkShapes(const Tile& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.offMeshBase; ++i) {
        const dtPoly& p = t.polys[i];
        const std::string which = "polygon " + str(i);
        for (int j = 0; j < p.vertCount; ++j) {
            for (int k = 0; k < j; ++k) {
                if (p.verts[j] == p.verts[k])
                    return which + " uses vertex " + str(p.verts[j]) + " twice";
            }
        }
        if (!convex(t, p)) return which + " is not convex, or has no area";
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned n = p.neis[j];
            if (n == 0 || (n & DT_EXT_LINK)) continue;
            const int other = static_cast<int>(n) - 1;
            const unsigned short from = p.verts[j];
            const unsigned short to = p.verts[(j + 1) % p.vertCount];
            bool meets = false;
            if (other != i && other < h.offMeshBase) {
                const dtPoly& q = t.polys[other];
                for (int k = 0; k < q.vertCount && !meets; ++k) {
                    meets = q.verts[k] == to && q.verts[(k + 1) % q.vertCount] == from &&
                            q.neis[k] == static_cast<unsigned>(i) + 1;
                }
            }
            if (!meets)
                return which + " names polygon " + str(other) + " across edge " + str(j) +
                       ", which does not meet it there";
        }
    }
    return {};
}

// Each ground polygon's detail triangles name its own vertices first, then its detail vertices,
// and some of their edges lie on the polygon's outline: Detour finds the point of a polygon
// nearest to one outside it on those edges, and reads through a null pointer when there are
// none.
std::string checkDetail(const Tile& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.offMeshBase; ++i) {
        const dtPolyDetail& d = t.detailMeshes[i];
        const std::string which = "the detail mesh of polygon " + str(i);
        if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount ||
            int64_t{d.triBase} + d.triCount > h.detailTriCount)
            return which + " reaches past the detail data";
        const int64_t corners = t.polys[i].vertCount + d.vertCount;
        bool outlined = false;
        for (int64_t tri = 0; tri < d.triCount; ++tri) {
            const unsigned char* corner = t.detailTris + (int64_t{d.triBase} + tri) * 4;
            for (int k = 0; k < 3; ++k) {
                if (corner[k] >= corners)
                    return which + " uses vertex " + str(corner[k]) + " of " + str(corners);
                outlined |= (dtGetDetailTriEdgeFlags(corner[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!outlined) return which + " has no triangle edge on the polygon's outline";
    }
    return allNear(t.detailVerts, 3 * int64_t{h.detailVertCount})
               ? std::string()
               : "a detail vertex is not finite or too far out";
}

// A leaf names a polygon; any other node how many nodes to skip past its subtree.
std::string checkTree(const Tile& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int64_t index = t.tree[i].i;
        const bool ok = index >= 0 ? index < h.polyCount : i - index <= h.bvNodeCount;
        if (!ok) return "tree node " + str(i) + " names " + str(index);
    }
    return {};
}

std::string checkOffMesh(const Tile& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection& c = t.offMeshCons[i];
        if (c.poly != h.offMeshBase + i)
            return "off-mesh connection " + str(i) + " names polygon " + str(c.poly);
        if (!allNear(c.pos, 6) || !std::isfinite(c.rad) || c.rad < 0.0f)
            return "off-mesh connection " + str(i) +
                   " has a position too far out or not finite, or a radius that is negative or "
                   "not finite";
    }
    return {};
}

}  // namespace

bool navGridFitsReferences(int maxTiles, int maxPolys) {
    if (maxTiles < 1 || maxPolys < 1) return false;
    const unsigned bits = dtIlog2(dtNextPow2(static_cast<unsigned>(maxTiles))) +
                          dtIlog2(dtNextPow2(static_cast<unsigned>(maxPolys)));
    return bits <= kNavReferenceBits;
}

std::string checkNavMeshGrid(const dtNavMeshParams& grid) {
    if (!allFinite(grid.orig, 3) || !std::isfinite(grid.tileWidth) ||
        !std::isfinite(grid.tileHeight) || !(grid.tileWidth > 0.0f) || !(grid.tileHeight > 0.0f))
        return "has a tile grid with no finite origin or tile size";
    if (!navGridFitsReferences(grid.maxTiles, grid.maxPolys))
        return "has a tile grid of " + str(grid.maxTiles) + " tiles of up to " +
               str(grid.maxPolys) + " polygons, more than Detour can number";
    return {};
}

std::string checkNavMeshTile(const unsigned char* data, int size) {
    if (!data || size < static_cast<int>(bytesOf<dtMeshHeader>(1)))
        return "it is shorter than a header";
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(data);
    std::string problem = checkCounts(h, size);
    if (problem.empty()) problem = checkPlaceAndBounds(h);
    if (!problem.empty()) return problem;
    const Tile t = partsOf(data);
    for (auto check : {checkPolygons, checkShapes, checkDetail, checkTree, checkOffMesh}) {
        problem = check(t);
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace rf
