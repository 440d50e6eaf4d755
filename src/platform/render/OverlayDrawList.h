#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/image/ImageData.h"

namespace rf {

struct OverlayVertex {
    Vec2 position;  // screen pixels, origin at the bottom left, y up
    Vec2 uv;        // 0..1, v down the picture
    Color color;    // straight (not premultiplied) RGBA that multiplies the picture
};

// One draw call: a range of indices with one picture (null = plain colour) and a clip rect.
struct OverlayBatch {
    const ImageData* image = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec4 clip{0, 0, 1e9f, 1e9f};  // x, y, width, height in screen pixels
};

// What the renderer draws this frame over the 3D scene, back to front: triangles in the pixels of
// a screen of `screen` size, stretched over whatever target the frame goes to. The renderer owns
// it; whoever draws on the screen (the UI) fills it before rendering.
struct OverlayDrawList {
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<OverlayBatch> batches;
    Vec2 screen{1280.0f, 720.0f};

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace rf
