#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/DamageRegion.h"
#include "platform/display/RenderBackend.h"

namespace platform {

// The quads of one frame of a window, in drawing order, as the painter made them: the display
// tree's picture without the drawing. Each quad knows who drew it (the display object and the
// quad's number among that object's quads), the pixels it can touch and a signature of all
// that decides its pixels (corners, texture and its content, blend). Two lists tell which
// pixels changed between two frames. Quads wholly outside the window are not kept.
class DisplayList {
public:
    struct Quad {
        const void* owner;
        int part;
        GpuTextureId texture;
        BlendMode blend;
        std::array<Vertex, 4> vertices;  // corners 0 top-left, 1 top-right, 2 bottom-left, 3
        std::uint64_t signature;
        PixelRect bounds;  // pixels the quad can touch, within the window
    };

    // Empties the list for a window of width x height pixels.
    void reset(int width, int height);
    void add(const void* owner, int part, const Vertex (&corners)[4], GpuTextureId texture,
             std::uint64_t textureVersion, BlendMode blend);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Quad>& quads() const { return quads_; }

    // Adds to region the pixels that differ between before and this list: the old and new
    // place of every quad that changed, came or went, and of quads whose order changed
    // against another.
    void changesSince(const DisplayList& before, DamageRegion& region);

private:
    struct Key {
        const void* owner;
        int part;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    int width_ = 0;
    int height_ = 0;
    std::vector<Quad> quads_;
    std::unordered_map<Key, std::size_t, KeyHash> index_;  // of before, kept for its buckets
    std::vector<bool> matched_;
};

}  // namespace platform
