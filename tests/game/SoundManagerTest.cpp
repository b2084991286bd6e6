/*
 * Exercises the sound manager against a fake audio device, a virtual clock and a test host, so
 * that fades and end-of-sound notices happen at chosen passes rather than in real time. Tests
 * start sounds by name, advance with pass(), and compare three views of the same state: the
 * manager's channel counts, the device's playing records and the logged lines. A channel that is
 * fading out still counts as live until the fade or the sound ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "infra/managers/SoundManager.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/TestHost.h"

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clocks::install(&clock, &clock);
        host = std::make_unique<test_support::TestHost>(clock);
        device->setDefaultLengthMs(3000);
        manager.addSound("door", platform::Sound::fromBytes("RIFF door", device));
        manager.addSound("music", platform::Sound::fromBytes("OggS music", device));
        // Installed after the sounds are registered, so no set-up lines reach log; tests rely on
        // this when they read log.front() or expect an empty log.
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it goes first. The clocks are uninstalled only after
        // the manager and the host, which was built on the clock, are done.
        platform::setLogSink({});
        manager.dispose();
        host.reset();
        platform::Clocks::install(nullptr, nullptr);
        platform::Singletons::resetForTests();
    }
    // Loop passes of the test host on the virtual clock.
    void pass(int n = 1) { host->step(n); }
    double volumeOn(int channel) const {
        const auto* record = device->playing(channel);
        // A muted channel has volume 0, so -1 is kept for a channel with nothing playing.
        return record ? record->volume : -1;
    }

    platform::VirtualClock clock{0};
    std::unique_ptr<test_support::TestHost> host;
    // Three channels are enough for the tests and make a fourth playback the one that is refused.
    std::shared_ptr<platform::FakeAudioDevice> device =
        std::make_shared<platform::FakeAudioDevice>(3);
    SoundManager manager;
    std::vector<std::string> log;
};

TEST_F(SoundManagerTest, CountsChannelsAndStopsThemAtOnce) {
    auto first = manager.playSound("door", 0.5, 250, 0);
    auto second = manager.playSound("door");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(log.front(), "playing sound door from 250 / 3000");
    EXPECT_EQ(manager.getNumSoundChannels("door"), 2);
    manager.playSound("music");
    EXPECT_EQ(manager.getNumSoundChannels(), 3);

    manager.stopSound("door");
    EXPECT_EQ(manager.getNumSoundChannels("door"), 0);
    EXPECT_FALSE(manager.isSoundPlaying("door"));
    EXPECT_TRUE(manager.isSoundPlaying("music"));
    EXPECT_EQ(log.back(), "sound stop, _numSoundChannels = 0");
}

TEST_F(SoundManagerTest, UnregisteredNamesAreIgnoredAndFirstRegistrationStays) {
    auto original = manager.getSound("door");
    manager.addSound("door", platform::Sound::fromBytes("RIFF other", device));
    EXPECT_EQ(manager.getSound("door"), original);

    EXPECT_EQ(manager.playSound("nothing"), nullptr);
    manager.stopSound("nothing", 1);
    manager.setSoundVolume("nothing", 1);
    EXPECT_FALSE(manager.isSoundPlaying("nothing"));
    EXPECT_EQ(manager.getNumSoundChannels("nothing"), 0);
    EXPECT_EQ(manager.getSound("nothing"), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(SoundManagerTest, ARefusedChannelLeavesTheCountAlone) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(manager.playSound("door"));
    EXPECT_EQ(manager.playSound("music"), nullptr);
    EXPECT_EQ(manager.getNumSoundChannels(), 3);
    EXPECT_FALSE(manager.isSoundPlaying("music"));
}

TEST_F(SoundManagerTest, AFadeKeepsTheChannelLiveUntilItEnds) {
    manager.playSound("music", 1, 0, 2147483647);
    manager.stopSound("music", 1);
    // With a fade time the channel is still counted when stopSound() returns; without one the same
    // line reports 0.
    EXPECT_EQ(log.back(), "sound stop, _numSoundChannels = 1");
    // The host makes about 60 passes a second: 30 passes are half of the 1 second fade, and the 31
    // that follow go just past its end.
    pass(30);
    EXPECT_TRUE(manager.isSoundPlaying("music"));
    EXPECT_NEAR(volumeOn(0), 0.5, 0.02);
    pass(31);
    EXPECT_FALSE(manager.isSoundPlaying("music"));
    EXPECT_EQ(log.back(), "sound has ended, _numSoundChannels = 0");
}

TEST_F(SoundManagerTest, AChannelThatEndsDuringItsFadeIsRemovedOnce) {
    manager.playSound("door");
    manager.playSound("door");
    manager.stopSound("door", 1);
    device->finish(0);
    pass();
    EXPECT_EQ(manager.getNumSoundChannels("door"), 1);
    pass(70);
    EXPECT_EQ(manager.getNumSoundChannels("door"), 0);
    int ended = 0;
    for (const auto& line : log) ended += line.rfind("sound has ended", 0) == 0;
    // Two channels give two lines. A third would mean that channel 0 was removed once by its own
    // end and again by its fade.
    EXPECT_EQ(ended, 2);
}

TEST_F(SoundManagerTest, AStaleCompletionOfAReusedChannelIsIgnored) {
    auto old = manager.playSound("door");
    manager.stopSound("door");
    auto reused = manager.playSound("door");
    ASSERT_TRUE(reused);
    // Both playbacks must share a channel number, or the test would not show that a late notice
    // for the first leaves the second alone.
    ASSERT_EQ(device->plays()[0].playback.channel, device->plays()[1].playback.channel);
    pass(2);  // any notice of the stopped playback arrives now
    EXPECT_EQ(manager.getNumSoundChannels("door"), 1);
    device->finish(device->plays()[1].playback.channel);
    pass();
    EXPECT_EQ(manager.getNumSoundChannels("door"), 0);
}

TEST_F(SoundManagerTest, MasterVolumeReappliesTheBaseVolume) {
    manager.setMasterVolume(0.8);  // nothing plays: nothing changes
    EXPECT_TRUE(device->plays().empty());
    manager.playSound("door", 0.5);
    EXPECT_DOUBLE_EQ(volumeOn(0), 0.4);
    manager.setMasterVolume(2);
    EXPECT_DOUBLE_EQ(volumeOn(0), 2);  // baseVolume 1 x the new master

    manager.stopSound("door");
    manager.setSoundVolume("door", 0.25);  // no live channel: baseVolume stays 1
    manager.playSound("door");
    manager.setMasterVolume(1);
    // 1 x 1: had the 0.25 been stored as the base volume, it would show here.
    EXPECT_DOUBLE_EQ(volumeOn(0), 1);
}

TEST_F(SoundManagerTest, VolumeChangesDoNotCancelAFadeOut) {
    manager.playSound("music");
    manager.stopSound("music", 0.5);
    manager.setSoundVolume("music", 1, 2);
    // 40 passes go past the 30 that the half-second fade needs, so a fade replaced by the volume
    // change would leave the music playing.
    pass(40);
    EXPECT_FALSE(manager.isSoundPlaying("music"));
}

TEST_F(SoundManagerTest, MutingSilencesLiveAndNewChannels) {
    manager.playSound("door");
    manager.mute(true);
    EXPECT_TRUE(manager.isMute());
    EXPECT_EQ(volumeOn(0), 0);
    manager.playSound("music", 1);
    EXPECT_EQ(volumeOn(1), 0);
    manager.setIsMute(false);
    EXPECT_EQ(volumeOn(0), 1);
}

TEST_F(SoundManagerTest, RemovingASoundStopsItsChannels) {
    manager.playSound("door");
    manager.removeSound("door");
    EXPECT_EQ(manager.getSound("door"), nullptr);
    EXPECT_EQ(device->playing(0), nullptr);
    manager.removeAllSounds();
    EXPECT_EQ(manager.getNumSoundChannels(), 0);
}
}  // namespace
