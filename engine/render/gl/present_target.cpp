/*
 * Manages a renderbuffer-backed framebuffer and moves pixels out of framebuffers. Ensure sizes the
 * target, and its fbo() can then serve as the source for ReadFramebuffer or BlitToBackBuffer. The
 * calls need a current GL context and leave their framebuffer bindings changed.
 */
#include "engine/render/gl/present_target.h"

#include <epoxy/gl.h>

namespace ostrel::gl {

void PresentTarget::Ensure(int width, int height) {
    // A non-zero fbo_ marks the target as existing; going from 1280 × 720 to 1280 × 800 rebuilds
    // all three objects.
    if (fbo_ && width_ == width && height_ == height) return;
    Destroy();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
}

void PresentTarget::Destroy() {
    if (!fbo_) return;
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Destroy return early and the next Ensure create everything anew.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

void ReadFramebuffer(uint32_t fbo, int width, int height, std::vector<uint8_t>& rgba) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // GL_BACK names a buffer of the default framebuffer only; other framebuffers keep their own
    // read buffer.
    if (fbo == 0) glReadBuffer(GL_BACK);
    rgba.resize(size_t(width) * size_t(height) * 4);
    // Rows are packed without padding, matching the size above: 3 × 2 pixels fill 24 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void BlitToBackBuffer(uint32_t src, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int ContextVersion() { return epoxy_gl_version(); }

const char* VersionString() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "";
}

}  // namespace ostrel::gl
