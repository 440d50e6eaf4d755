/*
 * Loads a glTF or GLB model into one MeshData: a single vertex and index list, one joint list and
 * at most one texture. loadGltfMesh() parses the file, and a Reader walks the node tree of one
 * scene, appending each triangle primitive in the game's mirrored frame. The walk notes which
 * picture the materials share, and that picture is decoded only after the geometry has passed its
 * checks. Errors travel back as false with a message, and the caller's mesh is replaced only on
 * success.
 */
#include "platform/render/GltfMesh.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/animation/GltfAccessor.h"
#include "platform/image/ImageDecode.h"

namespace rf {

namespace {

// Returns false so that a caller can set the message and leave in one statement; a null `error`
// drops the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Pictures are kept as the file holds them and only the one the model uses is decoded, by our
// own decoder and its limits.
bool keepEncodedImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // The size is signed, and a negative one would make the end pointer precede the start.
    if (size < 0) return false;
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// A full 16-number matrix wins over separate translation, rotation and scale. Both sides store
// columns one after another, so the numbers are copied in order. A missing part keeps its neutral
// value, such as a scale of 1.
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
    // Only a unit quaternion is a pure rotation, so rounding in the file is normalised away here.
    if (node.rotation.size() == 4)
        r = normalize(
            Quat{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                 static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])});
    return Mat4::trs(t, r, s);
}

// Clamping comes first because a value outside 0 to 255 would not survive the narrowing to a byte.
// 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float f) {
    return static_cast<uint8_t>(std::lround(clamp01(f) * 255.0f));
}

// Carries the state of one walk over a model. node() recurses through the hierarchy, useSkin()
// prepares the joint table for a skinned node, and primitive() appends geometry and calls
// readSkin(). After the last root, finish() must run, since some mixes of skinned and rigid meshes
// show only then. A failure leaves the output half filled, so the caller has to discard it.
class Reader {
public:
    Reader(const tinygltf::Model& model, MeshData* out) : model_(model), out_(out) {}

    bool node(int index, const Mat4& parent, int depth, std::string* error) {
        // The depth limit is what ends a hierarchy that loops back on itself: roots are at depth
        // 0, and a node at depth 65 is refused.
        if (index < 0 || static_cast<size_t>(index) >= model_.nodes.size() || depth > 64)
            return fail(error, "a node index is out of range or the hierarchy loops");
        const tinygltf::Node& n = model_.nodes[static_cast<size_t>(index)];
        const Mat4 world = parent * nodeMatrix(n);
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= model_.meshes.size())
                return fail(error, "a node names a missing mesh");
            // Must run before the node's primitives, because readSkin() looks their joint numbers
            // up in the table this fills.
            if (n.skin >= 0 && !useSkin(n.skin, error)) return false;
            // A skinned mesh lies in its bind pose, which its joints place: the node's own
            // transform does not apply to it.
            const Mat4& placed = n.skin >= 0 ? Mat4::identity() : world;
            for (const tinygltf::Primitive& p :
                 model_.meshes[static_cast<size_t>(n.mesh)].primitives) {
                if (!primitive(p, placed, n.skin >= 0, error)) return false;
            }
        }
        // Children inherit `world` even under a skinned mesh; only the mesh itself ignores the
        // node's transform.
        for (int child : n.children) {
            if (!node(child, world, depth + 1, error)) return false;
        }
        return true;
    }

    // The picture every primitive's material shows, or -1 when none has one.
    int picture() const { return picture_; }

    // Every primitive of a skinned model must be skinned: a mix has no single way to draw.
    bool finish(std::string* error) {
        // An empty skin means a wholly rigid model. Otherwise there must be one entry per vertex:
        // 100 skinned vertices followed by 20 rigid ones leave 100 entries for 120 vertices and
        // fail here, while rigid ones that come first are caught in readSkin().
        if (!out_->skin.empty() && out_->skin.size() != out_->vertices.size())
            return fail(error, "the model mixes skinned and rigid meshes");
        return true;
    }

