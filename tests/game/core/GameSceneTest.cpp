/*
 * Runs scenes through their moves between stage and pool and checks where they stand, what they
 * draw and which completion calls they make. The fixture keeps an outgoing and an incoming scene
 * on a plain layer, started by moveOut and moveIn and carried along by frames(). A move takes
 * thirty passes, after which a scene counts its own end. Building is split in the same way:
 * reset() starts it and pump() delivers the ready event, so tests can act in between. The later
 * tests build scenes of their own to cover recycling, atlas names and build errors.
 */
#include <gtest/gtest.h>

#include "CoreEngineFixture.h"
#include "core/ObjectPool.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "tests/support/FakeRenderBackend.h"

namespace engine_test {
namespace {

// Counts the ends of its transitions.
class CountingScene : public GameScene {
public:
    // Counts first and then calls the base step, which must still run because it restores the
    // pivot and the live entities that the tests check.
    void movedInCb() override {
        ++movedIn;
        GameScene::movedInCb();
    }
    void movedOutCb() override {
        ++movedOut;
        GameScene::movedOutCb();
    }
    int movedIn = 0;
    int movedOut = 0;
};

constexpr const char* kEmptyScene = "<scene><sprites/><entities/></scene>";

class CoreSceneFixture : public CoreEngineFixture {
protected:
    void SetUp() override {
        CoreEngineFixture::SetUp();
        // The engine must exist before makeScene(), which asks it for the empty texture.
        initEngine();
        layer = std::make_shared<platform::Sprite>();
        outgoing = makeScene("out");
        incoming = makeScene("in");
        layer->addChild(outgoing);
        // Index 0 puts the incoming scene beneath the outgoing one. Transitions that need it on
        // top have to raise it themselves.
        layer->addChildAt(incoming, 0);
    }
    std::shared_ptr<CountingScene> makeScene(const std::string& name) {
        auto scene = std::make_shared<CountingScene>();
        scene->init();
        pugi::xml_document doc;
        doc.load_string(kEmptyScene);
        scene->reset(engine().empty_txtr(), name, doc, {}, 1);
        // The ready event is not sent inside reset(), so the build is finished here, while doc is
        // still in scope.
        pump();
        // Pivot and position are both the centre 256,192 of a 512 by 384 stage. Being equal, they
        // cancel out and the scene's content starts at 0,0.
        scene->setPivotX(256);
        scene->setPivotY(192);
        scene->setX(256);
        scene->setY(192);
        return scene;
    }
    void TearDown() override {
        // The scenes go before the base tear-down, as they were built with a texture that belongs
        // to the engine.
        incoming->dispose();
        outgoing->dispose();
        CoreEngineFixture::TearDown();
    }
    std::shared_ptr<platform::Sprite> layer;
    std::shared_ptr<CountingScene> outgoing;
    std::shared_ptr<CountingScene> incoming;
};

// Holds the display values a transition may change, so a whole pose can be written as one table
// row. Scale is a single number, read from the x axis.
struct Snapshot {
    double x, y, pivotX, pivotY, scale, alpha;
    bool visible;
};

Snapshot snap(const GameScene& s) {
    return {s.x(), s.y(), s.pivotX(), s.pivotY(), s.scaleX(), s.alpha(), s.visible()};
}

// Tweened values are sums of fractions, so they are compared within 1e-9. The trace names the
// pose, since the failing line alone would not tell which one it was.
void expectNear(const Snapshot& got, const Snapshot& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.pivotX, want.pivotX, 1e-9);
    EXPECT_NEAR(got.pivotY, want.pivotY, 1e-9);
    EXPECT_NEAR(got.scale, want.scale, 1e-9);
    EXPECT_NEAR(got.alpha, want.alpha, 1e-9);
    EXPECT_EQ(got.visible, want.visible);
}

// One table row describes a transition by its start and end poses, its completion calls, its use
// of snapshots and its drawing order. An empty name behaves like "crossFade".
TEST_F(CoreSceneFixture, EachTransitionMovesTheScenesAndEndsInFrameThirty) {
    struct Case {
        const char* name;
        Snapshot inStart, inEnd, outStart, outEnd;  // ends before the moved-in step resets
        int inEnds, outEnds;
        bool inSnapshot, outSnapshot, incomingOnTop;
    };
    // The resting pose. A fly moves a scene by one stage size from here: 256 - 512 = -256 or 256 +
    // 512 = 768 across, and 192 - 384 = -192 or 192 + 384 = 576 down.
    const Snapshot home{256, 192, 256, 192, 1, 1, true};
    // At scale 2 the stage shows 256 by 192 units, so a zoom centre must keep 128 from the sides
    // and 96 from top and bottom. That limits 500 to 512 - 128 = 384 and 10 to 96.
    const Case cases[] = {
        {"flyFromL",
         {-256, 192, 256, 192, 1, 1, true},
         home,
         home,
         {768, 192, 256, 192, 1, 1, false},
         1,
         1,
         false,
         false,
         false},
        {"flyFromR",
         {768, 192, 256, 192, 1, 1, true},
         home,
         home,
         {-256, 192, 256, 192, 1, 1, false},
         1,
         1,
         false,
         false,
         false},
        {"flyFromT",
         {256, -192, 256, 192, 1, 1, true},
         home,
         home,
         {256, 576, 256, 192, 1, 1, false},
         1,
         1,
         false,
         false,
         false},
        {"flyFromB",
         {256, 576, 256, 192, 1, 1, true},
         home,
         home,
         {256, -192, 256, 192, 1, 1, false},
         1,
         1,
         false,
         false,
         false},
        // Centre 500,10 is limited to 384,96.
        {"zoomIn",
         home,
         home,
         {384, 96, 384, 96, 1, 1, true},
         {256, 192, 384, 96, 2, 0, false},
         1,
         1,
         false,
         false,
         false},
        {"zoomOut",
         {256, 192, 384, 96, 2, 0, true},
         {384, 96, 384, 96, 1, 1, true},
         home,
         {256, 192, 256, 192, 1, 1, false},
         1,
         1,
         true,
         false,
         true},
        {"overlayIn", {256, 192, 256, 192, 1, 0, true}, home, home, home, 1, 0, true, false, true},
        {"overlayOut",
         home,
         home,
         home,
         {256, 192, 256, 192, 1, 0, false},
         0,
         1,
         false,
         false,
         false},
        {"crossFade", home, home, home, {256, 192, 256, 192, 1, 0, false}, 1, 1, true, true, false},
        {"", home, home, home, {256, 192, 256, 192, 1, 0, false}, 1, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scenes are shared by all rows, and the row before may have left them moved, scaled,
        // transparent or hidden. They are reset and placed at home again, with their counters at
        // zero.
        for (auto& s : {outgoing, incoming}) {
            s->reset(engine().empty_txtr(), s->sceneName_str(), s->scene_xml(), {}, 1);
            s->setPivotX(256);
            s->setPivotY(192);
            s->setX(256);
            s->setY(192);
            s->movedIn = s->movedOut = 0;
        }
        pump();
        // "zoomOut" and "overlayIn" leave the incoming scene on top, so it is put beneath again.
        // Otherwise the following row would start from the wrong order.
        layer->setChildIndex(incoming.get(), 0);
        outgoing->moveOut(c.name, {"500", "10"});
        incoming->moveIn(c.name, {"500", "10"});
        // Compared before any pass: the start poses must be in place as soon as the calls return,
        // or one frame would be drawn with the scenes in the wrong spot.
        expectNear(snap(*incoming), c.inStart, "incoming start");
        expectNear(snap(*outgoing), c.outStart, "outgoing start");
        EXPECT_EQ(incoming->renderImage()->visible(), c.inSnapshot);
        EXPECT_EQ(outgoing->renderImage()->visible(), c.outSnapshot);
        EXPECT_EQ(layer->getChildIndex(incoming.get()) == 1, c.incomingOnTop);
        // Checked one pass short of the end, so a transition that finishes early is caught, and
        // the single pass after it must bring the completion.
        frames(29);
        EXPECT_EQ(incoming->movedIn + outgoing->movedOut, 0);
        frames();
        EXPECT_EQ(incoming->movedIn, c.inEnds);
        EXPECT_EQ(outgoing->movedOut, c.outEnds);
        // A scene that comes in must not report moving out, nor the other way round, whichever
        // transition ran.
        EXPECT_EQ(incoming->movedOut + outgoing->movedIn, 0);
        // After "zoomIn" the incoming pivot is 384,96 and the position the same. Setting both to
        // the centre keeps their difference at zero, which is why the picture does not jump.
        if (c.inEnds) {
            // The moved-in step puts the pivot back without a visible jump.
            EXPECT_DOUBLE_EQ(incoming->pivotX(), 256);
            EXPECT_DOUBLE_EQ(incoming->x(), 256);
            EXPECT_FALSE(incoming->renderImage()->visible());
            EXPECT_TRUE(incoming->entitiesLayer().visible());
            EXPECT_TRUE(incoming->isAmbienceOn());
        } else {
            // Reached only by "overlayOut", where the incoming scene was on show all along and
            // gets no moved-in call.
            expectNear(snap(*incoming), c.inEnd, "incoming end");
        }
        if (c.outEnds) expectNear(snap(*outgoing), c.outEnd, "outgoing end");
        // Leftover tweens could call back a second time, so a few more passes are run and the
        // count must not grow.
        frames(5);
        EXPECT_LE(incoming->movedIn, 1);
    }
}

TEST_F(CoreSceneFixture, AfterAFlyTheSceneMovedOutIsNotDrawnBesideTheStage) {
    outgoing->moveOut("flyFromR", {});
    incoming->moveIn("flyFromR", {});
    frames(30);
    ASSERT_EQ(outgoing->movedOut, 1);
    // A shake moves the layer a few units: nothing of the scene at x -256 may show.
    layer->setX(4);
    // With its pivot in the middle, a scene at x -256 ends exactly at the left edge of the stage:
    // -256 + 256 = 0. Shifted by 4, a strip 4 units wide would show if the scene were still
    // visible.
    EXPECT_DOUBLE_EQ(outgoing->x(), -256);
    EXPECT_FALSE(outgoing->visible());
    EXPECT_TRUE(incoming->visible());
    // Taken again from the pool, it shows once more.
    pugi::xml_document doc;
    doc.load_string(kEmptyScene);
    outgoing->reset(engine().empty_txtr(), "again", doc, {}, 1);
    EXPECT_TRUE(outgoing->visible());
}

TEST_F(CoreSceneFixture, ASnapshotThatNeverCallsBackIsNotLeftBlankOnReuse) {
    incoming->moveIn("crossFade", {});
    frames(30);
    // Came in with a snapshot, leaves with a transition that ends nothing for it.
    incoming->moveOut("overlayIn", {});
    // Confirms that the entities are hidden at this point, so that the recycle below really has
    // something to undo.
    EXPECT_FALSE(incoming->entitiesLayer().visible());
    incoming->recycle();
    EXPECT_TRUE(incoming->entitiesLayer().visible());
    EXPECT_FALSE(incoming->renderImage()->visible());
    pugi::xml_document doc;
    doc.load_string(kEmptyScene);
    incoming->reset(engine().empty_txtr(), "again", doc, {}, 1);
    EXPECT_TRUE(incoming->entitiesLayer().visible());
    EXPECT_FALSE(incoming->isSnapshot());
}

// A snapshot costs one texture for each moving scene. It has to be released when the move ends,
// not kept for as long as the scene lives.
TEST_F(CoreSceneFixture, SnapshotsHoldGpuTexturesOnlyWhileTheirScenesMove) {
    testing_support::FakeRenderBackend gpu(testing_support::FakeRenderBackend::Counting{}, 1024,
                                           768);
    // The destructor takes the backend out again even when an ASSERT leaves the test early. Being
    // declared after gpu, the guard is destroyed first, so the context never points to a backend
    // that is gone.
    struct Installed {
        explicit Installed(platform::RenderBackend* b) { platform::RenderContext::setBackend(b); }
        ~Installed() { platform::RenderContext::setBackend(nullptr); }
    } installed(&gpu);
    outgoing->moveOut("crossFade", {});
    incoming->moveIn("crossFade", {});
    ASSERT_TRUE(incoming->renderImage()->visible() && outgoing->renderImage()->visible());
    // Two scenes cross-fade, so two textures are made. None may be released while both are still
    // being drawn.
    EXPECT_EQ(gpu.createCount, 2);
    EXPECT_EQ(gpu.destroyCount, 0);
    frames(30);
    ASSERT_EQ(incoming->movedIn + outgoing->movedOut, 2);
    EXPECT_EQ(gpu.destroyCount, 2);
    // The next move takes its snapshot into a texture made again.
    const int created = gpu.createCount;
    incoming->moveOut("crossFade", {});
    EXPECT_EQ(gpu.createCount, created + 1);
}

TEST_F(CoreSceneFixture, AmbienceIsNotDoubledByAnActivateDuringTheMoveIn) {
    incoming->moveIn("flyFromL", {});
    // This comes before the move has ended, so the moved-in step thirty passes later finds the
    // ambience already on. A single deactivate() must still be enough to turn it off.
    incoming->activate();
    EXPECT_TRUE(incoming->isAmbienceOn());
    frames(30);
    EXPECT_TRUE(incoming->isAmbienceOn());
    incoming->deactivate();
    EXPECT_FALSE(incoming->isAmbienceOn());
    // A new move removes the tweens of the last one: only one completion comes.
    outgoing->moveOut("flyFromL", {});
    // The second call replaces the first before a pass has run. The scene ends at -256, where
    // "flyFromR" sends it, and not at 768.
    outgoing->moveOut("flyFromR", {});
    frames(30);
    EXPECT_EQ(outgoing->movedOut, 1);
    EXPECT_DOUBLE_EQ(outgoing->x(), -256);
}

// A scene may go back to the pool while its build is still pending. The late completion must
// neither send the event nor build the recycled scene.
TEST_F(CoreSceneFixture, AtlasCompletionForARecycledSceneIsDropped) {
    auto scene = std::make_shared<CountingScene>();
    scene->init();
    int ready = 0;
    scene->addEventListener(Enums::EVT_SCENE_THUMB_LOADED,
                            platform::EventHandler(this, 7, [&](platform::Event&) { ++ready; }));
    pugi::xml_document doc;
    doc.load_string(kEmptyScene);
    scene->reset(engine().empty_txtr(), "s", doc, {}, 1);
    EXPECT_EQ(ready, 0);  // never inside the call
    // Placed between reset() and pump(), which is the only time when a completion is outstanding.
    scene->recycle();
    pump();
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(scene->isBuilt());
    scene->reset(engine().empty_txtr(), "s", doc, {}, 1);
    pump();
    // Only the second reset() may count. A completion left over from the first would make this 2.
    EXPECT_EQ(ready, 1);
    scene->dispose();
}

// Sprites may name the atlases "global" and "ui", which the scene must not try to load itself.
// Only the missing atlas of its own folder may lead to load messages.
TEST_F(CoreSceneFixture, OnlyTheSceneFoldersOwnAtlasesAreAskedOfIt) {
    const char* file = R"(<scene><sprites>
      <sprite type="a"><texture atlas="global" sourceRect="0,0,8,8" frameSize="8,8"/></sprite>
      <sprite type="b"><texture atlas="ui" sourceRect="0,0,8,8" frameSize="8,8"/></sprite>
      <sprite type="c"><texture atlas="t/missing" sourceRect="0,0,8,8" frameSize="8,8"/></sprite>
      </sprites><entities/></scene>)";
    auto scene = std::make_shared<CountingScene>();
    scene->init();
    pugi::xml_document doc;
    doc.load_string(file);
    logs.clear();
    scene->reset(engine().empty_txtr(), "s", doc, {}, 1);
    pump();
    // Other messages may be logged during the build, so only the failed loads are picked out
    // before they are counted.
    std::vector<std::string> cannot;
    for (const auto& line : logs) {
        if (line.find("cannot load") != std::string::npos) cannot.push_back(line);
    }
    // The one missing atlas accounts for both messages. A third would mean that "global" or "ui"
    // had been asked for as well.
    ASSERT_EQ(cannot.size(), 2u);
    EXPECT_NE(cannot[0].find("t/missing."), std::string::npos);
    EXPECT_NE(cannot[1].find("t/missing."), std::string::npos);
    scene->dispose();
}

// A faulty entity, a refused atlas name and an empty pool all occur in one build. None of them may
// stop the rest from being built or hold back the ready event.
TEST_F(CoreSceneFixture, BuildErrorsAreReportedAndTheSceneStillReportsReady) {
    const char* file = R"(<scene>
      <sprites><sprite type="s"><texture atlas="../../etc" sourceRect="0,0,64,64" frameSize="64,64"/></sprite></sprites>
      <entities>
        <entity name="good"><params pos="1,2"/><sprite type="s"/></entity>
        <entity name="bad"><params userData="x"/><sprite type="s"/></entity>
        <entity name="twin"><params pos="5,5"/><sprite type="s"/>
          <states><state name="default"><callback name="initCb">
            <command name="nothing" receiver="this" delay="3"/></callback></state></states></entity>
        <entity name="twin"><params pos="6,6"/><sprite type="s"/></entity>
        <entity name="last"><params/><sprite type="s"/></entity>
      </entities></scene>)";
    // Leave four entities free: the fifth cannot be taken.
    std::vector<std::shared_ptr<GameEntity>> held;
    while (engine().entitiesPool().objectCounter() > 4) held.push_back(engine().getEntity());
    auto scene = std::make_shared<CountingScene>();
    scene->init();
    int ready = 0;
    scene->addEventListener(Enums::EVT_SCENE_THUMB_LOADED,
                            platform::EventHandler(this, 8, [&](platform::Event&) { ++ready; }));
    pugi::xml_document doc;
    doc.load_string(file);
    logs.clear();
    scene->reset(engine().empty_txtr(), "s", doc, {}, 1);
    pump();
    EXPECT_EQ(ready, 1);
    // "bad" failed on its userData yet stays in the layer, so it counts here together with "good"
    // and the two twins.
    EXPECT_EQ(scene->entitiesLayer().numChildren(), 4);
    // The errors come in file order: first the property of "bad", then the pool running out at
    // "last". The size is asserted because both entries are read below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("null property"), std::string::npos);
    EXPECT_EQ(errors[1], ObjectPool::EXHAUSTED_MESSAGE);
    bool refused = false;
    for (const auto& line : logs) refused |= line.find("refused atlas name") != std::string::npos;
    EXPECT_TRUE(refused);
    // "initCb" fires twice on the first of two entities of one name.
    EXPECT_EQ(engine().numCommands(), 2u);
    EXPECT_DOUBLE_EQ(scene->getEntityByName("good")->y(), 2);
    scene->recycle();
    // All four entities return, the one with the failed property included, or the pool would
    // shrink with each faulty scene.
    EXPECT_EQ(engine().entitiesPool().objectCounter(), 4u);
    // Only now are the held entities given back, so that the count above sees just those the scene
    // returned.
    for (auto& e : held) engine().recycleEntity(e);
    scene->dispose();
}

}  // namespace
}  // namespace engine_test
