/*
 * Tiles a canvas with thirds of a slice texture, using a single brush image whose texture
 * coordinates are moved for each cell. gridIndex picks the third for a column or row, and draw
 * turns it into coordinates from 0 to 1.
 */
#include "common/NineSlice.h"

#include <cmath>

#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Texture.h"

int NineSlice::gridIndex(int index, int count, bool isEnd) {
    int grid = 1;
    if (isEnd && index == 0) grid -= 1;
    // Both steps apply when count is 1, so a lone cell ends at 0 + 1 = 1, the middle.
    if (isEnd && index == count - 1) grid += 1;
    return grid;
}

void NineSlice::draw(platform::RenderTexture& canvas,
                     const std::shared_ptr<platform::Texture>& slice, bool isEndH, bool isEndV) {
    if (!slice) return;
    // One cell of the grid at the art's own pixel density (texture scale 2).
    const double cellW = slice->nativeWidth() / 6;
    const double cellH = slice->nativeHeight() / 6;
    // Written as a negation so that NaN is refused along with zero.
    if (!(cellW > 0) || !(cellH > 0)) return;
    const int cols = static_cast<int>(std::floor(canvas.width() / cellW));
    const int rows = static_cast<int>(std::floor(canvas.height() / cellH));
    if (cols < 1 || rows < 1) return;

    auto brush = std::make_shared<platform::Image>(slice);
    const platform::Rect own = brush->localRect();
    // The brush keeps its full size whichever third it shows, so it is shrunk to one cell here.
    const double sx = cellW / own.width;
    const double sy = cellH / own.height;
    canvas.drawBundled([&] {
        for (int r = 0; r < rows; ++r) {
            const double v = gridIndex(r, rows, isEndV) / 3.0;
            for (int c = 0; c < cols; ++c) {
                const double h = gridIndex(c, cols, isEndH) / 3.0;
                brush->setTexCoords(0, {h, v});
                brush->setTexCoords(1, {h + 1.0 / 3, v});
                brush->setTexCoords(2, {h, v + 1.0 / 3});
                brush->setTexCoords(3, {h + 1.0 / 3, v + 1.0 / 3});
                canvas.draw(*brush, platform::Matrix{sx, 0, 0, sy, c * cellW, r * cellH});
            }
        }
    });
    brush->dispose();
}
