#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace test_support {

// The bytes of a mono 16-bit PCM WAV file: samples frames at rate, frame i holding sample(i).
inline std::string monoWav(int rate, int samples, const std::function<std::int16_t(int)>& sample) {
    std::string wav;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](std::uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
    wav += "RIFF";
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    for (int i = 0; i < samples; ++i) put16(static_cast<std::uint16_t>(sample(i)));
    return wav;
}

}  // namespace test_support
