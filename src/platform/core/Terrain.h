#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace rf {

// The shape of a terrain, shared by what draws it and what collides with it so the two never
// part: a square centred on its object, `size` wide, heights 0..`height`, `resolution` cells a
// side. Heights come from a heightmap's brightness (its top row at +Z) or, without one, from
// smooth noise drawn from `seed`.
struct TerrainDesc {
    float size = 100.0f;
    float height = 8.0f;
    int32_t resolution = 64;
    uint32_t seed = 0;
    friend bool operator==(const TerrainDesc&, const TerrainDesc&) = default;
};

inline constexpr int32_t kMaxTerrainResolution = 1024;

// A heightmap's brightness, 0..1 per pixel, rows from the top.
struct HeightSamples {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> values;

    bool usable() const {
        return width > 0 && height > 0 &&
               values.size() >= static_cast<size_t>(width) * static_cast<size_t>(height);
    }
};

// From RGBA8 rows (top first): the usual weighting of red, green and blue.
HeightSamples heightSamplesOf(int32_t width, int32_t height, std::span<const uint8_t> rgba);

// The terrain's height 0..1 at a point of its square (u, v in 0..1, v along +Z); `map` may be
// null (or unusable) for noise.
float terrainSample(const TerrainDesc& desc, const HeightSamples* map, float u, float v);

// The grid's points in the object's space: (resolution + 1) rows along +Z, each as many points
// along +X, row by row from -Z; and two triangles a cell, wound so cross(b - a, c - a) points
// up. The resolution is clamped to 1..kMaxTerrainResolution.
void terrainSurface(const TerrainDesc& desc, const HeightSamples* map, std::vector<Vec3>* points,
                    std::vector<uint32_t>* triangles);
int32_t terrainCells(const TerrainDesc& desc);

}  // namespace rf
