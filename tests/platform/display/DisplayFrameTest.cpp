/*
 * Runs whole display frames against a fake GPU and compares what happened, and in which order,
 * with a journal of strings. Touch, enter-frame, context and error handlers all append to that
 * journal, so one vector comparison checks the sequence across the stage, the tween runner and the
 * error hub. Calls to run() advance a frame number that also drives scripted input. The GPU's
 * counters and surfaces show the rest: whether a frame was presented, and which textures are still
 * held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/DisplayFrame.h"
#include "platform/display/Image.h"
#include "platform/display/InputScript.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/FakeRenderBackend.h"

namespace platform {
namespace {

// A frame on a 1024 x 768 fake window (the stage at scale 2) whose root is one quad over the
// whole stage. Everything the frame reaches writes into the journal.
class DisplayFrameTest : public ::testing::Test {
protected:
    DisplayFrameTest() {
        // Swallows log output; errors are followed through the hub's subscription below instead.
        setLogSink([](std::string_view) {});
        ErrorHub::instance().subscribe(
            [this](const std::string& m) { journal.push_back("error:" + m); });
        // The factory is called in the first run(), not here, so pad stays null until then.
        frame.setRootFactory([this] {
            pad = std::make_shared<Quad>(512, 384, 0xFFFFFF);
            pad->addEventListener(event_type::kTouch, EventHandler(this, 1, [this](Event& e) {
                                      for (const Touch& t : static_cast<TouchEvent&>(e).touches()) {
                                          journal.push_back(std::string("touch:") +
                                                            touchPhaseName(t.phase()) + "@" +
                                                            std::to_string(int(t.globalX())) + "," +
                                                            std::to_string(int(t.globalY())));
                                      }
                                  }));
            pad->addEventListener(event_type::kEnterFrame, EventHandler(this, 2, [this](Event&) {
                                      journal.push_back("enterFrame");
                                  }));
            return pad;
        });
        for (const char* type : {event_type::kRootCreated, event_type::kContextCreated}) {
            // The handler keeps its own copy of the name, because it outlives this loop.
            std::string name = type;
            frame.stage().addEventListener(
                name, EventHandler(this, 3, [this, name](Event&) { journal.push_back(name); }));
        }
    }
    ~DisplayFrameTest() override {
        // The singletons go while the frame and the journal still exist, since members are
        // destroyed after this body. The hub's subscriber captures this fixture and must not
        // outlast it.
        platform::Singletons::resetForTests();
        setLogSink({});
    }

    // Counts up before the call, so the first frame is number 1 and a script line for frame 2
    // takes effect in the second run.
    void run() { frame.run(++number); }

    // Declared before the frame, which is built from it, and so destroyed after it.
    testing_support::FakeRenderBackend gpu{testing_support::FakeRenderBackend::Counting{}, 1024,
                                           768};
    DisplayFrame frame{gpu};
    std::shared_ptr<Quad> pad;
    std::vector<std::string> journal;
    std::uint64_t number = 0;
};

TEST_F(DisplayFrameTest, OneFrameRunsContextTouchesEnterFrameTweensThenRenders) {
    // The pointer arrives before there is a root. It is held until the frame runs, by which time
    // the quad exists to receive it.
    frame.pointerAtStage(TouchPhase::Began, 100, 50);
    TweenRunner::main().delayCall(
        [this] {
            journal.push_back("tween");
            // This checks the order from inside the tween step, where the journal alone could not
            // show when presenting happens.
            EXPECT_EQ(gpu.presentCount, 0);  // drawn after the tweens
        },
        1);
    run();
    EXPECT_EQ(journal, (std::vector<std::string>{"rootCreated", "context3DCreate",
                                                 "touch:began@100,50", "enterFrame", "tween"}));
    EXPECT_EQ(frame.stage().getChildAt(0), pad);
    EXPECT_EQ(gpu.presentCount, 1);
    EXPECT_GT(gpu.drawCount, 0);

    // Later frames: no context events until the context is lost; the root is made once. A
    // frame in which nothing changed is not shown; the first after a lost context is.
    journal.clear();
    // Nothing changed since the last frame, so enterFrame still runs but the present count stays
    // at 1.
    run();
    EXPECT_EQ(gpu.presentCount, 1);
    // Losing the context makes the next frame announce a new one and present again, though the
    // picture is the same. The root is kept, so the stage still has one child.
    gpu.loseContext();
    run();
    EXPECT_EQ(journal, (std::vector<std::string>{"enterFrame", "context3DCreate", "enterFrame"}));
    EXPECT_EQ(frame.stage().numChildren(), 1);
    EXPECT_EQ(gpu.presentCount, 2);
}

TEST_F(DisplayFrameTest, ScriptedInputGoesInAtItsFrameLikeTheDevices) {
    // Each line starts with the number of the frame it belongs to, followed by the action and a
    // stage position.
    auto script = InputScript::parse("2 tap 100 50\n3 down 10 20\n4 up 30 20\n");
    ASSERT_TRUE(script);
    frame.setScript(std::make_unique<InputScript>(std::move(*script)));
    run();
    EXPECT_EQ(journal, (std::vector<std::string>{"rootCreated", "context3DCreate", "enterFrame"}));
    journal.clear();
    // Frames 2 to 4. The tap puts its began and ended into a single frame, both ahead of that
    // frame's enterFrame, while down and up fall into separate frames.
    for (int i = 0; i < 3; ++i) run();
    EXPECT_EQ(journal, (std::vector<std::string>{"touch:began@100,50", "touch:ended@100,50",
                                                 "enterFrame", "touch:began@10,20", "enterFrame",
                                                 "touch:ended@30,20", "enterFrame"}));
}

TEST_F(DisplayFrameTest, AnErrorEndsItsStepAndTheFrameGoesOn) {
    // Replaces the fixture's factory, so pad is never made and rootCreated is not sent.
    frame.setRootFactory(
        []() -> std::shared_ptr<DisplayObject> { throw std::runtime_error("no root"); });
    auto quad = std::make_shared<Quad>(10, 10);
    quad->addEventListener(event_type::kEnterFrame, EventHandler(this, 4, [](Event&) {
                               throw std::runtime_error("enter failed");
                           }));
    // Goes straight onto the stage, as there will be no root to hold it.
    frame.stage().addChild(quad);
    TweenRunner::main().delayCall([this] { journal.push_back("tween"); }, 1);
    run();
    // Both errors reach the hub in their place in the order, and the steps after each one still
    // run, up to the present.
    EXPECT_EQ(journal, (std::vector<std::string>{"error:no root", "context3DCreate",
                                                 "error:enter failed", "tween"}));
    EXPECT_EQ(gpu.presentCount, 1);
}

TEST_F(DisplayFrameTest, ATextureNoFrameDrawsGivesBackItsGpuTextureAndIsMadeAgainWhenShown) {
    // Sets the backend for the uploads made below outside a frame and clears it at the end of the
    // scope, even when an assertion returns early. It is declared before the images, so their
    // local references go first.
    struct Installed {
        explicit Installed(RenderBackend* b) { RenderContext::setBackend(b); }
        ~Installed() { RenderContext::setBackend(nullptr); }
    } installed(&gpu);
    // Three loaded pictures, uploaded as the loader does: one shown, one hidden, and one
    // hidden that has no source to be made again from.
    int decodes = 0;
    auto picture = [&decodes](bool withSource) {
        // 4 x 4 pixels of four bytes make the 64 bytes that the byte counts below rely on.
        auto texture = Texture::fromPixels(4, 4, std::vector<std::uint8_t>(64, 200));
        if (withSource) {
            texture->root()->setSource([&decodes] {
                ++decodes;
                return std::vector<std::uint8_t>(64, 200);
            });
        }
        // Asking for the id uploads the texture now, so hidden pictures hold GPU memory too.
        texture->root()->gpuId();
        return std::make_shared<Image>(texture);
    };
    auto shown = picture(true);
    auto hidden = picture(true);
    auto unsourced = picture(false);
    hidden->setVisible(false);
    unsourced->setVisible(false);
    for (auto& image : {shown, hidden, unsourced}) frame.stage().addChild(image);
    const GpuTextureId shownId = shown->texture()->root()->gpuId();
    const GpuTextureId hiddenId = hidden->texture()->root()->gpuId();
    const GpuTextureId unsourcedId = unsourced->texture()->root()->gpuId();
    const std::size_t uploaded = TextureRoot::uploadedBytes();

    // This many frames bring the hidden texture up to the idle limit but not past it; the two runs
    // after the check take it over.
    for (std::uint64_t i = 0; i < DisplayFrame::kIdleTextureFrames; ++i) run();
    EXPECT_TRUE(gpu.surface(hiddenId));  // not yet idle long enough
    run();
    run();
    EXPECT_TRUE(gpu.surface(shownId));
    // Hidden just as long, but without a source its pixels could not be made again, so it keeps
    // its GPU texture.
    EXPECT_TRUE(gpu.surface(unsourcedId));
    EXPECT_FALSE(gpu.surface(hiddenId));
    // Only the hidden picture's 64 bytes are given back, and giving them back decodes nothing.
    EXPECT_EQ(TextureRoot::uploadedBytes(), uploaded - 64);
    EXPECT_EQ(decodes, 0);

    // Shown again: decoded from its source in the frame that draws it.
    const int presents = gpu.presentCount;
    hidden->setVisible(true);
    run();
    EXPECT_EQ(decodes, 1);
    // Making the picture visible changes what is drawn, so this frame is presented, and once only.
    EXPECT_EQ(gpu.presentCount, presents + 1);
    // Asks for the id afresh, since hiddenId names the surface that was given back.
    EXPECT_TRUE(gpu.surface(hidden->texture()->root()->gpuId()));
    EXPECT_EQ(TextureRoot::uploadedBytes(), uploaded);
    EXPECT_EQ(shown->texture()->root()->gpuId(), shownId);
}

}  // namespace
}  // namespace platform
