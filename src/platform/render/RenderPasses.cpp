/*
 * Draws meshes, sky, billboards and overlay with OpenGL, each drawing pass setting the blend,
 * depth-test and culling state it needs instead of inheriting it. Shadow casters and lit items
 * take the same path: uploadInstances copies the whole list into one shared instance buffer,
 * forEachRun cuts it into batches, and bindInstanceAttributes points the mesh's vertex array at
 * each batch. The sky, item and billboard passes set no viewport or scissor, so beginView must
 * come first. The shadow map has to be rendered before the views that sample it, and the joint
 * palette uploaded before either draws a skinned mesh.
 */
#include "platform/render/RenderDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderDeviceInternal.h"

namespace rf {

namespace {

constexpr float kFlatness = 0.65f;
// Counted in drawOverlay calls, not in time. The test is strict: a texture last used at count 10
// survives count 130 and goes at 131.
constexpr uint64_t kOverlayTextureIdleFrames = 120;

// A location of -1 is fine in these helpers, because glUniform ignores it; that lets
// setLitUniforms serve variants that lack some of the uniforms.
void setVec3(GLint location, Vec3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}
void setColor3(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}
// For authored colours only. One that is already linear, such as sunLinear, must go through
// setColor3 or the 2.2 power is applied twice.
void setLinear3(GLint location, Color c) {
    setColor3(location, linearColor(c));
}

enum class Surface : size_t { Plain = 0, Textured = 1, Terrain = 2 };

// The texture decides first: a terrain item without one falls back to Plain, whatever its layer
// count.
Surface surfaceOf(const DrawItem& d) {
    if (!d.texture) return Surface::Plain;
    return d.layers > 0 ? Surface::Terrain : Surface::Textured;
}

// Which lit variant a draw needs; the order matches what litDefines reads back.
size_t litVariant(bool skinned, bool shadows, bool points, Surface surface, int32_t fogMode) {
    // Out-of-range modes are folded in (negative to off, above 2 to exponential), which keeps the
    // index inside the variant table.
    const size_t fog = fogMode >= 2 ? 2 : (fogMode == 1 ? 1 : 0);
    // A mixed-radix index: 3 fog modes, times 3 surfaces, then doubled for each flag, which gives
    // the weights 1, 3, 9, 18 and 36. Skinned, shadowed, no point lights, textured, linear fog is
    // 36 + 18 + 0 + 3 + 1 = 58; the largest is 71, the last of the 72 entries. A new option
    // changes the weights, kLitVariants and litDefines together.
    return (skinned ? 36u : 0u) + (shadows ? 18u : 0u) + (points ? 9u : 0u) +
           static_cast<size_t>(surface) * 3u + fog;
}

}  // namespace

// --- passes ----------------------------------------------------------------------------------

void RenderDevice::clearTarget(Color color) {
    bindCurrentTarget();
    // glClear obeys the scissor and the write masks, so both are reset first; a rectangle left by
    // beginView would otherwise limit the clear to one view.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Replaces the shared buffer's contents with this list, in list order, so an item's index is also
// its instance index. Draws issued earlier are unaffected, since GL executes commands in order.
void RenderDevice::uploadInstances(std::span<const DrawItem* const> items) {
    instanceData_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = *items[i];
        Instance& in = instanceData_[i];
        std::memcpy(in.model, d.model.m, sizeof in.model);
        in.tint[0] = d.color.r;
        in.tint[1] = d.color.g;
        in.tint[2] = d.color.b;
        in.tint[3] = d.color.a;
        in.params[0] = d.emissive;
        in.params[1] = d.textureTile;
        in.params[2] = static_cast<float>(d.palette);  // exact: joints stay far below 2^24
        in.params[3] = 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const size_t bytes = items.size() * sizeof(Instance);
    // Grows at least twofold, so slowly rising counts do not reallocate every frame. An Instance
    // is 96 bytes: with room for 100 items (9600 bytes), a list of 101 needs 9696 and gets 19200.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<size_t>(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// The mesh's vertex array must already be bound, since that is where the pointers are recorded.
// They also capture the buffer bound to GL_ARRAY_BUFFER at the time of the call, hence the bind
// here.
void RenderDevice::bindInstanceAttributes(size_t firstInstance) {
    // OpenGL ES 3.0 has no base instance: point the per-instance attributes at the batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    // For a batch starting at item 3 the base is 288: the matrix columns sit at 288, 304, 320 and
    // 336, the tint at 352 and the parameters at 368.
    const size_t base = firstInstance * sizeof(Instance);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceFirstLocation + column, 4, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(base + offsetof(Instance, model) + column * 16));
    }
    glVertexAttribPointer(kInstanceFirstLocation + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(Instance, tint)));
    glVertexAttribPointer(kInstanceFirstLocation + 5, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(Instance, params)));
}

