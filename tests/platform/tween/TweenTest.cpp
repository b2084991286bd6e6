/*
 * Drives tweens one frame at a time against small property holders and checks the values,
 * callbacks and lifetimes that result. Time is a count of advanceFrame calls, so the tests neither
 * sleep nor read a clock. A test makes a Holder, creates a Tween on it, configures it through
 * chained calls, adds it to the fixture's runner, then steps and reads the holder back. Linear
 * easing is named where expected values should be plain fractions of the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Singleton.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "tests/platform/tween/TweenTestHolder.h"

namespace {

using platform::Tween;
using platform::TweenRunner;
using tween_test::Holder;

class TweenTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone but before tweenRunner is destroyed, so one
    // test's error subscription does not carry over into the next.
    void TearDown() override { platform::Singletons::resetForTests(); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) tweenRunner.advanceFrame();
    }
    TweenRunner tweenRunner;
};

TEST_F(TweenTest, LandsOnItsEndValueInItsLastFrameAndCompletesOnce) {
    struct Case {
        int frames;
        int delay;
    };
    for (const Case c :
         {Case{1, 0}, Case{2, 0}, Case{30, 0}, Case{30, 1}, Case{8, 8}, Case{0, 0}}) {
        SCOPED_TRACE("frames " + std::to_string(c.frames) + " delay " + std::to_string(c.delay));
        // The delay comes on top of the run, and a run takes at least one frame: 30 frames with
        // delay 1 end in frame 31, 8 with delay 8 in frame 16, and 0 frames in frame 1.
        const int last = c.delay + std::max(1, c.frames);
        auto h = Holder::make(0);
        int completions = 0;
        // Stays -1 if completion never fires, which matches no valid frame number.
        int completedInFrame = -1;
        // Declared outside the loop because the callback reads it by reference. The loop leaves it
        // equal to last, so the final advance below reports the right frame.
        int frame = 0;
        auto t = Tween::create(h, c.frames, "Linear.easeNone");
        t->animate("x", 120).setDelay(c.delay).onComplete([&] {
            ++completions;
            completedInFrame = frame;
        });
        tweenRunner.add(t);
        for (frame = 1; frame < last; ++frame) {
            tweenRunner.advanceFrame();
            EXPECT_LT(h->x(), 120) << "frame " << frame;
        }
        tweenRunner.advanceFrame();
        EXPECT_EQ(h->x(), 120);
        // Extra frames past the end would expose a second completion.
        step(5);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedInFrame, last);
        EXPECT_TRUE(t->isComplete());
        EXPECT_FALSE(tweenRunner.containsTweens(h.get()));
    }
}

TEST_F(TweenTest, EasingShapesTheValuesBetweenStartAndEnd) {
    auto h = Holder::make(100);
    // The chained calls return the tween by reference, so shared_from_this turns it back into the
    // shared pointer that add takes.
    tweenRunner.add(Tween::create(h, 4, "Quad.easeIn")->animate("x", 200).shared_from_this());
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i) {
        tweenRunner.advanceFrame();
        xs.push_back(h->x());
    }
    // Quad in covers the square of the elapsed fraction: 1/16, 1/4, 9/16 and 1 of the distance
    // 100. These are exact in binary, so plain equality works.
    EXPECT_EQ(xs, (std::vector<double>{106.25, 125, 156.25, 200}));
}

TEST_F(TweenTest, DefaultEasingIsQuadOut) {
    auto h = Holder::make(0);
    tweenRunner.add(Tween::create(h, 2)->animate("x", 100).shared_from_this());
    tweenRunner.advanceFrame();
    // Halfway through, quad out has covered 1 - 0.5 * 0.5 = 0.75 of the way; linear would give 50
    // and quad in 25.
    EXPECT_DOUBLE_EQ(h->x(), 75);
}

TEST_F(TweenTest, RepeatAndReverseRunBackAndForth) {
    auto h = Holder::make(0, 0.2);
    int completions = 0;
    auto t = Tween::create(h, 90, "Linear.easeInOut");
    // The repeat count counts single runs, so 2 with reverse means one run up and one back, 180
    // frames in all, with completion only after the second.
    t->fadeTo(1).setRepeatCount(2).setReverse(true).onComplete([&] { ++completions; });
    tweenRunner.add(t);
    step(45);
    EXPECT_NEAR(h->alpha(), 0.6, 1e-9);
    step(45);
    EXPECT_DOUBLE_EQ(h->alpha(), 1);
    step(45);
    EXPECT_NEAR(h->alpha(), 0.6, 1e-9);
    EXPECT_EQ(completions, 0);
    step(45);
    EXPECT_DOUBLE_EQ(h->alpha(), 0.2);
    EXPECT_EQ(completions, 1);

    // Without reverse every run starts again from the start value.
    auto g = Holder::make(0);
    auto u = Tween::create(g, 10, "Linear.easeNone");
    u->animate("x", 10).setRepeatCount(3);
    tweenRunner.add(u);
    // Frame 11 is the first of the second run, so x is back at 1/10 of the way.
    step(11);
    EXPECT_DOUBLE_EQ(g->x(), 1);
    step(19);
    EXPECT_DOUBLE_EQ(g->x(), 10);
    EXPECT_TRUE(u->isComplete());
}

TEST_F(TweenTest, RepeatCountZeroRunsForever) {
    auto h = Holder::make(0);
    bool completed = false;
    auto t = Tween::create(h, 3, "Linear.easeNone");
    t->animate("x", 360).setRepeatCount(0).onComplete([&] { completed = true; });
    tweenRunner.add(t);
    // A thousand full runs plus one frame, which leaves x at a third of 360.
    step(3 * 1000 + 1);
    EXPECT_DOUBLE_EQ(h->x(), 120);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(tweenRunner.containsTweens(h.get()));
}

TEST_F(TweenTest, RoundToIntSetsWholeUnitsOfXAndYOnly) {
    auto h = Holder::make(0, 0);
    auto t = Tween::create(h, 3, "Linear.easeNone");
    t->moveTo(10, -10).fadeTo(1).setRoundToInt(true);
    tweenRunner.add(t);
    std::vector<double> xs, ys;
    for (int i = 0; i < 3; ++i) {
        tweenRunner.advanceFrame();
        xs.push_back(h->x());
        ys.push_back(h->y());
        // Alpha must stay fractional here; if rounding applied to it, the first frame would give
        // 0.
        if (i == 0) {
            EXPECT_NEAR(h->alpha(), 1.0 / 3, 1e-12);
        }
    }
    // The exact values are 3.33, 6.67 and 10, and y mirrors them below zero.
    EXPECT_EQ(xs, (std::vector<double>{3, 7, 10}));
    EXPECT_EQ(ys, (std::vector<double>{-3, -7, -10}));
}

TEST_F(TweenTest, FadeWithVisibilityShowsWhileAlphaIsAboveZero) {
    auto h = Holder::make(0, 0, false);
    auto in = Tween::create(h, 3, "Linear.easeNone");
    in->fadeTo(1).setFadeWithVisibility(true);
    tweenRunner.add(in);
    EXPECT_FALSE(h->visible()) << "still at alpha 0 when it begins";
    tweenRunner.advanceFrame();
    EXPECT_TRUE(h->visible());

    // Finishes the fade in, so the fade out starts from alpha 1 and passes 0.5 while still
    // visible.
    step(2);
    auto out = Tween::create(h, 2, "Linear.easeNone");
    out->fadeTo(0).setFadeWithVisibility(true);
    tweenRunner.add(out);
    tweenRunner.advanceFrame();
    EXPECT_TRUE(h->visible());
    tweenRunner.advanceFrame();
    EXPECT_EQ(h->alpha(), 0);
    EXPECT_FALSE(h->visible());

    // Without the option the visibility is left alone.
    auto g = Holder::make(0, 1, true);
    tweenRunner.add(Tween::create(g, 1)->fadeTo(0).shared_from_this());
    tweenRunner.advanceFrame();
    EXPECT_TRUE(g->visible());
}

TEST_F(TweenTest, CallbacksRunInOrderAndErrorsGoToTheHub) {
    std::vector<std::string> messages;
    platform::ErrorHub::instance().subscribe([&](const std::string& m) { messages.push_back(m); });
    auto h = Holder::make(0);
    std::vector<std::string> calls;
    auto t = Tween::create(h, 2);
    t->animate("x", 1)
        .onStart([&] { calls.push_back("start"); })
        .onUpdate([&] {
            calls.push_back("update");
            // Thrown on both updates: the tween must carry on to its second frame and still
            // complete.
            throw std::runtime_error("update failed");
        })
        .onComplete([&] { calls.push_back("complete"); });
    tweenRunner.add(t);
    // One frame more than the tween lasts, to show that no callback follows completion.
    step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update", "complete"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"update failed", "update failed"}));
}

TEST_F(TweenTest, UnknownOrNonNumericPropertiesAreSkipped) {
    auto h = Holder::make(0);
    auto t = Tween::create(h, 2, "Linear.easeNone");
    // The first is a boolean property and the second is not registered on Holder. The valid one
    // comes last, to show that skipping the others does not end the tween.
    t->animate("visible", 1).animate("nothing", 5).animate("x", 8);
    bool completed = false;
    t->onComplete([&] { completed = true; });
    tweenRunner.add(t);
    step(2);
    EXPECT_EQ(h->x(), 8);
    EXPECT_TRUE(h->visible());
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, AGoneTargetEndsTheTweenWithoutCompletion) {
    auto h = Holder::make(0);
    bool completed = false;
    auto running = Tween::create(h, 5);
    running->animate("x", 1).onComplete([&] { completed = true; });
    // Still in its delay when the target goes, while the other tween has already run a frame.
    auto waiting = Tween::create(h, 5);
    waiting->animate("y", 1).setDelay(3).onComplete([&] { completed = true; });
    tweenRunner.add(running);
    tweenRunner.add(waiting);
    tweenRunner.advanceFrame();
    // Drops the test's only owning pointer; the null target checked at the end shows that the
    // tweens do not keep the holder alive.
    h.reset();
    // Longer than either tween needs (5 frames, and 3 + 5 = 8), so a wrongly surviving one would
    // have completed.
    step(10);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(tweenRunner.empty());
    EXPECT_EQ(running->target(), nullptr);
}
}  // namespace