private:
    bool pictureOf(int textureIndex, int* picture, std::string* error) const {
        // No texture is not an error: the caller's -1 stays in place and means no picture.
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
        // The first primitive sets what the rest must match. The count is needed because picture_
        // is -1 both before any primitive and after one without a texture.
        if (primitives_ == 0) picture_ = picture;
        ++primitives_;
        if (picture == picture_) return true;
        return fail(error, picture_ < 0 || picture < 0
                               ? "some materials have a texture and some do not; a textured "
                                 "model textures every part from one picture"
                               : "the materials use more than one picture; a model carries one "
                                 "texture for all its parts");
    }

    // The skin's joints join the mesh's list (by node, so two skins sharing joints share
    // them); its primitives' joint numbers are turned into places in that list.
    bool useSkin(int index, std::string* error) {
        if (static_cast<size_t>(index) >= model_.skins.size())
            return fail(error, "a node names a missing skin");
        const tinygltf::Skin& skin = model_.skins[static_cast<size_t>(index)];
        std::vector<float> matrices;
        // A skin may leave its inverse bind matrices out; `matrices` then stays empty and each new
        // joint gets the default matrix below.
        if (skin.inverseBindMatrices >= 0 &&
            !readGltfAccessor(model_, skin.inverseBindMatrices, 16, &matrices, error))
            return false;
        if (!matrices.empty() && matrices.size() != skin.joints.size() * 16)
            return fail(error, "a skin's inverse bind matrices do not match its joints");
        // This table belongs to one skin, while jointOfNode_ lasts for the whole model. If the
        // first skin uses nodes 4 and 7, they take places 0 and 1; a second skin using nodes 7 and
        // 9 then gets the table {1, 2}.
        skinJoints_.clear();
        for (size_t i = 0; i < skin.joints.size(); ++i) {
            const int node = skin.joints[i];
            if (node < 0 || static_cast<size_t>(node) >= model_.nodes.size())
                return fail(error, "a skin names a missing joint node");
            auto found = jointOfNode_.find(node);
            if (found == jointOfNode_.end()) {
                // Places are stored as bytes below, so kMaxSkinJoints must not exceed 256. Joints
                // shared between skins count once.
                if (out_->jointNames.size() >= kMaxSkinJoints)
                    return fail(error, "the model has more than " + std::to_string(kMaxSkinJoints) +
                                           " joints");
                // The new place is the length of jointNames before the push. Names and inverse
                // bind matrices grow together, so one place serves both lists.
                found = jointOfNode_.emplace(node, out_->jointNames.size()).first;
                const std::string& name = model_.nodes[static_cast<size_t>(node)].name;
                // Joints are matched to a rig by name, so a nameless one still needs a distinct
                // text: node 12 becomes "joint12".
                out_->jointNames.push_back(name.empty() ? "joint" + std::to_string(node) : name);
                Mat4 m;
                if (!matrices.empty()) std::memcpy(m.m, matrices.data() + i * 16, sizeof m.m);
                out_->inverseBind.push_back(mirrorMatrix(m));
            }
            skinJoints_.push_back(static_cast<uint8_t>(found->second));
        }
        return true;
    }

    // The same transform seen in the game's mirrored frame: flip X on both sides.
    static Mat4 mirrorMatrix(const Mat4& m) {
        Mat4 out = m;
        // Element 0 lies in both the row and the column, so it is negated twice and keeps its
        // sign. The X translation, element 12, is only in the row and flips.
        for (int i = 0; i < 4; ++i) {
            out.m[i * 4] = -out.m[i * 4];  // row 0
            out.m[i] = -out.m[i];          // column 0
        }
        return out;
    }

    // Expects the primitive's `count` vertices to be in the output already, and appends one skin
    // entry for each in the same order.
    bool readSkin(const tinygltf::Primitive& p, size_t count, std::string* error) {
        auto joints = p.attributes.find("JOINTS_0");
        auto weights = p.attributes.find("WEIGHTS_0");
        if (joints == p.attributes.end() || weights == p.attributes.end())
            return fail(error, "a skinned primitive has no JOINTS_0 or WEIGHTS_0");
        if (!readGltfAccessor(model_, joints->second, 4, &joints_, error) ||
            !readGltfAccessor(model_, weights->second, 4, &weights_, error))
            return false;
        if (joints_.size() != count * 4 || weights_.size() != count * 4)
            return fail(error,
                        "a skinned primitive's joints or weights do not match its "
                        "vertices");
        // Rigid vertices before these leave the skin short: finish() says so.
        if (out_->skin.size() + count != out_->vertices.size())
            return fail(error, "the model mixes skinned and rigid meshes");
        for (size_t i = 0; i < count; ++i) {
            SkinWeights w;
            float total = 0.0f;
            // Negative weights count as zero, here and in the division below, so that the shares
            // still add up to one.
            for (size_t k = 0; k < 4; ++k) total += std::max(weights_[i * 4 + k], 0.0f);
            // Written as a negation so that a NaN total is refused as well as zero.
            if (!(total > 0.0f)) return fail(error, "a skinned vertex has no weight");
            int32_t sum = 0;
            for (size_t k = 0; k < 4; ++k) {
                const float joint = joints_[i * 4 + k];
                // All four joint numbers must be valid, even those with zero weight. The negated
                // test also refuses NaN before the conversion to an index.
                if (!(joint >= 0.0f && joint < static_cast<float>(skinJoints_.size())))
                    return fail(error, "a vertex names a joint its skin does not have");
                w.joints[k] = skinJoints_[static_cast<size_t>(joint)];
                // Weights are scaled to a total of 255. Two of 0.5 each become 127.5 and round to
                // 128, giving 256, so the leftover is -1 and the first of the two ends at 127.
                w.weights[k] = static_cast<uint8_t>(
                    std::lround(std::max(weights_[i * 4 + k], 0.0f) / total * 255.0f));
                sum += w.weights[k];
            }
            // Rounding leftovers (a unit or two) go to the heaviest joint, so the weights add
            // up exactly.
            auto heaviest = std::max_element(w.weights.begin(), w.weights.end());
            *heaviest = static_cast<uint8_t>(*heaviest + (255 - sum));
            out_->skin.push_back(w);
        }
        return true;
    }

    // Appends one primitive in a fixed order: vertices, then skin entries, then indices, then
    // normals if the file gave none. Each step relies on what the one before it added.
    bool primitive(const tinygltf::Primitive& p, const Mat4& world, bool skinned,
                   std::string* error) {
        // A mode of -1 means the file named none, which glTF defines as triangles. Strips and fans
        // are skipped too, without an error, and a skipped primitive has no say in the choice of
        // picture.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // lines, points
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) return fail(error, "a primitive has no POSITION");
        if (!readGltfAccessor(model_, position->second, 3, &positions_, error)) return false;
        const size_t count = positions_.size() / 3;
        if (out_->vertices.size() + count > kMaxGltfVertices)
            return fail(
                error, "the model has more than " + std::to_string(kMaxGltfVertices) + " vertices");
        // The buffers are shared by all primitives, so without clearing, a primitive that lacks an
        // attribute could pick up the values of the one before it.
        normals_.clear();
        uvs_.clear();
        colors_.clear();
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
            if (!readGltfAccessor(model_, it->second, 3, &normals_, error)) return false;
        }
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
            if (!readGltfAccessor(model_, it->second, 2, &uvs_, error)) return false;
        }
        int colorComponents = 0;
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            const auto& a = model_.accessors.at(static_cast<size_t>(it->second));
            colorComponents = a.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
            if (!readGltfAccessor(model_, it->second, colorComponents, &colors_, error))
                return false;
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
        // Called for primitives without a material too, with -1, so that a mix of textured and
        // plain parts is noticed.
        if (!usePicture(picture, error)) return false;
        // Indices in the file count from the primitive's own first vertex, and this offset moves
        // them into the shared list: after 24 earlier vertices, index 3 becomes 27.
        const auto first = static_cast<uint32_t>(out_->vertices.size());
        for (size_t i = 0; i < count; ++i) {
            MeshVertex v;
            const Vec3 pos{positions_[i * 3], positions_[i * 3 + 1], positions_[i * 3 + 2]};
            // The node's transform is in the file's frame, so it has to be applied before the
            // mirroring.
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
            // Material tint and vertex colour are multiplied before rounding: a tint of 0.5 with a
            // colour of 0.8 gives 0.4, stored as 102.
            v.color = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
            out_->vertices.push_back(v);
        }
        // Has to follow the loop above, because readSkin() compares the skin's length with the
        // vertex count.
        if (skinned && !readSkin(p, count, error)) return false;
        if (p.indices >= 0) {
            if (!readGltfAccessor(model_, p.indices, 1, &indices_, error)) return false;
        } else {
            // Without indices each three vertices in turn form a triangle, so the list 0, 1, 2 and
            // so on lets the same loop handle both cases.
            indices_.resize(count);
            for (size_t i = 0; i < count; ++i) indices_[i] = static_cast<float>(i);
        }
        // One or two indices left over at the end do not make a triangle and are dropped.
        for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
            uint32_t tri[3];
            for (size_t k = 0; k < 3; ++k) {
                // Compared as a float first: a wild index must not overflow the conversion.
                const float index = indices_[i + k];
                // The limit is this primitive's own vertex count, not the total, so an index
                // cannot reach into another primitive. NaN fails the test as well.
                if (!(index >= 0.0f && index < static_cast<float>(count)))
                    return fail(error, "an index points past the vertices");
                tri[k] = first + static_cast<uint32_t>(index);
            }
            // Mirroring one axis turns the winding over; swap back so it faces out again.
            out_->indices.insert(out_->indices.end(), {tri[0], tri[2], tri[1]});
        }
        // Runs after the indices are in, since it finds the triangles through them. A normal list
        // of the wrong length counts as none.
        if (normals_.size() != count * 3) flatNormals(first);
        return true;
    }

    // The file's +X is the game's -X: the same model, seen in a left-handed frame.
    static Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }

    // A primitive without normals gets each vertex the normal of (one of) its triangles.
    void flatNormals(uint32_t first) {
        // Works on mirrored positions and swapped corners; the two sign changes cancel, so the
        // normals face outwards. Where triangles share a vertex, the last one sets its normal.
        auto& vs = out_->vertices;
        for (size_t i = 0; i + 2 < out_->indices.size(); i += 3) {
            const uint32_t a = out_->indices[i], b = out_->indices[i + 1], c = out_->indices[i + 2];
            // Skips triangles of earlier primitives. One corner is enough to tell, because a
            // triangle's three corners come from the same primitive.
            if (a < first) continue;
            const Vec3 n =
                normalize(cross(vs[b].position - vs[a].position, vs[c].position - vs[a].position));
            vs[a].normal = vs[b].normal = vs[c].normal = n;
        }
    }

    // Neither the model nor the output is owned; both must outlive the reader.
    const tinygltf::Model& model_;
    MeshData* out_;
    // Scratch space for one primitive at a time, kept as members so that their memory is reused.
    std::vector<float> positions_, normals_, uvs_, colors_, indices_, joints_, weights_;
    // Maps a node index to its place in the mesh's joint list.
    std::unordered_map<int, size_t> jointOfNode_;
    std::vector<uint8_t> skinJoints_;  // the current skin's joints, as places in the mesh's list
    int picture_ = -1;
    size_t primitives_ = 0;
};

