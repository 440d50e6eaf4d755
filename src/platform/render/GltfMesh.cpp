#include "platform/render/GltfMesh.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/image/ImageDecode.h"

namespace rf {

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Pictures are kept as the file holds them and only the one the model uses is decoded, by our
// own decoder and its limits.
bool keepEncodedImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    if (size < 0) return false;
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

float component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return static_cast<float>(v);
        }
        default:
            return 0.0f;
    }
}

// The accessor's elements as floats, `components` per element, after checking that every
// byte it names lies inside its buffer.
bool readAccessor(const tinygltf::Model& model, int index, int components, std::vector<float>* out,
                  std::string* error) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
        return fail(error, "an accessor index is out of range");
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) return fail(error, "sparse accessors are not supported");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
        return fail(error, "an accessor has no buffer view");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
        return fail(error, "a buffer view has no buffer");
    const auto& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    if (have < components || size <= 0 || stride <= 0)
        return fail(error, "an accessor has an unexpected type");
    if (a.count > kMaxGltfVertices * 3) return fail(error, "an accessor is too large");
    const size_t start = view.byteOffset + a.byteOffset;
    const size_t element = static_cast<size_t>(size) * static_cast<size_t>(have);
    if (a.count > 0) {
        const size_t last = start + (a.count - 1) * static_cast<size_t>(stride) + element;
        if (last > data.size() || last > view.byteOffset + view.byteLength)
            return fail(error, "an accessor reaches past its buffer");
    }
    out->resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * static_cast<size_t>(stride);
        for (int c = 0; c < components; ++c) {
            (*out)[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                component(p + c * size, a.componentType, a.normalized);
        }
    }
    return true;
}

Mat4 nodeMatrix(const tinygltf::Node& node) {
    Mat4 m;
    if (node.matrix.size() == 16) {
        for (size_t i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[i]);
        return m;
    }
    Vec3 t, s{1, 1, 1};
    Quat r;
    if (node.translation.size() == 3)
        t = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
             static_cast<float>(node.translation[2])};
    if (node.scale.size() == 3)
        s = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
             static_cast<float>(node.scale[2])};
    if (node.rotation.size() == 4)
        r = normalize(
            Quat{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                 static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])});
    return Mat4::trs(t, r, s);
}

uint8_t toByte(float f) {
    return static_cast<uint8_t>(std::lround(clamp01(f) * 255.0f));
}

class Reader {
public:
    Reader(const tinygltf::Model& model, MeshData* out) : model_(model), out_(out) {}

    bool node(int index, const Mat4& parent, int depth, std::string* error) {
        if (index < 0 || static_cast<size_t>(index) >= model_.nodes.size() || depth > 64)
            return fail(error, "a node index is out of range or the hierarchy loops");
        const tinygltf::Node& n = model_.nodes[static_cast<size_t>(index)];
        const Mat4 world = parent * nodeMatrix(n);
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= model_.meshes.size())
                return fail(error, "a node names a missing mesh");
            for (const tinygltf::Primitive& p :
                 model_.meshes[static_cast<size_t>(n.mesh)].primitives) {
                if (!primitive(p, world, error)) return false;
            }
        }
        for (int child : n.children) {
            if (!node(child, world, depth + 1, error)) return false;
        }
        return true;
    }

    // The picture every primitive's material shows, or -1 when none has one.
    int picture() const { return picture_; }

