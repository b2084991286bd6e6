/*
 * Drives the SDL audio device on real time, with SDL's dummy driver unless the environment names
 * another. Sound bytes built in memory go through platform::Sound or straight to the device, the
 * mixer plays them, and the end of a playback is seen only when the test thread runs the main
 * TaskQueue, which runQueueUntil does in a loop. One mixer can be open at a time, so each test or
 * round releases its device before the next one opens. The threaded tests decode on workers, join
 * them, and then hand the results to the device on the test thread.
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
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/support/WavFile.h"

namespace {

using platform::SdlAudio;

// A mono 16-bit WAV file of a square wave.
std::string makeWav(int rate, int samples) {
    // Twenty samples at -0x2000, then twenty at 0x2000, make a period of 40, so at 22050 Hz the
    // tone is about 551 Hz.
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
    // Products outside the 16-bit range must saturate, not wrap: 20000 x 2 is 40000 and becomes
    // 32767, while -40000 becomes -32768.
    for (const Case c : {Case{1000, 0.5f, 500}, Case{-1000, 2.0f, -2000}, Case{20000, 2.0f, 32767},
                         Case{-20000, 2.0f, -32768}, Case{123, 0.0f, 0}}) {
        std::int16_t sample = c.in;
        SdlAudio::applyGain(&sample, 1, c.gain);
        EXPECT_EQ(sample, c.out) << c.in << " x " << c.gain;
    }
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Two channels, which is the limit the tests fill when they expect a further play to be
        // refused. The setenv call above passes 0 for overwrite, so a driver already chosen in the
        // environment stays in force.
        audio = SdlAudio::open(2);
        ASSERT_TRUE(audio) << "the dummy audio driver should always open";
    }
    // The test body's locals, such as its Sound objects, are already destroyed here, so they go
    // before the fixture lets go of the device.
    void TearDown() override {
        audio.reset();
        platform::Singletons::resetForTests();
    }
    // Runs the main queue until done() holds; the dummy driver mixes in real time.
    template <class Done>
    bool runQueueUntil(Done done) {
        // A completion that never arrives makes the caller's check fail after five seconds instead
        // of hanging the run. The steady clock keeps the limit independent of changes to the
        // system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Completion handlers run inside this call, on the test's own thread, so their
            // counters need no lock.
            platform::TaskQueue::main().runDue(platform::Clocks::monotonic().nowMs());
            std::this_thread::yield();
        }
        return true;
    }
    std::shared_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, PlaysAGeneratedWaveToItsEndAndReportsOnTheMainQueue) {
    EXPECT_EQ(platform::Sound::fromBytes("not a sound file", audio), nullptr);
    // SetUp's device is still open, so a second one is refused with null.
    EXPECT_EQ(SdlAudio::open(), nullptr) << "one mixer at a time";

    // 2205 samples at 22050 Hz last 0.1 s, hence the 100 ms below; the tolerance of 1 leaves room
    // for rounding.
    auto sound = platform::Sound::fromBytes(makeWav(22050, 2205), audio);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->lengthMs(), 100, 1);

    // The largest 32-bit loop count keeps this channel busy for the whole test, so it can only end
    // through stop().
    auto stopped = sound->play(0, 2147483647, platform::SoundTransform{2});
    // Starting at 80 of 100 ms with no repeats leaves about 20 ms to wait for the natural end.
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
    // One more pass would bring out a repeated completion, or a late one from the stopped channel.
    platform::TaskQueue::main().runDue(platform::Clocks::monotonic().nowMs());
    EXPECT_FALSE(stoppedCompleted);
    EXPECT_EQ(completions, 1);
}

TEST_F(SdlAudioTest, SoundDecodedOnAnotherThreadIsAddedOnTheMainThread) {
    ASSERT_TRUE(audio->decodesOnAnyThread());
    std::unique_ptr<platform::AudioDevice::DecodedSound> decoded, garbage;
    // The worker writes both results and the main thread reads them only after join(), which
    // orders the accesses without a lock.
    std::thread worker([&] {
        decoded = audio->decodeSoundAnyThread(makeWav(22050, 2205));
        garbage = audio->decodeSoundAnyThread("not a sound file");
    });
    worker.join();
    EXPECT_EQ(garbage, nullptr);
    // A null result may be passed on as it is: it yields no id, so a failed decode needs no check
    // of its own beforehand.
    EXPECT_EQ(audio->addDecodedSound(nullptr), std::nullopt);
    ASSERT_TRUE(decoded);

    const auto id = audio->addDecodedSound(std::move(decoded));
    ASSERT_TRUE(id);
    EXPECT_NEAR(audio->lengthMs(*id), 100, 1);
    // Kept to compare after the first play, when the samples are in memory: the reported length
    // must not shift by then.
    const double length = audio->lengthMs(*id);
    EXPECT_EQ(audio->decodedBytes(), 0u) << "no samples are held before the first play";
    {
        platform::Sound sound(audio, *id);  // frees the sound at the end
        bool finished = false;
        ASSERT_TRUE(audio->play(*id, 0, 0, 1, [&finished] { finished = true; }));
        const std::size_t held = audio->decodedBytes();
        EXPECT_GT(held, 0u);
        EXPECT_EQ(audio->lengthMs(*id), length);
        EXPECT_TRUE(runQueueUntil([&finished] { return finished; }));
        // Played again from the samples it keeps.
        finished = false;
        ASSERT_TRUE(audio->play(*id, 50, 0, 1, [&finished] { finished = true; }));
        // An unchanged byte count shows that the second play, though it starts at 50 ms, adds no
        // second copy of the samples.
        EXPECT_EQ(audio->decodedBytes(), held);
        EXPECT_TRUE(runQueueUntil([&finished] { return finished; }));
    }
    // The Sound went out of scope with the block, and the samples kept for replays must go with
    // it.
    EXPECT_EQ(audio->decodedBytes(), 0u);
}

// The demo's sounds, decoded on several threads at once as the asset workers do, right after
// the mixer opens and while it plays: every decode succeeds, with the samples of a decode alone.
TEST(SdlAudioThreads, TheDemoSoundsDecodeOnManyThreadsRightAfterTheMixerOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The files are read whole before any thread starts; the workers then share them read-only.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(ADVENTURE_SOURCE_DATA) / "assets/sound")) {
        if (entry.path().extension() != ".ogg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without a minimum, a folder with no sounds would let the test pass having decoded nothing.
    ASSERT_GE(files.size(), 30u);
    // -1 marks a file whose length is not known yet; the first round that decodes it fills it in,
    // and later rounds must match exactly.
    std::vector<double> lengths(files.size(), -1);
    constexpr int kThreads = 6, kOpenings = 8;
    for (int opening = 0; opening < kOpenings; ++opening) {
        SCOPED_TRACE(opening);
        // A new mixer per round repeats the moment just after opening. It is declared before the
        // decoded sounds, so they are destroyed first and the mixer closes before the next round
        // opens one.
        auto audio = SdlAudio::open(2);
        ASSERT_TRUE(audio);
        // One inner vector per worker, sized up front, so each thread appends to its own without a
        // lock.
        std::vector<std::vector<std::unique_ptr<platform::AudioDevice::DecodedSound>>> decoded(
            kThreads);
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            // The index t is captured by value because the loop goes on changing it while the
            // threads run.
            workers.emplace_back([&, t] {
                // The files are dealt out in strides: with 6 threads, worker 1 takes files 1, 7,
                // 13 and so on.
                for (std::size_t i = t; i < files.size(); i += kThreads) {
                    decoded[t].push_back(audio->decodeSoundAnyThread(files[i]));
                }
            });
        }
        for (auto& worker : workers) worker.join();
        int failed = 0;
        for (int t = 0; t < kThreads; ++t) {
            for (std::size_t k = 0; k < decoded[t].size(); ++k) {
                // Undoes the stride: worker 1's third result (k = 2) is file 1 + 2 x 6 = 13.
                const std::size_t file = t + k * kThreads;
                // A failed decode is null and gives no id here, so it is counted rather than
                // ending the round.
                auto id = audio->addDecodedSound(std::move(decoded[t][k]));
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
