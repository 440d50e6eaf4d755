/*
 * Tests loadGltfMesh by giving it glTF models and checking the MeshData it fills or the error text
 * it reports. Small models are built in memory as JSON with their buffers and pictures embedded as
 * base64 data URIs, then written to a temporary directory, because the loader takes a path. Others
 * are asset files on disk, which are held to limits on size, placement and triangle count. The
 * hand-built geometry uses values that floats hold exactly, so mirrored and moved positions can be
 * compared with plain equality. Skinned models come from test::ArmModel instead of the builders
 * here.
 */
#include "platform/render/GltfMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/PngFile.h"
#include "support/ArmModel.h"
#include "support/TempDir.h"

namespace rf {
namespace {

// The trailing slash matters: tests append bare file names to this.
const std::string kModels = std::string(RIDGEFIRE_ASSETS_DIR) + "/models/";

// Packs three bytes into a 24-bit number and emits it as four 6-bit digits, with '=' where the
// last group runs short. For example {1, 2, 3, 4} gives 0x010203, digits 0, 16, 8, 3 or "AQID",
// and then the lone 4 gives "BA==".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The widening cast comes before the shift so that the arithmetic is unsigned; bytes
        // absent from the last group stay zero in n.
        uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// One triangle facing +Z in the file's right-handed frame, with `extra` spliced into the
// accessor of its positions (to break it).
std::string oneTriangle(const std::string& positionsExtra = "") {
    // Three positions, then three normals: nine floats or 36 bytes each. That is where the second
    // accessor's byteOffset of 36 and the buffer's 72 bytes come from, so a change here must be
    // carried into the JSON.
    const float data[] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    std::vector<uint8_t> bytes(sizeof data);
    // Copies the floats in the host's byte order. glTF buffers are little-endian, so this relies
    // on a little-endian machine.
    std::memcpy(bytes.data(), data, sizeof data);
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0, "translation": [0, 2, 0]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0, 1]}}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3")" +
           positionsExtra + R"(},
        {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC3"}],
      "bufferViews": [{"buffer": 0, "byteLength": 72}],
      "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,)" +
           base64(bytes) + R"("}]})";
}

// Two triangles (two primitives) sharing positions and texture coordinates, with the given
// materials (each primitive names one by index) and pictures (PNG files' bytes).
std::string twoPrimitives(const std::string& materials, int first, int second,
                          const std::vector<std::vector<uint8_t>>& pictures) {
    // Nine position floats (36 bytes) followed by three pairs of texture coordinates (24 bytes),
    // which makes the 60 bytes and the offset of 36 named in the JSON below.
    const float data[] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 0.25f, 0.75f, 0.25f, 0.5f, 0.75f};
    std::vector<uint8_t> bytes(sizeof data);
    std::memcpy(bytes.data(), data, sizeof data);
    std::string images, textures;
    // Texture i points at picture i, so a material's texture index is also its picture's index.
    // The comma goes before every entry but the first, as JSON allows none at the end.
    for (size_t i = 0; i < pictures.size(); ++i) {
        images += std::string(i ? "," : "") + R"({"uri": "data:image/png;base64,)" +
                  base64(pictures[i]) + R"("})";
        textures += std::string(i ? "," : "") + R"({"source": )" + std::to_string(i) + "}";
    }
    // Both primitives name the same accessors and differ only in material, so a test's outcome
    // depends on the materials and pictures alone.
    auto primitive = [](int material) {
        return R"({"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "material": )" +
               std::to_string(material) + "}";
    };
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0}],
      "meshes": [{"primitives": [)" +
           primitive(first) + "," + primitive(second) + R"(]}],
      "materials": [)" +
           materials + R"(], "images": [)" + images + R"(], "textures": [)" + textures + R"(],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC2"}],
      "bufferViews": [{"buffer": 0, "byteLength": 60}],
      "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" +
           base64(bytes) + R"("}]})";
}

class GltfMeshTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        return dir_.write(name, text);
    }
    // Stream buffer iterators take the raw bytes without skipping whitespace, which would corrupt
    // a PNG. A file that can't be opened gives an empty vector.
    static std::vector<uint8_t> readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::TempDir dir_{"rf-gltf"};
};

