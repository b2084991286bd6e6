/*
 * Drives the engine's inventory bar through saved scenes, method calls and pointer taps, then
 * compares slots, selection, label, sounds and announcements with worked values. SetUp loads the
 * item file and starts recording announcements; a test then usually calls restore(), which refills
 * the engine's one bar and empties that record. Changes on the bar are animated, so positions and
 * alphas are read only after enough passes, while the selected name and slot offset can be read at
 * once. Item i stands in slot slotOffset + i, and the expected numbers follow from that.
 */
#include <algorithm>
#include <cmath>

#include "../commands/EngineFixture.h"
#include "common/Enums.h"
#include "core/GameInventory.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace {

// An inventory file of ten one-use items "inv0".."inv9", a map item and the engine's own
// scenes; the bar is rebuilt from a saved scene node of each test.
std::string inventoryXml() {
    // The selected, unselected and off states are declared for the items because restore() writes
    // "unselected" for held ones and "off" for one that must not be picked up.
    std::string entities;
    auto item = [](const std::string& name, const std::string& label) {
        return "<entity name=\"" + name + "\"><params label=\"" + label +
               "\"/><sprite type=\"item\"/><states><state name=\"unselected\"/>"
               "<state name=\"selected\"/><state name=\"off\"/></states></entity>";
    };
    for (int i = 0; i < 10; ++i)
        entities += item("inv" + std::to_string(i), "label" + std::to_string(i));
    entities += item("invMap", "map");
    return "<scene><sprites><sprite type=\"item\"><texture atlas=\"inventory\" subTexture=\"none\" "
           "sourceRect=\"0,0,64,64\" frameSize=\"64,64\"/><anims><anim name=\"unselected\"/>"
           "</anims></sprite></sprites><entities>" +
           entities + "</entities></scene>";
}

class GameInventoryTest : public commands_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an item file
        // that did not parse.
        ASSERT_TRUE(inventory_xml.load_string(inventoryXml().c_str()));
        // The bytes differ by name so that the two sounds can be told apart later by id in
        // soundsPlayed().
        for (const char* name : {"_ui_inventory_shift", "_ui_inventory_item_select"}) {
            sfx.addSound(name, platform::Sound::fromBytes(std::string("RIFF ") + name, device));
        }
        // The game event arrives as the data text of one engine event type, so the recorded
        // strings compare directly with the Enums constants.
        engine->addEventListener(Enums::EVT_GAME_ENGINE,
                                 platform::EventHandler(this, 7, [this](platform::Event& e) {
                                     announced.push_back(e.dataText());
                                 }));
    }

    // Rebuilds the bar from a saved "_inventory" node listing the held items and their uses.
    GameInventory& restore(const std::vector<std::pair<std::string, int>>& held,
                           const std::string& offItem = "") {
        // The entities are written in the order of held, which lets a test save them in another
        // order than the item file's.
        std::string saved = "<scene name=\"_inventory\">";
        for (const auto& [name, uses] : held) {
            saved += "<entity name=\"" + name + "\" state=\"unselected\"><args numUses=\"" +
                     std::to_string(uses) + "\"/></entity>";
        }
        if (!offItem.empty()) saved += "<entity name=\"" + offItem + "\" state=\"off\"/>";
        saved += "</scene>";
        EXPECT_TRUE(saved_xml.load_string(saved.c_str()));
        // This is the engine's own bar, not a new one, so a reference from an earlier restore()
        // stays good and shows the refilled bar.
        GameInventory& inv = *engine->inventory();
        inv.recycle();
        inv.reset(engine->empty_txtr(), "_inventory", inventory_xml, saved_xml.first_child(), 2);
        // Lets the reset settle before the record is cleared, so a test sees only what it causes
        // itself.
        pass(40);
        announced.clear();
        return inv;
    }
    std::vector<std::string> itemNames(const GameInventory& inv) const {
        std::vector<std::string> names;
        for (int i = 0; i < inv.numItems(); ++i) names.push_back(inv.itemAt(i)->name());
        return names;
    }
    // A tap at strip coordinates (x 0..408 from its left edge, y 0..40 from its top).
    void tapStrip(const GameInventory& inv, double x, double y = 20) {
        // Going through the touch quad keeps the taps independent of where the bar lies on the
        // stage.
        platform::Point p = inv.touch_quad()->localToGlobal({x, y});
        host->pointer(platform::TouchPhase::Began, p.x, p.y);
        host->pointer(platform::TouchPhase::Ended, p.x, p.y);
        pass();
    }
    // The name of every sound played since the last call.
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> names;
        // seenPlays marks how far the device's play list has been read. A call therefore also
        // discards what came before the next step, and sounds other than the two names are
        // skipped.
        for (std::size_t i = seenPlays; i < device->plays().size(); ++i) {
            for (const char* name : {"_ui_inventory_shift", "_ui_inventory_item_select"}) {
                if (sfx.getSound(name)->id() == device->plays()[i].sound) names.push_back(name);
            }
        }
        seenPlays = device->plays().size();
        return names;
    }

    pugi::xml_document inventory_xml;
    // pugi nodes are handles into their document, so the document is a member and outlives the
    // first_child() passed to reset().
    pugi::xml_document saved_xml;
    std::vector<std::string> announced;
    std::size_t seenPlays = 0;
};

