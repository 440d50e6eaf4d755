/*
 * Turns authored or generated triangle data into collision geometry for the physics world and
 * world-space triangles for the navigation bake. Terrain is generated in object space and stored
 * in the same arrays authored meshes use, so shape reporting, validation and placement then work
 * on one representation. The physics side sees only counts and a revision, which must move
 * whenever array contents change in place. Triangles with bad indices are skipped one by one, so
 * the rest of the mesh stays usable.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Terrain.h"
#include "platform/core/World.h"
#include "platform/image/ImageDecode.h"

namespace rf {

// The arrays are filled before the base class enables the collider, and each enable with `terrain`
// on overwrites what they held. A heightmap failure is logged but does not stop the enable.
void MeshCollider::onEnable() {
    if (terrain) {
        std::string error;
        if (!buildTerrain(&error))
            world().log().error("MeshCollider on \"" + object().name() +
                                "\": terrainHeightmap: " + error + "; the ground is flat");
    }
    Collider::onEnable();
}

bool MeshCollider::terrainTriangles(std::vector<Vec3>* points, std::vector<uint32_t>* triangles,
                                    std::string* error) const {
    TerrainDesc desc;
    desc.size = terrainSize;
    desc.height = terrainHeight;
    desc.resolution = terrainResolution;
    desc.seed = static_cast<uint32_t>(terrainSeed);
    HeightSamples map;
    bool ok = true;
    if (!terrainHeightmap.empty()) {
        ImageData picture;
        std::string path = terrainHeightmap;
        // A path starting with a slash is used as given; others are looked up under the textures
        // folder.
        if (path.front() != '/') path = world().scenes().assetsDir() + "/textures/" + path;
        if (loadImageFile(path, &picture, error)) {
            map = heightSamplesOf(picture.width, picture.height, picture.rgba);
        } else {
            ok = false;
            // The map stays empty here, the same input that asks for noise, so only a zero height
            // makes the ground flat.
            desc.height = 0.0f;
        }
    }
    terrainSurface(desc, &map, points, triangles);
    return ok;
}

bool MeshCollider::buildTerrain(std::string* error) {
    std::vector<Vec3> points;
    std::vector<uint32_t> triangles;
    const bool ok = terrainTriangles(&points, &triangles, error);
    vertices = std::move(points);
    indices.assign(triangles.begin(), triangles.end());
    // Rebuilding at the same resolution can leave both counts equal, and the revision is then the
    // only sign of new contents.
    markMeshChanged();
    return ok;
}

// Triangle 1 uses indices 3 to 5, so it needs at least six entries, each naming an existing
// vertex.
bool MeshCollider::triangleValid(size_t triangle) const {
    const size_t first = triangle * 3;
    if (first + 3 > indices.size()) return false;
    for (size_t k = first; k < first + 3; ++k) {
        const int32_t i = indices[k];
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    }
    return true;
}

int64_t MeshCollider::firstBadTriangle() const {
    // The division ignores an incomplete tail: seven indices are checked as two triangles.
    for (size_t t = 0; t < indices.size() / 3; ++t) {
        if (!triangleValid(t)) return static_cast<int64_t>(t);
    }
    return -1;
}

size_t MeshCollider::badTriangleCount() const {
    size_t bad = 0;
    for (size_t t = 0; t < indices.size() / 3; ++t) bad += triangleValid(t) ? 0 : 1;
    return bad;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.vertexCount = static_cast<uint32_t>(vertices.size());
    s.indexCount = static_cast<uint32_t>(indices.size());
    s.revision = revision_;
    // A hull would bridge the hollows of a terrain, so `convex` is ignored there.
    s.convex = convex && !terrain;
    return s;
}

namespace {

// Mesh vertices placed in the world, and the triangles that `valid` keeps, turned back over
// where a mirroring scale turned them inside out.
template <class Index, class Valid>
void appendPlaced(const Collider::Placement& at, const std::vector<Vec3>& points,
                  const std::vector<Index>& triangles, Valid valid, std::vector<Vec3>& outVertices,
                  std::vector<int32_t>& outIndices) {
    // Indices shift by the vertices already present: with 10 in the output, local index 2 becomes
    // 12. All points are appended, even unused ones, to keep that offset right.
    const size_t base = outVertices.size();
    for (Vec3 v : points) {
        const Vec3 s{v.x * at.scale.x, v.y * at.scale.y, v.z * at.scale.z};
        outVertices.push_back(at.origin + at.rotation * s);
    }
    // One or three negative axes mirror the mesh; two amount to a rotation. Scale (-1, 1, 1) gives
    // -1, so corners 0, 1, 2 go out as 0, 2, 1 and the face still points outward.
    const bool mirrored = at.scale.x * at.scale.y * at.scale.z < 0.0f;
    const auto corner = [&](size_t k) {
        return static_cast<int32_t>(base + static_cast<size_t>(triangles[k]));
    };
    for (size_t t = 0; t < triangles.size() / 3; ++t) {
        if (!valid(t)) continue;
        const size_t k = t * 3;
        outIndices.push_back(corner(k));
        outIndices.push_back(corner(mirrored ? k + 2 : k + 1));
        outIndices.push_back(corner(mirrored ? k + 1 : k + 2));
    }
}

}  // namespace

void MeshCollider::appendTriangles(std::vector<Vec3>& outVertices,
                                   std::vector<int32_t>& outIndices) const {
    if (terrain && vertices.empty()) {
        // Asked before the collider was first enabled (the navigation mesh bakes the scene as
        // it is being built): the same surface, made for the asking. A picture that cannot be
        // read is said once, when the collider is enabled.
        std::vector<Vec3> points;
        std::vector<uint32_t> triangles;
        std::string ignored;
        terrainTriangles(&points, &triangles, &ignored);
        appendPlaced(
            placement(), points, triangles, [](size_t) { return true; }, outVertices, outIndices);
        return;
    }
    appendPlaced(
        placement(), vertices, indices, [this](size_t t) { return triangleValid(t); }, outVertices,
        outIndices);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>();
    t.field("vertices", &MeshCollider::vertices, FieldLimits::count(kMaxVertices))
        .field("indices", &MeshCollider::indices, FieldLimits::count(kMaxIndices))
        .field("convex", &MeshCollider::convex)
        .field("terrain", &MeshCollider::terrain)
        .field("terrainSize", &MeshCollider::terrainSize, FieldLimits::range(0.01, 100000.0))
        .field("terrainHeight", &MeshCollider::terrainHeight, FieldLimits::range(-10000.0, 10000.0))
        .field("terrainResolution", &MeshCollider::terrainResolution,
               FieldLimits::range(1, kMaxTerrainResolution))
        .field("terrainSeed", &MeshCollider::terrainSeed)
        .field("terrainHeightmap", &MeshCollider::terrainHeightmap);
    t.op("markMeshChanged", &MeshCollider::markMeshChanged);
}

}  // namespace rf
