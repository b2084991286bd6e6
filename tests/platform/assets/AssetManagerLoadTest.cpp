/*
 * Checks the course of a load: what enqueue accepts, how passes of the main task queue advance it,
 * which ratios reach the callback, and what remains after failures, purge, cancel or destruction.
 * A test enqueues paths, calls loadQueue and then runs passes by hand; the callback reports in
 * those passes and not inside loadQueue. Tests that look at single steps set a pass budget of one
 * or two files, so the state between two passes can be examined.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <vector>

#include "AssetFixture.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Texture.h"

namespace platform {
namespace {

using testing::AssetFixture;

class AssetManagerLoadTest : public AssetFixture {
protected:
    // Loads the manager's queue to the end, returning every ratio reported.
    std::vector<double> loadAll(AssetManager& manager) {
        // The callback keeps a reference to this local, so the load has to be finished by drain
        // before the function returns.
        std::vector<double> ratios;
        manager.loadQueue([&ratios](double r) { ratios.push_back(r); });
        drain();
        return ratios;
    }
};

TEST_F(AssetManagerLoadTest, FolderIsLoadedRecursivelyAndEachAssetNamedByItsBaseName) {
    write("game/config/gameConfig.json", R"({"settings": {"languages": "ENG,CHN"}})");
    write("game/gameState.xml",
          "<gameState>\n  <hints/>\n  <msg>  spaced text \n</msg></gameState>");
    write("game/deep/er/templates.xml", "<templates/>");
    writePng("game/art/bck.png", 8, 6);
    write("game/notes.txt", "not an asset");

    AssetManager manager(2);
    manager.enqueue("game");
    // The folder is walked at enqueue time: four of the five files are queued, and the text file
    // is logged and left out before any load starts.
    EXPECT_EQ(manager.numQueuedAssets(), 4u);
    EXPECT_TRUE(logged("asset manager: skipping game/notes.txt (unknown kind)"));

    auto ratios = loadAll(manager);
    ASSERT_FALSE(ratios.empty());
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_EQ(manager.numQueuedAssets(), 0u);

    auto config = manager.getObject("gameConfig");
    ASSERT_TRUE(config);
    EXPECT_EQ((*config)["settings"]["languages"], "ENG,CHN");

    auto state = manager.getXml("gameState");
    ASSERT_TRUE(state);
    // Surrounding white space is trimmed from text nodes, while the space between the two words
    // stays.
    EXPECT_STREQ(state->child("gameState").child_value("msg"), "spaced text");
    EXPECT_TRUE(manager.getXml("templates"));

    auto texture = manager.getTexture("bck");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->nativeWidth(), 8);
    EXPECT_EQ(texture->width(), 4);  // texture scale 2
    EXPECT_EQ(texture->height(), 3);
    EXPECT_FALSE(texture->repeat());

    // Kinds do not leak into each other.
    EXPECT_FALSE(manager.getXml("gameConfig"));
    EXPECT_FALSE(manager.getTexture("gameState"));
}

TEST_F(AssetManagerLoadTest, ProgressRisesAndReachesOneExactlyOnceOnLaterPasses) {
    for (int i = 0; i < 5; ++i) write("q/file" + std::to_string(i) + ".json", "[1]");
    AssetManager manager;
    // Two files per pass split five files into passes of 2, 2 and 1, which gives the three ratios
    // checked below.
    manager.setPassBudget(2, 1 << 20);
    manager.enqueue("q");

    std::vector<double> ratios;
    manager.loadQueue([&ratios](double r) { ratios.push_back(r); });
    EXPECT_TRUE(ratios.empty()) << "no progress inside loadQueue";
    EXPECT_TRUE(manager.isLoading());

    pass();
    ASSERT_EQ(ratios.size(), 1u);
    EXPECT_GT(ratios[0], 0.0);
    EXPECT_LT(ratios[0], 1.0);
    EXPECT_EQ(manager.getObjectNames().size(), 2u) << "at most two files in one pass";

    // More passes than needed: two finish the load and the other eight must report nothing, so 1.0
    // arrives once.
    for (int i = 0; i < 10; ++i) pass();
    ASSERT_EQ(ratios.size(), 3u);
    EXPECT_LT(ratios[0], ratios[1]);
    EXPECT_LT(ratios[1], 1.0);
    EXPECT_EQ(ratios[2], 1.0);
    EXPECT_FALSE(manager.isLoading());
    EXPECT_EQ(manager.getObjectNames().size(), 5u);
}

// An empty queue still owes its caller a completion, and that too must come from a pass and not
// from within loadQueue.
TEST_F(AssetManagerLoadTest, EmptyQueueCompletesOnTheNextPass) {
    AssetManager manager;
    int calls = 0;
    // Starts at a value no ratio takes, so the check for 1.0 cannot succeed without a call.
    double last = -1;
    manager.loadQueue([&](double r) {
        ++calls;
        last = r;
    });
    EXPECT_EQ(calls, 0);
    pass();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, 1.0);
    drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(AssetManagerLoadTest, LoadStartedFromACompletionRunsToItsOwnEnd) {
    write("config/gameVars.json", "{}");
    write("assets/text/ENG.xml", "<texts/>");
    AssetManager manager;
    manager.enqueue("config");
    std::vector<double> second;
    int firstDone = 0;
    manager.loadQueue([&](double r) {
        // Ratios below 1 are passed over, so the second load starts exactly at the completion of
        // the first, from inside the manager's own callback.
        if (r < 1) return;
        ++firstDone;
        manager.enqueue("assets");
        manager.loadQueue([&second](double r2) { second.push_back(r2); });
    });
    drain();
    EXPECT_EQ(firstDone, 1);
    // The second load has a single file, so its one ratio is 1.0. Anything more would mean that
    // reports of the first load reached the second callback.
    EXPECT_EQ(second, std::vector<double>{1.0});
    EXPECT_TRUE(manager.getObject("gameVars"));
    EXPECT_TRUE(manager.getXml("ENG"));
}

TEST_F(AssetManagerLoadTest, DuplicateNameIsLoggedAndTheFirstKept) {
    write("a/text.xml", "<first/>");
    write("b/text.xml", "<second/>");
    write("b/text.json", "{}");  // another kind: no duplicate
    AssetManager manager;
    manager.enqueue("a");
    manager.enqueue("b");
    loadAll(manager);

    auto doc = manager.getXml("text");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->child("first"));
    EXPECT_EQ(countLogged("asset manager: duplicate name text (b/text.xml), keeping the first"), 1);
    EXPECT_TRUE(manager.getObject("text"));

    // A later queue does not replace what an earlier one loaded either.
    manager.enqueue("b/text.xml");
    loadAll(manager);
    EXPECT_TRUE(manager.getXml("text")->child("first"));
    // The log is not cleared between the loads, so the second refusal raises the count from 1 to
    // 2.
    EXPECT_EQ(countLogged("asset manager: duplicate name text (b/text.xml), keeping the first"), 2);
}

TEST_F(AssetManagerLoadTest, FileThatCannotBeLoadedIsSkippedAndLoadingGoesOn) {
    // The content opens with the PNG signature and goes on with plain text, so the failure comes
    // from decoding and not from the name.
    write("mix/broken.png", "\x89PNG\r\n\x1a\nthis is not a picture");
    write("mix/bad.json", "{\"open\": ");
    write("mix/bad.xml", "<open><never></open>");
    write("mix/good.json", "{\"ok\": true}");
    writePng("mix/good.png", 2, 2);
    AssetManager manager;
    manager.enqueue("mix");
    manager.enqueue("mix/missing.xml");
    manager.enqueue("no/such/folder");
    auto ratios = loadAll(manager);

    // Failed entries count as handled: five of the seven fail, yet completion is still reported,
    // and just once.
    EXPECT_EQ(std::count(ratios.begin(), ratios.end(), 1.0), 1);
    for (const char* path :
         {"mix/broken.png", "mix/bad.json", "mix/bad.xml", "mix/missing.xml", "no/such/folder"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(logged(std::string("asset manager: cannot load ") + path));
    }
    EXPECT_FALSE(manager.getTexture("broken"));
    // bad.json and bad.xml share a base name, so each kind is asked separately.
    EXPECT_FALSE(manager.getObject("bad"));
    EXPECT_FALSE(manager.getXml("bad"));
    EXPECT_TRUE(manager.getObject("good"));
    EXPECT_TRUE(manager.getTexture("good"));
}

TEST_F(AssetManagerLoadTest, XmlWithDoctypeAndEntitiesExpandsNothing) {
    // The document declares its own entity. It must still load, with the declared replacement text
    // appearing nowhere, while the predefined &amp; and the character reference &#10; are resolved
    // as usual.
    write("evil.xml",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY big \"EXPANDED\">]>\n"
          "<r><t>&big;</t><n>a&#10;b &amp; c</n></r>");
    AssetManager manager;
    manager.enqueue("evil.xml");
    loadAll(manager);
    auto doc = manager.getXml("evil");
    ASSERT_TRUE(doc);
    // pugixml returns an empty string, not null, for a missing node or value, so building the
    // std::string is valid in either case.
    EXPECT_EQ(std::string(doc->child("r").child_value("t")).find("EXPANDED"), std::string::npos);
    EXPECT_STREQ(doc->child("r").child_value("n"), "a\nb & c");
}

TEST_F(AssetManagerLoadTest, EntryOptionsAndChosenNames) {
    writePng("tiles/map_tile.png", 4, 4);
    writePng("tiles/other.png", 4, 4);
    AssetManager manager;
    // The chosen name takes the place of the base name, which is why map_tile is not found
    // afterwards. The repeat option belongs to this entry alone and does not carry over to the
    // next.
    manager.enqueueWithName("tiles/map_tile.png", "background", AssetOptions{.repeat = true});
    manager.enqueue("tiles/other.png");
    loadAll(manager);
    ASSERT_TRUE(manager.getTexture("background"));
    EXPECT_TRUE(manager.getTexture("background")->repeat());
    EXPECT_FALSE(manager.getTexture("map_tile"));
    ASSERT_TRUE(manager.getTexture("other"));
    EXPECT_FALSE(manager.getTexture("other")->repeat());
}

TEST_F(AssetManagerLoadTest, PathLeavingTheInstallFolderIsRefused) {
    AssetManager manager;
    // Both paths are turned down by enqueue itself, so nothing is queued and no load is needed to
    // see the log line. A leading slash does not change how the parent step after it is judged.
    manager.enqueue("../outside.xml");
    manager.enqueue("/../data/x.xml");
    EXPECT_EQ(manager.numQueuedAssets(), 0u);
    EXPECT_TRUE(logged("asset manager: refused path ../outside.xml"));
    EXPECT_TRUE(logged("asset manager: refused path /../data/x.xml"));
}

TEST_F(AssetManagerLoadTest, PurgeAndCancelDropLateAnswers) {
    for (int i = 0; i < 4; ++i) write("q/f" + std::to_string(i) + ".json", "{}");
    for (bool purge : {false, true}) {
        SCOPED_TRACE(purge ? "purge" : "cancel");
        AssetManager manager;
        manager.setPassBudget(1, 1 << 20);
        manager.enqueue("q");
        int calls = 0;
        manager.loadQueue([&calls](double) { ++calls; });
        // With one file per pass, one of the four files is loaded and reported before the load is
        // dropped.
        pass();
        ASSERT_EQ(calls, 1);
        purge ? manager.purge() : manager.cancel();
        EXPECT_FALSE(manager.isLoading());
        drain();
        EXPECT_EQ(calls, 1);
        // Cancel keeps the one object already loaded; purge removes it too.
        EXPECT_EQ(manager.getObjectNames().size(), purge ? 0u : 1u);

        // The manager loads again afterwards.
        manager.enqueue("q/f3.json");
        std::vector<double> ratios;
        manager.loadQueue([&ratios](double r) { ratios.push_back(r); });
        drain();
        // A single ratio of 1.0 shows that the new load holds one file: entries left from the
        // dropped queue would add ratios below 1.
        EXPECT_EQ(ratios, std::vector<double>{1.0});
        EXPECT_TRUE(manager.getObject("f3"));
    }
}

TEST_F(AssetManagerLoadTest, ManagerGoneOrPurgedInsideItsCallbackIsSafe) {
    for (int i = 0; i < 3; ++i) write("q/f" + std::to_string(i) + ".json", "{}");
    auto manager = std::make_unique<AssetManager>();
    manager->setPassBudget(1, 1 << 20);
    manager->enqueue("q");
    int calls = 0;
    // The callback destroys the manager that is calling it. The remaining two files must then
    // cause no further call, and the code after the callback must not rely on the manager still
    // existing.
    manager->loadQueue([&](double) {
        ++calls;
        manager.reset();
    });
    drain();
    EXPECT_EQ(calls, 1);

    AssetManager other;
    other.setPassBudget(1, 1 << 20);
    other.enqueue("q");
    calls = 0;
    // Here the manager survives but is emptied during its own report, so the object loaded in that
    // same pass must be gone as well.
    other.loadQueue([&](double) {
        ++calls;
        other.purge();
    });
    drain();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(other.getObjectNames().empty());
}

TEST_F(AssetManagerLoadTest, ThrowingCallbackDoesNotStallTheLoad) {
    for (int i = 0; i < 3; ++i) write("q/f" + std::to_string(i) + ".json", "{}");
    AssetManager manager;
    manager.setPassBudget(1, 1 << 20);
    manager.enqueue("q");
    std::vector<double> ratios;
    manager.loadQueue([&ratios](double r) {
        ratios.push_back(r);
        // With three files and one per pass, this throws on the first two reports; the third, at
        // 1.0, returns normally.
        if (r < 1) throw std::runtime_error("handler failed");
    });
    drain();
    ASSERT_FALSE(ratios.empty());
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_EQ(manager.getObjectNames().size(), 3u);
}

TEST_F(AssetManagerLoadTest, TwoManagersAtOnceKeepTheirOwnAssets) {
    write("app/shared.json", R"({"owner": "app"})");
    write("scene/shared.json", R"({"owner": "scene"})");
    write("scene/only.xml", "<only/>");
    AssetManager app;
    AssetManager scene(2);
    app.enqueue("app");
    scene.enqueue("scene");
    bool appDone = false;
    bool sceneDone = false;
    // The flag follows the latest ratio, so it ends up true only if the last report was 1.0.
    app.loadQueue([&](double r) { appDone = r == 1.0; });
    scene.loadQueue([&](double r) { sceneDone = r == 1.0; });
    drain();
    ASSERT_TRUE(appDone);
    ASSERT_TRUE(sceneDone);
    EXPECT_EQ((*app.getObject("shared"))["owner"], "app");
    EXPECT_EQ((*scene.getObject("shared"))["owner"], "scene");
    EXPECT_FALSE(app.getXml("only"));
    // Names are compared within one manager, so shared in both of them is no duplicate.
    EXPECT_FALSE(
        logged("asset manager: duplicate name shared (scene/shared.json), keeping the first"));

    // Purging one manager must leave an asset of the same name in the other untouched.
    scene.purge();
    EXPECT_FALSE(scene.getObject("shared"));
    EXPECT_TRUE(app.getObject("shared"));
}

}  // namespace
}  // namespace platform
