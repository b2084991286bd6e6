#pragma once

namespace platform {

// How one queued entry is loaded. Every entry of a queued folder shares its folder's options.
struct AssetOptions {
    bool repeat = false;  // textures: coordinates outside 0..1 repeat the picture
};

}  // namespace platform
