// engine/render/texture.h — textures on the CPU side.
// Texture2D holds RGBA8 pixels (row 0 is the bottom row, like GL), wrap and filter settings and
// whether to build mipmaps. The GL device uploads it lazily and again when version() changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Bilinear, Trilinear };

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height);
    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    void Resize(int width, int height);
    std::vector<uint8_t>& pixels() { return pixels_; }  // width*height*4 bytes, RGBA
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Trilinear;
    bool mipmaps = true;
    bool singleChannel = false;  // upload as R8 (font atlases, masks): uses the R bytes
    void MarkDirty() { ++version_; }
    uint64_t version() const { return version_; }

    mutable uint64_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace ostrel
