/*
 * Checks the functions that edit the saved game tree, using a small document in memory and no
 * engine. Scenes, hints and entities are looked up by name; the first match is changed in place,
 * and the result tells whether a node was found that the change applies to. A failed lookup must
 * leave the document as it was. Item uses come from a callback supplied by the test, which stands
 * for the items held at the moment of the write.
 */
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <string>

#include "core/GameStateWriter.h"

namespace {

// The irregular parts are deliberate inputs: two doors in one scene, the hint "twice" both nested
// and at the top level, a scene without "isVisited", and an item without "args". Tidying them up
// would empty the tests that rely on them.
constexpr const char* kTree = R"(<gameState>
  <hints>
    <hint message="solve_box" isVisited="false">
      <hint message="find_hint_box" isVisited="false"/>
      <hint message="twice" isVisited="false"/>
    </hint>
    <hint message="twice" isVisited="false"/>
  </hints>
  <scenes currentScene="village/square">
    <scene name="village/square" isVisited="false" mapPos="0,0">
      <entity name="door" state="closed"/>
      <entity name="door" state="second"/>
    </scene>
    <scene name="village/book"/>
    <scene name="_inventory">
      <entity name="invRope" state="unselected"><args numUses="2"/></entity>
      <entity name="invLamp" state="off"/>
    </scene>
  </scenes>
</gameState>)";

class GameStateWriterTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so edits do not carry over. If
    // parsing fails here, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(doc_.load_string(kTree)); }
    // The returned node is a handle into doc_, so a write made through it is visible to later
    // XPath queries on the document.
    pugi::xml_node scenes() { return doc_.child("gameState").child("scenes"); }
    pugi::xml_node hints() { return doc_.child("gameState").child("hints"); }
    // A missing node or attribute gives "", because null pugi handles can be read. An expected
    // "false" therefore also proves that the attribute exists.
    std::string attr(const char* xpath, const char* name) {
        return doc_.select_node(xpath).node().attribute(name).value();
    }

    pugi::xml_document doc_;
};

TEST_F(GameStateWriterTest, VisitSceneMarksOnlyMapNodesAndRecordsTheLastOnlyWhenAsked) {
    EXPECT_TRUE(GameStateWriter::visitScene(scenes(), "village/square", false));
    EXPECT_EQ(attr("//scene[@name='village/square']", "isVisited"), "true");
    EXPECT_FALSE(scenes().attribute("lastVisited"));

    // Visiting a scene that is already marked still succeeds, and the missing "lastVisited"
    // attribute is created on this first request for it.
    EXPECT_TRUE(GameStateWriter::visitScene(scenes(), "village/square", true));
    EXPECT_EQ(std::string(scenes().attribute("lastVisited").value()), "village/square");

    // A node without "isVisited" is not on the map: it gains nothing and is never last visited.
    EXPECT_FALSE(GameStateWriter::visitScene(scenes(), "village/book", true));
    EXPECT_FALSE(doc_.select_node("//scene[@name='village/book']").node().attribute("isVisited"));
    // The refused visit asked to be recorded too, so the old value shows that the map check comes
    // before "lastVisited" is written.
    EXPECT_EQ(std::string(scenes().attribute("lastVisited").value()), "village/square");

    EXPECT_FALSE(GameStateWriter::visitScene(scenes(), "no/such", true));
    EXPECT_FALSE(GameStateWriter::visitScene(scenes(), "", true));
}

TEST_F(GameStateWriterTest, VisitHintMarksTheFirstMatchInDocumentOrderAtAnyDepth) {
    EXPECT_TRUE(GameStateWriter::visitHint(hints(), "find_hint_box"));
    EXPECT_EQ(attr("//hint[@message='find_hint_box']", "isVisited"), "true");
    // Marking a nested hint does not mark the hint that contains it.
    EXPECT_EQ(attr("//hint[@message='solve_box']", "isVisited"), "false");

    EXPECT_TRUE(GameStateWriter::visitHint(hints(), "twice"));
    pugi::xpath_node_set twice = doc_.select_nodes("//hint[@message='twice']");
    // Stops the test before the indexing below if the tree no longer holds both hints.
    ASSERT_EQ(twice.size(), 2u);
    // The nested "twice" inside "solve_box" stands before the top-level one in the document, so it
    // is the one marked although it lies deeper.
    EXPECT_EQ(std::string(twice[0].node().attribute("isVisited").value()), "true");
    EXPECT_EQ(std::string(twice[1].node().attribute("isVisited").value()), "false");

    EXPECT_FALSE(GameStateWriter::visitHint(hints(), "unknown"));
}

