#pragma once

namespace platform {

// The level a channel plays at: 1 is the sound's own level, 0 silence, above 1 amplifies.
struct SoundTransform {
    double volume = 1;
};

}  // namespace platform
