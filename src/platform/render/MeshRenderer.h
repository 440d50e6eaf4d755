#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshData.h"

namespace rf {

struct GpuMesh;

// Draws a mesh at its object's pose with one material. `mesh` is a built-in shape ("box",
// "sphere", "capsule", "cylinder", "plane"), "terrain" (from the terrain fields), or a glTF
// file under <assets>/models/ ("crate.glb"). `texture` is a PNG under <assets>/textures/
// (empty for none: a model then shows its own picture, if it has one); the colour tints it.
// On a box, `textureTile` above 0 maps the texture over each face by the box's size, a whole
// number of repeats about that many metres wide each way (walls, facades, floors of any size);
// 0 uses the mesh's own coordinates. `emissive` adds the surface's own colour on top of
// the light it gets (0 none, 1 as bright as full light). Transparent surfaces blend by the
// colour's and texture's alpha and are drawn after everything solid, far to near.
//
// A terrain's texture is its ground kinds (up to four equal squares stacked top to bottom),
// repeating every `textureTile` metres (4 when 0), blended by `terrainSplat`: a PNG whose red,
// green, blue and alpha give each kind's share across the terrain. Without a splat the first
// kind covers the low ground, the second the high, the third the slopes.
class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Color color;
    std::string texture;
    float textureTile = 0.0f;
    float emissive = 0.0f;
    bool transparent = false;
    bool castShadows = true;
    // Terrain only.
    float terrainSize = 100.0f;
    float terrainHeight = 8.0f;
    int32_t terrainResolution = 64;
    int32_t terrainSeed = 0;
    std::string terrainHeightmap;  // PNG under <assets>/textures/; empty for noise
    std::string terrainSplat;      // PNG under <assets>/textures/; empty for height and slope

    void onEnable();
    void onDisable();
    static void describe(TypeBuilder<MeshRenderer>& t);

    TerrainDesc terrainDesc() const;

private:
    friend class Renderer;

    // What the renderer last resolved this component's fields to, so an unchanged mesh costs
    // a few compares per frame.
    struct Resolved {
        std::string mesh;
        TerrainDesc terrain;
        std::string heightmap;
        std::string splat;
        bool layered = false;
        float tile = 0.0f;
        uint64_t meshDevice = 0;
        const GpuMesh* gpuMesh = nullptr;
        std::string texture;
        uint64_t textureDevice = 0;
        uint32_t textureName = 0;
        int32_t layers = 0;
    };
    Resolved resolved_;
};

}  // namespace rf
