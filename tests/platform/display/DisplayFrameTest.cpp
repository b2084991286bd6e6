#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/DisplayFrame.h"
#include "platform/display/InputScript.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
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
        setLogSink([](std::string_view) {});
        ErrorHub::instance().subscribe(
            [this](const std::string& m) { journal.push_back("error:" + m); });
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
            std::string name = type;
            frame.stage().addEventListener(
                name, EventHandler(this, 3, [this, name](Event&) { journal.push_back(name); }));
        }
    }
    ~DisplayFrameTest() override {
        platform::Singletons::resetForTests();
        setLogSink({});
    }

    void run() { frame.run(++number); }

    testing_support::FakeRenderBackend gpu{testing_support::FakeRenderBackend::Counting{}, 1024,
                                           768};
    DisplayFrame frame{gpu};
    std::shared_ptr<Quad> pad;
    std::vector<std::string> journal;
    std::uint64_t number = 0;
};

TEST_F(DisplayFrameTest, OneFrameRunsContextTouchesEnterFrameTweensThenRenders) {
    frame.pointerAtStage(TouchPhase::Began, 100, 50);
    TweenRunner::main().delayCall(
        [this] {
            journal.push_back("tween");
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
    run();
    EXPECT_EQ(gpu.presentCount, 1);
    gpu.loseContext();
    run();
    EXPECT_EQ(journal, (std::vector<std::string>{"enterFrame", "context3DCreate", "enterFrame"}));
    EXPECT_EQ(frame.stage().numChildren(), 1);
    EXPECT_EQ(gpu.presentCount, 2);
}

TEST_F(DisplayFrameTest, ScriptedInputGoesInAtItsFrameLikeTheDevices) {
    auto script = InputScript::parse("2 tap 100 50\n3 down 10 20\n4 up 30 20\n");
    ASSERT_TRUE(script);
    frame.setScript(std::make_unique<InputScript>(std::move(*script)));
    run();
    EXPECT_EQ(journal, (std::vector<std::string>{"rootCreated", "context3DCreate", "enterFrame"}));
    journal.clear();
    for (int i = 0; i < 3; ++i) run();
    EXPECT_EQ(journal, (std::vector<std::string>{"touch:began@100,50", "touch:ended@100,50",
                                                 "enterFrame", "touch:began@10,20", "enterFrame",
                                                 "touch:ended@30,20", "enterFrame"}));
}

TEST_F(DisplayFrameTest, AnErrorEndsItsStepAndTheFrameGoesOn) {
    frame.setRootFactory(
        []() -> std::shared_ptr<DisplayObject> { throw std::runtime_error("no root"); });
    auto quad = std::make_shared<Quad>(10, 10);
    quad->addEventListener(event_type::kEnterFrame, EventHandler(this, 4, [](Event&) {
                               throw std::runtime_error("enter failed");
                           }));
    frame.stage().addChild(quad);
    TweenRunner::main().delayCall([this] { journal.push_back("tween"); }, 1);
    run();
    EXPECT_EQ(journal, (std::vector<std::string>{"error:no root", "context3DCreate",
                                                 "error:enter failed", "tween"}));
    EXPECT_EQ(gpu.presentCount, 1);
}

}  // namespace
}  // namespace platform