// Slots 12 to 18 are the seven full-size places, 40 apart from -120 to 120. Beyond them the scale
// drops by 0.25 a slot and the steps shorten (35, 25, 15, 5) until items rest at -200 or 200 with
// scale 0.
TEST_F(GameInventoryTest, SlotTable) {
    const GameInventory& inv = *engine->inventory();
    const std::vector<std::tuple<int, double, double>> cases = {
        {0, 0, -200},    {8, 0, -200}, {9, 0.25, -195}, {10, 0.5, -180}, {11, 0.75, -155},
        {12, 1, -120},   {15, 1, 0},   {18, 1, 120},    {19, 0.75, 155}, {20, 0.5, 180},
        {21, 0.25, 195}, {22, 0, 200}, {30, 0, 200},
    };
    for (const auto& [slot, scale, x] : cases) {
        SCOPED_TRACE(slot);
        EXPECT_DOUBLE_EQ(inv.slotInfo_vec()[static_cast<std::size_t>(slot)].scale, scale);
        EXPECT_NEAR(inv.slotInfo_vec()[static_cast<std::size_t>(slot)].x, x, 1e-9);
    }
}

// inv3 is saved first but inv1 comes first in the item file, so inv3 ends at index 1 with its two
// uses. inv2 is saved as off and is not held. Restoring leaves the bar closed, with its items
// hidden and its strip untouchable.
TEST_F(GameInventoryTest, RestoresHeldItemsInFileOrderClosed) {
    GameInventory& inv = restore({{"inv3", 2}, {"inv1", 1}}, "inv2");
    EXPECT_EQ(itemNames(inv), (std::vector<std::string>{"inv1", "inv3"}));
    EXPECT_DOUBLE_EQ(inv.itemAt(1)->numUses(), 2);
    EXPECT_FALSE(inv.isOpened());
    EXPECT_FALSE(inv.itemAt(0)->visible());
    EXPECT_FALSE(inv.touch_quad()->touchable());

    restore({});
    EXPECT_EQ(inv.numItems(), 0);
}

TEST_F(GameInventoryTest, AnEighthItemPushesTheFirstIntoTheShrinkingSlots) {
    GameInventory& inv = restore({{"inv0", 1},
                                  {"inv1", 1},
                                  {"inv2", 1},
                                  {"inv3", 1},
                                  {"inv4", 1},
                                  {"inv5", 1},
                                  {"inv6", 1}});
    // Seven items from offset 12 fill slots 12 to 18 exactly, so there is nothing to scroll to.
    EXPECT_EQ(inv.slotOffset(), 12);
    EXPECT_FALSE(inv.isPrevEnabled());
    // Adding an item opens a closed bar, and that is announced before any pass has run.
    inv.addItem("inv7", 1);
    EXPECT_EQ(announced, std::vector<std::string>{Enums::EVT_INVENTORY_OPENED});
    EXPECT_TRUE(inv.isOpened());
    pass(40);
    // The new item 7 must land in slot 18, the last full-size one, so the offset becomes 18 - 7 =
    // 11 and item 0 moves out to slot 11.
    EXPECT_EQ(inv.slotOffset(), 11);
    EXPECT_TRUE(inv.isPrevEnabled());
    EXPECT_FALSE(inv.isNextEnabled());
    // Slot 11 has scale 0.75, multiplied by the 0.625 of a full-size item. A 64 wide frame at
    // 0.625 is 40 wide, the distance between two full-size slots.
    EXPECT_DOUBLE_EQ(inv.itemAt(0)->scaleX(), 0.75 * 0.625);
    EXPECT_DOUBLE_EQ(inv.itemAt(0)->x(), -155);
    EXPECT_DOUBLE_EQ(inv.itemAt(7)->x(), 120);
    EXPECT_DOUBLE_EQ(inv.itemAt(7)->scaleX(), 0.625);
    EXPECT_DOUBLE_EQ(inv.itemAt(7)->alpha(), 1);

    // Held again: more uses, no second copy.
    inv.addItem("inv7", 2);
    EXPECT_EQ(inv.numItems(), 8);
    EXPECT_DOUBLE_EQ(inv.itemAt(7)->numUses(), 3);
    // A name the item file does not declare adds nothing.
    inv.addItem("nothing_declared");
    EXPECT_EQ(inv.numItems(), 8);
}

