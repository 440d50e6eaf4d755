#pragma once

#include <string>

#include "platform/physics/Collider.h"

namespace rf {

// Static triangle-mesh geometry in the object's local space: three indices per triangle.
// Triangles naming a vertex that does not exist are dropped (and logged once). A mesh on a
// non-kinematic Rigidbody is not simulated: it is treated as kinematic, with an error.
//
// With `convex` on, the shape is the hull of the vertices: a closed convex part (a rock, a
// cylinder, a leaning beam) collides as one solid, which costs far less to test against moving
// and trigger colliders than its triangles one by one. The triangles still go to the navigation
// bake.
//
// With `terrain` on, the triangles are a terrain's instead, made when the collider is enabled
// from the same shape a MeshRenderer draws (core/Terrain.h) with the same fields: what the
// player walks on and shoots at is exactly what is drawn, and the navigation mesh bakes over
// it. A heightmap that cannot be read is logged, naming the object, and leaves it flat.
class MeshCollider : public Collider {
public:
    // What a scene may author inline; bigger meshes come from model files.
    static constexpr size_t kMaxVertices = 65'536;
    static constexpr size_t kMaxIndices = 3 * 2 * kMaxVertices;

    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;

    bool convex = false;
    bool terrain = false;
    float terrainSize = 100.0f;
    float terrainHeight = 8.0f;
    int32_t terrainResolution = 64;
    int32_t terrainSeed = 0;
    std::string terrainHeightmap;  // PNG under <assets>/textures/; empty for noise

    void onEnable();
    // Fills `vertices` and `indices` from the terrain fields; false (flat ground, `error` set)
    // when the heightmap cannot be read.
    bool buildTerrain(std::string* error);
    // The terrain's surface in the object's space, from the fields as they are now.
    bool terrainTriangles(std::vector<Vec3>* points, std::vector<uint32_t>* triangles,
                          std::string* error) const;

    // Editing the arrays in place without changing their sizes: call this so the physics world
    // rebuilds the shape. Changing a size is noticed on its own.
    void markMeshChanged() { ++revision_; }

    // Index of the first triangle whose indices are out of range, or -1 when all are fine.
    int64_t firstBadTriangle() const;
    size_t badTriangleCount() const;
    bool triangleValid(size_t triangle) const;

    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    ColliderShape shape() const override;

    static void describe(TypeBuilder<MeshCollider>& t);

private:
    uint32_t revision_ = 0;
};

}  // namespace rf
