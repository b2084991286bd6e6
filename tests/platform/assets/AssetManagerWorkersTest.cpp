/*
 * Puts small real files through an AssetManager and checks that decoding on worker threads does
 * not change what the main thread sees. Each test writes files, enqueues their folder and calls
 * loadQueue. It then advances the load with pass or drain, and looks at the log, the progress
 * callback and the loaded assets. One test occupies the shared AssetWorkers completely, so that
 * the main thread has to do the loading. Another loads sounds while an audio device is installed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "AssetFixture.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/AssetWorkers.h"
#include "platform/display/Texture.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/support/WavFile.h"

namespace platform {
namespace {

using testing::AssetFixture;

// Files are read and decoded ahead on worker threads; what the main thread sees must be as if
// each file had been loaded in its own pass.
class AssetManagerWorkersTest : public AssetFixture {};

// A mono 16-bit WAV file of silence.
std::string makeWav(int rate, int samples) {
    // The sample function returns zero for any index, so only the length matters: samples divided
    // by rate gives the seconds.
    return test_support::monoWav(rate, samples, [](int) { return std::int16_t{0}; });
}

TEST_F(AssetManagerWorkersTest, LinesOfAFileAreLoggedInQueueOrderInThePassThatLoadsIt) {
    write("q/a_broken.png", "\x89PNG\r\n\x1a\nnot a picture");
    write("q/b_bad.json", "{");
    write("q/c_broken.png", "\x89PNG\r\n\x1a\nnot a picture either");
    writePng("q/d_good.png", 2, 2);
    AssetManager manager;
    // With this budget each of the four passes finishes one file, so perPass[i] belongs to the
    // i-th name: a_broken, b_bad, c_broken, d_good.
    manager.setPassBudget(1, 1 << 20);
    manager.enqueue("q");
    manager.loadQueue({});
    EXPECT_TRUE(log_.empty()) << "nothing is logged before the file's pass";

    std::vector<std::vector<std::string>> perPass;
    for (int i = 0; i < 4; ++i) {
        // Cleared before the pass, so that the copy taken after it holds the lines of that pass
        // alone.
        log_.clear();
        pass();
        perPass.push_back(log_);
    }
    ASSERT_EQ(perPass.size(), 4u);
    // Indexes 0 and 2 are the broken pictures. Each gives two lines, the decoder's and then the
    // manager's, while the bad JSON at index 1 gives only the manager's.
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        const std::string path = i == 0 ? "q/a_broken.png" : "q/c_broken.png";
        ASSERT_EQ(perPass[i].size(), 2u);
        // rfind with position 0 can match only at the start of the line, so this tests a prefix
        // and leaves the rest of the decoder's reason open.
        EXPECT_EQ(perPass[i][0].rfind("image not decoded: ", 0), 0u)
            << "the decoder's reason first";
        EXPECT_EQ(perPass[i][1], "asset manager: cannot load " + path);
    }
    EXPECT_EQ(perPass[1], std::vector<std::string>{"asset manager: cannot load q/b_bad.json"});
    EXPECT_TRUE(perPass[3].empty());
    EXPECT_TRUE(manager.getTexture("d_good"));
}

TEST_F(AssetManagerWorkersTest, LoadsDroppedWhileTheirFilesAreDecodedFreeEverything) {
    // One pass under the small budget finishes few of forty pictures, so plenty of the load is
    // still outstanding when it is dropped.
    for (int i = 0; i < 40; ++i) writePng("p/pic" + std::to_string(i) + ".png", 64, 64);
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "manager destroyed" : "manager purged");
        auto manager = std::make_unique<AssetManager>();
        manager->setPassBudget(1, 1 << 20);
        manager->enqueue("p");
        int calls = 0;
        manager->loadQueue([&calls](double) { ++calls; });
        pass();
        // reset leaves the pointer null, which is why the texture check further down is guarded;
        // purge keeps the manager usable.
        destroy ? manager.reset() : manager->purge();
        // Runs after the drop, so that a late result would still reach the callback and raise
        // calls above the one made by the first pass.
        drain();
        EXPECT_EQ(calls, 1) << "no answer after the load was dropped";
        if (manager) {
            EXPECT_TRUE(manager->getTextureNames().empty());
        }
    }
}

TEST_F(AssetManagerWorkersTest, FilesNoWorkerGetsToAreLoadedOnTheMainThread) {
    // Every worker held busy: a load that waited for them would never end. A watchdog lets
    // them go after a generous deadline, so that such a load fails the test instead.
    AssetWorkers& workers = AssetWorkers::shared();
    // With no threads there is nobody to hold, and the case under test cannot arise.
    if (workers.threadCount() == 0) GTEST_SKIP() << "no worker threads on one core";
    std::mutex mutex;
    std::condition_variable changed;
    int held = 0;
    bool released = false;
    bool byWatchdog = false;
    // One blocking job per thread. A held job never returns to the queue, so each thread takes
    // exactly one of them.
    for (int i = 0; i < workers.threadCount(); ++i) {
        workers.post([&] {
            std::unique_lock lock(mutex);
            ++held;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            --held;
            changed.notify_all();
        });
    }
    {
        // Loading may start only once each job is running; until then a free worker could still
        // pick up a file.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held == workers.threadCount(); });
    }
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // wait_for returns false only if released is still unset after the 60 seconds, so
        // byWatchdog stays false when the test itself lets the workers go.
        if (!changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; })) {
            byWatchdog = released = true;
            changed.notify_all();
        }
    });
    auto release = [&] {
        {
            std::lock_guard lock(mutex);
            released = true;
            changed.notify_all();
        }
        // Joined with the mutex unlocked, because the watchdog must take it again to leave its
        // wait.
        watchdog.join();
        // The jobs refer to this test's local variables, so the test waits for held to fall back
        // to 0 before those go out of scope.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held == 0; });
    };

    writePng("w/a.png", 4, 4);
    write("w/b.json", R"({"n": 1})");
    AssetManager manager;
    manager.enqueue("w");
    bool done = false;
    // Each call overwrites done, so the last ratio reported has to be exactly 1.
    manager.loadQueue([&done](double ratio) { done = ratio == 1.0; });
    drain();
    EXPECT_TRUE(done);
    EXPECT_TRUE(manager.getTexture("a"));
    ASSERT_TRUE(manager.getObject("b"));
    EXPECT_EQ((*manager.getObject("b"))["n"], 1);
    release();
    EXPECT_FALSE(byWatchdog) << "the load waited for the held workers";
}

TEST_F(AssetManagerWorkersTest, SoundsDecodedOffTheMainThreadJoinTheOpenDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto audio = SdlAudio::open(2);
    ASSERT_TRUE(audio);
    // Installed before the load, so that the sounds are decoded with a device already open.
    AudioDevice::install(audio);
    // 22050 samples at 22050 Hz last 1000 ms; the 2205 samples of short.wav last 100 ms.
    write("s/long.wav", makeWav(22050, 22050));
    write("s/noise.wav", "RIFF but nothing else");
    write("s/short.wav", makeWav(22050, 2205));
    AssetManager manager;
    manager.enqueue("s");
    manager.loadQueue({});
    drain();

    EXPECT_EQ(manager.getSoundNames(), (std::vector<std::string>{"long", "short"}));
    ASSERT_TRUE(manager.getSound("long") && manager.getSound("short"));
    EXPECT_NEAR(manager.getSound("long")->lengthMs(), 1000, 1);
    EXPECT_NEAR(manager.getSound("short")->lengthMs(), 100, 1);
    EXPECT_TRUE(logged("asset manager: cannot load s/noise.wav"));
    EXPECT_TRUE(manager.getSound("short")->play()) << "the device knows the sound";
    // The manager lets go of its sounds while the device is still installed; only then is the
    // device taken away.
    manager.purge();
    AudioDevice::install(nullptr);
}

}  // namespace
}  // namespace platform
