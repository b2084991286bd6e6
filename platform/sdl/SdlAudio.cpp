/*
 * Keeps a table of sounds and plays them on mixer channels. A sound enters through loadSound(), or
 * through decodeSoundAnyThread() followed by addDecodedSound(), and gets an id; play() fetches its
 * samples, reserves a channel in the channel table and starts a view into those samples. The audio
 * thread meets this code in two callbacks, one reporting finished channels to the table and one
 * scaling samples by an atomic gain. Opening and closing share one mutex, and openTable marks
 * whether an instance holds the mixer.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/sdl/SdlSoundDecoder.h"

namespace platform {

namespace {

// The table of the open instance, read by the mixer's callback on the audio thread. Set once
// the mixer has opened and cleared once it has closed, both under mixerMutex: the mixer's own
// open and close count their calls without a lock, and an instance may be closed on whichever
// thread lets go of it last.
std::atomic<ChannelTable*> openTable{nullptr};
// Held for the whole of open() and close(), so open() finds the mixer either fully up or fully
// gone.
std::mutex mixerMutex;

void SDLCALL channelDone(int channel) {
    // Loaded once into a local, so the test and the call use the same pointer.
    if (ChannelTable* table = openTable.load()) table->channelFinished(channel);
}

void SDLCALL gainEffect(int, void* stream, int len, void* udata) {
    // The main thread may store a new gain at any time; one load keeps a whole buffer at one gain.
    const float gain = static_cast<std::atomic<float>*>(udata)->load();
    if (gain == 1.0f || len <= 0) return;
    // len counts bytes: a buffer of 4096 holds 2048 samples, left and right interleaved.
    SdlAudio::applyGain(static_cast<std::int16_t*>(stream),
                        static_cast<std::size_t>(len) / sizeof(std::int16_t), gain);
}

float saneGain(double volume) {
    // NaN and both infinities become silence, and so do negative volumes. There is no upper limit
    // here; applyGain() clips the result.
    return std::isfinite(volume) ? static_cast<float>(std::max(0.0, volume)) : 0.0f;
}

}  // namespace

std::shared_ptr<SdlAudio> SdlAudio::open(int channels) {
    const std::lock_guard lock(mixerMutex);
    if (openTable.load()) {
        logLine("audio: a mixer is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("audio: no audio: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    SdlSoundDecoder::prepareConverters();
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logLine(std::string("audio: cannot open the mixer: ") + Mix_GetError());
        // Each failure from here on undoes the steps before it in reverse, leaving the audio
        // subsystem as open() found it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    // Asks what was really opened: gainEffect reads 16-bit samples, and decoding, lengths and
    // start offsets all rest on this rate and channel count.
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    if (format != AUDIO_S16SYS || frequency <= 0 || outputChannels <= 0) {
        logLine("audio: the mixer did not open in 16-bit samples");
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Raised to at least 1 before use, so the mixer, the channel table and the gain array agree on
    // the number of channels.
    channels = std::max(1, channels);
    Mix_AllocateChannels(channels);
    auto audio = std::make_shared<SdlAudio>(Token{}, channels, frequency, outputChannels);
    // The table is published before the callback is set, so a finished channel finds it.
    openTable.store(&audio->table_);
    Mix_ChannelFinished(&channelDone);
    return audio;
}

SdlAudio::SdlAudio(Token, int channels, int frequency, int outputChannels)
    : table_(channels),
      gains_(std::make_unique<std::atomic<float>[]>(static_cast<std::size_t>(channels))),
      channels_(static_cast<std::size_t>(channels)),
      frequency_(frequency),
      bytesPerFrame_(outputChannels * static_cast<int>(sizeof(std::int16_t))) {
    // A gain of 1 leaves samples unchanged. The array is never resized, since the mixer keeps
    // pointers into it while channels play.
    for (int i = 0; i < channels; ++i) gains_[static_cast<std::size_t>(i)].store(1.0f);
    for (auto& c : channels_) c.view = std::make_unique<Mix_Chunk>();
}

SdlAudio::~SdlAudio() {
    close();
}

void SdlAudio::close() {
    const std::lock_guard lock(mixerMutex);
    if (!open_) return;
    open_ = false;
    // Detached before halting, which would otherwise call channelDone for the channels that were
    // playing.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& state : channels_) {
        table_.release(state.playback);
        state.sound = 0;
    }
    // Freed after the halt, because playing views point into these samples.
    for (auto& [id, entry] : sounds_) {
        if (entry.chunk) Mix_FreeChunk(entry.chunk);
        entry.chunk = nullptr;
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared last: until then open() refuses, and a callback still finds a live table.
    openTable.store(nullptr);
}

namespace {

// A sound checked off the main thread: its file and the length of its samples, held until a
// device adopts it.
struct DecodedChunk final : AudioDevice::DecodedSound {
    DecodedChunk(std::string file, std::uint32_t bytes)
        : encoded(std::move(file)), sampleBytes(bytes) {}
    std::string encoded;
    std::uint32_t sampleBytes;
};

// The length of the samples our decoder makes of a file, or 0 when it does not read it.
std::uint32_t decodedLength(const std::string& bytes, int frequency, int channels) {
    // Decodes the whole file and drops the samples; zero doubles as the failure value, so an empty
    // sound counts as unreadable.
    auto samples = SdlSoundDecoder::decode(bytes, frequency, channels);
    if (!samples || samples->empty() || samples->size() > UINT32_MAX) return 0;
    return static_cast<std::uint32_t>(samples->size());
}

// A chunk of samples in the mixer's format, built without the mixer: the chunk and its samples
// are allocated as the mixer's own loaders do, so that Mix_FreeChunk frees both.
Mix_Chunk* chunkOf(const std::vector<std::uint8_t>& samples) {
    if (samples.empty() || samples.size() > UINT32_MAX) return nullptr;
    auto* buffer = static_cast<Uint8*>(SDL_malloc(samples.size()));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!buffer || !chunk) {
        SDL_free(buffer);
        SDL_free(chunk);
        return nullptr;
    }
    std::memcpy(buffer, samples.data(), samples.size());
    // Marks the buffer as owned by the chunk, which is what makes Mix_FreeChunk release it too.
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(samples.size());
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// Formats our decoder does not read (MP3 and the like) go through the mixer, on the main thread.
Mix_Chunk* decodeWithMixer(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes the mixer close rw, also on failure. The chunk holds its own decoded samples, so
    // bytes need not outlive the call.
    return Mix_LoadWAV_RW(rw, 1);
}

}  // namespace

std::optional<AudioDevice::SoundId> SdlAudio::loadSound(const std::string& bytes) {
    if (!open_) return std::nullopt;
    // Our decoder goes first and leaves the entry without a chunk; a sound from the mixer has its
    // chunk at once and keeps no file.
    if (const std::uint32_t length = decodedLength(bytes, frequency_, outputChannels())) {
        return add(SoundEntry{nullptr, bytes, length});
    }
    Mix_Chunk* chunk = decodeWithMixer(bytes);
    if (!chunk) return std::nullopt;
    return add(SoundEntry{chunk, {}, chunk->alen});
}

std::unique_ptr<AudioDevice::DecodedSound> SdlAudio::decodeSoundAnyThread(
    const std::string& bytes) const {
    // Reads only the rate and frame size, which are fixed at construction, and touches neither the
    // sound table nor the mixer.
    const std::uint32_t length = decodedLength(bytes, frequency_, outputChannels());
    if (length == 0) return nullptr;
    return std::make_unique<DecodedChunk>(bytes, length);
}

std::optional<AudioDevice::SoundId> SdlAudio::addDecodedSound(std::unique_ptr<DecodedSound> sound) {
    // The cast gives null for a null sound or for one made by another kind of device.
    auto* decoded = dynamic_cast<DecodedChunk*>(sound.get());
    if (!open_ || !decoded || decoded->sampleBytes == 0) return std::nullopt;
    return add(SoundEntry{nullptr, std::move(decoded->encoded), decoded->sampleBytes});
}

AudioDevice::SoundId SdlAudio::add(SoundEntry entry) {
    // Ids start at 1, so 0 in a channel's state can mean no sound.
    const SoundId id = nextId_++;
    sounds_[id] = std::move(entry);
    return id;
}

Mix_Chunk* SdlAudio::samplesOf(SoundEntry& entry) {
    if (entry.chunk) return entry.chunk;
    auto samples = SdlSoundDecoder::decode(entry.encoded, frequency_, outputChannels());
    entry.chunk = samples ? chunkOf(*samples) : nullptr;
    // The file's bytes are kept on this path, so the next play tries again.
    if (!entry.chunk) {
        logLine("audio: a sound that decoded when loaded did not decode again");
        return nullptr;
    }
    // Played from here on with the length it was loaded with.
    entry.chunk->alen = std::min(entry.chunk->alen, entry.sampleBytes);
    entry.sampleBytes = entry.chunk->alen;
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(entry.encoded);
    return entry.chunk;
}

std::size_t SdlAudio::decodedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, entry] : sounds_) bytes += entry.chunk ? entry.chunk->alen : 0;
    return bytes;
}

void SdlAudio::unloadSound(SoundId id) {
    const auto it = sounds_.find(id);
    if (it == sounds_.end()) return;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        auto& c = channels_[i];
        // A channel that ended by itself still carries the sound's id, since channelDone tells
        // only the table; the release decides whether there is anything to halt. The halt is
        // needed here because Mix_FreeChunk looks for channels playing that very chunk, and they
        // play views.
        if (c.sound == id && table_.release(c.playback)) Mix_HaltChannel(static_cast<int>(i));
    }
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    sounds_.erase(it);
}

double SdlAudio::lengthMs(SoundId id) const {
    const auto it = sounds_.find(id);
    if (it == sounds_.end()) return 0;
    // With 4 bytes a frame at 44100 Hz, 176400 bytes are 44100 frames, or 1000 ms.
    const double frames = static_cast<double>(it->second.sampleBytes) / bytesPerFrame_;
    return frames * 1000 / frequency_;
}

std::optional<Playback> SdlAudio::play(SoundId id, double startMs, int loops, double volume,
                                       FinishedFn onFinished) {
    if (!open_) return std::nullopt;
    const auto it = sounds_.find(id);
    if (it == sounds_.end()) return std::nullopt;
    // Fetched before a channel is reserved, so a sound that cannot be decoded leaves no
    // reservation behind.
    const Mix_Chunk* base = samplesOf(it->second);
    if (!base) return std::nullopt;
    const auto playback = table_.reserve(std::move(onFinished));
    if (!playback) return std::nullopt;
    const int ch = playback->channel;
    auto& state = channels_[static_cast<std::size_t>(ch)];

    const Uint32 frames = base->alen / static_cast<Uint32>(bytesPerFrame_);
    const double wanted = std::isfinite(startMs) ? startMs * frequency_ / 1000 : 0;
    const Uint32 lastFrame = frames > 0 ? frames - 1 : 0;
    // Whole frames keep left and right in step. At 44100 Hz in stereo, 500 ms is frame 22050 and
    // byte 88200. A start past the end is held to the last frame, so the view is not empty unless
    // the sound is; a negative one becomes 0.
    const Uint32 startFrame =
        static_cast<Uint32>(std::clamp(std::floor(wanted), 0.0, static_cast<double>(lastFrame)));
    const Uint32 offset = startFrame * static_cast<Uint32>(bytesPerFrame_);
    *state.view = *base;
    // The samples belong to the sound's chunk; the view only borrows them.
    state.view->allocated = 0;
    state.view->abuf = base->abuf + offset;
    state.view->alen = base->alen - offset;
    state.sound = id;
    state.playback = *playback;

    // Stored before playback starts, so the first buffer already has the right volume.
    gains_[static_cast<std::size_t>(ch)].store(saneGain(volume));
    // Leaves the channel with a single gain effect; a second would scale the samples twice.
    Mix_UnregisterAllEffects(ch);
    Mix_RegisterEffect(ch, &gainEffect, nullptr, &gains_[static_cast<std::size_t>(ch)]);
    Mix_Volume(ch, MIX_MAX_VOLUME);
    // Repeats play the view, so they begin at the start position again. A negative count, endless
    // to the mixer, reads as 0.
    if (Mix_PlayChannel(ch, state.view.get(), std::max(0, loops)) < 0) {
        logLine(std::string("audio: cannot play: ") + Mix_GetError());
        table_.release(*playback);
        state.sound = 0;
        return std::nullopt;
    }
    return playback;
}

void SdlAudio::setVolume(const Playback& playback, double volume) {
    // A handle from an earlier playback must not change the sound now on that channel.
    if (!table_.isCurrent(playback)) return;
    gains_[static_cast<std::size_t>(playback.channel)].store(saneGain(volume));
}

void SdlAudio::stop(const Playback& playback) {
    // Released before the halt, because halting makes the mixer call channelDone for this channel.
    if (!table_.release(playback)) return;
    channels_[static_cast<std::size_t>(playback.channel)].sound = 0;
    Mix_HaltChannel(playback.channel);
}

void SdlAudio::applyGain(std::int16_t* samples, std::size_t count, float gain) {
    for (std::size_t i = 0; i < count; ++i) {
        const float v = static_cast<float>(samples[i]) * gain;
        // Clipped after rounding and before narrowing: 20000 at gain 2 gives 40000 and is stored
        // as 32767 instead of wrapping to a negative sample.
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
    }
}

}  // namespace platform
