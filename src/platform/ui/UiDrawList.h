#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/image/ImageData.h"

namespace rf {

struct UiVertex {
    Vec2 position;  // screen pixels, origin at the bottom left, y up
    Vec2 uv;        // 0..1, v down the picture
    Color color;
};

// One draw call: a range of indices with one picture (null = plain colour) and a clip rect.
struct UiBatch {
    const ImageData* image = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec4 clip{0, 0, 1e9f, 1e9f};  // x, y, width, height in screen pixels
};

// What the UI asks the renderer to draw this frame, back to front, over the 3D scene.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace rf