TEST_F(GameInventoryTest, UsesCountDownToRemovalAndTheLabelFollows) {
    GameInventory& inv = restore({{"inv0", 1}, {"inv1", 1}});
    engine->openInventory();
    inv.addItem("inv5", 3);
    pass(40);
    inv.selectItemByName("inv5");
    pass(20);
    EXPECT_EQ(inv.selectedItemName_str(), "inv5");
    // The count is shown only while more than one use is left: "label5 (3)" here, plain "label5"
    // after two uses.
    EXPECT_EQ(inv.label_txt()->text(), "label5 (3)");
    EXPECT_DOUBLE_EQ(inv.selectedItem_sprt()->alpha(), 1);
    inv.useItem("inv5");
    inv.useItem("inv5");
    EXPECT_EQ(inv.label_txt()->text(), "label5");
    // The last use removes the item and clears the selection at once, but the label sprite needs
    // some passes before it is hidden.
    inv.useItem("inv5");
    EXPECT_EQ(itemNames(inv), (std::vector<std::string>{"inv0", "inv1"}));
    EXPECT_EQ(inv.selectedItemName_str(), "");
    pass(20);
    EXPECT_FALSE(inv.selectedItem_sprt()->visible());

    inv.addItem("inv5", 1);
    pass(40);
    // Two items were left, so the one added again has index 2.
    inv.selectItemByIndex(2);
    pass(20);
    EXPECT_EQ(inv.label_txt()->text(), "label5");
    // With three items held, index 7 is out of range and clears the selection instead of keeping
    // the old one.
    inv.selectItemByIndex(7);
    EXPECT_EQ(inv.selectedItemName_str(), "");
}

// The middle of the 0..408 strip is 204, so x 84 is 204 - 120, the centre of slot 12, or column 0.
// Which item that is depends on the offset: 12 - 11 = 1 at first. Each step starts from the
// selection and offset the previous one left, so their order matters.
TEST_F(GameInventoryTest, TapTable) {
    GameInventory& inv = restore({{"inv0", 1},
                                  {"inv1", 1},
                                  {"inv2", 1},
                                  {"inv3", 1},
                                  {"inv4", 1},
                                  {"inv5", 1},
                                  {"inv6", 1},
                                  {"inv7", 1}});
    tapStrip(inv, 84);  // closed: nothing
    EXPECT_EQ(inv.selectedItemName_str(), "");
    engine->openInventory();
    pass(40);
    EXPECT_EQ(inv.slotOffset(), 11);
    // Drops whatever opening the bar played.
    soundsPlayed();

    tapStrip(inv, 84);  // column 0 shows item 1
    EXPECT_EQ(inv.selectedItemName_str(), "inv1");
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"_ui_inventory_item_select"});
    tapStrip(inv, 84);  // the selected item again: deselect, silently
    EXPECT_EQ(inv.selectedItemName_str(), "");
    EXPECT_TRUE(soundsPlayed().empty());
    tapStrip(inv, 390);  // right zone, nothing to the right: no column either
    EXPECT_EQ(inv.selectedItemName_str(), "");
    EXPECT_TRUE(soundsPlayed().empty());

    tapStrip(inv, 10, 35);  // left zone, x only
    // Offset 12 brings item 0 into slot 12, the first full-size one, which is why the next tap on
    // the left zone shifts nothing.
    EXPECT_EQ(inv.slotOffset(), 12);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"_ui_inventory_shift"});
    pass(10);
    tapStrip(inv, 10);  // nothing left of the window any more
    EXPECT_EQ(inv.slotOffset(), 12);
    EXPECT_TRUE(soundsPlayed().empty());

    // Slot 18 is centred at 204 + 120 = 324 and 40 wide, so 340 still falls within it; item 18 -
    // 12 = 6 is there.
    tapStrip(inv, 340);  // column 6: item 6
    EXPECT_EQ(inv.selectedItemName_str(), "inv6");
    tapStrip(inv, 380);  // right zone: item 7 comes in, the selection goes
    EXPECT_EQ(inv.slotOffset(), 11);
    EXPECT_EQ(inv.selectedItemName_str(), "");

    // The bar is still open here, so only the disabling keeps the tap on column 0 from selecting
    // inv1.
    inv.setEnabled(false);
    tapStrip(inv, 84);
    EXPECT_EQ(inv.selectedItemName_str(), "");
}

