/*
 * Exercises the display tree without drawing it: parents and children, transforms and bounds, hit
 * tests, properties by name, disposal and the enter-frame pass. Tests that need events about the
 * stage or a shared root hang their objects on the fixture's stage; the others work on loose
 * objects. Some also go through the tween runner and the error hub, which are shared by the whole
 * process and are therefore reset after each test. Expected positions are worked out by hand from
 * the transforms, and compared with a small tolerance where rotation or scaling brings rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Singleton.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {

using namespace platform;

constexpr double kPi = 3.14159265358979323846;

class DisplayTreeTest : public ::testing::Test {
protected:
    // Tweens and error subscribers left by one test would otherwise reach the next, and some of
    // those subscribers refer to local variables of a finished test.
    void TearDown() override { platform::Singletons::resetForTests(); }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
};

// The plain values the display properties take, as text for comparison.
std::string text(const std::optional<PropertyValue>& v) {
    // The prefixes n and s keep a number apart from a string with the same digits. Numbers are
    // written with six decimals, so smaller differences do not show.
    if (!v) return "<none>";
    if (auto* d = std::get_if<double>(&*v)) return "n" + std::to_string(*d);
    if (auto* b = std::get_if<bool>(&*v)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&*v)) return "s" + *s;
    return "<other>";
}

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST_F(DisplayTreeTest, ChildrenKeepOrderAndMoveBetweenParents) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    auto q1 = std::make_shared<Quad>(1, 1);
    auto q2 = std::make_shared<Quad>(1, 1);
    auto q3 = std::make_shared<Quad>(1, 1);
    q2->setName("second");
    a->addChild(q1);
    a->addChild(q3);
    // Index 1 lies between q1 and q3, which gives the order q1, q2, q3.
    a->addChildAt(q2, 1);
    EXPECT_EQ(a->getChildIndex(q2.get()), 1);
    EXPECT_EQ(a->getChildByName("second"), q2);
    EXPECT_EQ(a->getChildAt(5), nullptr);

    b->addChild(q2);  // moves
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(q2->parent(), b.get());

    a->setChildIndex(q3.get(), 0);
    EXPECT_EQ(a->getChildAt(0), q3);
    // q1 is already a child here, so adding it again moves it. An index past the end means the
    // last place, which is 1 in a list of two.
    a->addChildAt(q1, 99);  // clamped
    EXPECT_EQ(a->getChildAt(1), q1);

    b->addChild(a);
    // The search goes down through every level: q1 is in a, and a is in b.
    EXPECT_TRUE(b->contains(q1.get()));
    EXPECT_FALSE(a->contains(q2.get()));
    // Cycles are refused.
    EXPECT_EQ(a->addChild(b), nullptr);
    // An object cannot be its own child either. A refused call returns null and leaves the
    // existing parents as they were.
    EXPECT_EQ(a->addChild(a), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(DisplayTreeTest, StageEventsReachTheWholeSubtree) {
    auto group = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    group->addChild(leaf);
    std::vector<std::string> log;
    auto record = [&log](const char* who) {
        // Copies the pointer who, which is fine for the string literals passed below.
        return [&log, who](Event& e) { log.push_back(std::string(who) + ":" + e.type()); };
    };
    group->addEventListener(event_type::kAddedToStage,
                            EventHandler(group.get(), 1, record("group")));
    leaf->addEventListener(event_type::kAddedToStage, EventHandler(leaf.get(), 1, record("leaf")));
    leaf->addEventListener(event_type::kRemovedFromStage,
                           EventHandler(leaf.get(), 2, record("leaf")));

    stage->addChild(group);
    EXPECT_EQ(leaf->stage(), stage.get());
    stage->removeChild(group.get());
    EXPECT_EQ(leaf->stage(), nullptr);
    // The parent hears of the stage before its child does. The group has no listener for removal,
    // so only the leaf reports it.
    EXPECT_EQ(log, (std::vector<std::string>{"group:addedToStage", "leaf:addedToStage",
                                             "leaf:removedFromStage"}));
}

TEST_F(DisplayTreeTest, TransformsComposeThroughEveryAncestor) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto quad = std::make_shared<Quad>(10, 20);
    stage->addChild(outer);
    outer->addChild(inner);
    inner->addChild(quad);
    outer->setX(100);
    outer->setScale(2);
    inner->setRotation(kPi / 2);
    inner->setY(5);
    quad->setPivotX(5);

    // Quad point (5, 0) is its pivot: inner origin; inner is rotated 90 degrees.
    Point g = quad->localToGlobal({5, 0});
    EXPECT_NEAR(g.x, 100, 1e-9);
    EXPECT_NEAR(g.y, 10, 1e-9);
    Point l = quad->globalToLocal(quad->localToGlobal({3, 7}));
    EXPECT_NEAR(l.x, 3, 1e-9);
    EXPECT_NEAR(l.y, 7, 1e-9);

    // Bounds in several spaces.
    expectRect(quad->getBounds(quad.get()), 0, 0, 10, 20);
    // The pivot shifts x to -5..5 while y stays 0..20. The quarter turn then maps (x, y) to (-y,
    // x), so with the inner y of 5 the box in the outer space is x -20..0 and y 0..10.
    expectRect(quad->getBounds(inner.get()), -5, 0, 10, 20);
    expectRect(quad->getBounds(outer.get()), -20, 0, 20, 10);
    // Without a target the bounds are global: doubled and moved by 100, x -20..0 becomes 60..100.
    expectRect(quad->getBounds(nullptr), 60, 0, 40, 20);
    // Also works downwards, from an ancestor into the space of its descendant, by undoing the
    // transforms in between.
    expectRect(outer->getBounds(quad.get()), 0, 0, 10, 20);
    // A sibling's space: through the common root.
    auto other = std::make_shared<Quad>(1, 1);
    other->setX(50);
    stage->addChild(other);
    expectRect(quad->getBounds(other.get()), 10, 0, 40, 20);
    // Width is measured in the parent's space, so the outer sprite's own scale counts: 20 x 2 =
    // 40.
    EXPECT_NEAR(outer->width(), 40, 1e-9);
}

TEST_F(DisplayTreeTest, WidthAndHeightSettersScaleToFit) {
    auto q = std::make_shared<Quad>(10, 4);
    q->setScaleX(3);
    // The new scale comes from the unscaled width, 25 / 10 = 2.5, and replaces the 3 instead of
    // multiplying it.
    q->setWidth(25);
    EXPECT_NEAR(q->scaleX(), 2.5, 1e-12);
    q->setHeight(2);
    EXPECT_NEAR(q->scaleY(), 0.5, 1e-12);
    auto empty = std::make_shared<Sprite>();
    // With a width of 0 there is no scale that would give 10, so the scale keeps its value.
    empty->setWidth(10);  // nothing to scale
    EXPECT_EQ(empty->scaleX(), 1);
}

TEST_F(DisplayTreeTest, PropertiesByName) {
    auto q = std::make_shared<Quad>(10, 10);
    struct Case {
        const char* name;
        PropertyValue value;
    };
    const std::vector<Case> cases = {
        {"x", 3.0},
        {"y", 4.0},
        {"pivotX", 1.0},
        {"pivotY", 2.0},
        {"scaleX", 2.0},
        {"scaleY", 0.5},
        {"rotation", 1.0},
        {"alpha", 0.25},
        {"visible", false},
        {"touchable", false},
        {"name", std::string("door")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every name must accept its value and give the same one back, which covers the setter and
        // the getter together.
        EXPECT_TRUE(q->setProperty(c.name, c.value));
        EXPECT_EQ(text(q->getProperty(c.name)), text(c.value));
    }
    // The table left the quad rotated. Width and height are those of the box around the turned
    // shape, so the turn has to go before the scales below can be predicted.
    q->setProperty("rotation", 0.0);
    EXPECT_TRUE(q->setProperty("width", 40.0));
    EXPECT_NEAR(std::get<double>(*q->getProperty("width")), 40, 1e-9);
    EXPECT_TRUE(q->setProperty("height", 5.0));
    EXPECT_NEAR(q->scaleY(), 0.5, 1e-9);
    // Colours travel as plain numbers here and come back out as an integer.
    EXPECT_TRUE(q->setProperty("color", double(0x123456)));
    EXPECT_EQ(q->color(), 0x123456u);
    EXPECT_TRUE(q->setProperty("blendMode", std::string("add")));
    EXPECT_EQ(q->blendMode(), BlendMode::Add);
    q->setProperty("blendMode", std::string("sparkle"));  // unknown: unchanged
    EXPECT_EQ(text(q->getProperty("blendMode")), "sadd");
    // Alpha is clamped to its upper end of 1.
    q->setProperty("alpha", 7.0);
    EXPECT_EQ(q->alpha(), 1);
    // An unknown name is answered with false, so a caller can tell it from a property that was
    // set.
    EXPECT_FALSE(q->setProperty("nonsense", 1.0));
}

TEST_F(DisplayTreeTest, QuadHitsItsCornersShapeWithOpenRightAndBottomEdges) {
    auto q = std::make_shared<Quad>(10, 10);
    // Left and top edges belong to the quad, right and bottom do not. Two quads side by side
    // therefore never both claim a point on their shared edge.
    EXPECT_EQ(q->hitTest({0, 0}), q.get());
    EXPECT_EQ(q->hitTest({9.99, 9.99}), q.get());
    EXPECT_EQ(q->hitTest({10, 5}), nullptr);
    EXPECT_EQ(q->hitTest({5, 10}), nullptr);
    // Right-hand corners folded in: a trapezoid half as wide.
    q->setVertexPosition(1, {5, 2.5});
    q->setVertexPosition(3, {5, 7.5});
    EXPECT_EQ(q->hitTest({2, 5}), q.get());
    EXPECT_EQ(q->hitTest({4.5, 1}), nullptr);
    EXPECT_EQ(q->hitTest({8, 5}), nullptr);
    expectRect(q->getBounds(q.get()), 0, 0, 5, 10);
    q->setScaleX(2);
    // Width follows the moved corners: 5 x 2 = 10.
    EXPECT_NEAR(q->width(), 10, 1e-9);
}

TEST_F(DisplayTreeTest, SkewShearsTheAxes) {
    auto q = std::make_shared<Quad>(10, 10);
    q->setSkewX(kPi / 4);  // the y axis turns by 45 degrees, like a rotation of that axis alone
    // The point (0, 10) on the y axis swings to about (-7.07, 7.07), keeping its length of 10.
    Point p = q->transformationMatrix().apply({0, 10});
    EXPECT_NEAR(p.x, -10 * std::sin(kPi / 4), 1e-9);
    EXPECT_NEAR(p.y, 10 * std::cos(kPi / 4), 1e-9);
    q->setSkewX(0);
    q->setRotation(kPi / 2);
    // Rotation is kept apart from skew, so clearing the skew afterwards must leave the quarter
    // turn in place.
    q->setSkewY(0);
    p = q->transformationMatrix().apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
}

TEST_F(DisplayTreeTest, NonFiniteTransformsAreNeitherHitNorCountedInBounds) {
    auto group = std::make_shared<Sprite>();
    auto good = std::make_shared<Quad>(10, 10);
    auto bad = std::make_shared<Quad>(10, 10);
    group->addChild(good);
    group->addChild(bad);
    // NaN fails every comparison, so one such child could spoil the bounds of its whole group. It
    // was also added last and lies on top, yet the hit has to go to the quad beneath.
    bad->setX(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(bad->hasVisibleArea());
    EXPECT_EQ(group->hitTest({5, 5}), good.get());
    expectRect(group->getBounds(group.get()), 0, 0, 10, 10);
    bad->setX(0);
    // An infinite scale is the other way to a matrix that cannot be turned back into local
    // coordinates.
    bad->setScaleY(std::numeric_limits<double>::infinity());
    EXPECT_EQ(bad->hitTest({5, 5}), nullptr);
    EXPECT_FALSE(bad->hasVisibleArea());
}

TEST_F(DisplayTreeTest, AChildScaledToNothingTakesNoTouches) {
    auto group = std::make_shared<Sprite>();
    auto under = std::make_shared<Quad>(100, 100);
    auto flat = std::make_shared<Quad>(10, 10);
    group->addChild(under);
    group->addChild(flat);
    // A bar's fill at value 0: no width, anywhere it is put.
    flat->setX(50);
    // This makes scaleX 0, and such a matrix has no inverse to map the point with. The flat quad
    // lies on top, so a wrong hit would hide the one under it, even at x 50 where it sits.
    flat->setWidth(0);
    EXPECT_EQ(group->hitTest({80, 80}), under.get());
    EXPECT_EQ(group->hitTest({50, 5}), under.get());
    // Works from the unscaled width, so it brings the scale back to 1 even from 0. The height is
    // then flattened to check the other axis.
    flat->setWidth(10);
    flat->setScaleY(0);
    EXPECT_EQ(group->hitTest({55, 5}), under.get());
    flat->setScaleY(1);
    EXPECT_EQ(group->hitTest({55, 5}), flat.get());
}

TEST_F(DisplayTreeTest, ObjectDisposedInsideItsOwnHandlerStaysAliveForTheCall) {
    auto q = std::make_shared<Quad>(1, 1);
    stage->addChild(q);
    // Watches the quad's lifetime without prolonging it.
    std::weak_ptr<Quad> weak = q;
    int calls = 0;
    bool aliveInside = false;
    q->addEventListener("poke", EventHandler(q.get(), 1, [&](Event& e) {
                            ++calls;
                            auto* self = static_cast<Quad*>(e.currentTarget());
                            // Passing true disposes the quad as well, which drops the stage's
                            // reference in the middle of the quad's own dispatch.
                            self->removeFromParent(true);
                            aliveInside = !weak.expired() && self->isDisposed();
                        }));
    q->addEventListener("poke", EventHandler(q.get(), 2, [&](Event&) { ++calls; }));
    Quad* raw = q.get();
    q.reset();  // the stage held the only other reference
    // The dispatch must hold a reference of its own until it returns. Afterwards raw is dangling,
    // so only the weak pointer is asked.
    raw->dispatchEventWith("poke");
    EXPECT_TRUE(aliveInside);
    EXPECT_EQ(calls, 1);  // listeners were taken off by dispose
    EXPECT_TRUE(weak.expired());
}

TEST_F(DisplayTreeTest, DisposeTakesOffListenersTweensAndChildren) {
    auto group = std::make_shared<Sprite>();
    auto child = std::make_shared<Quad>(1, 1);
    group->addChild(child);
    child->addEventListener("x", EventHandler(child.get(), 1, [](Event&) {}));
    // One tween has a delay still to wait out and the other would start at once; disposal has to
    // find both kinds. The first targets the child, which is reached only through its group.
    auto waiting = Tween::create(child, 10);
    waiting->animate("x", 100).setDelay(5);
    auto running = Tween::create(group, 10);
    running->animate("alpha", 0);
    TweenRunner::main().add(waiting);
    TweenRunner::main().add(running);
    group->dispose();
    group->dispose();  // twice is harmless
    EXPECT_TRUE(child->isDisposed());
    EXPECT_FALSE(child->hasEventListener("x"));
    EXPECT_EQ(group->numChildren(), 0);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_FALSE(TweenRunner::main().containsTweens(child.get()));
    EXPECT_FALSE(TweenRunner::main().containsTweens(group.get()));
    // The delayed tween would be done after 5 + 10 = 15 frames, so 20 frames are enough to show
    // any tween that stayed behind.
    for (int i = 0; i < 20; ++i) TweenRunner::main().advanceFrame();
    EXPECT_EQ(child->x(), 0);
    EXPECT_EQ(group->alpha(), 1);
}

TEST_F(DisplayTreeTest, EnterFrameGoesInTreeOrderAndSkipsObjectsThatLeft) {
    auto a = std::make_shared<Sprite>();
    auto a1 = std::make_shared<Quad>(1, 1);
    auto b = std::make_shared<Quad>(1, 1);
    auto offStage = std::make_shared<Quad>(1, 1);
    stage->addChild(a);
    a->addChild(a1);
    stage->addChild(b);
    std::vector<std::string> order;
    a->addEventListener(event_type::kEnterFrame, EventHandler(a.get(), 1, [&](Event&) {
                            order.push_back("a");
                            b->removeFromParent();  // b was listed already, but has left
                        }));
    a1->addEventListener(event_type::kEnterFrame,
                         EventHandler(a1.get(), 1, [&](Event&) { order.push_back("a1"); }));
    b->addEventListener(event_type::kEnterFrame,
                        EventHandler(b.get(), 1, [&](Event&) { order.push_back("b"); }));
    offStage->addEventListener(
        event_type::kEnterFrame,
        EventHandler(offStage.get(), 1, [&](Event&) { order.push_back("off"); }));
    // Each object is checked again right before its turn: b was still on the stage when the pass
    // began, but the handler of a took it off. The quad that never joined the stage is not visited
    // at all.
    stage->advanceFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a1"}));
}

TEST_F(DisplayTreeTest, EnterFrameErrorIsReportedAndOthersStillRun) {
    std::vector<std::string> reported;
    ErrorHub::instance().subscribe([&](const std::string& m) { reported.push_back(m); });
    auto bad = std::make_shared<Quad>(1, 1);
    auto good = std::make_shared<Quad>(1, 1);
    // The failing quad goes first, so its exception is thrown before the good one has had its
    // turn.
    stage->addChild(bad);
    stage->addChild(good);
    bool goodRan = false;
    bad->addEventListener(event_type::kEnterFrame, EventHandler(bad.get(), 1, [](Event&) {
                              throw std::runtime_error("broken");
                          }));
    good->addEventListener(event_type::kEnterFrame,
                           EventHandler(good.get(), 1, [&](Event&) { goodRan = true; }));
    stage->advanceFrame();
    EXPECT_TRUE(goodRan);
    // Stops here when nothing was reported, as the next line reads the first entry.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("broken"), std::string::npos);
}
}  // namespace
