#pragma once

#include <memory>

namespace platform {
class RenderTexture;
class Texture;
}  // namespace platform

// Draws panel backgrounds from a slice texture that holds a 3 x 3 grid of cells (corners,
// edges, centre) into a render texture.
class NineSlice {
public:
    NineSlice() = delete;

    // Fills the canvas with cells of the slice texture, one batched pass; the first and last
    // column (row) take the end cells when isEndH (isEndV) is set, every other cell the middle
    // ones. A canvas smaller than one cell gets nothing; a remainder smaller than a cell stays
    // transparent.
    static void draw(platform::RenderTexture& canvas,
                     const std::shared_ptr<platform::Texture>& slice, bool isEndH = true,
                     bool isEndV = true);
    // The grid column (row) 0, 1 or 2 for cell `index` of `count`.
    static int gridIndex(int index, int count, bool isEnd);
};
