/*
 * Exercises the SDL audio device without sound hardware, through the dummy driver and generated
 * square waves or the game's own sound files. A device opened with two channels decodes bytes to a
 * sound, plays it by id, and reports the end of playback through the main task queue, so a test
 * has to run that queue before a completion can show. One mixer can be open at a time, which is
 * why the tests drop or close a device before they expect the next to open. The later tests move
 * closing and decoding to other threads to check that rule and the decoder under contention.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/support/WavFile.h"

namespace {

using platform::SdlAudio;

// A mono 16-bit WAV file of a square wave.
std::string makeWav(int rate, int samples) {
    // The level flips after 20 samples: 0 to 19 are -0x2000, 20 to 39 are +0x2000. One period is
    // thus 40 samples, about 551 Hz at a rate of 22050.
    return test_support::monoWav(rate, samples, [](int i) {
        return static_cast<std::int16_t>((i / 20) % 2 ? 0x2000 : -0x2000);
    });
}

TEST(SdlAudioGain, ScalesAndClipsSamples) {
    struct Case {
        std::int16_t in;
        float gain;
        std::int16_t out;
    };
    // 20000 x 2 is 40000, beyond 16 bits, so it must stop at 32767 instead of wrapping to a
    // negative value; -40000 likewise stops at -32768.
    for (const Case c : {Case{1000, 0.5f, 500}, Case{-1000, 2.0f, -2000}, Case{20000, 2.0f, 32767},
                         Case{-20000, 2.0f, -32768}, Case{123, 0.0f, 0}}) {
        std::int16_t sample = c.in;
        // The gain is applied in place, hence the copy, which leaves the input for the failure
        // message.
        SdlAudio::applyGain(&sample, 1, c.gain);
        EXPECT_EQ(sample, c.out) << c.in << " x " << c.gain;
    }
}

class SdlAudioTest : public ::testing::Test {
protected:
    // The driver must be chosen before the device opens. The last argument 0 keeps a driver that
    // the environment already names.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio = SdlAudio::open(2);
        ASSERT_TRUE(audio) << "the dummy audio driver should always open";
    }
    // The test body has returned by now, so its local sounds and channels have let go of the
    // device, and this reset drops the fixture's own hold before the singletons go.
    void TearDown() override {
        audio.reset();
        platform::Singletons::resetForTests();
    }
    // Runs the main queue until done() holds; the dummy driver mixes in real time.
    template <class Done>
    bool runQueueUntil(Done done) {
        // The deadline turns a completion that fails to arrive into a false result after five
        // seconds instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Queued callbacks run here, on the test's own thread, so the flags that done() reads
            // can be plain variables.
            platform::TaskQueue::main().runDue(platform::Clocks::monotonic().nowMs());
            std::this_thread::yield();
        }
        return true;
    }
    std::shared_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, PlaysAGeneratedWaveToItsEndAndReportsOnTheMainQueue) {
    EXPECT_EQ(platform::Sound::fromBytes("not a sound file", audio), nullptr);
    EXPECT_EQ(SdlAudio::open(), nullptr) << "one mixer at a time";

    // 2205 samples at 22050 a second last 0.1 s, hence the 100 ms expected below.
    auto sound = platform::Sound::fromBytes(makeWav(22050, 2205), audio);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->lengthMs(), 100, 1);

    // With the largest int as its loop count this one cannot finish within the test, so stop() is
    // what ends it.
    auto stopped = sound->play(0, 2147483647, platform::SoundTransform{2});
    // Starting at 80 of the 100 ms leaves about 20 ms, so the completion comes soon.
    auto channel = sound->play(80, 0);
    ASSERT_TRUE(stopped && channel);
    EXPECT_EQ(sound->play(), nullptr) << "both channels are busy";
    int completions = 0;
    channel->addEventListener(
        platform::event_type::kSoundComplete,
        platform::EventHandler(this, 1, [&](platform::Event&) { ++completions; }));
    bool stoppedCompleted = false;
    stopped->addEventListener(
        platform::event_type::kSoundComplete,
        platform::EventHandler(this, 2, [&](platform::Event&) { stoppedCompleted = true; }));
    stopped->stop();
    EXPECT_NE(sound->play(), nullptr) << "a stopped channel is free at once";

    ASSERT_TRUE(runQueueUntil([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(channel->isPlaying());
    // Runs the queue once more, so that a second completion or one from the stopped channel would
    // show before the last checks.
    platform::TaskQueue::main().runDue(platform::Clocks::monotonic().nowMs());
    EXPECT_FALSE(stoppedCompleted);
    EXPECT_EQ(completions, 1);
}

TEST_F(SdlAudioTest, SoundDecodedOnAnotherThreadIsAddedOnTheMainThread) {
    ASSERT_TRUE(audio->decodesOnAnyThread());
    std::unique_ptr<platform::AudioDevice::DecodedSound> decoded, garbage;
    // The worker writes both pointers without a lock; the join below orders those writes before
    // the reads on this thread.
    std::thread worker([&] {
        decoded = audio->decodeSoundAnyThread(makeWav(22050, 2205));
        garbage = audio->decodeSoundAnyThread("not a sound file");
    });
    worker.join();
    EXPECT_EQ(garbage, nullptr);
    // A failed decode can be handed on as it is: null gives no id.
    EXPECT_EQ(audio->addDecodedSound(nullptr), std::nullopt);
    ASSERT_TRUE(decoded);

    const auto id = audio->addDecodedSound(std::move(decoded));
    ASSERT_TRUE(id);
    EXPECT_NEAR(audio->lengthMs(*id), 100, 1);
    // Taken while no samples are held, to compare with the length after the first play has decoded
    // them.
    const double length = audio->lengthMs(*id);
    EXPECT_EQ(audio->decodedBytes(), 0u) << "no samples are held before the first play";
    {
        platform::Sound sound(audio, *id);  // frees the sound at the end
        bool finished = false;
        ASSERT_TRUE(audio->play(*id, 0, 0, 1, [&finished] { finished = true; }));
        // The first play makes the device hold samples; the second play must leave this figure
        // unchanged.
        const std::size_t held = audio->decodedBytes();
        EXPECT_GT(held, 0u);
        EXPECT_EQ(audio->lengthMs(*id), length);
        EXPECT_TRUE(runQueueUntil([&finished] { return finished; }));
        // Played again from the samples it keeps.
        finished = false;
        ASSERT_TRUE(audio->play(*id, 50, 0, 1, [&finished] { finished = true; }));
        EXPECT_EQ(audio->decodedBytes(), held);
        EXPECT_TRUE(runQueueUntil([&finished] { return finished; }));
    }
    // The Sound was destroyed at the end of the block, and the samples went with it.
    EXPECT_EQ(audio->decodedBytes(), 0u);
}

// Opens a mixer, waiting (with a deadline) while another is still open or closing.
std::shared_ptr<SdlAudio> openWhenFree() {
    std::vector<std::string> refused;  // "a mixer is already open", once per try
    // Collects this thread's log lines, so the expected refusals stay out of the log. The buffer
    // is a local, so the pointer must be cleared before this function returns.
    platform::setThreadLogBuffer(&refused);
    std::shared_ptr<SdlAudio> audio;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The attempt comes before the look at the clock, so at least one is made; null comes back
    // when the deadline passes first.
    while (!(audio = SdlAudio::open(2)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    platform::setThreadLogBuffer(nullptr);
    return audio;
}

// Sounds and asset loads keep the device, so the last of it may go on a worker thread while
// the main thread opens the next one: the next one opens on a mixer that is really open.
TEST(SdlAudioLifetime, AMixerLetGoOnAnotherThreadClosesBeforeTheNextOneOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string wav = makeWav(22050, 22050);
    // Whether closing and opening overlap depends on thread timing, so the race is run 20 times.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto audio = openWhenFree();
        ASSERT_TRUE(audio);
        const auto id = audio->loadSound(wav);
        ASSERT_TRUE(id);
        ASSERT_TRUE(audio->play(*id, 0, -1, 1, {})) << "mixing while it closes";
        // Moving the pointer in leaves the lambda as the last holder, so the device is destroyed
        // on the worker thread. The lambda is mutable because reset() changes its captured
        // pointer.
        std::thread lastHolder([held = std::move(audio)]() mutable { held.reset(); });
        // Opens before the join on purpose: joining first would end the overlap that this test is
        // about.
        auto next = openWhenFree();
        lastHolder.join();
        ASSERT_TRUE(next);
        const auto again = next->loadSound(wav);
        ASSERT_TRUE(again);
        EXPECT_TRUE(next->play(*again, 0, 0, 1, {}));
    }
    platform::Singletons::resetForTests();
}

// A device lost and opened again (a headset unplugged): the sounds of the closed device stay
// silent, whatever the mixer of the new one plays on the same channels.
TEST(SdlAudioLifetime, AClosedDevicePlaysNothingOnTheMixerOpenedAfterIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string wav = makeWav(22050, 22050);
    auto old = SdlAudio::open(2);
    ASSERT_TRUE(old);
    auto oldSound = platform::Sound::fromBytes(wav, old);
    ASSERT_TRUE(oldSound);
    // Loops far beyond the test's length, so the channel is still playing when the device is
    // closed under it.
    auto oldChannel = oldSound->play(0, 2147483647);
    ASSERT_TRUE(oldChannel);
    int oldFinished = 0;
    oldChannel->addEventListener(
        platform::event_type::kSoundComplete,
        platform::EventHandler(&oldFinished, 1, [&](platform::Event&) { ++oldFinished; }));

    old->close();
    EXPECT_FALSE(old->isOpen());
    // A second close must do no harm.
    old->close();
    // The old device object still exists here, so it is close(), not destruction, that frees the
    // mixer.
    auto now = SdlAudio::open(2);
    ASSERT_TRUE(now) << "the closed device no longer holds the mixer";
    auto sound = platform::Sound::fromBytes(wav, now);
    ASSERT_TRUE(sound);
    auto first = sound->play(0, 2147483647);
    ASSERT_TRUE(first);

    EXPECT_EQ(oldSound->play(), nullptr);
    EXPECT_EQ(old->loadSound(wav), std::nullopt);
    // The old channel and sound are still used and released after the close; none of it may reach
    // the new mixer.
    oldChannel->setVolume(0.5);
    oldChannel->stop();
    oldSound.reset();
    platform::TaskQueue::main().runDue(platform::Clocks::monotonic().nowMs());
    EXPECT_TRUE(first->isPlaying()) << "the old channel's stop halts nothing of the new mixer";
    EXPECT_TRUE(sound->play()) << "the new mixer's second channel";

    now.reset();
    old.reset();
    // Gives any completion still queued by either device its chance to run before the count is
    // checked: closing and stopping are not completions.
    platform::TaskQueue::main().runDue(platform::Clocks::monotonic().nowMs());
    EXPECT_EQ(oldFinished, 0);
    platform::Singletons::resetForTests();
}

// The demo's sounds, decoded on several threads at once as the asset workers do, right after
// the mixer opens and while it plays: every decode succeeds, with the samples of a decode alone.
TEST(SdlAudioThreads, TheDemoSoundsDecodeOnManyThreadsRightAfterTheMixerOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(ADVENTURE_SOURCE_DATA) / "assets/sound")) {
        if (entry.path().extension() != ".ogg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without this floor a wrong or empty folder would let the test pass with nothing decoded.
    ASSERT_GE(files.size(), 30u);
    // -1 marks a length not measured yet; the first opening fills it in and the later ones are
    // compared with it.
    std::vector<double> lengths(files.size(), -1);
    constexpr int kThreads = 6, kOpenings = 8;
    for (int opening = 0; opening < kOpenings; ++opening) {
        SCOPED_TRACE(opening);
        auto audio = SdlAudio::open(2);
        ASSERT_TRUE(audio);
        // One list per thread, sized before the threads start, so each worker appends to its own
        // list and no lock is needed.
        std::vector<std::vector<std::unique_ptr<platform::AudioDevice::DecodedSound>>> decoded(
            kThreads);
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            // t is copied because the loop goes on changing it; what is captured by reference
            // outlives the workers, which are joined below.
            workers.emplace_back([&, t] {
                // Deals the files out in strides: thread 2 takes files 2, 8, 14 and so on.
                for (std::size_t i = t; i < files.size(); i += kThreads) {
                    decoded[t].push_back(audio->decodeSoundAnyThread(files[i]));
                }
            });
        }
        for (auto& worker : workers) worker.join();
        int failed = 0;
        for (int t = 0; t < kThreads; ++t) {
            for (std::size_t k = 0; k < decoded[t].size(); ++k) {
                // Undoes the stride: for thread 1 the result k = 2 is file 1 + 2 * 6 = 13.
                const std::size_t file = t + k * kThreads;
                auto id = audio->addDecodedSound(std::move(decoded[t][k]));
                // A decode that failed on a worker shows up here as a missing id. Counting lets
                // the remaining files be checked too.
                if (!id) {
                    ++failed;
                    continue;
                }
                if (lengths[file] < 0) lengths[file] = audio->lengthMs(*id);
                EXPECT_EQ(audio->lengthMs(*id), lengths[file]);
                audio->unloadSound(*id);
            }
        }
        EXPECT_EQ(failed, 0);
    }
}

}  // namespace
