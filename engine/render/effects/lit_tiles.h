// engine/render/effects/lit_tiles.h — where a picture holds anything brighter than a level, so
// an image effect can run its full work only there (Graphics::BlitRects) and something cheaper
// elsewhere. Measure runs one pass of "Ostrel/LitTiles" (effect_shaders.cpp) that marks every
// 8 × 2 block of the picture with a pixel above the level in any channel (four maximum-filtered
// reads per block where the driver has max filtering, else sixteen exact ones), and reads the marks
// back (a small image: 160 × 360 bytes at 1280 × 720; the read waits for the scene to be
// drawn, which the effect would wait for anyway). Regions then lays 16 × 16 tiles over the
// picture and returns, as rectangles, the tiles with a marked block within a reach (and any
// band of rows the caller wants drawn in full, to the row), and the rest: runs along each row
// of tiles, merged with the row below where they match, so a frame is a few dozen rectangles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace ostrel {

class LitTiles {
public:
    static constexpr int kTileSize = 16;                     // pixels per tile, each way
    static constexpr int kBlockWidth = 8, kBlockHeight = 2;  // pixels per measured block

    // Read each block by maximum filtering where the driver has it (false: pixel by pixel;
    // the marks are the same, only slower).
    bool maxReads = true;

    // Marks the blocks of `picture` with a pixel above `level`; false headless (nothing read).
    bool Measure(RenderTexture& picture, float level);
    // After Measure: the tiles with a marked block within `reach` pixels of them, and the rows
    // [rowLo, rowHi) across the whole width (rowLo >= rowHi: none), into `lit`; the rest into
    // `dark`. Either may be null. The rectangles do not overlap and together cover the picture.
    void Regions(int reach, int rowLo, int rowHi, std::vector<ViewRect>* lit, std::vector<ViewRect>* dark);

private:
    bool BlockMarked(int x0, int y0, int x1, int y1) const;  // any mark in blocks [x0, x1) × [y0, y1)

    Material measure_{"Ostrel/LitTiles"};
    std::unique_ptr<RenderTexture> blocks_;
    std::vector<uint8_t> marks_;
    std::vector<int> sums_;                            // summed-area table of the marks, (columns + 1) × (rows + 1)
    std::vector<uint8_t> row_, allLit_, previousRow_;  // tile rows: marks, the band, the strip below
    int width_ = 0, height_ = 0, blockColumns_ = 0, blockRows_ = 0;
};

}  // namespace ostrel