private:
    bool pictureOf(int textureIndex, int* picture, std::string* error) const {
        if (textureIndex < 0) return true;
        if (static_cast<size_t>(textureIndex) >= model_.textures.size())
            return fail(error, "a material names a missing texture");
        const int source = model_.textures[static_cast<size_t>(textureIndex)].source;
        if (source < 0 || static_cast<size_t>(source) >= model_.images.size())
            return fail(error, "a texture names a missing picture");
        *picture = source;
        return true;
    }

    // A model is drawn with one texture: every primitive shows the same picture, or none does.
    bool usePicture(int picture, std::string* error) {
        if (primitives_ == 0) picture_ = picture;
        ++primitives_;
        if (picture == picture_) return true;
        return fail(error, picture_ < 0 || picture < 0
                               ? "some materials have a texture and some do not; a textured "
                                 "model textures every part from one picture"
                               : "the materials use more than one picture; a model carries one "
                                 "texture for all its parts");
    }

    bool primitive(const tinygltf::Primitive& p, const Mat4& world, std::string* error) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // lines, points
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) return fail(error, "a primitive has no POSITION");
        if (!readAccessor(model_, position->second, 3, &positions_, error)) return false;
        const size_t count = positions_.size() / 3;
        if (out_->vertices.size() + count > kMaxGltfVertices)
            return fail(
                error, "the model has more than " + std::to_string(kMaxGltfVertices) + " vertices");
        normals_.clear();
        uvs_.clear();
        colors_.clear();
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
            if (!readAccessor(model_, it->second, 3, &normals_, error)) return false;
        }
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
            if (!readAccessor(model_, it->second, 2, &uvs_, error)) return false;
        }
        int colorComponents = 0;
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            const auto& a = model_.accessors.at(static_cast<size_t>(it->second));
            colorComponents = a.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
            if (!readAccessor(model_, it->second, colorComponents, &colors_, error)) return false;
        }
        Color tint;
        int picture = -1;
        if (p.material >= 0 && static_cast<size_t>(p.material) < model_.materials.size()) {
            const auto& pbr =
                model_.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness;
            const auto& f = pbr.baseColorFactor;
            if (f.size() == 4)
                tint = {static_cast<float>(f[0]), static_cast<float>(f[1]),
                        static_cast<float>(f[2]), static_cast<float>(f[3])};
            if (!pictureOf(pbr.baseColorTexture.index, &picture, error)) return false;
        }
        if (!usePicture(picture, error)) return false;
        const auto first = static_cast<uint32_t>(out_->vertices.size());
        for (size_t i = 0; i < count; ++i) {
            MeshVertex v;
            const Vec3 pos{positions_[i * 3], positions_[i * 3 + 1], positions_[i * 3 + 2]};
            v.position = mirror(world.transformPoint(pos));
            if (normals_.size() == count * 3) {
                const Vec3 n{normals_[i * 3], normals_[i * 3 + 1], normals_[i * 3 + 2]};
                v.normal = mirror(normalize(world.transformVector(n)));
            }
            if (uvs_.size() == count * 2) v.uv = {uvs_[i * 2], uvs_[i * 2 + 1]};
            Color c = tint;
            if (colorComponents > 0) {
                const size_t k = i * static_cast<size_t>(colorComponents);
                c = {c.r * colors_[k], c.g * colors_[k + 1], c.b * colors_[k + 2],
                     c.a * (colorComponents == 4 ? colors_[k + 3] : 1.0f)};
            }
            v.color = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
            out_->vertices.push_back(v);
        }
        if (p.indices >= 0) {
            if (!readAccessor(model_, p.indices, 1, &indices_, error)) return false;
        } else {
            indices_.resize(count);
            for (size_t i = 0; i < count; ++i) indices_[i] = static_cast<float>(i);
        }
        for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
            uint32_t tri[3];
            for (size_t k = 0; k < 3; ++k) {
                // Compared as a float first: a wild index must not overflow the conversion.
                const float index = indices_[i + k];
                if (!(index >= 0.0f && index < static_cast<float>(count)))
                    return fail(error, "an index points past the vertices");
                tri[k] = first + static_cast<uint32_t>(index);
            }
            // Mirroring one axis turns the winding over; swap back so it faces out again.
            out_->indices.insert(out_->indices.end(), {tri[0], tri[2], tri[1]});
        }
        if (normals_.size() != count * 3) flatNormals(first);
        return true;
    }

    // The file's +X is the game's -X: the same model, seen in a left-handed frame.
    static Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }

    // A primitive without normals gets each vertex the normal of (one of) its triangles.
    void flatNormals(uint32_t first) {
        auto& vs = out_->vertices;
        for (size_t i = 0; i + 2 < out_->indices.size(); i += 3) {
            const uint32_t a = out_->indices[i], b = out_->indices[i + 1], c = out_->indices[i + 2];
            if (a < first) continue;
            const Vec3 n =
                normalize(cross(vs[b].position - vs[a].position, vs[c].position - vs[a].position));
            vs[a].normal = vs[b].normal = vs[c].normal = n;
        }
    }

    const tinygltf::Model& model_;
    MeshData* out_;
    std::vector<float> positions_, normals_, uvs_, colors_, indices_;
    int picture_ = -1;
    size_t primitives_ = 0;
};

bool decodePicture(const tinygltf::Model& model, int index, const std::string& path, ImageData* out,
                   std::string* error) {
    const tinygltf::Image& image = model.images[static_cast<size_t>(index)];
    const std::vector<unsigned char>* bytes = &image.image;
    std::vector<unsigned char> fromView;
    if (bytes->empty() && image.bufferView >= 0) {
        // A picture inside a binary buffer: tinygltf hands those to the loader too, but an
        // older copy of the file format might not.
        if (static_cast<size_t>(image.bufferView) >= model.bufferViews.size())
            return fail(error, "a picture names a missing buffer view");
        const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(image.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
            return fail(error, "a picture's buffer view has no buffer");
        const auto& data = model.buffers[static_cast<size_t>(view.buffer)].data;
        if (view.byteOffset + view.byteLength > data.size())
            return fail(error, "a picture reaches past its buffer");
        fromView.assign(
            data.begin() + static_cast<std::ptrdiff_t>(view.byteOffset),
            data.begin() + static_cast<std::ptrdiff_t>(view.byteOffset + view.byteLength));
        bytes = &fromView;
    }
    std::string why;
    const std::string name = path + " picture " + std::to_string(index);
    if (!decodeImage(*bytes, name, out, &why)) return fail(error, why);
    return true;
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

bool loadGltfMesh(const std::string& path, MeshData* out, std::string* error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(keepEncodedImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = endsWith(path, ".glb");
    const bool loaded = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                               : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!loaded) return fail(error, path + ": " + (err.empty() ? "cannot load the model" : err));
    MeshData mesh;
    Reader reader(model, &mesh);
    std::vector<int> roots;
    if (model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()) {
        roots = model.scenes[static_cast<size_t>(model.defaultScene)].nodes;
    } else if (!model.scenes.empty()) {
        roots = model.scenes.front().nodes;
    }
    std::string why;
    for (int root : roots) {
        if (!reader.node(root, Mat4::identity(), 0, &why)) return fail(error, path + ": " + why);
    }
    if (mesh.indices.empty()) return fail(error, path + ": the model holds no triangles");
    if (reader.picture() >= 0 &&
        !decodePicture(model, reader.picture(), path, &mesh.texture, error))
        return false;
    mesh.computeBounds();
    *out = std::move(mesh);
    return true;
}

}  // namespace rf