TEST_F(GltfMeshTest, OurPropsLoadAsOneMeterLowPolyModelsStandingOnTheirPivot) {
    for (const char* name : {"crate.gltf", "barrel.gltf"}) {
        MeshData m;
        std::string error;
        ASSERT_TRUE(loadGltfMesh(kModels + name, &m, &error)) << error;
        EXPECT_GT(m.triangleCount(), 20u) << name;
        EXPECT_LT(m.triangleCount(), 2000u) << name << " is meant to be low-poly";
        // Together with the next check this fixes both the pivot at the base and the height of
        // one, within a thousandth.
        EXPECT_NEAR(m.bounds.min.y, 0.0f, 1e-3f) << name;
        EXPECT_NEAR(m.bounds.max.y, 1.0f, 1e-3f) << name;
        EXPECT_NEAR(m.bounds.center().x, 0.0f, 0.02f) << name;
        EXPECT_NEAR(m.bounds.center().z, 0.0f, 0.02f) << name;
        EXPECT_LE(m.bounds.size().x, 1.01f) << name;
        // Two materials: two colours baked into the vertices, neither of them white.
        bool twoColours = false;
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NE(v.color, (std::array<uint8_t, 4>{255, 255, 255, 255})) << name;
            // Comparing with the first vertex is enough: if all match it there is one colour, and
            // a single mismatch proves a second.
            twoColours = twoColours || v.color != m.vertices.front().color;
        }
        EXPECT_TRUE(twoColours) << name;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            // The cross product of two edges points to the side the winding faces, so a positive
            // dot product means it agrees with the stored normal. The comparison is strict, so a
            // triangle with no area fails too.
            ASSERT_GT(dot(cross(b.position - a.position, c.position - a.position), a.normal), 0.0f)
                << name << ": triangle " << i / 3 << " winds against its normal";
        }
    }
}

TEST_F(GltfMeshTest, TheFilesFrameTurnsLeftHandedWithNodesAndMaterialsApplied) {
    MeshData m;
    std::string error;
    ASSERT_TRUE(loadGltfMesh(write("tri.gltf", oneTriangle()), &m, &error)) << error;
    ASSERT_EQ(m.vertices.size(), 3u);
    ASSERT_EQ(m.indices.size(), 3u);
    // The file's (1, 0, 0) becomes (-1, 0, 0) when x is mirrored, and the node's translation of 2
    // along y lifts it to (-1, 2, 0).
    EXPECT_EQ(m.vertices[0].position, (Vec3{-1, 2, 0})) << "x mirrored, node moved it up";
    EXPECT_EQ(m.vertices[0].normal, (Vec3{0, 0, 1})) << "still facing +Z";
    // Corners are fetched through the indices because the winding is set by their order, not by
    // the order of the vertices.
    const Vec3 a = m.vertices[m.indices[0]].position, b = m.vertices[m.indices[1]].position,
               c = m.vertices[m.indices[2]].position;
    // Mirroring alone would flip the triangle: (-1, 2, 0), (0, 3, 0), (0, 2, 0) in file order has
    // a cross product with z = -1. The loader has to reverse the order as well to get a positive
    // value.
    EXPECT_GT(dot(cross(b - a, c - a), Vec3{0, 0, 1}), 0.0f) << "the winding turned with it";
    // The factor 0.5 scales to 127.5 and is expected as 128, so the conversion must round and not
    // truncate, and must not apply a gamma curve.
    EXPECT_EQ(m.vertices[0].color, (std::array<uint8_t, 4>{255, 128, 0, 255}));
}

