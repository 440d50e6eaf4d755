#pragma once

// What the render device's sources share beyond its header: the attribute locations of the
// per-instance data and the skin, the palette's and the noise's texture units, the byte offset GL takes for a
// pointer, and the texture upload.

#include <cstddef>
#include <cstdint>

#include "platform/render/GlObjects.h"

namespace rf {

inline constexpr GLuint kInstanceFirstLocation = 4;
inline constexpr GLuint kJointsLocation = 10;
inline constexpr GLuint kWeightsLocation = 11;
inline constexpr GLint kPaletteUnit = 2;
inline constexpr GLint kNoiseUnit = 3;  // the lit program's tiling noise (terrain patches)

inline const void* byteOffset(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// How a picture goes to the GPU. Surface textures are sRGB-encoded colour, decoded to linear by
// the sampler before it filters, and repeat with a full mipmap chain; overlay pictures are
// drawn as they are, clamped, without mipmaps.
enum class TextureUse { Surface, Overlay, Data };

// Uploads RGBA8 rows (top first); v = 0 is the top row.
inline void uploadImage(GLuint texture, int32_t width, int32_t height, const uint8_t* rgba,
                        TextureUse use) {
    const bool surface = use == TextureUse::Surface;
    const bool mipmaps = use != TextureUse::Overlay;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, surface ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace rf