// Tapping the map item sends a request for the map state and leaves nothing selected.
TEST_F(GameInventoryTest, TheMapItemAsksForTheMap) {
    GameInventory& inv = restore({{"invMap", 1}});
    engine->openInventory();
    pass(40);
    // Opening the bar is announced too and would otherwise stand before the map request.
    announced.clear();
    tapStrip(inv, 84);
    EXPECT_EQ(inv.selectedItemName_str(), "");
    EXPECT_EQ(announced, std::vector<std::string>{Enums::EVT_SET_GAME_STATE_MAP});
}

TEST_F(GameInventoryTest, CloseThenOpenSoonKeepsTheBackgroundShown) {
    GameInventory& inv = restore({{"inv0", 1}});
    engine->openInventory();
    pass(40);
    engine->closeInventory();
    // Ten passes are fewer than the 40 given for settling, so the bar reopens soon after closing
    // began. Nothing left of the closing may hide the background or the item afterwards.
    pass(10);
    engine->openInventory();
    pass(40);
    EXPECT_TRUE(inv.isOpened());
    EXPECT_DOUBLE_EQ(inv.bck_img()->alpha(), 1);
    EXPECT_TRUE(inv.bck_img()->visible());
    EXPECT_DOUBLE_EQ(inv.itemAt(0)->alpha(), 1);
}

TEST_F(GameInventoryTest, QuickDeselectLeavesNoLabelShown) {
    GameInventory& inv = restore({{"inv0", 1}, {"inv1", 1}});
    engine->openInventory();
    pass(40);
    // The label is deselected at several moments of its appearing. Whichever of the two animations
    // is under way, the label must end both invisible and at alpha 0, ready for the next round on
    // the same bar.
    for (int deselectAt : {3, 5, 7, 9, 11}) {
        SCOPED_TRACE(deselectAt);
        inv.selectItemByIndex(1);
        pass(deselectAt);
        inv.deselectItem();
        pass(30);
        EXPECT_FALSE(inv.selectedItem_sprt()->visible());
        EXPECT_DOUBLE_EQ(inv.selectedItem_sprt()->alpha(), 0);
    }
}

TEST_F(GameInventoryTest, ScriptedShiftsStayWithinTheSlots) {
    GameInventory& inv = restore({{"inv0", 1}, {"inv1", 1}});
    engine->openInventory();
    // Forty shifts from offset 12 would give 52, past slot 30, the highest one checked in the slot
    // table. The item must stop in an end slot, at x 200 with scale 0.
    for (int i = 0; i < 40; ++i) inv.shiftItemsR();
    pass(40);
    EXPECT_DOUBLE_EQ(inv.itemAt(1)->x(), 200);
    EXPECT_DOUBLE_EQ(inv.itemAt(1)->scaleX(), 0);
}

// Shifting moves the items of a closed bar as well, so that their x agrees with slotOf(), but must
// not make them visible.
TEST_F(GameInventoryTest, ShiftsOfAClosedBarKeepItsItemsHidden) {
    GameInventory& inv = restore({{"inv0", 1}, {"inv1", 1}});
    inv.shiftItemsR();
    pass(20);
    inv.shiftItemsL();
    pass(20);
    EXPECT_FALSE(inv.isOpened());
    for (int i = 0; i < inv.numItems(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(inv.itemAt(i)->visible());
        EXPECT_DOUBLE_EQ(inv.itemAt(i)->x(), inv.slotOf(i).x);
    }

    // Opening afterwards shows them where the shifts left them.
    engine->openInventory();
    pass(40);
    EXPECT_TRUE(inv.itemAt(1)->visible());
    EXPECT_DOUBLE_EQ(inv.itemAt(1)->alpha(), 1);
    // One shift each way cancels out, leaving offset 12. Item 1 is then in slot 13, at -120 + 40 =
    // -80.
    EXPECT_DOUBLE_EQ(inv.itemAt(1)->x(), -80);
}

}  // namespace
