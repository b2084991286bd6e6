/*
 * Checks how TouchProcessor turns queued pointer input into touch events on display objects: who
 * gets them, in which phase, and with what tap count. Input is queued with enqueue() and delivered
 * by advance(), which also looks again at what lies under a hovering pointer. Tests build a small
 * tree on the stage, attach listeners to it, feed input, and compare what was heard. Time comes
 * from a virtual clock, so the intervals between taps are exact.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/TouchProcessor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Singleton.h"

namespace {

using namespace platform;

// What one object heard: "phase@x,y" per touch event that had a touch for it, "out" otherwise.
struct Recorder {
    std::vector<std::string> heard;
    std::vector<int> taps;

    // The recorder is captured by address and has to outlive the input sent to the object. The
    // object is captured as a raw pointer, since a shared one inside its own listener would keep
    // it alive for good.
    void listen(const std::shared_ptr<DisplayObject>& object) {
        DisplayObject* o = object.get();
        object->addEventListener(event_type::kTouch, EventHandler(this, 1, [this, o](Event& e) {
                                     if (e.currentTarget() != o)
                                         return;  // only what is meant for this object
                                     auto& te = static_cast<TouchEvent&>(e);
                                     const Touch* t = te.getTouch(o);
                                     if (!t) {
                                         heard.push_back("out");
                                         return;
                                     }
                                     heard.push_back(std::string(touchPhaseName(t->phase())) + "@" +
                                                     std::to_string(int(t->globalX())) + "," +
                                                     std::to_string(int(t->globalY())));
                                     // An event without a touch returns earlier, so taps can be
                                     // shorter than heard.
                                     taps.push_back(t->tapCount());
                                 }));
    }
};

class TouchTest : public ::testing::Test {
protected:
    TouchTest() { Clocks::install(&clock, &clock); }
    // The clocks are uninstalled while the member clock still exists, so no global pointer to it
    // is left behind.
    ~TouchTest() override {
        Clocks::install(nullptr, nullptr);
        platform::Singletons::resetForTests();
    }
    std::shared_ptr<Quad> addQuad(double x, double y, double size = 10) {
        auto q = std::make_shared<Quad>(size, size);
        q->setX(x);
        q->setY(y);
        stage->addChild(q);
        return q;
    }
    // Runs one display frame per input; tests that want several inputs in one frame call enqueue()
    // themselves.
    void input(TouchPhase phase, double x, double y) {
        touches.enqueue(phase, x, y);
        touches.advance();
    }
    void tap(double x, double y) {
        input(TouchPhase::Began, x, y);
        input(TouchPhase::Ended, x, y);
    }

    VirtualClock clock;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    // Built from *stage, so it must stay declared after it.
    TouchProcessor touches{*stage};
};

TEST_F(TouchTest, ObjectHitAtBeganKeepsTheTouchOutsideItsBounds) {
    auto button = addQuad(0, 0);
    auto other = addQuad(100, 100);
    Recorder b, o;
    b.listen(button);
    o.listen(other);
    // The target is chosen here and kept: the move ends over the other quad and the release over
    // neither, yet both go to the first.
    input(TouchPhase::Began, 5, 5);
    input(TouchPhase::Moved, 105, 105);
    input(TouchPhase::Ended, 300, 200);
    EXPECT_EQ(b.heard, (std::vector<std::string>{"began@5,5", "moved@105,105", "ended@300,200"}));
    EXPECT_TRUE(o.heard.empty());
}

TEST_F(TouchTest, InputWaitsForTheDisplayFrame) {
    auto q = addQuad(0, 0);
    Recorder r;
    r.listen(q);
    touches.enqueue(TouchPhase::Began, 1, 1);
    touches.enqueue(TouchPhase::Ended, 1, 1);
    EXPECT_TRUE(r.heard.empty());
    touches.advance();
    EXPECT_EQ(r.heard, (std::vector<std::string>{"began@1,1", "ended@1,1"}));  // both, in order
}

TEST_F(TouchTest, TouchIsCancelledForAnObjectThatLeavesTheStage) {
    auto q = addQuad(0, 0);
    Recorder r;
    r.listen(q);
    input(TouchPhase::Began, 5, 5);
    q->removeFromParent();
    input(TouchPhase::Moved, 6, 6);
    stage->addChild(q);  // back again: the touch stays cancelled
    input(TouchPhase::Ended, 6, 6);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"began@5,5"}));
    // The next touch works as usual.
    tap(5, 5);
    EXPECT_EQ(r.heard.size(), 3u);
}

TEST_F(TouchTest, HitTestingSkipsHiddenAndUntouchableSubtreesButNotTransparentOnes) {
    struct Case {
        const char* name;
        void (*setUp)(Sprite& group, Quad& front);
        bool frontHit;
    };
    const Case cases[] = {
        {"plain", [](Sprite&, Quad&) {}, true},
        {"front invisible", [](Sprite&, Quad& f) { f.setVisible(false); }, false},
        {"group untouchable", [](Sprite& g, Quad&) { g.setTouchable(false); }, false},
        {"group invisible", [](Sprite& g, Quad&) { g.setVisible(false); }, false},
        {"front alpha 0", [](Sprite&, Quad& f) { f.setAlpha(0); }, true},
        {"group alpha 0", [](Sprite& g, Quad&) { g.setAlpha(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage->removeChildren();
        // This quad lies under front, which is added later and so is on top. The tap at (10, 10)
        // is inside both; when front or its group is skipped, the tap has to fall through to this
        // one.
        auto back = addQuad(0, 0, 50);
        auto group = std::make_shared<Sprite>();
        auto front = std::make_shared<Quad>(20, 20);
        group->addChild(front);
        stage->addChild(group);
        c.setUp(*group, *front);
        Recorder b, f;
        b.listen(back);
        f.listen(front);
        tap(10, 10);
        EXPECT_EQ(!f.heard.empty(), c.frontHit);
        EXPECT_EQ(!b.heard.empty(), !c.frontHit);
        clock.advance(1000);
    }
}

TEST_F(TouchTest, QuickRepeatsCountUpTheTapCount) {
    auto q = addQuad(0, 0, 200);
    Recorder r;
    r.listen(q);
    tap(10, 10);
    // Each tap is measured against the one before. From (10, 10) to (30, 30) is about 28 units, so
    // that tap counts as the second, and 250 ms later comes the third. The pause of 301 ms and the
    // jump of 70 units each start again at 1.
    clock.advance(200);
    tap(30, 30);  // within 300 ms and 40 units
    clock.advance(250);
    tap(30, 30);
    clock.advance(301);
    tap(30, 30);  // too late
    clock.advance(100);
    tap(100, 30);  // too far
    std::vector<int> beganTaps;
    // A tap records began and then ended, so the even entries are the began ones.
    for (std::size_t i = 0; i < r.taps.size(); i += 2) beganTaps.push_back(r.taps[i]);
    EXPECT_EQ(beganTaps, (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST_F(TouchTest, HoverGoesToTheObjectUnderThePointerAndExitToTheOneLeft) {
    auto group = std::make_shared<Sprite>();
    stage->addChild(group);
    auto a = std::make_shared<Quad>(10, 10);
    auto b = std::make_shared<Quad>(10, 10);
    b->setX(20);
    group->addChild(a);
    group->addChild(b);
    Recorder ra, rb, rg;
    ra.listen(a);
    rb.listen(b);
    rg.listen(group);
    // The pointer goes from a to b, which covers x 20 to 30, then to empty space. The group hears
    // the hovers of both children and must not take the change between them for an exit.
    input(TouchPhase::Hover, 5, 5);
    input(TouchPhase::Moved, 25, 5);  // no button down: a hover
    input(TouchPhase::Hover, 300, 300);
    EXPECT_EQ(ra.heard, (std::vector<std::string>{"hover@5,5", "out"}));
    EXPECT_EQ(rb.heard, (std::vector<std::string>{"hover@25,5", "out"}));
    // The group was entered once and never left while the pointer was over a or b.
    EXPECT_EQ(rg.heard.back(), "out");
    EXPECT_EQ(std::count(rg.heard.begin(), rg.heard.end(), "out"), 1);
}

TEST_F(TouchTest, ATreeChangingUnderAStillPointerIsHoveredWithoutAMove) {
    Recorder ra;
    input(TouchPhase::Hover, 5, 5);  // over nothing
    auto a = addQuad(0, 0);
    ra.listen(a);
    // The pointer's last position is remembered, so a quad placed under it gets a hover without
    // new input. The second idle frame must not repeat it.
    touches.advance();  // a frame with no input
    touches.advance();
    EXPECT_EQ(ra.heard, (std::vector<std::string>{"hover@5,5"}));
    a->setX(50);  // moved away from under the pointer
    touches.advance();
    EXPECT_EQ(ra.heard, (std::vector<std::string>{"hover@5,5", "out"}));

    // A press that has not ended: nothing is hovered under it.
    a->setX(0);
    input(TouchPhase::Began, 30, 30);
    a->setX(25);
    touches.advance();
    EXPECT_EQ(ra.heard.size(), 2u);
}

TEST_F(TouchTest, WithoutAHoveringPointerNothingIsHoveredWhenTheTreeChanges) {
    Recorder ra;
    tap(5, 5);  // a finger: gone once lifted
    auto a = addQuad(0, 0);
    ra.listen(a);
    touches.advance();
    EXPECT_TRUE(ra.heard.empty());
}

TEST_F(TouchTest, TouchEventHelpersFindDescendants) {
    auto group = std::make_shared<Sprite>();
    auto child = std::make_shared<Quad>(10, 10);
    auto sibling = addQuad(50, 50);
    group->addChild(child);
    stage->addChild(group);
    // Expectations inside a listener that never runs would pass unnoticed; the count proves that
    // it ran exactly once.
    int checked = 0;
    group->addEventListener(event_type::kTouch, EventHandler(group.get(), 1, [&](Event& e) {
                                auto& te = static_cast<TouchEvent&>(e);
                                // The touch hit the child, and the group finds it as an ancestor
                                // of the target. The sibling, outside that branch, finds nothing.
                                EXPECT_NE(te.getTouch(group.get()), nullptr);
                                EXPECT_NE(te.getTouch(group.get(), TouchPhase::Began), nullptr);
                                EXPECT_EQ(te.getTouch(group.get(), TouchPhase::Ended), nullptr);
                                EXPECT_EQ(te.getTouch(sibling.get()), nullptr);
                                EXPECT_TRUE(te.interactsWith(child.get()));
                                EXPECT_FALSE(te.interactsWith(sibling.get()));
                                Point local = te.getTouch(child.get())->getLocation(child.get());
                                EXPECT_DOUBLE_EQ(local.x, 3);
                                ++checked;
                            }));
    input(TouchPhase::Began, 3, 4);
    EXPECT_EQ(checked, 1);
}

TEST_F(TouchTest, AThrowingListenerIsReportedAndTheStreamGoesOn) {
    std::vector<std::string> reported;
    ErrorHub::instance().subscribe([&](const std::string& m) { reported.push_back(m); });
    auto q = addQuad(0, 0);
    bool first = true;
    Recorder r;
    // Added before the recorder, so its exception also keeps the began event from the recorder.
    // The error goes to the ErrorHub, and the ended event from the same queue still arrives, since
    // only the first call throws.
    q->addEventListener(event_type::kTouch, EventHandler(q.get(), 9, [&](Event&) {
                            if (first) {
                                first = false;
                                throw std::runtime_error("bad handler");
                            }
                        }));
    r.listen(q);
    touches.enqueue(TouchPhase::Began, 1, 1);
    touches.enqueue(TouchPhase::Ended, 1, 1);
    touches.advance();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"ended@1,1"}));
}
}  // namespace
