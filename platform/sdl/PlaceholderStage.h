#pragma once

namespace platform {

class SdlApp;

// What the executable shows until the game's root exists: a few images from an atlas built in
// code, texts in the bitmap font (when data/ has one) and in a TrueType font, and a tween that
// moves an image, so that a run shows that the platform draws.
class PlaceholderStage {
public:
    static void build(SdlApp& app);
};

}  // namespace platform
