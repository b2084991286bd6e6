/*
 * Steps tweens and delayed calls frame by frame through a tween runner. Adding only registers a
 * tween; advanceFrame() moves it, and a beginning tween stops a running one on the same property
 * of the same target. Callbacks and destructors may add, remove or cancel while the runner is at
 * work, so the tests also check the state after such nested calls. Most tests use the runner in
 * the fixture, while the shared one lives in a singleton that is reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Singleton.h"
#include "platform/tween/TweenRunner.h"
#include "tests/platform/tween/TweenTestHolder.h"

namespace {

using platform::Tween;
using platform::TweenRunner;
using tween_test::Holder;

class TweenRunnerTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Singletons::resetForTests(); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) tweenRunner.advanceFrame();
    }
    // Leaves adding to the caller, so that callbacks can be attached first. Only a tween with a
    // name reports to the completed list, which makes the list show both the order of completions
    // and any that should not have happened.
    std::shared_ptr<Tween> linear(const std::shared_ptr<Holder>& h, int frames,
                                  const std::string& property, double value, int delay = 0,
                                  const std::string& name = "") {
        auto t = Tween::create(h, frames, "Linear.easeNone");
        t->animate(property, value).setDelay(delay);
        if (!name.empty()) t->onComplete([this, name] { completed.push_back(name); });
        return t;
    }
    TweenRunner tweenRunner;
    std::vector<std::string> completed;
};

TEST_F(TweenRunnerTest, DelayedTweensOfOnePropertyRunOneAfterTheOther) {
    // A splash: fade in over 15 frames, fade out after a 15-frame delay; created together, and
    // in either order.
    for (const bool outFirst : {false, true}) {
        SCOPED_TRACE(outFirst ? "fade-out added first" : "fade-in added first");
        completed.clear();
        auto h = Holder::make(0, 0);
        auto in = linear(h, 15, "alpha", 1, 0, "in");
        auto out = linear(h, 15, "alpha", 0, 15, "out");
        // The order of adding must not matter. In frame 15 the fade-in reaches 1 and completes,
        // and only then may the fade-out begin; the other way round, the takeover would cut off
        // the fade-in one step early.
        if (outFirst) tweenRunner.add(out);
        tweenRunner.add(in);
        if (!outFirst) tweenRunner.add(out);
        step(15);
        EXPECT_DOUBLE_EQ(h->alpha(), 1);
        EXPECT_EQ(completed, (std::vector<std::string>{"in"}));
        step(7);
        // Beginning took no step of its own: after frame 22 the fade-out has made 7 of its 15
        // steps down from 1.
        EXPECT_NEAR(h->alpha(), 1 - 7.0 / 15, 1e-12);
        step(8);
        EXPECT_DOUBLE_EQ(h->alpha(), 0);
        EXPECT_EQ(completed, (std::vector<std::string>{"in", "out"}));
    }
}

TEST_F(TweenRunnerTest, ABeginningTweenStopsRunningTweensOfTheSameProperty) {
    struct Case {
        const char* what;
        const char* secondProperty;
        int secondDelay;
        std::vector<std::string> completions;
        double xAfter;  // x after 40 frames
    };
    const Case cases[] = {
        // Takes over at once and starts from where x stands (x 10 after 10 frames).
        {"same property, no delay", "x", 0, {"second"}, 0},
        // The second waits: the first runs on until the second begins in frame 15.
        {"same property, delayed", "x", 5, {"second"}, 0},
        // Another property runs beside it.
        {"other property", "y", 0, {"second", "first"}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        completed.clear();
        auto h = Holder::make(0);
        tweenRunner.add(linear(h, 30, "x", 30, 0, "first"));
        step(10);
        auto second = linear(h, 10, c.secondProperty, 0, c.secondDelay, "second");
        std::vector<double> startSeen;
        // A tween without delay begins when it is added, so its start callback has to be in place
        // by then.
        second->onStart([&] { startSeen.push_back(h->x()); });
        tweenRunner.add(second);
        // Brings the total to 40 frames. The second tween ends in frame 20, or in frame 25 when
        // delayed by 5, and an undisturbed first tween ends in frame 30, which explains the order
        // in the y case.
        step(30);
        EXPECT_EQ(completed, c.completions);
        EXPECT_DOUBLE_EQ(h->x(), c.xAfter);
        ASSERT_EQ(startSeen.size(), 1u);
        // x grows by 1 per frame under the first tween, so it stands at 10 when the second begins
        // at once and at 15 when it waits five frames.
        EXPECT_DOUBLE_EQ(startSeen[0], 10 + c.secondDelay);
    }
}

TEST_F(TweenRunnerTest, TakeoverIsPerTarget) {
    auto a = Holder::make(0);
    auto b = Holder::make(0);
    tweenRunner.add(linear(a, 10, "x", 10, 0, "a"));
    tweenRunner.add(linear(b, 10, "x", 10, 0, "b"));
    // The property name is the same but the targets are not, so both tweens run to the end.
    step(10);
    EXPECT_EQ(completed, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TweenRunnerTest, RemovingTweensOfATargetRemovesWaitingOnesWithoutCompletion) {
    auto h = Holder::make(0);
    auto other = Holder::make(0);
    tweenRunner.add(linear(h, 10, "x", 10, 0, "running"));
    tweenRunner.add(linear(h, 10, "y", 10, 20, "waiting"));
    tweenRunner.add(linear(other, 10, "x", 10, 0, "other"));
    step(3);
    EXPECT_TRUE(tweenRunner.containsTweens(h.get()));
    tweenRunner.removeTweensOf(h.get());
    EXPECT_FALSE(tweenRunner.containsTweens(h.get()));
    EXPECT_TRUE(tweenRunner.containsTweens(other.get()));
    // Long enough for the waiting tween, which would have needed 20 frames of delay and 10 of
    // movement. Its y stays at 0, and x keeps the 3 reached before removal.
    step(40);
    EXPECT_EQ(completed, (std::vector<std::string>{"other"}));
    EXPECT_DOUBLE_EQ(h->x(), 3);
    EXPECT_DOUBLE_EQ(h->y(), 0);
}

TEST_F(TweenRunnerTest, RemoveAndPurgeRunNoCompletion) {
    auto h = Holder::make(0);
    auto t = linear(h, 5, "x", 5, 0, "removed");
    tweenRunner.add(t);
    tweenRunner.add(linear(h, 5, "y", 5, 2, "purged"));
    bool called = false;
    tweenRunner.delayCall([&] { called = true; }, 2);
    step(1);
    // Removal after one of five frames leaves the tween incomplete, so its completion callback
    // stays silent. The purge then drops the waiting tween and the delayed call together.
    tweenRunner.remove(t);
    EXPECT_FALSE(t->isComplete());
    tweenRunner.purge();
    step(10);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(called);
    EXPECT_TRUE(tweenRunner.empty());
}

TEST_F(TweenRunnerTest, ACompletionMayRemoveAndReleaseItsTarget) {
    auto h = Holder::make(0);
    std::weak_ptr<Holder> weak = h;
    auto t = linear(h, 3, "x", 3);
    // Removes the sibling as well, since it has the same target, and does so while the runner is
    // still in the middle of the frame.
    t->onComplete([&] {
        tweenRunner.removeTweensOf(h.get());
        h.reset();  // the last owner lets go inside the callback
        completed.push_back("done");
    });
    auto sibling = linear(h, 10, "y", 10, 0, "sibling");
    tweenRunner.add(t);
    tweenRunner.add(sibling);
    step(3);
    // Both tweens are still held by this test, so the target can only be gone if removed tweens do
    // not own it.
    EXPECT_TRUE(weak.expired());
    step(10);
    EXPECT_EQ(completed, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(tweenRunner.empty());
}

TEST_F(TweenRunnerTest, AnUpdateThatRemovesItsOwnTweenEndsItWithoutCompletion) {
    auto h = Holder::make(0);
    auto t = linear(h, 2, "x", 2, 0, "self");
    // The reference capture avoids a cycle in which the tween's callback would own the tween.
    t->onUpdate([&] { tweenRunner.remove(t); });
    tweenRunner.add(t);
    step(2);
    EXPECT_TRUE(completed.empty());
    // One of two steps was made: x went to 1, the callback removed the tween, and the second frame
    // found nothing to move.
    EXPECT_DOUBLE_EQ(h->x(), 1);
}

TEST_F(TweenRunnerTest, TweensAddedDuringAFrameCountFromTheNextFrame) {
    auto h = Holder::make(0);
    std::shared_ptr<Tween> chained;
    std::shared_ptr<Tween> delayed;
    auto first = linear(h, 2, "x", 10);
    // Runs inside frame 2, when x has just reached 10. What it adds must not be stepped in that
    // same frame.
    first->onComplete([&] {
        // Begins at once, from the value the first tween left, and steps from the next frame.
        chained = linear(h, 2, "x", 20, 0, "chained");
        tweenRunner.add(chained);
        delayed = linear(h, 2, "y", 5, 1, "delayed");
        tweenRunner.add(delayed);
    });
    tweenRunner.add(first);
    step(2);
    ASSERT_TRUE(chained && delayed);
    EXPECT_TRUE(chained->isBegun());
    EXPECT_EQ(chained->currentFrame(), 0);
    EXPECT_FALSE(delayed->isBegun());
    EXPECT_DOUBLE_EQ(h->x(), 10);
    step(1);  // frame 3: chained steps once, delayed begins
    // Half of the way from 10 to 20. The delayed tween has begun but not moved; it makes its two
    // steps in frames 4 and 5.
    EXPECT_DOUBLE_EQ(h->x(), 15);
    EXPECT_TRUE(delayed->isBegun());
    EXPECT_DOUBLE_EQ(h->y(), 0);
    step(1);
    EXPECT_DOUBLE_EQ(h->x(), 20);
    step(1);
    EXPECT_DOUBLE_EQ(h->y(), 5);
    EXPECT_EQ(completed, (std::vector<std::string>{"chained", "delayed"}));
}

TEST_F(TweenRunnerTest, ACompletionMayAddItsOwnTweenAgain) {
    auto h = Holder::make(0);
    int runs = 0;
    auto t = linear(h, 2, "x", 4);
    t->onComplete([&] {
        // A completed tween can be added again from its own callback and runs anew. The runs take
        // 6 of the 10 frames, and after the third the tween is not added again.
        if (++runs < 3) tweenRunner.add(t);
    });
    tweenRunner.add(t);
    step(10);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(tweenRunner.empty());
}

TEST_F(TweenRunnerTest, DelayedCallsRunInTheirFrameAndCanBeCancelled) {
    std::vector<std::string> log;
    int frame = 0;
    tweenRunner.delayCall([&] { log.push_back("a@" + std::to_string(frame)); }, 3);
    // Even with no delay the call waits for the next advanceFrame(), as "b@1" shows.
    tweenRunner.delayCall([&] { log.push_back("b@" + std::to_string(frame)); }, 0);
    const auto c = tweenRunner.delayCall([&] { log.push_back("c"); }, 2);
    tweenRunner.delayCall(
        [&] {
            // This happens in frame 1, so c, due in frame 2, is cancelled in time. The call added
            // here waits one frame from now and takes that frame instead.
            tweenRunner.cancelDelayedCall(c);
            tweenRunner.delayCall([&] { log.push_back("d@" + std::to_string(frame)); }, 1);
        },
        1);
    // The lambdas capture this counter by reference and log its value at the time they run.
    for (frame = 1; frame <= 4; ++frame) tweenRunner.advanceFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b@1", "d@2", "a@3"}));
}

TEST_F(TweenRunnerTest, MainIsOneInstanceUntilReset) {
    auto h = Holder::make(0);
    TweenRunner::main().add(linear(h, 5, "x", 5));
    EXPECT_EQ(&TweenRunner::main(), &TweenRunner::main());
    EXPECT_TRUE(TweenRunner::main().containsTweens(h.get()));
    // Resetting the singleton drops its tweens too, so the next main() starts without the one
    // added above.
    platform::Singleton<TweenRunner>::reset();
    EXPECT_FALSE(TweenRunner::main().containsTweens(h.get()));
}
}  // namespace

namespace {

// Holds the last reference to an object whose teardown removes its tweens, as a display
// object's does.
struct TearsDownTweens {
    platform::TweenRunner& tweenRunner;
    std::shared_ptr<Holder> target;
    // Enters the runner again while it may still be releasing whatever held this object, so the
    // runner's lists must already be consistent when it lets go of a reference.
    ~TearsDownTweens() { tweenRunner.removeTweensOf(target.get()); }
};

TEST_F(TweenRunnerTest, ReleasingTweensMayReenterTheTweenRunner) {
    for (const char* how : {"purge", "removeTweensOf", "remove", "cancelDelayedCall"}) {
        SCOPED_TRACE(how);
        std::vector<std::shared_ptr<Holder>> targets;
        std::shared_ptr<Tween> first;
        for (int i = 0; i < 4; ++i) {
            auto h = Holder::make(0);
            targets.push_back(h);
            // Copying from the temporary means one destructor call right away, with h as its
            // target. It finds no tweens of h, as long as the owner is created before they are
            // added.
            auto owner = std::make_shared<TearsDownTweens>(TearsDownTweens{tweenRunner, h});
            auto t = linear(h, 10, "x", 10);
            // Ties the owner's lifetime to the tween: once this iteration ends, the callback holds
            // the last reference to it.
            t->onUpdate([owner] {});
            tweenRunner.add(t);
            tweenRunner.add(linear(h, 10, "y", 10, 5));
            // Keeps one tween alive from outside, so that its release can be timed separately from
            // the runner's.
            if (i == 0) first = t;
        }
        const auto call = tweenRunner.delayCall([owner = std::make_shared<TearsDownTweens>(
                                                     TearsDownTweens{tweenRunner, targets[1]})] {},
                                                5);
        const std::string what = how;
        if (what == "purge") {
            tweenRunner.purge();
        } else if (what == "removeTweensOf") {
            for (auto& h : targets) tweenRunner.removeTweensOf(h.get());
        } else if (what == "remove") {
            // After this handover the runner and t hold the only references. remove() drops the
            // runner's, and t.reset() then destroys the tween with no runner call in progress.
            auto t = first;
            first.reset();
            tweenRunner.remove(t);
            t.reset();  // the last reference: its callback's owner removes the target's tweens
            EXPECT_FALSE(tweenRunner.containsTweens(targets[0].get()));
            tweenRunner.purge();
        } else {
            tweenRunner.cancelDelayedCall(call);
            EXPECT_FALSE(tweenRunner.containsTweens(targets[1].get()));
            tweenRunner.purge();
        }
        // Releases the first tween in the branches that did not; its owner then calls the runner
        // after the runner has already let go of that tween.
        first.reset();
        // Stepping after the nested removals shows that the runner can still walk its lists.
        step(2);
        for (auto& h : targets) EXPECT_FALSE(tweenRunner.containsTweens(h.get()));
        tweenRunner.purge();
    }
}
}  // namespace
