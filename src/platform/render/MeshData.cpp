/*
 * Builds triangle meshes on the CPU: box, sphere, cylinder, capsule, plane and terrain. The quad,
 * band and cap helpers append to a MeshData and count their indices from its current vertex total,
 * so several parts can follow one another in one mesh. The terrain instead takes its points and
 * indices from terrainSurface and adds normals, texture coordinates and colours to them. Each
 * maker computes the bounds last, once its vertices are in place.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <cmath>

#include "platform/image/ImageData.h"

namespace rf {

// Drops the fourth row, so it suits only affine matrices, where that row is 0, 0, 0, 1; column 3
// lands in each row's w.
PaletteJoint paletteJoint(const Mat4& m) {
    PaletteJoint j;
    for (int row = 0; row < 3; ++row)
        j.rows[row] = {m.at(row, 0), m.at(row, 1), m.at(row, 2), m.at(row, 3)};
    return j;
}

void MeshData::computeBounds() {
    // Starts from a fresh box, so a second call after vertices moved can also shrink the bounds.
    bounds = Aabb{};
    for (const MeshVertex& v : vertices) bounds.expand(v.position);
}

namespace {

uint32_t vertexCount(const MeshData& m) {
    return static_cast<uint32_t>(m.vertices.size());
}

void addTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad around `center`: `right` and `up` are half extents as seen from the side the
// normal points to, so the picture is not mirrored.
void addQuad(MeshData& m, Vec3 center, Vec3 right, Vec3 up, Vec3 normal) {
    const uint32_t first = vertexCount(m);
    m.vertices.push_back({center - right - up, normal, {0, 1}});
    m.vertices.push_back({center - right + up, normal, {0, 0}});
    m.vertices.push_back({center + right + up, normal, {1, 0}});
    m.vertices.push_back({center + right - up, normal, {1, 1}});
    // Both triangles turn from up towards right, so cross(up, right) must point along the normal;
    // on the box's +X face, up is +Y and right is +Z, which gives +X.
    addTriangle(m, first, first + 1, first + 2);
    addTriangle(m, first, first + 2, first + 3);
}

// Rows of vertices laid around the Y axis (each row a ring, top row first) joined into bands.
// A row of radius 0 is a pole; its degenerate triangles are left out.
struct Ring {
    float y;
    float radius;
    Vec3 normalScale;  // the normal is (cos, ny, sin) scaled by this, then normalised
    float ny;
    float v;
};

void addBands(MeshData& m, const std::vector<Ring>& rings, int32_t segments) {
    const uint32_t first = vertexCount(m);
    // One column more than segments: the first and last lie at the same place but carry u = 0 and
    // u = 1, so the texture does not run backwards across the seam. 16 segments make 17 vertices a
    // ring.
    const uint32_t columns = static_cast<uint32_t>(segments) + 1;
    for (const Ring& ring : rings) {
        for (uint32_t j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * 2.0f * kPi;
            const float c = std::cos(phi), s = std::sin(phi);
            const Vec3 n = normalize(Vec3{c * ring.normalScale.x, ring.ny, s * ring.normalScale.z});
            m.vertices.push_back({{c * ring.radius, ring.y, s * ring.radius}, n, {u, ring.v}});
        }
    }
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t a = first + i * columns + j;
            const uint32_t b = a + columns;
            const uint32_t c = b + 1;
            const uint32_t d = a + 1;
            // Going down a band then round it turns inwards, so the order is reversed.
            if (rings[i + 1].radius > 0.0f) addTriangle(m, a, c, b);
            if (rings[i].radius > 0.0f) addTriangle(m, a, d, c);
        }
    }
}

// A flat disc facing up (`up`) or down.
void addCap(MeshData& m, float y, float radius, int32_t segments, bool up) {
    // The cap gets its own rim vertices even where a wall ring already has the same positions,
    // because its normal is vertical and the wall's is horizontal.
    const uint32_t center = vertexCount(m);
    const Vec3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int32_t j = 0; j <= segments; ++j) {
        const float phi = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * kPi;
        const float c = std::cos(phi), s = std::sin(phi);
        m.vertices.push_back({{c * radius, y, s * radius}, n, {0.5f + 0.5f * c, 0.5f - 0.5f * s}});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
        const uint32_t a = center + 1 + j;
        if (up) {
            // Rim vertices run from +X towards +Z; seen from above, that order faces down, so the
            // upper cap swaps its last two corners.
            addTriangle(m, center, a + 1, a);
        } else {
            addTriangle(m, center, a, a + 1);
        }
    }
}

}  // namespace

MeshData makeBox(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // Each face has four vertices of its own, 24 in all, since corners shared between faces would
    // need three different normals.
    addQuad(m, x, z, y, {1, 0, 0});
    addQuad(m, -x, -z, y, {-1, 0, 0});
    addQuad(m, z, -x, y, {0, 0, 1});
    addQuad(m, -z, x, y, {0, 0, -1});
    addQuad(m, y, x, z, {0, 1, 0});
    addQuad(m, -y, x, -z, {0, -1, 0});
    m.computeBounds();
    return m;
}

MeshData makeSphere(float radius, int32_t segments, int32_t rings) {
    // Fewer than three segments enclose no volume, and two rings are the least that put a row
    // between the poles.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Ring> rows;
    for (int32_t i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        const float theta = v * kPi;
        // The sine of a rounded pi is not exactly 0, and addBands tells a pole by its radius, so
        // both ends are set to 0 outright.
        const float s = i == 0 || i == rings ? 0.0f : std::sin(theta);
        rows.push_back({std::cos(theta) * radius, s * radius, {s, 0, s}, std::cos(theta), v});
    }
    MeshData m;
    addBands(m, rows, segments);
    m.computeBounds();
    return m;
}

MeshData makeCylinder(float radius, float height, int32_t segments) {
    // Clamped before the wall and caps are built, so all three use the same count and their rims
    // meet.
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    MeshData m;
    addBands(m, {{h, radius, {1, 0, 1}, 0, 0}, {-h, radius, {1, 0, 1}, 0, 1}}, segments);
    addCap(m, h, radius, segments, true);
    addCap(m, -h, radius, segments, false);
    m.computeBounds();
    return m;
}

MeshData makeCapsule(float radius, float height, int32_t segments, int32_t ringsPerCap) {
    segments = std::max(segments, 3);
    ringsPerCap = std::max(ringsPerCap, 1);
    // The hemispheres may not be taller than the capsule: height 1 with radius 0.8 becomes radius
    // 0.5 and no straight part, a sphere.
    radius = std::min(radius, height * 0.5f);
    const float straight = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Ring> rows;
    // Two hemispheres, each with its own row at the equator, so the band between them is the
    // straight wall.
    for (int32_t cap = 0; cap < 2; ++cap) {
        for (int32_t i = 0; i <= ringsPerCap; ++i) {
            // The last row of the top cap and the first of the bottom cap share t = 0.5. With four
            // rings per cap, both are 4/8, and only the shift by `straight` sets them apart.
            const float t = static_cast<float>(cap * ringsPerCap + i) /
                            static_cast<float>(2 * ringsPerCap);  // 0 top pole .. 1 bottom pole
            const float theta = t * kPi;
            const bool pole = (cap == 0 && i == 0) || (cap == 1 && i == ringsPerCap);
            const float s = pole ? 0.0f : std::sin(theta);
            const float y = std::cos(theta) * radius + (cap == 0 ? straight : -straight);
            // v follows the height rather than the angle, so the picture is not squeezed on the
            // wall: at height 2 and radius 0.5, the wall covers v from 0.25 to 0.75.
            rows.push_back({y, s * radius, {s, 0, s}, std::cos(theta), 0.5f - y / height});
        }
    }
    MeshData m;
    addBands(m, rows, segments);
    m.computeBounds();
    return m;
}

MeshData makePlane(float size, int32_t cells) {
    cells = std::max(cells, 1);
    MeshData m;
    const uint32_t columns = static_cast<uint32_t>(cells) + 1;
    for (uint32_t i = 0; i < columns; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(cells);
            const float v = static_cast<float>(i) / static_cast<float>(cells);
            // Row 0 is the far edge (+Z) with v = 0, so the picture's top lies farthest away.
            m.vertices.push_back({{(u - 0.5f) * size, 0, (0.5f - v) * size}, {0, 1, 0}, {u, v}});
        }
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
            const uint32_t a = i * columns + j;  // far left corner of the cell
            addTriangle(m, a, a + 1, a + columns + 1);
            addTriangle(m, a, a + columns + 1, a + columns);
        }
    }
    m.computeBounds();
    return m;
}

bool makePrimitive(std::string_view name, MeshData* out) {
    if (name == "box") {
        *out = makeBox();
    } else if (name == "sphere") {
        *out = makeSphere();
    } else if (name == "capsule") {
        *out = makeCapsule();
    } else if (name == "cylinder") {
        *out = makeCylinder();
    } else if (name == "plane") {
        *out = makePlane();
    } else {
        // `out` keeps its old contents when the name is unknown.
        return false;
    }
    return true;
}

// --- terrain ---------------------------------------------------------------------------------

namespace {

// Tells whether an image can be indexed by its width and height: it must exist, have an area and
// hold four bytes for each pixel.
bool usable(const ImageData* image) {
    return image && image->width > 0 && image->height > 0 &&
           image->rgba.size() >=
               static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
}

HeightSamples samplesOf(const ImageData* heightmap) {
    if (!usable(heightmap)) return {};
    return heightSamplesOf(heightmap->width, heightmap->height, heightmap->rgba);
}

// Clamping comes first, as a value beyond 0..1 would wrap in the cast; 0.5 rounds to 128.
uint8_t byte(float f) {
    return static_cast<uint8_t>(std::lround(clamp01(f) * 255.0f));
}

// `upness` is the normal's y: 1 on flat ground, less on slopes. Dryness grows from height 0.55 to
// 0.95. Rock is blended last, so it covers both other colours on steep ground, starting at upness
// 0.85 and complete at 0.65.
std::array<uint8_t, 4> terrainColor(float height01, float upness) {
    const Color grass{0.42f, 0.60f, 0.28f, 1}, dry{0.74f, 0.70f, 0.42f, 1},
        rock{0.52f, 0.48f, 0.44f, 1};
    Color c = lerp(grass, dry, std::clamp((height01 - 0.55f) * 2.5f, 0.0f, 1.0f));
    c = lerp(c, rock, std::clamp((0.85f - upness) * 5.0f, 0.0f, 1.0f));
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// The shares of the ground kinds where no splat says: low ground, high ground, slopes.
std::array<uint8_t, 4> terrainWeights(float height01, float upness) {
    const float slope = std::clamp((0.9f - upness) * 6.0f, 0.0f, 1.0f);
    // Slope takes its share first and height splits the rest, so the three add to 1 before
    // rounding. Height 0.75 and upness 0.8 give slope 0.6, high 0.5 * 0.4 = 0.2 and low 0.2, or
    // bytes 51, 51, 153.
    const float high = std::clamp((height01 - 0.55f) * 2.5f, 0.0f, 1.0f) * (1.0f - slope);
    return {byte(1.0f - high - slope), byte(high), byte(slope), 0};
}

// The splat's pixel nearest to a point of the square (v along +Z, the top row farthest).
std::array<uint8_t, 4> splatAt(const ImageData& splat, float u, float v) {
    const auto x =
        static_cast<int32_t>(std::lround(clamp01(u) * static_cast<float>(splat.width - 1)));
    const auto y = static_cast<int32_t>(
        std::lround((1.0f - clamp01(v)) * static_cast<float>(splat.height - 1)));
    // The splat must have passed usable(), as nothing here checks the index. With 4 rows, v = 0
    // reads row 3 and v = 1 reads row 0.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(splat.width) + static_cast<size_t>(x)) * 4;
    return {splat.rgba[i], splat.rgba[i + 1], splat.rgba[i + 2], splat.rgba[i + 3]};
}

}  // namespace

float terrainSample(const TerrainDesc& desc, const ImageData* heightmap, float u, float v) {
    const HeightSamples map = samplesOf(heightmap);
    return terrainSample(desc, &map, u, v);
}

MeshData makeTerrain(const TerrainDesc& desc, const ImageData* heightmap, const TerrainLook& look) {
    const HeightSamples map = samplesOf(heightmap);
    std::vector<Vec3> points;
    MeshData m;
    terrainSurface(desc, &map, &points, &m.indices);
    // Has to match the grid terrainSurface laid out, because `points` is indexed below as rows of
    // cells + 1 entries.
    const int32_t cells = terrainCells(desc);
    const auto columns = static_cast<uint32_t>(cells) + 1;
    const float step = desc.size / static_cast<float>(cells);
    auto at = [&](int64_t i, int64_t j) {
        i = std::clamp<int64_t>(i, 0, columns - 1);
        j = std::clamp<int64_t>(j, 0, columns - 1);
        return points[static_cast<size_t>(i) * columns + static_cast<size_t>(j)].y;
    };
    const float tile = look.tile > 0.0f ? look.tile : 4.0f;
    const bool splat = usable(look.splat);
    m.vertices.reserve(points.size());
    for (uint32_t i = 0; i < columns; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            // Row i runs along +Z, column j along +X; the normal comes from central differences.
            const float dx = (at(i, j + 1) - at(i, j - 1)) / (2.0f * step);
            const float dz = (at(i + 1, j) - at(i - 1, j)) / (2.0f * step);
            // A surface y = f(x, z) has the normal (-df/dx, 1, -df/dz); a rise of 1 per metre
            // along X gives n.y of about 0.71.
            const Vec3 n = normalize(Vec3{-dx, 1.0f, -dz});
            const float u = static_cast<float>(j) / static_cast<float>(cells);
            const float v = static_cast<float>(i) / static_cast<float>(cells);
            const Vec3 p = points[i * columns + j];
            // Flat terrain has no height to divide by and counts as low ground.
            const float h01 = desc.height > 0.0f ? p.y / desc.height : 0.0f;
            MeshVertex vertex;
            vertex.position = p;
            vertex.normal = n;
            // Metres over the ground, so a repeat is the same size whatever the terrain's.
            vertex.uv = {p.x / tile, -p.z / tile};
            if (!look.layered) {
                vertex.color = terrainColor(h01, n.y);
            } else {
                // Here the four colour bytes are blend shares, not a colour.
                vertex.color = splat ? splatAt(*look.splat, u, v) : terrainWeights(h01, n.y);
            }
            // Pushed in the order of `points`, which the indices from terrainSurface refer to.
            m.vertices.push_back(vertex);
        }
    }
    m.computeBounds();
    return m;
}

}  // namespace rf
