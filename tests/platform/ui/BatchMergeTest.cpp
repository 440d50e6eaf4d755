// Batches of one picture merge across what lies between them only where nothing between
// overlaps: the picture on screen must not change, only the number of draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/ImageData.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/UiPainter.h"
#include "support/CaseName.h"

namespace rf {
namespace {

ImageData gA, gB;

struct Item {
    char picture;  // 'a', 'b', or '0' for a plain colour
    UiRect rect;
    bool clipped = false;
};

struct MergeCase {
    const char* name;
    std::vector<Item> items;
    std::string batches;  // one letter a batch, in draw order
};

const ImageData* pictureOf(char c) {
    return c == 'a' ? &gA : c == 'b' ? &gB : nullptr;
}

UiRect at(float x, float y, float w = 10, float h = 10) {
    return {{x, y}, {x + w, y + h}};
}

class BatchMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(BatchMergeTest, MergesOnlyWhatNothingBetweenOverlaps) {
    OverlayDrawList list;
    UiPainter painter(list);
    for (const Item& item : GetParam().items) {
        painter.setClip(item.clipped ? Vec4{0, 0, 50, 50} : UiPainter::kNoClip);
        painter.quad(pictureOf(item.picture), item.rect, {0, 0}, {1, 1}, {});
    }
    // Each picture's quads, as drawn before: the same ones must come out, in the same order
    // among themselves.
    auto quadsOf = [&](const ImageData* image) {
        std::vector<float> out;
        for (const OverlayBatch& b : list.batches) {
            if (b.image != image) continue;
            for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
                out.push_back(list.vertices[list.indices[i]].position.x);
                out.push_back(list.vertices[list.indices[i]].position.y);
            }
        }
        return out;
    };
    const std::vector<float> a = quadsOf(&gA), b = quadsOf(&gB), plain = quadsOf(nullptr);
    BatchMergeScratch scratch;
    for (int pass = 0; pass < 2; ++pass) {  // the scratch is reused from frame to frame
        if (pass == 1) {
            // A second frame with the same content.
            OverlayDrawList again;
            UiPainter p2(again);
            for (const Item& item : GetParam().items) {
                p2.setClip(item.clipped ? Vec4{0, 0, 50, 50} : UiPainter::kNoClip);
                p2.quad(pictureOf(item.picture), item.rect, {0, 0}, {1, 1}, {});
            }
            list = again;
        }
        mergeBatches(list, scratch);
        std::string order;
        for (const OverlayBatch& batch : list.batches)
            order += batch.image == &gA ? 'a' : batch.image == &gB ? 'b' : '0';
        EXPECT_EQ(order, GetParam().batches);
        EXPECT_EQ(quadsOf(&gA), a);
        EXPECT_EQ(quadsOf(&gB), b);
        EXPECT_EQ(quadsOf(nullptr), plain);
        uint32_t next = 0;
        for (const OverlayBatch& batch : list.batches) {
            EXPECT_EQ(batch.firstIndex, next) << "batches cover the indices in order";
            next += batch.indexCount;
        }
        EXPECT_EQ(next, list.indices.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BatchMergeTest,
    ::testing::Values(
        // Cards side by side, each a picture with a word on it: two draws in all.
        MergeCase{"CardsSideBySide",
                  {{'a', at(0, 0, 40, 20)},
                   {'b', at(5, 5)},
                   {'a', at(50, 0, 40, 20)},
                   {'b', at(55, 5)},
                   {'a', at(100, 0, 40, 20)},
                   {'b', at(105, 5)}},
                  "ab"},
        // A word over a card, then a card over the word: the order is what shows.
        MergeCase{
            "Stacked", {{'a', at(0, 0, 40, 20)}, {'b', at(5, 5)}, {'a', at(0, 0, 40, 20)}}, "aba"},
        MergeCase{"TouchingEdgesDoNotOverlap",
                  {{'a', at(0, 0)}, {'b', at(10, 0)}, {'a', at(20, 0)}},
                  "ab"},
        MergeCase{
            "PlainColoursMergeToo", {{'0', at(0, 0)}, {'a', at(20, 0)}, {'0', at(40, 0)}}, "0a"},
        MergeCase{"ADifferentClipIsAnotherDraw",
                  {{'a', at(0, 0)}, {'b', at(20, 0)}, {'a', at(40, 0), true}},
                  "aba"},
        // The first card's picture may not jump over the second card's word that lies on it.
        MergeCase{"OverlapFurtherBackBlocks",
                  {{'a', at(0, 0, 40, 20)}, {'b', at(30, 5, 30, 10)}, {'a', at(45, 0, 40, 20)}},
                  "aba"}),
    test::CaseName{});

}  // namespace
}  // namespace rf
