// Small worlds for the renderer's tests: a camera and a few meshes built in code, and pictures
// rendered offscreen through the surfaceless EGL context.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationTypes.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

namespace rf::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline void registerRenderTestTypes(TypeRegistry& registry) {
    registerAnimationTypes(registry);
    registerRenderTypes(registry);
}

class RenderWorld : public WorldFixture {
protected:
    RenderWorld() : WorldFixture(registerRenderTestTypes) {}

    Renderer& renderer() { return world->service<Renderer>(); }

    // A camera at `position` looking at `target`, clearing to `clear` (no sky).
    Camera& camera(Vec3 position, Vec3 target, Color clear) {
        Object& o = world->createObject("Camera");
        o.setPosition(position);
        o.lookAt(target);
        Camera& c = o.add<Camera>();
        c.useSky = false;
        c.clearColor = clear;
        return c;
    }

    MeshRenderer& mesh(const std::string& shape, Vec3 position, Color color,
                       Vec3 scale = {1, 1, 1}) {
        Object& o = world->createObject(shape);
        o.setPosition(position);
        o.setLocalScale(scale);
        MeshRenderer& m = o.add<MeshRenderer>();
        m.mesh = shape;
        m.color = color;
        return m;
    }

    void frame() { world->runFrame(1.0 / 60.0); }
};

// The same, for tests that draw: skipped (with the reason) where no OpenGL ES context can be
// made at all.
class GlWorld : public RenderWorld {
protected:
    void SetUp() override {
        if (!renderer().ensureContext())
            GTEST_SKIP() << "no OpenGL ES context here: " << renderer().lastError();
    }

    // Renders the world now into a width x height picture kept in `pixels`.
    void render(int32_t w, int32_t h) {
        width = w;
        height = h;
        ASSERT_TRUE(renderer().renderToPixels(w, h, &pixels)) << renderer().lastError();
    }
    // A pixel of the last picture, from the top left.
    Rgb at(int32_t x, int32_t y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb center() const { return at(width / 2, height / 2); }

    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
};

// Tolerant on purpose: lighting and shading move the exact values.
inline bool reddish(Rgb c) {
    return c.r > 60 && c.r > c.g + 40 && c.r > c.b + 40;
}
inline bool bluish(Rgb c) {
    return c.b > 60 && c.b > c.r + 40 && c.b > c.g + 40;
}
inline bool greenish(Rgb c) {
    return c.g > 60 && c.g > c.r + 40 && c.g > c.b + 40;
}
inline int brightness(Rgb c) {
    return c.r + c.g + c.b;
}

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace rf::test
