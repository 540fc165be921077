/*
 * Finds the lit parts of a picture in two steps. Measure draws the picture into a small image with
 * one pixel per block, reads it back and adds the marks up into a summed-area table. Regions asks
 * that table about each tile and joins equal neighbours into rectangles in 0..1 coordinates. The
 * table and sizes are kept between the two, so Regions must follow a Measure that returned true.
 */
#include "engine/render/effects/lit_tiles.h"

#include <algorithm>
#include <cstring>

namespace ostrel {
namespace {
int LevelId() {
    static const int id = Shader::PropertyToID("_Level");
    return id;
}
int MaxReadsId() {
    static const int id = Shader::PropertyToID("_MaxReads");
    return id;
}
// Division rounded up, so a partial cell at the edge counts: 721 pixels in cells of 16 give 736 /
// 16 = 46.
int Cover(int size, int cell) { return (size + cell - 1) / cell; }
// Rounds down below zero too, for a positive `b`: -3 / 8 gives -1, where plain division gives 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

bool LitTiles::Measure(RenderTexture& picture, float level) {
    width_ = picture.width();
    height_ = picture.height();
    blockColumns_ = Cover(width_, kBlockWidth);
    blockRows_ = Cover(height_, kBlockHeight);
    if (blockColumns_ <= 0 || blockRows_ <= 0) return false;
    if (!blocks_) blocks_ = std::make_unique<RenderTexture>(blockColumns_, blockRows_, false);
    blocks_->Resize(blockColumns_, blockRows_);
    measure_.SetFloat(LevelId(), level);
    measure_.SetFloat(MaxReadsId(), maxReads && Graphics::SupportsMaxReduction() ? 1.0f : 0.0f);
    Graphics::Blit(picture, *blocks_, measure_);
    Graphics::ReadRed(*blocks_, marks_);
    if (marks_.size() != size_t(blockColumns_) * size_t(blockRows_)) return false;
    // Summed-area table: any tile's neighbourhood is then four reads.
    const int stride = blockColumns_ + 1;
    sums_.assign(size_t(stride) * size_t(blockRows_ + 1), 0);
    for (int y = 0; y < blockRows_; ++y) {
        int run = 0;
        for (int x = 0; x < blockColumns_; ++x) {
            // Marks come back as bytes, and the upper half counts as lit. `run` is the row's count
            // so far; adding the entry one row back gives the count of the whole corner rectangle.
            run += marks_[size_t(y) * size_t(blockColumns_) + size_t(x)] > 127 ? 1 : 0;
            sums_[size_t(y + 1) * size_t(stride) + size_t(x + 1)] = sums_[size_t(y) * size_t(stride) + size_t(x + 1)] +
                                                                    run;
        }
    }
    return true;
}

bool LitTiles::BlockMarked(int x0, int y0, int x1, int y1) const {
    x0 = std::clamp(x0, 0, blockColumns_);
    x1 = std::clamp(x1, 0, blockColumns_);
    y0 = std::clamp(y0, 0, blockRows_);
    y1 = std::clamp(y1, 0, blockRows_);
    if (x1 <= x0 || y1 <= y0) return false;
    const size_t stride = size_t(blockColumns_ + 1);
    // Far corner, minus the two strips outside, plus the corner both strips took away.
    const int n = sums_[size_t(y1) * stride + size_t(x1)] - sums_[size_t(y0) * stride + size_t(x1)] -
                  sums_[size_t(y1) * stride + size_t(x0)] + sums_[size_t(y0) * stride + size_t(x0)];
    return n > 0;
}

void LitTiles::Regions(int reach, int rowLo, int rowHi, std::vector<ViewRect>* lit, std::vector<ViewRect>* dark) {
    if (lit) lit->clear();
    if (dark) dark->clear();
    if (sums_.empty() || width_ <= 0 || height_ <= 0) return;
    reach = std::max(reach, 0);
    const int columns = Cover(width_, kTileSize), rows = Cover(height_, kTileSize);
    // A rectangle covers at least one tile: room for the most there can be, so a view cut into
    // more pieces than before grows nothing.
    const size_t most = size_t(columns) * size_t(rows);
    if (lit && lit->capacity() < most) lit->reserve(most);
    if (dark && dark->capacity() < most) dark->reserve(most);
    row_.resize(size_t(columns));
    allLit_.assign(size_t(columns), 1);
    previousRow_.assign(size_t(columns), 2);  // matches no real row
    size_t litFrom = 0, darkFrom = 0;         // the rectangles of the strip below
    const float sx = 1.0f / float(width_), sy = 1.0f / float(height_);
    const bool banded = rowLo < rowHi;
    // One strip of rows at a time, cut like `cut`; a strip cut like the one below grows the
    // rectangles of that one instead.
    auto strip = [&](int y0px, int y1px, const std::vector<uint8_t>& cut) {
        // Without a band both of its edges equal the tile's end, so the second and third strips
        // end here.
        if (y1px <= y0px) return;
        const float y0 = float(y0px) * sy, y1 = float(y1px) * sy;
        // Same pattern as the strip before: its rectangles, from litFrom and darkFrom on, are
        // stretched to the new end.
        if (std::memcmp(cut.data(), previousRow_.data(), cut.size()) == 0) {
            if (lit)
                for (size_t i = litFrom; i < lit->size(); ++i) (*lit)[i].y1 = y1;
            if (dark)
                for (size_t i = darkFrom; i < dark->size(); ++i) (*dark)[i].y1 = y1;
            return;
        }
        litFrom = lit ? lit->size() : 0;
        darkFrom = dark ? dark->size() : 0;
        for (int tx = 0; tx < columns;) {
            const uint8_t on = cut[size_t(tx)];
            int end = tx + 1;
            while (end < columns && cut[size_t(end)] == on) ++end;
            const ViewRect r{float(tx * kTileSize) * sx, y0, float(std::min(width_, end * kTileSize)) * sx, y1};
            std::vector<ViewRect>* out = on ? lit : dark;
            if (out) out->push_back(r);
            tx = end;
        }
        previousRow_ = cut;
    };
    for (int ty = 0; ty < rows; ++ty) {
        const int py0 = ty * kTileSize, py1 = std::min(height_, py0 + kTileSize);
        // Blocks touched by the tile widened by `reach`, end exclusive. Rows 16 to 32 with reach
        // 20 give blocks -2 to 26; BlockMarked clamps the -2.
        const int by0 = FloorDiv(py0 - reach, kBlockHeight), by1 = FloorDiv(py1 + reach - 1, kBlockHeight) + 1;
        for (int tx = 0; tx < columns; ++tx) {
            const int px0 = tx * kTileSize, px1 = std::min(width_, px0 + kTileSize);
            const int bx0 = FloorDiv(px0 - reach, kBlockWidth), bx1 = FloorDiv(px1 + reach - 1, kBlockWidth) + 1;
            row_[size_t(tx)] = BlockMarked(bx0, by0, bx1, by1) ? 1 : 0;
        }
        // The band of rows is lit across the whole width, to the row, not to the tile.
        const int bandLo = banded ? std::clamp(rowLo, py0, py1) : py1;
        const int bandHi = banded ? std::clamp(rowHi, py0, py1) : py1;
        strip(py0, bandLo, row_);
        strip(bandLo, bandHi, allLit_);
        strip(bandHi, py1, row_);
    }
}

}  // namespace ostrel