bool decodePicture(const tinygltf::Model& model, int index, const std::string& path, ImageData* out,
                   std::string* error) {
    // The index needs no check here, because pictureOf() tested it against the image list during
    // the walk.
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
        // Copies just the view's bytes, because the decoder takes a whole vector and the buffer
        // may hold other data around them.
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

// The comparison is case sensitive, and a text shorter than the suffix does not match.
bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

bool loadGltfMesh(const std::string& path, MeshData* out, std::string* error) {
    tinygltf::TinyGLTF loader;
    // Must be set before loading, since tinygltf calls it while it parses the file.
    loader.SetImageLoader(keepEncodedImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = endsWith(path, ".glb");
    const bool loaded = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                               : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!loaded) return fail(error, path + ": " + (err.empty() ? "cannot load the model" : err));
    // Everything is built in this local mesh and moved out at the end, so a failure at any step
    // leaves `*out` unchanged.
    MeshData mesh;
    Reader reader(model, &mesh);
    std::vector<int> roots;
    // Uses the default scene if the file names a valid one, otherwise the first. With no scenes
    // there are no roots, and the load ends at the check for triangles.
    if (model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()) {
        roots = model.scenes[static_cast<size_t>(model.defaultScene)].nodes;
    } else if (!model.scenes.empty()) {
        roots = model.scenes.front().nodes;
    }
    std::string why;
    for (int root : roots) {
        if (!reader.node(root, Mat4::identity(), 0, &why)) return fail(error, path + ": " + why);
    }
    if (!reader.finish(&why)) return fail(error, path + ": " + why);
    if (mesh.indices.empty()) return fail(error, path + ": the model holds no triangles");
    // Decoding waits until the geometry has been accepted, so a refused model does not pay for it.
    if (reader.picture() >= 0 &&
        !decodePicture(model, reader.picture(), path, &mesh.texture, error))
        return false;
    mesh.computeBounds();
    *out = std::move(mesh);
    return true;
}

}  // namespace rf
