#pragma once

#include <span>

#include "platform/core/Math.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/Widget.h"

namespace rf {

// Appends geometry to a draw list, starting a new batch only when the picture or the clip
// changes, so consecutive widgets with the same picture draw in one call.
class UiPainter {
public:
    static constexpr Vec4 kNoClip{0.0f, 0.0f, 1e9f, 1e9f};

    explicit UiPainter(OverlayDrawList& list) : list_(list) {}

    void setClip(Vec4 clip) { clip_ = clip; }
    // `uvTopLeft` and `uvBottomRight` are picture coordinates, v running down the picture.
    void quad(const ImageData* image, const UiRect& rect, Vec2 uvTopLeft, Vec2 uvBottomRight,
              Color color);
    // A fan of triangles around points[0], the others in order around it.
    void fan(const ImageData* image, std::span<const Vec2> points, std::span<const Vec2> uvs,
             Color color);

private:
    OverlayBatch& batchFor(const ImageData* image);

    OverlayDrawList& list_;
    Vec4 clip_ = kNoClip;
};

// What mergeBatches works in, kept between frames so a frame allocates nothing once it has been
// seen.
struct BatchMergeScratch {
    struct Merged {
        const ImageData* image = nullptr;
        Vec4 clip;
        UiRect bounds;
        std::vector<uint32_t> sources;  // the batches it draws, in order
    };
    std::vector<Merged> merged;
    size_t used = 0;
    std::vector<UiRect> bounds;
    std::vector<uint32_t> indices;
    std::vector<OverlayBatch> batches;
};

// Fewer draws for the same picture: a batch joins an earlier one of the same picture and clip
// when nothing drawn between them overlaps it (widgets that do not overlap may draw in any
// order). Everything that overlaps keeps its order, so what is shown is unchanged.
void mergeBatches(OverlayDrawList& list, BatchMergeScratch& scratch);

}  // namespace rf