TEST_F(GameStateWriterTest, VisitSceneHintWritesTheLevelOnAnExistingNodeOnly) {
    // This scene has neither "isVisited" nor "hintLevel": being off the map does not prevent a
    // hint level, and the attribute is added.
    EXPECT_TRUE(GameStateWriter::visitSceneHint(scenes(), "village/book", "2"));
    EXPECT_EQ(attr("//scene[@name='village/book']", "hintLevel"), "2");
    EXPECT_FALSE(GameStateWriter::visitSceneHint(scenes(), "no/such", "2"));
}

TEST_F(GameStateWriterTest, WriteStateChangesExistingNodesOnlyAndTakesTheFirstOfAName) {
    // The empty last argument means that there is no source of held uses, which a door does not
    // need.
    EXPECT_TRUE(GameStateWriter::writeState(scenes(), "village/square", "door", "open", {}));
    pugi::xpath_node_set doors = doc_.select_nodes("//entity[@name='door']");
    EXPECT_EQ(std::string(doors[0].node().attribute("state").value()), "open");
    EXPECT_EQ(std::string(doors[1].node().attribute("state").value()), "second");
    // Node equality in pugi compares the handles, so this shows that reading finds the very node
    // that was written, not an equal one.
    EXPECT_EQ(GameStateWriter::readState(scenes(), "village/square", "door"), doors[0].node());

    std::string before;
    // Saving hands the text over in chunks, so write() has to append. Pointing "out" at another
    // string lets the same writer take the second snapshot.
    struct Writer : pugi::xml_writer {
        std::string* out;
        void write(const void* data, size_t size) override {
            out->append(static_cast<const char*>(data), size);
        }
    } writer;
    writer.out = &before;
    // Taken after the successful write above, so the comparison covers only the failing calls that
    // follow.
    doc_.save(writer);

    struct Case {
        const char* scene;
        // An unknown entity in a known scene, an unknown scene, and an empty scene name. The door
        // exists elsewhere in the tree and must not be found without its scene.
        const char* entity;
    } cases[] = {{"village/square", "window"}, {"no/such", "door"}, {"", "door"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + "/" + c.entity);
        EXPECT_FALSE(GameStateWriter::writeState(scenes(), c.scene, c.entity, "x", {}));
        EXPECT_FALSE(GameStateWriter::readState(scenes(), c.scene, c.entity));
    }
    std::string after;
    writer.out = &after;
    doc_.save(writer);
    EXPECT_EQ(before, after);
}

TEST_F(GameStateWriterTest, WriteStateCopiesTheHeldUsesAndZeroesAnItemThatLeftTheBar) {
    std::map<std::string, int> held = {{"invRope", 5}};
    // An empty optional means that the item is not held, which is different from being held with 0
    // uses. The map is captured by reference, so clearing it later changes the answers.
    auto heldUses = [&](const std::string& name) -> std::optional<int> {
        auto it = held.find(name);
        if (it == held.end()) return std::nullopt;
        return it->second;
    };
    GameStateWriter::writeState(scenes(), "_inventory", "invRope", "unselected", heldUses);
    // The saved count goes from 2 to the 5 reported by the callback; the count is replaced, not
    // added to.
    EXPECT_EQ(attr("//entity[@name='invRope']/args", "numUses"), "5");

    // Used up: the item is gone from the bar when the write is applied.
    held.clear();
    GameStateWriter::writeState(scenes(), "_inventory", "invRope", "off", heldUses);
    EXPECT_EQ(attr("//entity[@name='invRope']", "state"), "off");
    // With no held count the saved one becomes 0; otherwise the 5 from the earlier write would
    // still be there.
    EXPECT_EQ(attr("//entity[@name='invRope']/args", "numUses"), "0");

    // A node without "args" gains none.
    GameStateWriter::writeState(scenes(), "_inventory", "invLamp", "unselected", heldUses);
    EXPECT_FALSE(doc_.select_node("//entity[@name='invLamp']/args"));
}

}  // namespace
