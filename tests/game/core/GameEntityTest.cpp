/*
 * Checks how an entity is built from scene XML and saved state, and how states, callbacks,
 * properties and animations behave afterwards. The fixture loads one scene before a test starts,
 * so most tests begin with entities already restored from the saved tree. A state change touches
 * three things: the entity's own fields, the engine's list of pending state writes, and the
 * command queue, which the tests compare by count. Only the animation test builds its entity by
 * hand, from a pooled object and its own XML.
 */
#include <gtest/gtest.h>

#include "CoreEngineFixture.h"
#include "common/GameUtils.h"
#include "core/ImageAnim.h"

namespace engine_test {
namespace {

// The chest has a saved argument beside its state, the book starts in its first state, and the
// lamp belongs to another scene so that "mirror" has a foreign source to read.
constexpr const char* kTree = R"(<gameState><hints/><scenes>
  <scene name="t/a">
    <entity name="chest" state="open"><args numUses="3"/></entity>
    <entity name="book" state="p1"/>
  </scene>
  <scene name="t/other"><entity name="lamp" state="lit"/></scene>
</scenes></gameState>)";

// The chest keeps its feedback in "open" and its callbacks in "default", so that fallback can be
// seen for each kind separately. "mirror" and "ghost" differ only in whether their source has a
// saved node.
constexpr const char* kScene = R"(<scene>
  <sprites><sprite type="s">
    <texture atlas="t/atlas" sourceRect="0,0,128,64" frameSize="64,64"/>
    <anims><anim name="shut" frame="0"/><anim name="wide" frame="1"/><anim name="wiggle" frame="0,1"/></anims>
  </sprite></sprites>
  <entities>
    <entity name="chest"><params pos="10,20" hit="0,0,64,64"/><sprite type="s" alpha="0.5"/>
      <states>
        <state name="closed"><initParams anim="shut"/></state>
        <state name="open"><initParams anim="wide" isInteractive="false"/>
          <feedback name="actCb" anim="wiggle" message="chest_open"/>
        </state>
        <state name="default">
          <callback name="actCb"><command name="nothing" receiver="this" delay="5"/></callback>
          <callback name="initCb"><command name="nothing" receiver="this" delay="5"/></callback>
        </state>
      </states>
    </entity>
    <entity name="book"><params hit="0,0,0,0"/><sprite type="s"/>
      <states>
        <state name="p1"/>
        <state name="p2"/>
        <state name="p3"><initParams prevState="p1"/></state>
      </states>
    </entity>
    <entity name="mirror"><params srcEntity="t/other/lamp"/><sprite type="s"/>
      <states><state name="dark"/><state name="lit"><initParams alpha="0.25"/></state></states>
    </entity>
    <entity name="ghost"><params srcEntity="t/other/nobody"/><sprite type="s"/>
      <states><state name="lit"/></states>
    </entity>
  </entities>
</scene>)";

class CoreEntityFixture : public CoreEngineFixture {
protected:
    // The base set-up comes first, then the scene text, then the engine with its tree, and last
    // the load, which needs all of them.
    void SetUp() override {
        CoreEngineFixture::SetUp();
        writeScene("t/a", kScene);
        initEngine(kTree);
        loadAndShow("t/a");
    }
    std::shared_ptr<GameEntity> get(const char* name) { return engine().getEntityByName(name); }
};

