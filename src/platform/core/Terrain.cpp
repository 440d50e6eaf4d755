/*
 * Computes terrain heights and lays them out as a grid of points and triangles. terrainSurface
 * visits each grid point and asks terrainSample for a height, which comes from a usable heightmap
 * by bilinear lookup or else from four octaves of seeded noise. The result depends on the
 * arguments alone, so equal descriptions and maps give equal surfaces.
 */
#include "platform/core/Terrain.h"

#include <algorithm>
#include <cmath>

namespace rf {

namespace {

// Hashes a lattice point to a repeatable value in 0..1, both ends included. The arithmetic is
// unsigned, so negative coordinates and overflow wrap in a defined way, and the 24 bits kept fit a
// float exactly.
float latticeValue(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease; 0.25 becomes
// 0.15625.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float valueNoise(float x, float z, uint32_t seed) {
    // Floor, not a plain cast, keeps the fraction in 0..1 below zero: -0.25 lies in cell -1 at
    // 0.75.
    const float fx = std::floor(x), fz = std::floor(z);
    const int32_t ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = lerp(latticeValue(ix, iz, seed), latticeValue(ix + 1, iz, seed), tx);
    const float b = lerp(latticeValue(ix, iz + 1, seed), latticeValue(ix + 1, iz + 1, seed), tx);
    return lerp(a, b, tz);
}

// Rolling hills: a few octaves, the broad ones dominant.
float noiseHeight(float u, float v, uint32_t seed) {
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f, frequency = 3.0f;
    for (uint32_t octave = 0; octave < 4; ++octave) {
        sum += amplitude * valueNoise(u * frequency, v * frequency, seed + octave * 7919u);
        weight += amplitude;
        amplitude *= 0.45f;
        frequency *= 2.1f;
    }
    // Dividing by the summed weights (about 1.74) keeps the result in 0..1.
    return sum / weight;
}

// Clamping lets mapHeight ask for the pixel after the last one; it gets the edge pixel again.
float sampleAt(const HeightSamples& map, int32_t x, int32_t y) {
    x = std::clamp(x, 0, map.width - 1);
    y = std::clamp(y, 0, map.height - 1);
    return map
        .values[static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x)];
}

float mapHeight(const HeightSamples& map, float u, float v) {
    // Scaling by width - 1 puts u = 1 exactly on the last pixel: with 5 columns, u = 0.5 is column
    // 2.
    const float x = clamp01(u) * static_cast<float>(map.width - 1);
    const float y = (1.0f - clamp01(v)) * static_cast<float>(map.height - 1);
    const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
    const float tx = x - static_cast<float>(x0), ty = y - static_cast<float>(y0);
    const float top = lerp(sampleAt(map, x0, y0), sampleAt(map, x0 + 1, y0), tx);
    const float bottom = lerp(sampleAt(map, x0, y0 + 1), sampleAt(map, x0 + 1, y0 + 1), tx);
    return lerp(top, bottom, ty);
}

}  // namespace

HeightSamples heightSamplesOf(int32_t width, int32_t height, std::span<const uint8_t> rgba) {
    HeightSamples s;
    const size_t count =
        static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    // Samples returned here are not usable(), so terrainSample falls back to noise.
    if (width <= 0 || height <= 0 || rgba.size() < count * 4) return s;
    s.width = width;
    s.height = height;
    s.values.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        s.values[i] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
    }
    return s;
}

float terrainSample(const TerrainDesc& desc, const HeightSamples* map, float u, float v) {
    if (map && map->usable()) return mapHeight(*map, u, v);
    return noiseHeight(u, v, desc.seed);
}

int32_t terrainCells(const TerrainDesc& desc) {
    return std::clamp(desc.resolution, 1, kMaxTerrainResolution);
}

void terrainSurface(const TerrainDesc& desc, const HeightSamples* map, std::vector<Vec3>* points,
                    std::vector<uint32_t>* triangles) {
    const int32_t cells = terrainCells(desc);
    // Points outnumber cells by one a side: 64 cells need 65 x 65 = 4225 points and 8192
    // triangles.
    const auto columns = static_cast<uint32_t>(cells) + 1;
    points->clear();
    points->reserve(static_cast<size_t>(columns) * columns);
    for (uint32_t i = 0; i < columns; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(cells);
            const float v = static_cast<float>(i) / static_cast<float>(cells);
            points->push_back({(u - 0.5f) * desc.size, terrainSample(desc, map, u, v) * desc.height,
                               (v - 0.5f) * desc.size});
        }
    }
    triangles->clear();
    triangles->reserve(static_cast<size_t>(cells) * static_cast<size_t>(cells) * 6);
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
            const uint32_t a = i * columns + j;  // near left corner of the cell
            // Both triangles share the diagonal from a. With 65 columns the first cell gives 0,
            // 65, 66 and 0, 66, 1.
            triangles->insert(triangles->end(), {a, a + columns, a + columns + 1});
            triangles->insert(triangles->end(), {a, a + columns + 1, a + 1});
        }
    }
}

}  // namespace rf
