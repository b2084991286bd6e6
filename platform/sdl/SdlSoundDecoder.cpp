/*
 * Recognises a sound by its first four bytes, decodes it into raw samples with their format, and
 * converts those to the rate and channels asked for. The Vorbis path reads the caller's string
 * through small callbacks that imitate a file, while the WAV path lets SDL parse the same memory.
 * Both deliver a Pcm, so the conversion afterwards is shared. The input string must stay unchanged
 * during the call, since it is read in place.
 */
#include "platform/sdl/SdlSoundDecoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Samples as a file holds them, before conversion.
struct Pcm {
    std::vector<std::uint8_t> bytes;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int frequency = 0;
};

// libvorbisfile reads from memory through these.
struct MemoryStream {
    const std::string* bytes;
    std::size_t at = 0;
};

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t left = stream->bytes->size() - stream->at;
    // Only whole items are handed out: with 10 bytes left and items of 4, two are copied and the
    // position moves by 8.
    const std::size_t items = std::min(count, left / size);
    std::memcpy(out, stream->bytes->data() + stream->at, items * size);
    stream->at += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream->bytes->size());
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(stream->at)
                                            : size;
    const ogg_int64_t to = base + offset;
    // The end itself is a valid position. A refused seek leaves the position alone, so it never
    // passes the size and the subtraction in readMemory cannot wrap.
    if (to < 0 || to > size) return -1;
    stream->at = static_cast<std::size_t>(to);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

std::optional<Pcm> decodeVorbis(const std::string& bytes) {
    MemoryStream stream{&bytes};
    OggVorbis_File file;
    // The close callback is null because the stream lives on this stack frame and ov_clear has
    // nothing to close.
    const ov_callbacks callbacks{&readMemory, &seekMemory, nullptr, &tellMemory};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return std::nullopt;
    std::optional<Pcm> pcm;
    if (const vorbis_info* info = ov_info(&file, -1); info && info->channels > 0) {
        pcm = Pcm{{}, AUDIO_S16SYS, info->channels, static_cast<int>(info->rate)};
    }
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    char buffer[8192];
    while (pcm) {
        int section = 0;
        // Word size 2 and signed 1 ask for the 16-bit samples that AUDIO_S16SYS promises; the byte
        // order follows the machine.
        const long got = ov_read(&file, buffer, sizeof buffer, bigEndian, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        const vorbis_info* info = ov_info(&file, section);
        // All samples share one format in Pcm, so a later section with another rate or channel
        // count rejects the whole sound instead of playing at the wrong speed.
        if (got < 0 || !info || info->channels != pcm->channels ||
            static_cast<int>(info->rate) != pcm->frequency) {
            pcm.reset();  // broken, or a chained stream that changes its format
            break;
        }
        pcm->bytes.insert(pcm->bytes.end(), buffer, buffer + got);
    }
    ov_clear(&file);
    return pcm;
}

std::optional<Pcm> decodeWave(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return std::nullopt;
    // The samples are copied out before SDL's buffer is freed; the 1 passed above already made SDL
    // close rw.
    Pcm pcm{std::vector<std::uint8_t>(buffer, buffer + length), spec.format, spec.channels,
            spec.freq};
    SDL_FreeWAV(buffer);
    return pcm;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SdlSoundDecoder::decode(const std::string& bytes,
                                                                 int frequency, int channels) {
    // Four bytes are needed for the tag, and the upper bound keeps the cast to int in decodeWave
    // exact.
    if (bytes.size() < 4 || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::optional<Pcm> pcm;
    if (bytes.compare(0, 4, "OggS") == 0) {
        pcm = decodeVorbis(bytes);
    } else if (bytes.compare(0, 4, "RIFF") == 0) {
        pcm = decodeWave(bytes);
    }
    if (!pcm || pcm->channels <= 0 || pcm->frequency <= 0) return std::nullopt;

    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, pcm->format, static_cast<Uint8>(pcm->channels), pcm->frequency,
                          AUDIO_S16SYS, static_cast<Uint8>(channels), frequency);
    if (built < 0) return std::nullopt;
    // Zero means the samples already have the wanted form, so they are moved out without a copy.
    if (built == 0) return std::move(pcm->bytes);
    const std::size_t inLength = pcm->bytes.size();
    if (inLength > static_cast<std::size_t>(INT_MAX / std::max(1, cvt.len_mult))) {
        return std::nullopt;
    }
    // SDL converts in place and intermediate steps may need more room than the input: with
    // len_mult 4, 1000 bytes need a buffer of 4000. The check above keeps that product within an
    // int.
    std::vector<std::uint8_t> work(inLength * static_cast<std::size_t>(cvt.len_mult));
    std::copy(pcm->bytes.begin(), pcm->bytes.end(), work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(inLength);
    if (SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
    // len_cvt is the length really produced, often less than the working buffer, so the unused
    // tail is cut off.
    work.resize(static_cast<std::size_t>(cvt.len_cvt));
    return work;
}

void SdlSoundDecoder::prepareConverters() {
    SDL_AudioCVT cvt;
    // A change of format, channels and rate: every kind of converter is chosen.
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 44100);
}

}  // namespace platform