// The chest shows the layers of a restore: the saved state is entered, its initParams then set the
// anim and switch off touch, and the saved args supply numUses.
TEST_F(CoreEntityFixture, RestoresSavedStatesArgumentsAndStatesOfOtherScenes) {
    auto chest = get("chest");
    EXPECT_EQ(chest->stateName(), "open");
    EXPECT_EQ(chest->anim(), "wide");
    EXPECT_FALSE(chest->touchable());
    EXPECT_DOUBLE_EQ(chest->numUses(), 3);
    EXPECT_DOUBLE_EQ(chest->x(), 10);
    // The alpha in the sprite element belongs to the image inside the entity. The entity has an
    // alpha of its own, which "mirror" sets through its state.
    EXPECT_DOUBLE_EQ(chest->imageAnim()->alpha(), 0.5);
    EXPECT_EQ(chest->sceneName(), "t/a");
    EXPECT_EQ(chest->fullName(), "t/a.chest");
    // The restored state is not written back: the saved tree is as it was.
    EXPECT_EQ(stateOf("t/a", "chest"), "open");

    // The lamp is saved as "lit" in t/other, so the mirror enters its own state of that name and
    // takes alpha 0.25 from it.
    auto mirror = get("mirror");
    EXPECT_EQ(mirror->stateName(), "lit");
    EXPECT_DOUBLE_EQ(mirror->alpha(), 0.25);
    // A source without a saved node: no current state, its own node is not used.
    EXPECT_EQ(get("ghost")->stateName(), "");
}

TEST_F(CoreEntityFixture, CallbacksAndFeedbacksFallBackToDefaultSeparately) {
    auto chest = get("chest");
    // Counts are taken relative to this point, since loading the scene may already have queued
    // commands.
    std::size_t before = engine().numCommands();
    // "open" has the feedback, "default" the callback: both act.
    EXPECT_TRUE(chest->triggerCallback("actCb", chest));
    EXPECT_EQ(chest->anim(), "wiggle");
    EXPECT_EQ(engine().numCommands(), before + 1);
    // A name found neither in the current state nor in "default" gives false and queues nothing.
    EXPECT_FALSE(chest->triggerCallback("missingCb", chest));
    EXPECT_FALSE(chest->triggerFeedback("missingCb", chest));
    EXPECT_EQ(engine().numCommands(), before + 1);

    // Entering the current state again writes it again and fires "initCb" when asked.
    std::size_t writes = engine().numStateCommands();
    // The second argument asks for initCb, which "default" supplies, so one command is added
    // beside the state write.
    chest->setState("open", true);
    EXPECT_EQ(engine().numStateCommands(), writes + 1);
    EXPECT_EQ(engine().numCommands(), before + 2);
    // A state name the entity does not know leaves it without a current state, so stateName()
    // becomes empty and does not stay at "open".
    chest->setState("nosuch");
    EXPECT_EQ(chest->stateName(), "");
    // The later write of the chest takes the place of the pending one.
    EXPECT_EQ(engine().numStateCommands(), writes + 1);
}

// Walks the book through its states in file order. A nextState or prevState target overrides that
// order for one move and is then used up.
TEST_F(CoreEntityFixture, NextAndPreviousStatesWrapAndFollowOneShotTargets) {
    auto book = get("book");
    struct Step {
        bool next;
        const char* expected;
    };
    // p1 -> p2 -> p3 (sets prevState p1) -> prev goes to p1 -> prev from the first stays.
    const Step steps[] = {{true, "p2"}, {true, "p3"}, {false, "p1"}, {false, "p1"},
                          {true, "p2"}, {true, "p3"}, {true, "p1"}};
    for (const Step& s : steps) {
        if (s.next) {
            book->setNextState();
        } else {
            book->setPrevState();
        }
        EXPECT_EQ(book->stateName(), s.expected);
    }
    // From p1 the file order would lead to p2, so arriving at p3 proves that the target was
    // followed. Reading UNDEFINED afterwards proves that it was cleared.
    GameUtils::setProperty(*book, "nextState", "p3");
    book->setNextState();
    EXPECT_EQ(book->stateName(), "p3");
    EXPECT_EQ(book->nextState(), GameEntity::UNDEFINED);
}

