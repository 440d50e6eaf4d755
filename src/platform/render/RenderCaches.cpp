/*
 * Turns meshes, pictures and skinning joints held in CPU memory into GL buffers and textures, and
 * keeps them for later frames. Meshes and surface textures are stored under a string key; looking
 * one up and adding it are separate calls, and a failed add leaves an empty entry behind. Overlay
 * pictures are stored by address instead and go up again when their version or size changes. The
 * joint palette has no key: one texture is rewritten in place. The uploads issue GL calls, so the
 * device's context has to be current.
 */
#include "platform/render/RenderDevice.h"

#include <cstddef>

#include "platform/image/ImageData.h"
#include "platform/render/RenderDeviceInternal.h"

namespace rf {

namespace {

// The uploads read width * height * 4 bytes without checking, so a short buffer must be turned
// away here. A 2x2 picture needs 16 bytes; a longer buffer passes and its tail is ignored.
bool usableImage(const ImageData* image) {
    return image && image->width > 0 && image->height > 0 &&
           image->rgba.size() >=
               static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
}

}  // namespace

// --- caches ----------------------------------------------------------------------------------

const GpuMesh* RenderDevice::mesh(const std::string& key) const {
    auto it = meshes_.find(key);
    // Null means either that the key was never added or that its add failed; the result does not
    // tell the two apart.
    return it == meshes_.end() ? nullptr : it->second.get();
}

const GpuMesh* RenderDevice::addMesh(const std::string& key, const MeshData* data) {
    // The empty entry replaces any mesh stored under this key, so pointers handed out for the old
    // one must not be kept across an add.
    if (!data || data->indices.empty()) {
        meshes_[key] = nullptr;
        return nullptr;
    }
    auto m = std::make_unique<GpuMesh>();
    m->vertexArray = makeVertexArray();
    m->vertices = makeBuffer();
    m->indices = makeBuffer();
    m->indexCount = static_cast<GLsizei>(data->indices.size());
    m->bounds = data->bounds;
    if (usableImage(&data->texture)) {
        m->texture = makeTexture();
        uploadImage(m->texture.get(), data->texture.width, data->texture.height,
                    data->texture.rgba.data(), TextureUse::Surface);
    }
    // The vertex array records the element buffer bound while it is bound, and each attribute
    // pointer records the array buffer bound at that moment. Hence the order: vertex array,
    // buffer, then pointers.
    glBindVertexArray(m->vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, m->vertices.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          byteOffset(offsetof(MeshVertex, color)));
    // Six attributes that advance once per instance instead of once per vertex. Only the divisor
    // is fixed here; a draw must point them at its instance data.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(kInstanceFirstLocation + i);
        glVertexAttribDivisor(kInstanceFirstLocation + i, 1);
    }
    // Vertices and skin weights are fetched with the same index, so their counts must match. On a
    // mismatch the mesh is still made, but as an unskinned one.
    if (data->skinned() && data->skin.size() == data->vertices.size()) {
        m->skinned = true;
        m->skin = makeBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, m->skin.get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->skin.size() * sizeof(SkinWeights)),
                     data->skin.data(), GL_STATIC_DRAW);
        const auto skinStride = static_cast<GLsizei>(sizeof(SkinWeights));
        glEnableVertexAttribArray(kJointsLocation);
        // Joint indices stay whole numbers (byte 7 reads as 7.0), while the weights below are
        // normalised (byte 255 reads as 1.0).
        glVertexAttribPointer(kJointsLocation, 4, GL_UNSIGNED_BYTE, GL_FALSE, skinStride,
                              byteOffset(offsetof(SkinWeights, joints)));
        glEnableVertexAttribArray(kWeightsLocation);
        glVertexAttribPointer(kWeightsLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, skinStride,
                              byteOffset(offsetof(SkinWeights, weights)));
    }
    glBindVertexArray(0);
    const GpuMesh* made = m.get();
    meshes_[key] = std::move(m);
    return made;
}

