#include "engine/render/render_texture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/gl/gl_device.h"

namespace ostrel {
namespace {

struct PoolEntry {
    std::unique_ptr<RenderTexture> rt;
    bool inUse = false;
};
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

RenderTexture* RenderTexture::GetTemporary(int width, int height, bool withDepth) {
    auto& pool = Pool();
    for (auto& e : pool)
        if (!e.inUse && e.rt->width() == width && e.rt->height() == height && e.rt->hasDepth() == withDepth) {
            e.inUse = true;
            return e.rt.get();
        }
    // Reuse a free entry of another size before growing the pool.
    for (auto& e : pool)
        if (!e.inUse && e.rt->hasDepth() == withDepth) {
            e.rt->Resize(width, height);
            e.inUse = true;
            return e.rt.get();
        }
    pool.push_back({std::make_unique<RenderTexture>(width, height, withDepth), true});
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
