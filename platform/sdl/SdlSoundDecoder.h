#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Decodes a whole sound file to signed 16-bit samples in the machine's byte order, interleaved,
// at the rate and channel count asked for: OGG Vorbis through libvorbisfile, WAV through SDL's
// reader, then SDL's converter. Nothing of the mixer is touched and every call works on buffers
// of its own, so any thread may decode while the mixer plays.
class SdlSoundDecoder {
public:
    // nullopt for bytes in another format, or broken ones.
    static std::optional<std::vector<std::uint8_t>> decode(const std::string& bytes, int frequency,
                                                           int channels);
    // SDL picks its sample converters on the first conversion it builds, without a lock: this
    // builds one on the calling thread, so that decodes on other threads find them chosen.
    // Call on the main thread before any decode runs elsewhere.
    static void prepareConverters();
};

}  // namespace platform
