/*
 * Checks the walk that lists the unvisited hints of a tree of nested hint elements, nested ones
 * ahead of the hint that holds them. walk() turns small XML texts into lists of messages for the
 * table of cases; two more tests call the walk directly, on a very deep tree and on the game's own
 * data. The next hint offered is the first entry of that list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_states/game_state_map/HintWalk.h"

using game_states::HintWalk;

namespace {

// The messages are copied into strings because the nodes point into doc, which is gone after the
// return. A parse failure is reported with EXPECT, since ASSERT needs a function that returns
// void.
std::vector<std::string> walk(const char* xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    std::vector<pugi::xml_node> hints_vec;
    HintWalk::getUnvisitedHints(doc.child("hints"), hints_vec);
    std::vector<std::string> messages;
    for (const auto& hint : hints_vec) {
        messages.emplace_back(hint.attribute("message").value());
    }
    return messages;
}

}  // namespace

TEST(HintWalkTest, ListsUnvisitedHintsInPostOrder) {
    struct Case {
        const char* name;
        const char* xml;
        std::vector<std::string> expected;
    };
    // A hint is listed, and its children entered, when its isVisited is exactly false: a capital
    // False or no attribute hides the hint and what it holds. The root differs: without the
    // attribute it is walked, and with true it gives nothing. In the first case b11 comes before
    // b1, then b2, and b after both.
    const Case cases[] = {
        {"nested hints come before the hint they belong to",
         R"(<hints>
              <hint message="a" isVisited="false"/>
              <hint message="b" isVisited="false">
                <hint message="b1" isVisited="false">
                  <hint message="b11" isVisited="false"/>
                </hint>
                <hint message="b2" isVisited="false"/>
              </hint>
              <hint message="c" isVisited="false"/>
            </hints>)",
         {"a", "b11", "b1", "b2", "b", "c"}},
        {"a visited hint hides its nested ones",
         R"(<hints>
              <hint message="a" isVisited="true">
                <hint message="a1" isVisited="false"/>
              </hint>
              <hint message="b" isVisited="false"/>
            </hints>)",
         {"b"}},
        {"a hint without isVisited is never offered, nor what it holds",
         R"(<hints>
              <hint message="a">
                <hint message="a1" isVisited="false"/>
              </hint>
              <hint message="b" isVisited="False"/>
              <hint message="c" isVisited="false"/>
            </hints>)",
         {"c"}},
        {"a visited hint keeps its unvisited prerequisites out but not its siblings",
         R"(<hints>
              <hint message="a" isVisited="false">
                <hint message="a1" isVisited="true"/>
                <hint message="a2" isVisited="false"/>
              </hint>
            </hints>)",
         {"a2", "a"}},
        {"everything visited", R"(<hints><hint message="a" isVisited="true"/></hints>)", {}},
        {"a visited hints node",
         R"(<hints isVisited="true"><hint message="a" isVisited="false"/></hints>)",
         {}},
        {"no hints at all", "<hints/>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.xml), c.expected);
    }
}

TEST(HintWalkTest, ADeepTreeDoesNotExhaustTheStack) {
    std::string xml = "<hints>";
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        // Tags are opened here and closed in a second loop, so a hint lies inside the one before
        // it and h99999 is the innermost. A walk that called itself once per level would need
        // 100000 stack frames.
        xml += "<hint message=\"h" + std::to_string(i) + "\" isVisited=\"false\">";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</hint>";
    }
    xml += "</hints>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    std::vector<pugi::xml_node> hints_vec;
    HintWalk::getUnvisitedHints(doc.child("hints"), hints_vec);
    // A wrong size ends the test here, because front() and back() need a filled vector.
    ASSERT_EQ(hints_vec.size(), static_cast<size_t>(depth));
    // Post-order turns the nesting round: the innermost hint comes first and the outermost last.
    EXPECT_STREQ(hints_vec.front().attribute("message").value(), "h99999");
    EXPECT_STREQ(hints_vec.back().attribute("message").value(), "h0");
}

TEST(HintWalkTest, TheShippedTreeStartsWithTheMapAndItsNextHintIsTheFirstEntry) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(ADVENTURE_SOURCE_DATA "/game_data/gameState.xml"));
    pugi::xml_node hints = doc.first_child().child("hints");
    ASSERT_TRUE(hints);
    std::vector<pugi::xml_node> hints_vec;
    HintWalk::getUnvisitedHints(hints, hints_vec);
    // Guards the four indexed reads below.
    ASSERT_GE(hints_vec.size(), 4u);
    EXPECT_STREQ(hints_vec[0].attribute("message").value(), "pickup_invMap");
    EXPECT_STREQ(hints_vec[1].attribute("message").value(), "pickup_invRope");
    EXPECT_STREQ(hints_vec[2].attribute("message").value(), "switch_invTowerKey");
    EXPECT_STREQ(hints_vec[3].attribute("message").value(), "unlock_towerDoor");
    // Node equality means the same node of the document, not equal content. An empty node has no
    // next hint and gives an empty node back.
    EXPECT_EQ(HintWalk::getNextHint(hints), hints_vec[0]);
    EXPECT_FALSE(HintWalk::getNextHint(pugi::xml_node()));
}