namespace {

// Calls draw(first, count) for each run of items sharing mesh and texture.
template <class Draw>
void forEachRun(std::span<const DrawItem* const> items, Draw draw) {
    // Only neighbours are merged and the order is kept, as blended items need. Meshes A A B A give
    // (0, 2), (2, 1) and (3, 1), so how well a list batches depends on how the caller sorted it.
    size_t first = 0;
    while (first < items.size()) {
        size_t end = first + 1;
        while (end < items.size() && items[end]->mesh == items[first]->mesh &&
               items[end]->texture == items[first]->texture)
            ++end;
        draw(first, end - first);
        first = end;
    }
}

}  // namespace

void RenderDevice::renderShadowMap(std::span<const DrawItem* const> casters,
                                   const Mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glViewport(0, 0, kShadowMapTexels, kShadowMapTexels);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    // Cleared even with no casters, so that shadows from an earlier render do not linger. Depth 1
    // is the farthest value, meaning nothing is in the way.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast, so open planes and single-sided walls still throw shadows; the offset
    // keeps lit surfaces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    if (!casters.empty()) {
        bindPalette();
        // Uniforms stay with their program, so both are set up once here and the loop below only
        // has to switch programs.
        for (const ShadowProgram& p : shadowPrograms_) {
            glUseProgram(p.program.get());
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, lightViewProjection.m);
            if (p.palette >= 0) glUniform1i(p.palette, kPaletteUnit);
        }
        uploadInstances(casters);
        const ShadowProgram* current = nullptr;
        forEachRun(casters, [&](size_t first, size_t count) {
            const GpuMesh& m = *casters[first]->mesh;
            const ShadowProgram* wanted = &shadowPrograms_[m.skinned ? 1 : 0];
            if (wanted != current) {
                glUseProgram(wanted->program.get());
                current = wanted;
            }
            glBindVertexArray(m.vertexArray.get());
            bindInstanceAttributes(first);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
            ++drawCalls_;
            instances_ += static_cast<int32_t>(count);
        });
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // Puts the framebuffer back but leaves the scissor test off; beginView sets the viewport and
    // scissor again for the next view.
    bindCurrentTarget();
}

void RenderDevice::beginView(const ViewSetup& view, Color clearColor, bool clearColorBuffer) {
    bindCurrentTarget();
    glViewport(view.x, view.y, view.width, view.height);
    // glClear ignores the viewport, so the scissor is what keeps this clear inside the view's
    // rectangle. It stays enabled for the passes that follow.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    // Depth is cleared in either case: a view that keeps the colours beneath it must still not be
    // hidden by the depth of the earlier view.
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    if (clearColorBuffer) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    glClear(mask);
}

