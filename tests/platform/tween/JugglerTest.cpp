/*
 * Steps tweens and delayed calls frame by frame through a juggler and checks who owns a property
 * at each moment. A tween that begins takes its property over from a running tween of the same
 * target, starting at the current value; a delayed one claims nothing until it begins. Other tests
 * change the juggler from inside its own callbacks and destructors, which must leave its lists
 * usable. Most tests use the fixture's own juggler, and the shared main one is reset after each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ErrorHub.h"
#include "platform/tween/Juggler.h"
#include "tests/platform/tween/TweenTestHolder.h"

namespace {

using platform::Juggler;
using platform::Tween;
using tween_test::Holder;

class JugglerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Juggler::resetForTests();
        platform::ErrorHub::resetForTests();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) juggler.advanceFrame();
    }
    // Builds a tween but does not add it, so a test can attach callbacks and choose the order of
    // adding. With linear easing the value after n frames is a simple fraction, and a given name
    // is recorded on completion only.
    std::shared_ptr<Tween> linear(const std::shared_ptr<Holder>& h, int frames,
                                  const std::string& property, double value, int delay = 0,
                                  const std::string& name = "") {
        auto t = Tween::create(h, frames, "Linear.easeNone");
        t->animate(property, value).setDelay(delay);
        if (!name.empty()) t->onComplete([this, name] { completed.push_back(name); });
        return t;
    }
    Juggler juggler;
    std::vector<std::string> completed;
};

TEST_F(JugglerTest, DelayedTweensOfOnePropertyRunOneAfterTheOther) {
    // A splash: fade in over 15 frames, fade out after a 15-frame delay; created together, and
    // in either order.
    for (const bool outFirst : {false, true}) {
        SCOPED_TRACE(outFirst ? "fade-out added first" : "fade-in added first");
        completed.clear();
        auto h = Holder::make(0, 0);
        auto in = linear(h, 15, "alpha", 1, 0, "in");
        auto out = linear(h, 15, "alpha", 0, 15, "out");
        // Both tweens meet in frame 15: the fade-in takes its last step and the fade-out begins.
        // Whichever was added first, the fade-in has to finish before the takeover, or it would be
        // stopped without completing and the fade-out would start below 1.
        if (outFirst) juggler.add(out);
        juggler.add(in);
        if (!outFirst) juggler.add(out);
        step(15);
        EXPECT_DOUBLE_EQ(h->alpha(), 1);
        EXPECT_EQ(completed, (std::vector<std::string>{"in"}));
        step(7);
        // The fade-out began in frame 15 without stepping, so seven frames later it has covered
        // 7/15 of the way from 1 to 0.
        EXPECT_NEAR(h->alpha(), 1 - 7.0 / 15, 1e-12);
        step(8);
        EXPECT_DOUBLE_EQ(h->alpha(), 0);
        EXPECT_EQ(completed, (std::vector<std::string>{"in", "out"}));
    }
}

TEST_F(JugglerTest, ABeginningTweenStopsRunningTweensOfTheSameProperty) {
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
        juggler.add(linear(h, 30, "x", 30, 0, "first"));
        step(10);
        auto second = linear(h, 10, c.secondProperty, 0, c.secondDelay, "second");
        std::vector<double> startSeen;
        // Set before add(), because a tween without delay begins at once and would otherwise miss
        // its start callback.
        second->onStart([&] { startSeen.push_back(h->x()); });
        juggler.add(second);
        step(30);
        EXPECT_EQ(completed, c.completions);
        EXPECT_DOUBLE_EQ(h->x(), c.xAfter);
        ASSERT_EQ(startSeen.size(), 1u);
        // The first tween moves x by 1 per frame, so the second starts at 10 without delay and at
        // 15 with a delay of 5. For the y case this just reads x at that moment.
        EXPECT_DOUBLE_EQ(startSeen[0], 10 + c.secondDelay);
    }
}

TEST_F(JugglerTest, TakeoverIsPerTarget) {
    auto a = Holder::make(0);
    auto b = Holder::make(0);
    juggler.add(linear(a, 10, "x", 10, 0, "a"));
    juggler.add(linear(b, 10, "x", 10, 0, "b"));
    // Both tweens animate "x", yet neither stops the other, since the targets differ.
    step(10);
    EXPECT_EQ(completed, (std::vector<std::string>{"a", "b"}));
}

TEST_F(JugglerTest, RemovingTweensOfATargetRemovesWaitingOnesWithoutCompletion) {
    auto h = Holder::make(0);
    auto other = Holder::make(0);
    juggler.add(linear(h, 10, "x", 10, 0, "running"));
    juggler.add(linear(h, 10, "y", 10, 20, "waiting"));
    juggler.add(linear(other, 10, "x", 10, 0, "other"));
    step(3);
    EXPECT_TRUE(juggler.containsTweens(h.get()));
    juggler.removeTweensOf(h.get());
    EXPECT_FALSE(juggler.containsTweens(h.get()));
    EXPECT_TRUE(juggler.containsTweens(other.get()));
    // The waiting tween would have ended 30 frames after it was added, so 40 more frames prove
    // that it is gone. x stays at 3, the value of the last step before removal.
    step(40);
    EXPECT_EQ(completed, (std::vector<std::string>{"other"}));
    EXPECT_DOUBLE_EQ(h->x(), 3);
    EXPECT_DOUBLE_EQ(h->y(), 0);
}

TEST_F(JugglerTest, RemoveAndPurgeRunNoCompletion) {
    auto h = Holder::make(0);
    auto t = linear(h, 5, "x", 5, 0, "removed");
    juggler.add(t);
    juggler.add(linear(h, 5, "y", 5, 2, "purged"));
    bool called = false;
    juggler.delayCall([&] { called = true; }, 2);
    step(1);
    juggler.remove(t);
    EXPECT_FALSE(t->isComplete());
    juggler.purge();
    // Ten frames outlast both the purged tween, 2 + 5 frames, and the call due after 2.
    step(10);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(called);
    EXPECT_TRUE(juggler.empty());
}

TEST_F(JugglerTest, ACompletionMayRemoveAndReleaseItsTarget) {
    auto h = Holder::make(0);
    std::weak_ptr<Holder> weak = h;
    auto t = linear(h, 3, "x", 3);
    // The callback changes the list that the juggler is walking through and destroys the target of
    // the tween being stepped. The sibling shares that target and must not be touched later in the
    // same frame.
    t->onComplete([&] {
        juggler.removeTweensOf(h.get());
        h.reset();  // the last owner lets go inside the callback
        completed.push_back("done");
    });
    auto sibling = linear(h, 10, "y", 10, 0, "sibling");
    juggler.add(t);
    juggler.add(sibling);
    step(3);
    // The test still holds both tweens, so a tween that has been removed must not keep its target
    // alive.
    EXPECT_TRUE(weak.expired());
    step(10);
    EXPECT_EQ(completed, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(juggler.empty());
}

TEST_F(JugglerTest, AnUpdateThatRemovesItsOwnTweenEndsItWithoutCompletion) {
    auto h = Holder::make(0);
    auto t = linear(h, 2, "x", 2, 0, "self");
    // Captures t by reference; a copy stored in the tween's own callback would make the tween own
    // itself and never be freed.
    t->onUpdate([&] { juggler.remove(t); });
    juggler.add(t);
    step(2);
    EXPECT_TRUE(completed.empty());
    // The first step set x to 1 before the update callback ran, and there was no second step.
    EXPECT_DOUBLE_EQ(h->x(), 1);
}

TEST_F(JugglerTest, TweensAddedDuringAFrameCountFromTheNextFrame) {
    auto h = Holder::make(0);
    std::shared_ptr<Tween> chained;
    std::shared_ptr<Tween> delayed;
    auto first = linear(h, 2, "x", 10);
    first->onComplete([&] {
        // Begins at once, from the value the first tween left, and steps from the next frame.
        chained = linear(h, 2, "x", 20, 0, "chained");
        juggler.add(chained);
        delayed = linear(h, 2, "y", 5, 1, "delayed");
        juggler.add(delayed);
    });
    juggler.add(first);
    // The first tween completes in frame 2, and its callback adds the two others while that frame
    // is still being processed.
    step(2);
    ASSERT_TRUE(chained && delayed);
    EXPECT_TRUE(chained->isBegun());
    EXPECT_EQ(chained->currentFrame(), 0);
    EXPECT_FALSE(delayed->isBegun());
    EXPECT_DOUBLE_EQ(h->x(), 10);
    step(1);  // frame 3: chained steps once, delayed begins
    // From 10 to 20 in two frames makes 5 per frame. The delayed tween uses this frame for its
    // delay and steps in the two after it, so it ends in frame 5, one after the chained one.
    EXPECT_DOUBLE_EQ(h->x(), 15);
    EXPECT_TRUE(delayed->isBegun());
    EXPECT_DOUBLE_EQ(h->y(), 0);
    step(1);
    EXPECT_DOUBLE_EQ(h->x(), 20);
    step(1);
    EXPECT_DOUBLE_EQ(h->y(), 5);
    EXPECT_EQ(completed, (std::vector<std::string>{"chained", "delayed"}));
}

TEST_F(JugglerTest, ACompletionMayAddItsOwnTweenAgain) {
    auto h = Holder::make(0);
    int runs = 0;
    auto t = linear(h, 2, "x", 4);
    t->onComplete([&] {
        // Adding a completed tween starts it afresh. Three runs of 2 frames fit into the 10 frames
        // below, and the third is not added again, which leaves the juggler empty.
        if (++runs < 3) juggler.add(t);
    });
    juggler.add(t);
    step(10);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(juggler.empty());
}

TEST_F(JugglerTest, DelayedCallsRunInTheirFrameAndCanBeCancelled) {
    std::vector<std::string> log;
    int frame = 0;
    juggler.delayCall([&] { log.push_back("a@" + std::to_string(frame)); }, 3);
    // A delay of 0 still waits for the next frame: run inside delayCall it would log "b@0".
    juggler.delayCall([&] { log.push_back("b@" + std::to_string(frame)); }, 0);
    const auto c = juggler.delayCall([&] { log.push_back("c"); }, 2);
    juggler.delayCall(
        [&] {
            // Runs in frame 1, one frame before c is due. The new call counts from here, so its
            // delay of 1 leads to frame 2.
            juggler.cancelDelayedCall(c);
            juggler.delayCall([&] { log.push_back("d@" + std::to_string(frame)); }, 1);
        },
        1);
    // The callbacks read this same variable, so the loop must advance it before each frame.
    for (frame = 1; frame <= 4; ++frame) juggler.advanceFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b@1", "d@2", "a@3"}));
}

TEST_F(JugglerTest, MainIsOneInstanceUntilReset) {
    auto h = Holder::make(0);
    Juggler::main().add(linear(h, 5, "x", 5));
    EXPECT_EQ(&Juggler::main(), &Juggler::main());
    EXPECT_TRUE(Juggler::main().containsTweens(h.get()));
    Juggler::resetForTests();
    EXPECT_FALSE(Juggler::main().containsTweens(h.get()));
}

}  // namespace

namespace {

// Holds the last reference to an object whose teardown removes its tweens, as a display
// object's does.
struct TearsDownTweens {
    platform::Juggler& juggler;
    std::shared_ptr<Holder> target;
    // Calls back into the juggler, possibly while the juggler is still letting go of the tween or
    // call that owned this object.
    ~TearsDownTweens() { juggler.removeTweensOf(target.get()); }
};

TEST_F(JugglerTest, ReleasingTweensMayReenterTheJuggler) {
    for (const char* how : {"purge", "removeTweensOf", "remove", "cancelDelayedCall"}) {
        SCOPED_TRACE(how);
        std::vector<std::shared_ptr<Holder>> targets;
        std::shared_ptr<Tween> first;
        for (int i = 0; i < 4; ++i) {
            auto h = Holder::make(0);
            targets.push_back(h);
            // The temporary is copied into the shared object and then destroyed, which already
            // runs removeTweensOf for h. The owner must therefore be made before any tween of h is
            // added.
            auto owner = std::make_shared<TearsDownTweens>(TearsDownTweens{juggler, h});
            auto t = linear(h, 10, "x", 10);
            // The callback keeps the owner alive after this iteration, so the owner is destroyed
            // together with the tween.
            t->onUpdate([owner] {});
            juggler.add(t);
            juggler.add(linear(h, 10, "y", 10, 5));
            if (i == 0) first = t;
        }
        const auto call = juggler.delayCall(
            [owner = std::make_shared<TearsDownTweens>(TearsDownTweens{juggler, targets[1]})] {},
            5);
        const std::string what = how;
        if (what == "purge") {
            juggler.purge();
        } else if (what == "removeTweensOf") {
            for (auto& h : targets) juggler.removeTweensOf(h.get());
        } else if (what == "remove") {
            // Moves the only outside reference into t, so that remove() leaves t as the last one
            // and the destructor runs outside the juggler's own call.
            auto t = first;
            first.reset();
            juggler.remove(t);
            t.reset();  // the last reference: its callback's owner removes the target's tweens
            EXPECT_FALSE(juggler.containsTweens(targets[0].get()));
            juggler.purge();
        } else {
            juggler.cancelDelayedCall(call);
            EXPECT_FALSE(juggler.containsTweens(targets[1].get()));
            juggler.purge();
        }
        // Except after "remove", this reference still kept the first tween alive, so its owner may
        // call the juggler only now.
        first.reset();
        step(2);
        for (auto& h : targets) EXPECT_FALSE(juggler.containsTweens(h.get()));
        juggler.purge();
    }
}

}  // namespace
