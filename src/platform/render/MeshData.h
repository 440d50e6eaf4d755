#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Terrain.h"
#include "platform/image/ImageData.h"
#include "platform/render/RenderMath.h"

namespace rf {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;  // v runs down the picture
    std::array<uint8_t, 4> color{255, 255, 255, 255};
};

// Up to four joints move a vertex of a skinned mesh; the weights are 0..255 and add to 255.
struct SkinWeights {
    std::array<uint8_t, 4> joints{0, 0, 0, 0};
    std::array<uint8_t, 4> weights{255, 0, 0, 0};
};

// One joint's matrix as the GPU's joint palette holds it: its first three rows.
struct PaletteJoint {
    Vec4 rows[3];
};
PaletteJoint paletteJoint(const Mat4& m);

// A triangle mesh on the CPU. Triangles wind so that cross(b - a, c - a) points out of the
// surface, the same rule the colliders follow.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Aabb bounds;
    ImageData texture;  // the model's own picture; empty for none
    // A skinned mesh: per vertex its joints (indices into jointNames), and per joint its name
    // and the matrix that takes the mesh's bind pose into that joint's space. Empty otherwise.
    std::vector<SkinWeights> skin;
    std::vector<std::string> jointNames;
    std::vector<Mat4> inverseBind;

    bool skinned() const { return !skin.empty(); }

    void computeBounds();
    size_t triangleCount() const { return indices.size() / 3; }
};

// The built-in shapes, sized like the usual editor primitives: a unit box, a sphere of
// diameter 1, a capsule and a cylinder 2 tall and 1 wide (all centred on the origin), and a
// 10 x 10 plane facing up. Low-poly on purpose: they read well shaded flat.
MeshData makeBox(Vec3 size = {1, 1, 1});
MeshData makeSphere(float radius = 0.5f, int32_t segments = 16, int32_t rings = 10);
MeshData makeCylinder(float radius = 0.5f, float height = 2.0f, int32_t segments = 16);
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int32_t segments = 16,
                     int32_t ringsPerCap = 4);
MeshData makePlane(float size = 10.0f, int32_t cells = 1);
// "box", "sphere", "capsule", "cylinder" or "plane"; false for any other name.
bool makePrimitive(std::string_view name, MeshData* out);

// A terrain mesh of the shared shape (core/Terrain.h), heights from a heightmap's brightness
// or noise. Drawn plain, its vertex colours paint grass, dry tops and rock; drawn with a layered
// texture (`layered`), they are the shares of up to four ground kinds instead: from `splat`'s
// red, green, blue and alpha where given, else the first kind low, the second high, the third
// on slopes. Texture coordinates run one repeat every `tile` metres.
struct TerrainLook {
    bool layered = false;
    const ImageData* splat = nullptr;
    float tile = 4.0f;
};
MeshData makeTerrain(const TerrainDesc& desc, const ImageData* heightmap = nullptr,
                     const TerrainLook& look = {});
// The terrain's height 0..1 at a point of its square (u, v in 0..1, v along +Z).
float terrainSample(const TerrainDesc& desc, const ImageData* heightmap, float u, float v);

}  // namespace rf