void RenderDevice::uploadPalette(std::span<const PaletteJoint> joints) {
    if (joints.empty()) return;
    // Whole rows only: the texture is as tall as the frame's joints need, and grows.
    const size_t texels = joints.size() * 3;
    const auto rows = static_cast<int32_t>((texels + kPaletteTexels - 1) / kPaletteTexels);
    paletteData_.assign(joints.begin(), joints.end());
    // The upload reads whole rows, so the copy is padded to cover the last one; the extra joint
    // makes up for the division rounding down. If a row held 8 texels, 3 joints would need 9
    // texels, so 2 rows: 16 / 3 + 1 = 6 joints, or 18 texels, enough for 16.
    paletteData_.resize(static_cast<size_t>(rows) * kPaletteTexels / 3 + 1);
    glBindTexture(GL_TEXTURE_2D, palette_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > paletteRows_) {
        // Doubling keeps reallocations rare: needing 5 rows with 4 allocated makes 8. Reallocating
        // drops the old contents, which is harmless because the rows in use are written right
        // after.
        paletteRows_ = std::max(rows, paletteRows_ * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPaletteTexels, paletteRows_, 0, GL_RGBA,
                     GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPaletteTexels, rows, GL_RGBA, GL_FLOAT,
                    paletteData_.data());
}

GLuint RenderDevice::texture(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? 0 : it->second.get();
}

GLuint RenderDevice::addTexture(const std::string& key, const ImageData* image) {
    if (!usableImage(image)) {
        textures_[key] = GlName();
        return 0;
    }
    GlName t = makeTexture();
    uploadImage(t.get(), image->width, image->height, image->rgba.data(), TextureUse::Surface);
    // Read the name before the move, which hands ownership to the cache.
    const GLuint name = t.get();
    textures_[key] = std::move(t);
    return name;
}

GLuint RenderDevice::addLayeredTexture(const std::string& key, const ImageData* image,
                                       int32_t* layers) {
    *layers = 0;
    // Layers are squares stacked downwards, so the height must be a multiple of the width:
    // 256x1024 gives 4 layers, 256x300 is refused. The first test also rules out a zero width
    // before the division.
    if (!usableImage(image) || image->height % image->width != 0) {
        textures_[key] = GlName();
        return 0;
    }
    const int32_t side = image->width;
    const int32_t count = image->height / side;
    GlName t = makeTexture();
    glBindTexture(GL_TEXTURE_2D_ARRAY, t.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The layers lie one below the other, so the whole picture is the array's data as it is.
    // Kept as stored: the terrain's program decodes its blend of them itself.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, side, side, count, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // The nearest mip level, filtered within it: four layers a pixel over most of the screen
    // make the ground the costliest surface, and its repeats blur the steps between levels.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    const GLuint name = t.get();
    layerCounts_[name] = count;
    textures_[key] = std::move(t);
    *layers = count;
    return name;
}

int32_t RenderDevice::layerCount(GLuint texture) const {
    auto it = layerCounts_.find(texture);
    return it == layerCounts_.end() ? 0 : it->second;
}

GLuint RenderDevice::overlayTexture(const ImageData* image) {
    // White leaves the vertex colour unchanged when multiplied, so a batch without a usable
    // picture draws as plain colour.
    if (!usableImage(image)) return white_.get();
    OverlayTexture& t = overlayTextures_[image];
    // Whoever changes the pixels in place must also change the version, or the earlier upload
    // keeps being drawn.
    if (!t.texture || t.version != image->version || t.width != image->width ||
        t.height != image->height) {
        if (!t.texture) t.texture = makeTexture();
        uploadImage(t.texture.get(), image->width, image->height, image->rgba.data(),
                    TextureUse::Overlay);
        t.version = image->version;
        t.width = image->width;
        t.height = image->height;
    }
    t.lastUsed = overlayFrame_;
    return t.texture.get();
}

}  // namespace rf