void RenderDevice::drawSky(const ViewSetup& view, const SkySetup& sky,
                           const SceneLighting& lighting) {
    // With neither depth test nor depth writes the sky covers whatever the view already holds and
    // blocks nothing after it, so it has to be drawn before the items.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_.get());
    setVec3(skyForward_, view.forward);
    // Scaled to the half extents of the view at distance 1, so forward + x * right + y * up with x
    // and y in -1..1 spans exactly the visible directions. With a tangent of 0.577 and an aspect
    // of 2, right has length 1.154 and up 0.577.
    setVec3(skyRight_, view.right * (view.tanHalfFov * view.aspect));
    setVec3(skyUp_, view.up * view.tanHalfFov);
    // The sky takes its colours as authored, including sunColor rather than sunLinear.
    setColor3(skyTop_, sky.top);
    setColor3(skyHorizon_, sky.horizon);
    setVec3(skySunDirection_, lighting.sunDirection);
    setColor3(skySunColor_, lighting.sunColor);
    const float radius = std::max(sky.sunRadius, 0.0f);
    const bool sunUp = lighting.sunColor.r + lighting.sunColor.g + lighting.sunColor.b > 0.0f;
    // Two cosines, for the disc's radius and for a slightly wider angle; the added 0.002 keeps the
    // second angle larger even for a tiny disc. A radius of 0.02 gives a second angle of 0.034.
    // The third value switches the disc off for a black sun or a zero radius.
    glUniform4f(skySun_, std::cos(radius), std::cos(radius * 1.6f + 0.002f),
                sunUp && radius > 0.0f ? 1.0f : 0.0f, 0.0f);
    glUniform4f(skyClouds_, std::clamp(sky.cloudCover, 0.0f, 1.0f), sky.cloudDrift.x,
                sky.cloudDrift.y, sky.cloudScale);
    setColor3(skyCloudColor_, sky.cloudColor);
    setColor3(skyFogColor_, lighting.fogColor);
    glUniform1f(skyFogOn_, lighting.fogMode != 0 ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, noise_.get());
    glUniform1i(skyNoise_, 0);
    glBindVertexArray(emptyVertexArray_.get());
    // One triangle with no vertex attributes, hence the empty vertex array.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
}

void RenderDevice::setFog(GLint colorLocation, GLint paramsLocation,
                          const SceneLighting& lighting) {
    // Sends the colour as authored; the lit pass overwrites it with the linear one afterwards.
    setColor3(colorLocation, lighting.fogColor);
    glUniform4f(paramsLocation, lighting.fogStart, lighting.fogEnd, lighting.fogDensity,
                static_cast<float>(lighting.fogMode));
}

