/*
 * Decides which framebuffer drawing lands in and reads finished pictures back. A frame first picks
 * a base target, the default framebuffer or the offscreen one, and its size goes into targetWidth_
 * and targetHeight_. A scaled scene may then be laid over that base, and ending it stretches the
 * small picture onto the base. offscreenBound_ and scaledBound_ record the choice, and
 * bindCurrentTarget turns them into the GL binding and viewport.
 */
#include "platform/render/RenderDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace rf {

// --- targets ---------------------------------------------------------------------------------

void RenderDevice::useDefaultTarget(int32_t width, int32_t height) {
    offscreenBound_ = false;
    targetWidth_ = width;
    targetHeight_ = height;
    bindCurrentTarget();
}

bool RenderDevice::makeTarget(Target* target, int32_t width, int32_t height, int32_t samples,
                              std::string* error) {
    Target& t = *target;
    // Starting from an empty Target means a size or flag of the previous build cannot linger if
    // this one stops halfway.
    t = Target{};
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Four samples at most, and no more than the driver has: a wish for 4 on a limit of 2 gives 2.
    samples = std::min<GLint>({maxSamples, 4, samples});
    t.resolveFramebuffer = makeFramebuffer();
    t.resolveColor = makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, t.resolveColor.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFramebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              t.resolveColor.get());
    t.framebuffer = makeFramebuffer();
    t.color = makeRenderbuffer();
    t.depth = makeRenderbuffer();
    t.multisampled = samples > 1;
    glBindRenderbuffer(GL_RENDERBUFFER, t.color.get());
    // A sample count of 0 makes this call allocate ordinary single-sampled storage, so both cases
    // share one path.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.multisampled ? samples : 0, GL_RGBA8,
                                     width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.multisampled ? samples : 0,
                                     GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              t.color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Emptied again on failure, so the callers' test for a missing framebuffer builds it
        // afresh next time.
        t = Target{};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        *error = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                 " offscreen framebuffer";
        return false;
    }
    t.width = width;
    t.height = height;
    return true;
}

bool RenderDevice::useOffscreenTarget(int32_t width, int32_t height, std::string* error) {
    Target& t = offscreen_;
    const bool multisampled = std::min(offscreenSamples_, 4) > 1;
    if (t.width != width || t.height != height || !t.framebuffer ||
        (t.multisampled != multisampled)) {
        if (!makeTarget(&t, width, height, offscreenSamples_, error)) return false;
    }
    offscreenBound_ = true;
    targetWidth_ = width;
    targetHeight_ = height;
    bindCurrentTarget();
    return true;
}

bool RenderDevice::beginScaledScene(float scale, int32_t* width, int32_t* height,
                                    std::string* error) {
    const int32_t w = std::max(1, static_cast<int32_t>(static_cast<float>(targetWidth_) * scale));
    const int32_t h = std::max(1, static_cast<int32_t>(static_cast<float>(targetHeight_) * scale));
    // The sample query below answers for the bound framebuffer, so the base target has to be bound
    // first.
    bindCurrentTarget();
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // OpenGL ES refuses a blit into a multisampled framebuffer, which endScaledScene would need.
    // *error stays untouched here, which tells the caller this is no failure.
    if (sampleBuffers > 0) return false;
    if (scaled_.width != w || scaled_.height != h || !scaled_.framebuffer) {
        if (!makeTarget(&scaled_, w, h, 0, error)) {
            // makeTarget leaves other framebuffers bound, so the base target is put back before
            // the caller draws at full size.
            bindCurrentTarget();
            return false;
        }
    }
    scaledBound_ = true;
    bindCurrentTarget();
    *width = w;
    *height = h;
    return true;
}

void RenderDevice::endScaledScene() {
    // drawWorld calls this whether or not a scaled scene was begun.
    if (!scaledBound_) return;
    scaledBound_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.framebuffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreenBound_ ? offscreen_.framebuffer.get() : 0);
    // The scissor test also clips blits, so a leftover scissor box would cut the stretched
    // picture.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, scaled_.width, scaled_.height, 0, 0, targetWidth_, targetHeight_,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    bindCurrentTarget();
}

void RenderDevice::bindCurrentTarget() {
    if (scaledBound_) {
        glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer.get());
        glViewport(0, 0, scaled_.width, scaled_.height);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreenBound_ ? offscreen_.framebuffer.get() : 0);
    glViewport(0, 0, targetWidth_, targetHeight_);
}

bool RenderDevice::readOffscreen(std::vector<uint8_t>* rgba) {
    const Target& t = offscreen_;
    if (!t.framebuffer) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer.get());
    // Multisampled pixels cannot be read directly: an equal-sized blit resolves them into the
    // plain framebuffer, which is then read.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFramebuffer.get());
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFramebuffer.get());
    const size_t row = static_cast<size_t>(t.width) * 4;
    const size_t rows = static_cast<size_t>(t.height);
    readback_.resize(row * rows);
    rgba->resize(row * rows);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    // OpenGL reads from the bottom row up; pictures go from the top down.
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(rgba->data() + y * row, readback_.data() + (rows - 1 - y) * row, row);
    bindCurrentTarget();
    // The error flag stays set until it is read, so an error left by earlier drawing also makes
    // this false.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace rf