TEST_F(CoreEntityFixture, PropertiesBoundsAndHitTest) {
    auto book = get("book");
    auto chest = get("chest");
    // hit 0,0,0,0: never hit.
    EXPECT_EQ(book->hitTest({0, 0}), nullptr);
    // The restored "open" state made the chest non-interactive, so this is switched back on before
    // the hit checks.
    chest->setIsInteractive(true);
    EXPECT_EQ(chest->hitTest({0, 0}), chest.get());
    EXPECT_EQ(chest->hitTest({63.9, 63.9}), chest.get());
    // Hit points are in the entity's own space, so pos plays no part. The left and top edges
    // belong to the rectangle, but the right edge at 64 does not: 63.9 hits and 64 misses.
    EXPECT_EQ(chest->hitTest({64, 10}), nullptr);
    // Asked for in the parent's space, the same rectangle starts at the entity's position 10,20
    // and keeps its width of 64.
    platform::Rect bounds = chest->getBounds(chest->parent());
    EXPECT_DOUBLE_EQ(bounds.x, 10);
    EXPECT_DOUBLE_EQ(bounds.y, 20);
    EXPECT_DOUBLE_EQ(bounds.width, 64);

    // Setting autoAlpha to 0 also hides the entity. Reading the property gives 1 all the same, so
    // it does not report the value last set.
    GameUtils::setProperty(*chest, "autoAlpha", "0");
    EXPECT_FALSE(chest->visible());
    EXPECT_EQ(std::get<double>(*chest->getProperty("autoAlpha")), 1);
    EXPECT_EQ(std::get<double>(*chest->getProperty("repeat")), 0);
    EXPECT_FALSE(std::get<bool>(*chest->getProperty("yoyo")));
    // The property takes degrees while rotation() holds radians, so 180 becomes pi.
    GameUtils::setProperty(*chest, "rotationAng", "180");
    EXPECT_NEAR(chest->rotation(), 3.14159265, 1e-6);
    // userData has no value: a file cannot set it.
    EXPECT_THROW(GameUtils::setProperty(*chest, "userData", "x"), std::runtime_error);
}

// Covers what is filled in when attributes are left out: an anim without "duration" uses 1, one
// without "alpha" uses 1, and one without "loops" repeats for ever.
TEST_F(CoreEntityFixture, SpriteAnimsAreReadWithTheirDefaults) {
    pugi::xml_document doc;
    doc.load_string(R"(<scene><sprite type="s">
        <texture sourceRect="0,0,256,64" frameSize="64,64" framePadding="3"/>
        <anims>
          <anim name="a" frame="1,0,1,0" duration="8,8,8"/>
          <anim name="b" frame="2,3"/>
          <anim name="once" frame="0" loops="1" crossFade="0"/>
          <anim name="b" frame="3" alpha="0.5"/>
        </anims></sprite>
      <entity name="e"><params/><sprite type="s"/></entity></scene>)");
    // A pooled entity is named and reset straight from the nodes, outside any scene. It is
    // therefore handed back with recycleEntity at the end.
    auto e = engine().getEntity();
    e->setName("e");
    e->reset(doc.first_child().child("entity"), doc.first_child().child("sprite"), {});
    ImageAnim& image = *e->imageAnim();
    EXPECT_DOUBLE_EQ(image.x(), 3);  // the file's padding, above the minimum of 1

    struct Case {
        const char* label;
        int keyFrames;
        int duration;  // of the second key frame entered
        double alpha;
    };
    // A second anim of one name replaces the first.
    const Case cases[] = {{"a", 4, 8, 1}, {"b", 1, 1, 0.5}, {"once", 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        e->setAnim(c.label);
        EXPECT_EQ(image.numFrames(), c.keyFrames);
        // setAnim enters the first key frame and this tick the next one, which is the record the
        // table describes.
        e->tick(0);
        EXPECT_EQ(image.targetRecord().duration, c.duration);
        EXPECT_DOUBLE_EQ(image.targetRecord().alpha, c.alpha);
    }
    // "once" has run out; "a" (no "loops") runs without end.
    EXPECT_FALSE(image.isActive());
    e->setAnim("a");
    for (int i = 0; i < 500; ++i) e->tick(0);
    EXPECT_TRUE(image.isActive());
    engine().recycleEntity(e);
    // Recycling has to stop the animation too, or an entity lying in the pool would go on ticking.
    EXPECT_FALSE(e->isAnimTicking());
}

}  // namespace
}  // namespace engine_test
