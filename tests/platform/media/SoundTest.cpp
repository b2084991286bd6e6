/*
 * Checks Sound, SoundChannel and ChannelTween against a fake two-channel device and a virtual
 * clock, so no test waits in real time. A playback ends when the test calls the device's finish(),
 * which only posts a notice to the main TaskQueue. pass() then moves the clock by a frame and runs
 * the queue, and that is when completion events are sent, channels become free and tweens step.
 * Tests therefore look at the state both before and after a pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/media/ChannelTween.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "tests/support/FakeAudioDevice.h"

namespace {

using platform::ChannelTween;
using platform::FakeAudioDevice;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundTransform;

// Sixty passes make one second, so pass(30) is 500 ms.
constexpr double kFrameMs = 1000.0 / 60;

class SoundTest : public ::testing::Test {
protected:
    // The clock goes in before the sound is made and played, so that positions and due times are
    // measured on virtual time. The expected numbers below rely on the 1000 ms default length.
    void SetUp() override {
        platform::Clocks::install(&clock, &clock);
        device->setDefaultLengthMs(1000);
        sound = Sound::fromBytes("RIFF fake wave", device);
        ASSERT_TRUE(sound);
    }
    void TearDown() override {
        // The installed pointers refer to a member of this fixture, so they must be withdrawn
        // before it is destroyed.
        platform::Clocks::install(nullptr, nullptr);
        platform::Singletons::resetForTests();
    }
    // One pass of the loop on the virtual clock.
    void pass(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so a task that falls due exactly at the new time runs in this
            // same pass.
            clock.advance(kFrameMs);
            platform::TaskQueue::main().runDue(clock.nowMs());
        }
    }
    // Counts the channel's "soundComplete" events.
    void countCompletions(const std::shared_ptr<SoundChannel>& channel, int& count) {
        // Each call takes a new tag, because handlers with the same owner and tag count as one
        // listener. The counter is held by reference and must outlive the events.
        channel->addEventListener(
            platform::event_type::kSoundComplete,
            platform::EventHandler(this, ++tag, [&count](platform::Event&) { ++count; }));
    }

    // Starts at 1000 rather than 0, so a position computed from absolute time instead of from the
    // start of play would show up.
    platform::VirtualClock clock{1000};
    std::shared_ptr<FakeAudioDevice> device = std::make_shared<FakeAudioDevice>(2);
    std::shared_ptr<Sound> sound;
    int tag = 0;
};

TEST_F(SoundTest, DecodingFailsForBytesThatAreNoSound) {
    // The fake takes the "RIFF fake wave" bytes as a sound and refuses these, so the null comes
    // back through the same path as a real decoding failure.
    EXPECT_EQ(Sound::fromBytes("<html>", device), nullptr);
    EXPECT_EQ(Sound::fromBytes("", device), nullptr);
    // Until a device is installed, nothing decodes.
    EXPECT_EQ(Sound::fromBytes("RIFF fake wave"), nullptr);
    platform::AudioDevice::install(device);
    EXPECT_NE(Sound::fromBytes("RIFF fake wave"), nullptr);
    EXPECT_EQ(sound->lengthMs(), 1000);
}

TEST_F(SoundTest, PlayHandsTheArgumentsToTheDevice) {
    auto channel = sound->play(250, 2147483647, SoundTransform{0.5});
    ASSERT_TRUE(channel);
    // Out-of-range arguments are brought into range before the device sees them: a start of 5000
    // becomes the length, 1000, -3 loops become 0, and a NaN volume becomes 0.
    auto clamped = sound->play(5000, -3, SoundTransform{std::nan("")});
    ASSERT_TRUE(clamped);
    ASSERT_EQ(device->plays().size(), 2u);
    const auto& first = device->plays()[0];
    EXPECT_EQ(first.startMs, 250);
    EXPECT_EQ(first.loops, 2147483647);
    EXPECT_EQ(first.volume, 0.5);
    const auto& second = device->plays()[1];
    EXPECT_EQ(second.startMs, 1000);
    EXPECT_EQ(second.loops, 0);
    EXPECT_EQ(second.volume, 0);
}

TEST_F(SoundTest, AChannelIsRefusedWhileEveryChannelIsBusy) {
    auto a = sound->play();
    auto b = sound->play();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(sound->play(), nullptr);
    // finish() takes a channel number, and ends whatever playback that channel holds.
    device->finish(0);
    EXPECT_EQ(sound->play(), nullptr) << "the channel is free only once its notice is delivered";
    pass();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_NE(sound->play(), nullptr);
    // Unlike a natural end, stop() frees the channel without a pass.
    b->stop();
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(SoundTest, CompletionIsDispatchedOnceOnTheMainQueue) {
    auto channel = sound->play(0, 0);
    int completions = 0;
    countCompletions(channel, completions);
    device->finish(0);
    EXPECT_EQ(completions, 0) << "the mixer's report only posts a notice";
    EXPECT_TRUE(channel->isPlaying());
    pass();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(channel->isPlaying());
    // An ended channel reports the full length, although the virtual clock moved by only one
    // frame.
    EXPECT_EQ(channel->positionMs(), 1000);
    // Ending the same channel again must not produce a second event, even after several passes.
    device->finish(0);
    pass(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundTest, AStoppedChannelNeverCompletes) {
    auto channel = sound->play();
    int completions = 0;
    countCompletions(channel, completions);
    device->finish(0);  // the end was reached, but the notice is still queued
    channel->stop();
    EXPECT_TRUE(device->plays()[0].stopped);
    pass(3);
    EXPECT_EQ(completions, 0);
    channel->stop();  // stopping twice is harmless
}

TEST_F(SoundTest, AStaleNoticeOnAReusedChannelIsDropped) {
    auto old = sound->play();
    int oldCompletions = 0;
    countCompletions(old, oldCompletions);
    device->finish(0);
    old->stop();
    // The stop freed channel 0 while its notice was still queued, so the new playback gets the
    // same number. The notice must be matched to its playback, not to the channel number alone, or
    // it would end the new one.
    auto reused = sound->play();
    ASSERT_TRUE(reused);
    ASSERT_EQ(device->plays()[1].playback.channel, 0);
    int completions = 0;
    countCompletions(reused, completions);
    pass();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(reused->isPlaying());
    EXPECT_EQ(oldCompletions, 0);

    // Stopping a stale handle leaves the channel's new playback alone.
    old->stop();
    EXPECT_TRUE(device->playing(0));
    device->finish(0);
    pass();
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundTest, VolumeReachesTheDeviceAndAmplificationPassesThrough) {
    auto channel = sound->play();
    channel->setVolume(1.8);
    EXPECT_EQ(device->plays()[0].volume, 1.8);
    // Only the lower side is limited: 1.8 went through unchanged, -1 becomes 0, and infinity below
    // counts as 0 rather than as very loud.
    channel->setSoundTransform(SoundTransform{-1});
    EXPECT_EQ(channel->volume(), 0);
    channel->setVolume(std::numeric_limits<double>::infinity());
    EXPECT_EQ(device->plays()[0].volume, 0);
}

TEST_F(SoundTest, PositionFollowsTheClockThroughLoops) {
    // One loop means one repeat, and each run goes from 200 to 1000, so it lasts 800 ms and the
    // whole playback 1600.
    auto channel = sound->play(200, 1);
    EXPECT_EQ(channel->positionMs(), 200);
    clock.advance(500);
    EXPECT_EQ(channel->positionMs(), 700);
    clock.advance(500);  // 1000 ms in: 200 ms into the second run of 800
    EXPECT_EQ(channel->positionMs(), 400);
    // Now 1700 ms in, past the 1600 of both runs, so the position stays at the end instead of
    // wrapping again.
    clock.advance(700);
    EXPECT_EQ(channel->positionMs(), 1000);
    channel->stop();
    clock.advance(100);
    EXPECT_EQ(channel->positionMs(), 1000);
}

TEST_F(SoundTest, FreeingASoundStopsItsPlaybacksWithoutCompletion) {
    auto channel = sound->play();
    int completions = 0;
    countCompletions(channel, completions);
    device->finish(0);
    // The handle is dropped first, so freeing the sound has to stop the playback and discard the
    // queued notice on its own.
    channel.reset();
    sound.reset();
    EXPECT_EQ(device->loadedCount(), 0u);
    EXPECT_EQ(device->playing(0), nullptr);
    pass(2);
    EXPECT_EQ(completions, 0);
}

TEST_F(SoundTest, AVolumeTweenReachesItsValueAndCompletesOnTheClock) {
    auto channel = sound->play(0, 0, SoundTransform{1});
    int completions = 0;
    auto fade = ChannelTween::start(channel, 0, 1.0, [&] { ++completions; });
    EXPECT_EQ(channel->volume(), 1);
    // 500 ms of a 1000 ms fade from 1 to 0 gives 0.5. After 59 passes, about 983 ms, a little
    // volume remains, and the 60th pass ends the fade.
    pass(30);
    EXPECT_NEAR(channel->volume(), 0.5, 1e-9);
    pass(29);
    EXPECT_GT(channel->volume(), 0);
    EXPECT_EQ(completions, 0);
    pass(1);
    EXPECT_EQ(channel->volume(), 0);
    EXPECT_EQ(device->plays()[0].volume, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(fade->isRunning());
    pass(10);
    EXPECT_EQ(completions, 1);
    // A finished tween must leave no further step in the queue.
    EXPECT_TRUE(platform::TaskQueue::main().empty());
}

TEST_F(SoundTest, ANewVolumeTweenStopsTheRunningOne) {
    auto channel = sound->play();
    std::vector<std::string> done;
    ChannelTween::start(channel, 0, 1.0, [&] { done.push_back("fade-out"); });
    pass(15);
    // The first fade is at 250 of 1000 ms here. The 120 passes that follow, two seconds, would be
    // enough for it to finish as well if it were still running. The returned handles are dropped,
    // and the tween runs on without them.
    ChannelTween::start(channel, 2, 0.5, [&] { done.push_back("fade-up"); });
    pass(120);
    EXPECT_EQ(done, (std::vector<std::string>{"fade-up"}));
    EXPECT_EQ(channel->volume(), 2);

    auto cancelled = ChannelTween::start(channel, 0, 0.5, [&] { done.push_back("cancelled"); });
    // 50 of 500 ms takes the volume from 2 to about 1.8. Cancelling leaves it there, neither
    // jumping to the target nor going back.
    pass(3);
    cancelled->cancel();
    pass(60);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_GT(channel->volume(), 1);
}

TEST_F(SoundTest, AVolumeTweenCompletesOnALaterPassEvenWhenTheChannelEndedOrIsInstant) {
    auto channel = sound->play();
    int completions = 0;
    // Even with no duration the callback waits for a pass, so a caller can finish its own work
    // after start() before being called back.
    ChannelTween::start(channel, 0, 0, [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    pass();
    EXPECT_EQ(completions, 1);

    ChannelTween::start(channel, 0.3, 0.2, [&] { ++completions; });
    device->finish(0);
    // The tween needs 12 passes for its 200 ms. The channel ends on the first of them, yet the
    // callback still arrives, so code waiting on a fade is not left hanging.
    pass(13);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(completions, 2);
}
}  // namespace