void RenderDevice::drawItems(std::span<const DrawItem* const> items, const ViewSetup& view,
                             const SceneLighting& lighting, bool transparent) {
    if (items.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent items are still tested against opaque depth but write none, so they do not cut
    // holes in what is blended behind or after them.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.25 over
        // 1 gives 0.25 + 0.75 = 1, where the colour factors would give 0.0625 + 0.75 = 0.8125.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Meshes wind counter-clockwise seen from outside in a right-handed sense; through the
    // game's left-handed view that arrives on screen clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
    glBindTexture(GL_TEXTURE_2D, noise_.get());
    glActiveTexture(GL_TEXTURE0);
    bindPalette();

    // Uniforms belong to a program: each variant gets this call's values the first time one
    // of its batches comes up.
    ++litPass_;
    const bool shadows = view.shadows;
    const bool points = view.pointCount > 0;
    const LitProgram* current = nullptr;
    uploadInstances(items);
    forEachRun(items, [&](size_t first, size_t count) {
        const DrawItem& d = *items[first];
        std::string error;
        const Surface surface = surfaceOf(d);
        LitProgram* lit = litProgram(
            litVariant(d.mesh->skinned, shadows, points, surface, lighting.fogMode), &error);
        if (!lit) return;  // a variant that does not build draws nothing, and is tried once
        if (lit != current) {
            glUseProgram(lit->program.get());
            // The counter is raised before use, so a fresh program's 0 does not match. A variant
            // that returns later in the same call, as in A B A, is only made current again.
            if (lit->uniformPass != litPass_) {
                setLitUniforms(*lit, view, lighting, transparent);
                lit->uniformPass = litPass_;
            }
            current = lit;
        }
        glBindVertexArray(d.mesh->vertexArray.get());
        bindInstanceAttributes(first);
        // Plain surfaces bind nothing. The layer count is set per batch, not in setLitUniforms,
        // because two terrains in one call may differ in it.
        if (surface == Surface::Terrain) {
            glBindTexture(GL_TEXTURE_2D_ARRAY, d.texture);
            glUniform1f(lit->layerCount, static_cast<float>(d.layers));
        } else if (surface == Surface::Textured) {
            glBindTexture(GL_TEXTURE_2D, d.texture);
        }
        glDrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++drawCalls_;
        instances_ += static_cast<int32_t>(count);
    });
    glBindVertexArray(0);
    // Depth writes go back on after a transparent call, since a later depth clear would have no
    // effect without them.
    glDepthMask(GL_TRUE);
}

// The program must be in use already, as glUniform writes to the current one.
void RenderDevice::setLitUniforms(const LitProgram& lit, const ViewSetup& view,
                                  const SceneLighting& lighting, bool transparent) {
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(lit.shadowMatrix, 1, GL_FALSE, view.shadowMatrix.m);
    glUniform1f(lit.shadowNormalOffset, view.shadows ? view.shadowNormalOffset : 0.0f);
    glUniform1i(lit.texture, 0);
    glUniform1i(lit.shadowMap, 1);
    setVec3(lit.cameraPosition, view.position);
    setVec3(lit.sunDirection, lighting.sunDirection);
    // sunLinear and the point light colours arrive linear and go out unchanged, while ambient and
    // fog are authored and get converted.
    setColor3(lit.sunColor, lighting.sunLinear);
    glUniform4f(lit.shadowParams, view.shadows ? 1.0f : 0.0f, view.shadowTexel,
                lighting.shadowStrength, view.shadowBias);
    setLinear3(lit.ambient, lighting.ambient);
    // The same unit as lit.texture. GL refuses a draw whose samplers of different types share a
    // unit, so no variant may use both.
    glUniform1i(lit.layers, 0);
    glUniform1i(lit.noise, kNoiseUnit);
    if (lit.pointCount >= 0) {
        // Zeroed because the full arrays are always sent: slots past pointCount then hold black
        // lights of zero range, not leftovers from another view.
        float positions[kPointLightsPerView * 4] = {};
        float colors[kPointLightsPerView * 4] = {};
        for (int32_t i = 0; i < view.pointCount; ++i) {
            const PointLightData& p = view.points[i];
            const size_t k = static_cast<size_t>(i) * 4;
            positions[k] = p.position.x;
            positions[k + 1] = p.position.y;
            positions[k + 2] = p.position.z;
            positions[k + 3] = p.range;
            colors[k] = p.color.r;
            colors[k + 1] = p.color.g;
            colors[k + 2] = p.color.b;
            colors[k + 3] = 1.0f;
        }
        glUniform1i(lit.pointCount, view.pointCount);
        glUniform4fv(lit.pointPosition, kPointLightsPerView, positions);
        glUniform4fv(lit.pointColor, kPointLightsPerView, colors);
    }
    setFog(lit.fogColor, lit.fogParams, lighting);
    // Must follow setFog, which has just stored the authored colour in the same uniform; lit
    // surfaces are fogged in linear light.
    setLinear3(lit.fogColor, lighting.fogColor);
    glUniform1f(lit.transparent, transparent ? 1.0f : 0.0f);
    glUniform1f(lit.flatness, kFlatness);
    if (lit.palette >= 0) glUniform1i(lit.palette, kPaletteUnit);
}

// Leaves unit 0 active, which drawItems depends on when it binds each batch's texture.
void RenderDevice::bindPalette() {
    glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
    glBindTexture(GL_TEXTURE_2D, palette_.get());
    glActiveTexture(GL_TEXTURE0);
}

void RenderDevice::drawBillboards(std::span<const BillboardVertex> quads, const ViewSetup& view,
                                  const SceneLighting& lighting, bool decals) {
    // Vertices beyond the last whole quad are not drawn: 10 vertices make 2 quads.
    const size_t quadCount = quads.size() / 4;
    if (quadCount == 0) return;
    // Bound before the index upload below, because the element buffer binding belongs to the
    // vertex array; with another one bound the indices would land in the wrong buffer.
    glBindVertexArray(billboardVertexArray_.get());
    if (quadCount > billboardCapacity_) {
        // The index pattern of a quad never changes: grow it only when more are needed.
        billboardCapacity_ = std::max<size_t>(quadCount, billboardCapacity_ * 2);
        std::vector<uint32_t> indices(billboardCapacity_ * 6);
        for (uint32_t q = 0; q < billboardCapacity_; ++q) {
            const uint32_t v = q * 4;
            // Two triangles sharing the diagonal from the first to the third corner: quad 1
            // becomes 4, 5, 6 and 4, 6, 7.
            const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, indices.begin() + q * 6);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, billboardVertices_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(BillboardVertex)),
                 quads.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The source colour is added whole and only the target is scaled by 1 - alpha. Output with
    // alpha 0 therefore purely adds light, while premultiplied colour blends as usual, so both
    // kinds can share one draw in order.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (decals) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets pull decals towards the viewer, so they win the depth test against the
        // surface they lie on.
        glPolygonOffset(-1.0f, -2.0f);
    }
    glUseProgram(billboardProgram_.get());
    glUniformMatrix4fv(billboardViewProjection_, 1, GL_FALSE, view.viewProjection.m);
    setVec3(billboardCamera_, view.position);
    setFog(billboardFogColor_, billboardFogParams_, lighting);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void RenderDevice::drawOverlay(const OverlayDrawList& list) {
    // Counted even when there is nothing to draw, so that unused textures keep ageing while the
    // overlay is empty.
    ++overlayFrame_;
    const float screenWidth = list.screen.x, screenHeight = list.screen.y;
    if (!list.batches.empty() && !list.vertices.empty() && screenWidth > 0.0f &&
        screenHeight > 0.0f) {
        bindCurrentTarget();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(overlayProgram_.get());
        glUniform2f(overlayScreen_, screenWidth, screenHeight);
        glUniform1i(overlayTextureLocation_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(overlayVertexArray_.get());
        glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices.size() * sizeof(OverlayVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        // Clip rectangles are in overlay units and the scissor in pixels: a 1280-wide screen on a
        // 1920-wide target gives 1.5, so a clip from 100 to 300 covers pixels 150 to 450.
        const float sx = static_cast<float>(targetWidth_) / screenWidth;
        const float sy = static_cast<float>(targetHeight_) / screenHeight;
        for (const OverlayBatch& b : list.batches) {
            // Skips batches that would read past the index buffer: first index 90 with 12 indices
            // needs 102 and is dropped if there are only 100. The widening to size_t keeps the sum
            // from wrapping.
            if (b.indexCount == 0 ||
                static_cast<size_t>(b.firstIndex) + b.indexCount > list.indices.size())
                continue;
            const float x0 = std::clamp(b.clip.x * sx, 0.0f, static_cast<float>(targetWidth_));
            const float y0 = std::clamp(b.clip.y * sy, 0.0f, static_cast<float>(targetHeight_));
            // The lower bound is x0, not 0, so the width cannot be negative, which glScissor
            // rejects. A clip entirely left of the target collapses to zero width and is skipped
            // below.
            const float x1 =
                std::clamp((b.clip.x + b.clip.z) * sx, x0, static_cast<float>(targetWidth_));
            const float y1 =
                std::clamp((b.clip.y + b.clip.w) * sy, y0, static_cast<float>(targetHeight_));
            if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) continue;
            glScissor(static_cast<GLint>(std::floor(x0)), static_cast<GLint>(std::floor(y0)),
                      static_cast<GLsizei>(std::ceil(x1 - x0)),
                      static_cast<GLsizei>(std::ceil(y1 - y0)));
            // overlayTexture runs before the bind, so the batch's texture is the one bound last,
            // whatever that call does to the binding.
            glBindTexture(GL_TEXTURE_2D, overlayTexture(b.image));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           byteOffset(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
            ++drawCalls_;
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
    }
    // Pictures the overlay stopped showing give their textures back after a while.
    for (auto it = overlayTextures_.begin(); it != overlayTextures_.end();) {
        if (overlayFrame_ - it->second.lastUsed > kOverlayTextureIdleFrames) {
            // erase returns the next entry, so the loop advances only in the other branch.
            it = overlayTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rf
