#include "engine/render/render_texture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/gl/gl_device.h"

namespace ostrel {
namespace {

struct PoolEntry {
    std::unique_ptr<RenderTexture> rt;
    bool inUse = false;
    int64_t lastUsedFrame = 0;
};
// Free targets unused for this many frames are given back (their GL images with them).
constexpr int64_t kFramesBeforeRelease = 600;
std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, bool withDepth)
    : width_(std::max(1, width)), height_(std::max(1, height)), withDepth_(withDepth) {}

RenderTexture::~RenderTexture() {
    if (auto* d = gl::ActiveDevice()) d->ReleaseTarget(*this);
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version_;
}

void RenderTexture::SetHDR(bool hdr) {
    if (hdr == hdr_) return;
    hdr_ = hdr;
    ++version_;
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, bool withDepth) {
    auto& pool = Pool();
    const int64_t frame = Time::frameCount();
    // (A frame count behind an entry's is a new engine's: its entries are stale too.)
    std::erase_if(pool, [&](const PoolEntry& e) {
        return !e.inUse && (frame - e.lastUsedFrame >= kFramesBeforeRelease || e.lastUsedFrame > frame);
    });
    for (auto& e : pool)
        if (!e.inUse && e.rt->width() == width && e.rt->height() == height && e.rt->hasDepth() == withDepth) {
            e.inUse = true;
            e.lastUsedFrame = frame;
            return e.rt.get();
        }
    // A free entry of another size that this frame has not used yet is resized (the window
    // changed size); one already lent this frame stays as it is, so effects that lend two
    // sizes every frame keep one target of each instead of resizing one back and forth.
    for (auto& e : pool)
        if (!e.inUse && e.rt->hasDepth() == withDepth && e.lastUsedFrame != frame) {
            e.rt->Resize(width, height);
            e.inUse = true;
            e.lastUsedFrame = frame;
            return e.rt.get();
        }
    pool.push_back({std::make_unique<RenderTexture>(width, height, withDepth), true, frame});
    return pool.back().rt.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    for (auto& e : Pool())
        if (e.rt.get() == rt) e.inUse = false;
}

RenderTexture* RenderTexture::ScreenTarget(int width, int height) {
    static RenderTexture screen(1, 1, true);
    screen.screen_ = true;
    screen.Resize(width, height);
    return &screen;
}

}  // namespace ostrel