TEST_F(GltfMeshTest, AModelBringsTheOnePictureAllItsPartsAreTexturedFrom) {
    // A 2 x 1 picture: red, then blue.
    const std::string png = dir_.file("picture.png");
    // Four bytes a pixel, RGBA, so a 2 x 1 picture takes eight.
    ASSERT_TRUE(writePng(png, 2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}, nullptr));
    const std::vector<uint8_t> picture = readBytes(png);
    const std::string textured = R"({"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}})";
    const std::string plain = R"({"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}})";

    MeshData m;
    std::string error;
    ASSERT_TRUE(
        loadGltfMesh(write("one.gltf", twoPrimitives(textured, 0, 0, {picture})), &m, &error))
        << error;
    ASSERT_EQ(m.texture.width, 2);
    ASSERT_EQ(m.texture.height, 1);
    EXPECT_EQ(m.texture.rgba[0], 255) << "red first";
    // Byte 6 is the blue channel of the second pixel, whose bytes are 4 to 7.
    EXPECT_EQ(m.texture.rgba[6], 255) << "blue second";
    EXPECT_FLOAT_EQ(m.vertices[1].uv.x, 0.75f) << "coordinates as the file has them";

    // Without a picture, no texture.
    ASSERT_TRUE(
        loadGltfMesh(write("plain.gltf", twoPrimitives(plain, 0, 0, {picture})), &m, &error))
        << error;
    // The file still embeds the picture, but no material uses it. The same MeshData held a texture
    // from the load before, so this also shows that the loader clears old contents.
    EXPECT_EQ(m.texture.width, 0);

    // One texture a model: parts from two pictures, or some parts without, are refused.
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::string second = R"({"pbrMetallicRoughness": {"baseColorTexture": {"index": 1}}})";
    // The two-picture case embeds identical bytes twice, so the refusal goes by which picture is
    // named, not by its content. The missing texture is index 1 in a file whose only texture is 0.
    const Case cases[] = {
        {"textured and plain", twoPrimitives(textured + "," + plain, 0, 1, {picture}),
         "some materials have a texture"},
        {"two pictures", twoPrimitives(textured + "," + second, 0, 1, {picture, picture}),
         "more than one picture"},
        {"a missing texture", twoPrimitives(second, 0, 0, {picture}), "missing texture"},
        {"an unreadable picture", twoPrimitives(textured, 0, 0, {{1, 2, 3, 4}}), "picture 0"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(loadGltfMesh(write("bad.gltf", c.text), &m, &error)) << c.what;
        // The error string is shared by the cases, but each expects different words, so text left
        // from the case before would not pass.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("bad.gltf"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(GltfMeshTest, TheWorldsModelsCarryTheirTextureAndStandOnTheirPivot) {
    for (const char* name : {"crate_wood.glb", "drum_steel.glb", "truck_cargo.glb",
                             "tree_broadleaf.glb", "water_tower.glb"}) {
        MeshData m;
        std::string error;
        ASSERT_TRUE(loadGltfMesh(kModels + name, &m, &error)) << error;
        EXPECT_GT(m.texture.width, 0) << name;
        // The tolerance is far wider than for the crate and barrel above: the lowest point may lie
        // up to 0.35 from the pivot's height.
        EXPECT_NEAR(m.bounds.min.y, 0.0f, 0.35f) << name;
        EXPECT_LT(m.triangleCount(), 2000u) << name << " is meant to be low-poly";
        for (const MeshVertex& v : m.vertices) {
            // An assertion, not an expectation, so that a bad model stops at its first stray
            // vertex instead of reporting thousands.
            ASSERT_TRUE(v.uv.x >= 0.0f && v.uv.x <= 1.0f && v.uv.y >= 0.0f && v.uv.y <= 1.0f)
                << name << ": a coordinate outside its atlas";
        }
    }
}

TEST_F(GltfMeshTest, BrokenFilesFailWithAReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The accessor case starts its 36 bytes of positions at 60, so they would end at 96 in a
    // buffer of 72. The last case is valid JSON whose scene has no nodes, so it gets past parsing
    // and fails for lack of geometry.
    const Case cases[] = {
        {"not json", "{nope", ""},
        {"accessor past its buffer", oneTriangle(R"(, "byteOffset": 60)"), "past its buffer"},
        {"no triangles", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})",
         "no triangles"},
    };
    for (const Case& c : cases) {
        // A fresh mesh and error for each case keep one failure's text from satisfying the next.
        MeshData m;
        std::string error;
        EXPECT_FALSE(loadGltfMesh(write("bad.gltf", c.text), &m, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("bad.gltf"), std::string::npos) << c.what << ": " << error;
    }
    MeshData m;
    std::string error;
    EXPECT_FALSE(loadGltfMesh("/no/such/model.gltf", &m, &error));
    EXPECT_FALSE(error.empty());
}

// --- skins ---------------------------------------------------------------------------------------

TEST(GltfSkinTest, ASkinnedMeshKeepsItsJointsWeightsAndBindInTheGamesAxes) {
    test::TempDir dir("rf-gltf-skin");
    ASSERT_TRUE(test::ArmModel::write(dir.file("arm.gltf")));
    MeshData mesh;
    std::string error;
    ASSERT_TRUE(loadGltfMesh(dir.file("arm.gltf"), &mesh, &error)) << error;
    ASSERT_TRUE(mesh.skinned());
    // Skin entries run parallel to the vertices: entry i holds the joints and weights of vertex i.
    ASSERT_EQ(mesh.skin.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.jointNames, (std::vector<std::string>{"Shoulder", "Elbow"}));
    for (const SkinWeights& w : mesh.skin) {
        int total = 0;
        for (size_t k = 0; k < 4; ++k) {
            total += w.weights[k];
            // A slot with zero weight has no influence, so its joint number is left unchecked.
            // Joint 1 is "Elbow" in jointNames.
            if (w.weights[k] > 0) {
                EXPECT_EQ(w.joints[k], 1);  // every vertex on the elbow
            }
        }
        // Weights are bytes standing for fractions of 255, and must sum to exactly that or the
        // blended vertex would be scaled.
        EXPECT_EQ(total, 255);
    }
    // The bind pose lies where the joints stand at rest, mirrored: the shoulder at x = -1.
    ASSERT_EQ(mesh.inverseBind.size(), 2u);
    // An inverse bind matrix takes model space to joint space. Inverting it and transforming the
    // origin therefore gives the joint's own place in the model.
    const Vec3 shoulder = mesh.inverseBind[0].inverseAffine().transformPoint({});
    EXPECT_TRUE(approxEqual(shoulder, Vec3{-1, 0, 2})) << shoulder.x;
    EXPECT_TRUE(approxEqual(mesh.vertices[0].position, Vec3{-1, 1, 2}));
}

TEST(GltfSkinTest, SkinnedAndRigidMeshesInOneFileAreRefused) {
    test::TempDir dir("rf-gltf-skin");
    // Apart from the file name, only this option differs from the arm that loads in the test
    // above, so the refusal must come from it.
    ASSERT_TRUE(test::ArmModel::write(dir.file("mixed.gltf"), {.rigidTriangle = true}));
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(loadGltfMesh(dir.file("mixed.gltf"), &mesh, &error));
    EXPECT_NE(error.find("mixed.gltf: the model mixes skinned and rigid meshes"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace rf
