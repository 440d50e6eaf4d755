// A two-joint arm written as a glTF file, for the tests of skeletons, clips, skinning and what
// follows joints. Built here rather than committed, so each test can break one thing in it.
//
// In the file's axes: a "Root" node (not a joint) 2 m up +Z, the joint "Shoulder" 1 m along
// +X from it, the joint "Elbow" 1 m along +Y from the shoulder, and one triangle beside the
// elbow, bound to it. Clips: "Hold" (the shoulder still), "Raise" (the shoulder turns +90 degrees
// about Z over 1 s while the elbow slides from 1 to 3 m out), "Raise_2" (the shoulder held at +45)
// and "Snap" (step keys: a quarter turn at 0.5 s). The game sees it mirrored: the shoulder at x =
// -1, and each turn about Z the other way.
#pragma once

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace rf::test {

struct ArmOptions {
    bool skin = true;
    bool cubicRaise = false;     // Raise's shoulder keys as a cubic spline
    bool fallingTimes = false;   // Raise's elbow keys out of order
    bool rigidTriangle = false;  // a second, unskinned triangle on a node of its own
};

class ArmModel {
public:
    static bool write(const std::string& path, const ArmOptions& o = {}) {
        ArmModel m(o);
        tinygltf::TinyGLTF writer;
        return writer.WriteGltfSceneToFile(&m.model_, path, true, true, true, false);
    }

private:
    explicit ArmModel(const ArmOptions& o) {
        model_.asset.version = "2.0";
        model_.buffers.emplace_back();
        tinygltf::Node root, shoulder, elbow, body;
        root.name = "Root";
        root.translation = {0, 0, 2};
        root.children = {1, 3};
        shoulder.name = "Shoulder";
        shoulder.translation = {1, 0, 0};
        shoulder.children = {2};
        elbow.name = "Elbow";
        elbow.translation = {0, 1, 0};
        body.name = "Body";
        body.mesh = 0;
        if (o.skin) body.skin = 0;
        model_.nodes = {root, shoulder, elbow, body};
        if (o.rigidTriangle) {
            tinygltf::Node prop;
            prop.name = "Prop";
            prop.mesh = 1;
            model_.nodes[0].children.push_back(4);
            model_.nodes.push_back(prop);
        }
        model_.scenes.push_back({});
        model_.scenes[0].nodes = {0};
        model_.defaultScene = 0;

        tinygltf::Primitive triangle;
        triangle.mode = TINYGLTF_MODE_TRIANGLES;
        triangle.attributes["POSITION"] = floats({1, 1, 2, 1.5f, 1, 2, 1, 1.5f, 2}, 3);
        if (o.skin) {
            // All on the elbow, the last two vertices through two slots and weights that do not
            // add up to one.
            triangle.attributes["JOINTS_0"] = bytes({1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0});
            triangle.attributes["WEIGHTS_0"] =
                floats({1, 0, 0, 0, 0.75f, 0.25f, 0, 0, 0.3f, 0.3f, 0, 0}, 4);
        }
        tinygltf::Mesh mesh;
        mesh.primitives.push_back(triangle);
        model_.meshes.push_back(mesh);
        if (o.rigidTriangle) {
            tinygltf::Primitive rigid;
            rigid.mode = TINYGLTF_MODE_TRIANGLES;
            rigid.attributes["POSITION"] = floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3);
            tinygltf::Mesh prop;
            prop.primitives.push_back(rigid);
            model_.meshes.push_back(prop);
        }

        if (o.skin) {
            tinygltf::Skin skin;
            skin.joints = {1, 2};
            // The inverse of each joint's rest place: translations only.
            skin.inverseBindMatrices =
                floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0,  -2, 1,  // shoulder at (1, 0, 2)
                        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, -2, 1},  // elbow at (1, 1, 2)
                       16);
            model_.skins.push_back(skin);
        }

        const float s45 = std::sin(0.25f * 3.14159265f), c45 = std::cos(0.25f * 3.14159265f);
        const float s22 = std::sin(0.125f * 3.14159265f), c22 = std::cos(0.125f * 3.14159265f);
        animation("Hold", {{1, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}, "LINEAR"}});
        animation("Raise", {{1,
                             "rotation",
                             {0, 1},
                             {0, 0, 0, 1, 0, 0, s45, c45},
                             o.cubicRaise ? "CUBICSPLINE" : "LINEAR"},
                            {2,
                             "translation",
                             o.fallingTimes ? std::vector<float>{1, 0} : std::vector<float>{0, 1},
                             {0, 1, 0, 0, 3, 0},
                             "LINEAR"}});
        animation("Raise_2", {{1, "rotation", {0, 1}, {0, 0, s22, c22, 0, 0, s22, c22}, "LINEAR"}});
        animation("Snap", {{1, "rotation", {0, 0.5f}, {0, 0, 0, 1, 0, 0, s45, c45}, "STEP"}});
    }

    struct Channel {
        int node;
        const char* path;
        std::vector<float> times;
        std::vector<float> values;
        const char* interpolation;
    };

    void animation(const char* name, const std::vector<Channel>& channels) {
        tinygltf::Animation a;
        a.name = name;
        for (const Channel& c : channels) {
            tinygltf::AnimationSampler s;
            s.input = floats(c.times, 1);
            const int width = std::string(c.path) == "rotation" ? 4 : 3;
            std::vector<float> values = c.values;
            // A cubic spline keeps an in and an out tangent around each value.
            if (std::string(c.interpolation) == "CUBICSPLINE") {
                std::vector<float> withTangents;
                for (size_t k = 0; k * width < c.values.size(); ++k) {
                    withTangents.insert(withTangents.end(), width, 0.0f);
                    withTangents.insert(withTangents.end(), c.values.begin() + k * width,
                                        c.values.begin() + (k + 1) * width);
                    withTangents.insert(withTangents.end(), width, 0.0f);
                }
                values = withTangents;
            }
            s.output = floats(values, width);
            s.interpolation = c.interpolation;
            tinygltf::AnimationChannel ch;
            ch.sampler = static_cast<int>(a.samplers.size());
            ch.target_node = c.node;
            ch.target_path = c.path;
            a.samplers.push_back(s);
            a.channels.push_back(ch);
        }
        model_.animations.push_back(a);
    }

    int view(const void* data, size_t size) {
        auto& buffer = model_.buffers[0].data;
        while (buffer.size() % 4) buffer.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buffer.size();
        v.byteLength = size;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + size);
        model_.bufferViews.push_back(v);
        return static_cast<int>(model_.bufferViews.size() - 1);
    }

    int floats(const std::vector<float>& values, int width) {
        tinygltf::Accessor a;
        a.bufferView = view(values.data(), values.size() * sizeof(float));
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = values.size() / static_cast<size_t>(width);
        a.type = width == 1   ? TINYGLTF_TYPE_SCALAR
                 : width == 3 ? TINYGLTF_TYPE_VEC3
                 : width == 4 ? TINYGLTF_TYPE_VEC4
                              : TINYGLTF_TYPE_MAT4;
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size() - 1);
    }

    int bytes(const std::vector<unsigned char>& values) {
        tinygltf::Accessor a;
        a.bufferView = view(values.data(), values.size());
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        a.count = values.size() / 4;
        a.type = TINYGLTF_TYPE_VEC4;
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size() - 1);
    }

    tinygltf::Model model_;
};

}  // namespace rf::test
