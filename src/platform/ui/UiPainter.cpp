/*
 * Builds the UI's draw list and then cuts its number of draw calls. UiPainter appends vertices and
 * indices in paint order, and its last batch grows until the picture or clip changes.
 * mergeBatches() runs once everything is painted and regroups the indices so that batches of one
 * picture and clip draw together where no overlap forbids it.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <vector>

namespace rf {

// Call this before appending indices: a new batch records the current end of the index list as its
// start. Only the last batch ever grows, which keeps each batch's indices in one contiguous run.
OverlayBatch& UiPainter::batchFor(const ImageData* image) {
    if (list_.batches.empty() || list_.batches.back().image != image ||
        list_.batches.back().clip != clip_) {
        OverlayBatch b;
        b.image = image;
        b.firstIndex = static_cast<uint32_t>(list_.indices.size());
        b.clip = clip_;
        list_.batches.push_back(b);
    }
    return list_.batches.back();
}

void UiPainter::quad(const ImageData* image, const UiRect& rect, Vec2 uvTopLeft, Vec2 uvBottomRight,
                     Color color) {
    // Nothing to see (a touch area's clear rect, say): blending it over the screen costs a
    // software rasteriser as much as a picture.
    if (color.a <= 0.0f) return;
    OverlayBatch& batch = batchFor(image);
    const auto base = static_cast<uint32_t>(list_.vertices.size());
    // Corners go counterclockwise from the bottom left. v runs down the picture, so the lower
    // corners take uvBottomRight.y.
    list_.vertices.push_back({rect.min, {uvTopLeft.x, uvBottomRight.y}, color});
    list_.vertices.push_back({{rect.max.x, rect.min.y}, uvBottomRight, color});
    list_.vertices.push_back({rect.max, {uvBottomRight.x, uvTopLeft.y}, color});
    list_.vertices.push_back({{rect.min.x, rect.max.y}, uvTopLeft, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
    batch.indexCount += 6;
}

void UiPainter::fan(const ImageData* image, std::span<const Vec2> points, std::span<const Vec2> uvs,
                    Color color) {
    if (points.size() < 3 || uvs.size() != points.size() || color.a <= 0.0f) return;
    OverlayBatch& batch = batchFor(image);
    const auto base = static_cast<uint32_t>(list_.vertices.size());
    for (size_t i = 0; i < points.size(); ++i) list_.vertices.push_back({points[i], uvs[i], color});
    // n points make n - 2 triangles sharing points[0]: five give (0,1,2), (0,2,3) and (0,3,4),
    // nine indices.
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        list_.indices.push_back(base);
        list_.indices.push_back(base + i);
        list_.indices.push_back(base + i + 1);
        batch.indexCount += 3;
    }
}

namespace {

UiRect boundsOf(const OverlayDrawList& list, const OverlayBatch& b) {
    // Starts inside out so that the first vertex sets both corners.
    UiRect r{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
        const Vec2 p = list.vertices[list.indices[i]].position;
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    const UiRect clip{{b.clip.x, b.clip.y}, {b.clip.x + b.clip.z, b.clip.y + b.clip.w}};
    // Only what the clip lets through can cover anything, so content scrolled out of view does not
    // hinder merging.
    return UiRect::intersect(r, clip);
}

bool overlap(const UiRect& a, const UiRect& b) {
    // Strict comparisons: rects that merely share an edge do not overlap.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

UiRect unite(const UiRect& a, const UiRect& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

}  // namespace

void mergeBatches(OverlayDrawList& list, BatchMergeScratch& scratch) {
    // Neighbouring batches from UiPainter already differ in picture or clip, so a merge needs at
    // least three.
    if (list.batches.size() < 3) return;
    scratch.used = 0;
    scratch.bounds.clear();
    for (const OverlayBatch& b : list.batches) scratch.bounds.push_back(boundsOf(list, b));
    for (uint32_t j = 0; j < list.batches.size(); ++j) {
        const OverlayBatch& b = list.batches[j];
        const UiRect& r = scratch.bounds[j];
        // The latest merged batch it may join: nothing after that one may overlap it.
        size_t target = scratch.used;
        // Searches from the latest merged batch backwards. For pictures A, B, A the third joins
        // the first if it does not overlap B; otherwise it stays separate. The match is tested
        // before the overlap because overlapping its own batch is harmless: sources draw in their
        // old order.
        for (size_t k = scratch.used; k-- > 0;) {
            const BatchMergeScratch::Merged& m = scratch.merged[k];
            if (m.image == b.image && m.clip == b.clip) {
                target = k;
                break;
            }
            if (overlap(m.bounds, r)) break;
        }
        if (target == scratch.used) {
            // `used` counts this frame's entries, while `merged` keeps its full length, so the
            // entries' source vectors hold on to their memory between frames.
            if (scratch.used == scratch.merged.size()) scratch.merged.emplace_back();
            BatchMergeScratch::Merged& fresh = scratch.merged[scratch.used++];
            fresh.image = b.image;
            fresh.clip = b.clip;
            fresh.bounds = r;
            fresh.sources.clear();
        }
        BatchMergeScratch::Merged& m = scratch.merged[target];
        // The union may cover empty space between the sources. That can only prevent a merge,
        // never allow a wrong one.
        m.bounds = unite(m.bounds, r);
        m.sources.push_back(j);
    }
    if (scratch.used == list.batches.size()) return;
    // The indices again, batch by merged batch; the vertices stay where they are.
    scratch.indices.clear();
    std::vector<OverlayBatch>& batches = scratch.batches;
    batches.clear();
    for (size_t k = 0; k < scratch.used; ++k) {
        const BatchMergeScratch::Merged& m = scratch.merged[k];
        OverlayBatch out;
        out.image = m.image;
        out.clip = m.clip;
        out.firstIndex = static_cast<uint32_t>(scratch.indices.size());
        for (uint32_t source : m.sources) {
            const OverlayBatch& b = list.batches[source];
            scratch.indices.insert(scratch.indices.end(), list.indices.begin() + b.firstIndex,
                                   list.indices.begin() + b.firstIndex + b.indexCount);
        }
        out.indexCount = static_cast<uint32_t>(scratch.indices.size()) - out.firstIndex;
        batches.push_back(out);
    }
    // Swapping leaves the old buffers in the scratch for the next call to reuse.
    list.indices.swap(scratch.indices);
    list.batches.swap(batches);
}

}  // namespace rf
