#include "platform/render/RenderDevice.h"

#include <cstddef>

#include "platform/image/ImageData.h"
#include "platform/render/RenderDeviceInternal.h"

namespace rf {

namespace {

bool usableImage(const ImageData* image) {
    return image && image->width > 0 && image->height > 0 &&
           image->rgba.size() >=
               static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
}

}  // namespace

// --- caches ----------------------------------------------------------------------------------

const GpuMesh* RenderDevice::mesh(const std::string& key) const {
    auto it = meshes_.find(key);
    return it == meshes_.end() ? nullptr : it->second.get();
}

const GpuMesh* RenderDevice::addMesh(const std::string& key, const MeshData* data) {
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
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(kInstanceFirstLocation + i);
        glVertexAttribDivisor(kInstanceFirstLocation + i, 1);
    }
    glBindVertexArray(0);
    const GpuMesh* made = m.get();
    meshes_[key] = std::move(m);
    return made;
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
    uploadImage(t.get(), image->width, image->height, image->rgba.data(), true);
    const GLuint name = t.get();
    textures_[key] = std::move(t);
    return name;
}

GLuint RenderDevice::overlayTexture(const ImageData* image) {
    if (!usableImage(image)) return white_.get();
    OverlayTexture& t = overlayTextures_[image];
    if (!t.texture || t.version != image->version || t.width != image->width ||
        t.height != image->height) {
        if (!t.texture) t.texture = makeTexture();
        uploadImage(t.texture.get(), image->width, image->height, image->rgba.data(), false);
        t.version = image->version;
        t.width = image->width;
        t.height = image->height;
    }
    t.lastUsed = overlayFrame_;
    return t.texture.get();
}

}  // namespace rf
