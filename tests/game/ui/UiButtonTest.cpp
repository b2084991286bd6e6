/*
 * Sends pointer input to real buttons on the test stage and checks which strip frame the face
 * shows, when the button triggers and which cursor results. Most tests take a button from
 * addButton(), which counts triggers in the fixture, and send input that is delivered as the host
 * steps a frame. The shown frame is read back from texture coordinates, so the checks cover what
 * is drawn and not only the state flags.
 */
#include <cmath>

#include "UiFixture.h"
#include "infra/uiStar/UiButton.h"
#include "platform/display/Image.h"
#include "platform/display/PointerCursor.h"
#include "platform/display/TextField.h"

namespace {

using platform::TouchPhase;

// Buttons made by addButton() start at (100, 100) and, when not hoverable, are 32 x 32. So 110 is
// inside and 132 is the first coordinate outside.
class UiButtonTest : public UiFixture {
protected:
    std::shared_ptr<UiButton> addButton(bool isHoverable = false) {
        auto btn = std::make_shared<UiButton>(atlas, std::vector<std::string>{"btn"});
        btn->setIsHoverable(isHoverable);
        btn->setX(100);
        btn->setY(100);
        stage->addChild(btn);
        btn->addEventListener(
            platform::event_type::kTriggered,
            platform::EventHandler(this, 1, [this, b = btn.get()](platform::Event&) {
                ++triggered;
                // Taken inside the handler, since after the tap it could no longer be told whether
                // a toggle flipped before or after the trigger.
                selectedAtTrigger = b->isSelected();
            }));
        return btn;
    }

    // The strip frame the face's texture coordinates show, checked corner by corner.
    static int frameShown(const UiButton& btn, int numFrames) {
        const auto& face = *btn.bck_img();
        const double top = face.texCoords(0).y;
        // The top coordinate is a fraction of the strip: 0.25 in a strip of four is frame 1.
        // Rounding absorbs the inexact fractions of a six-frame strip.
        const int frame = static_cast<int>(std::lround(top * numFrames));
        EXPECT_DOUBLE_EQ(face.texCoords(1).y, top);
        EXPECT_NEAR(face.texCoords(2).y, top + 1.0 / numFrames, 1e-9);
        EXPECT_NEAR(face.texCoords(3).y, top + 1.0 / numFrames, 1e-9);
        EXPECT_DOUBLE_EQ(face.texCoords(0).x, 0);
        EXPECT_DOUBLE_EQ(face.texCoords(3).x, 1);
        return frame;
    }

    int triggered = 0;
    bool selectedAtTrigger = false;
};

TEST_F(UiButtonTest, NewButtonShowsUpFrameAndIsTouchable) {
    // Left at its defaults the button takes the strip as six frames, each 128 / 6 high.
    // setIsHoverable(false) makes it four frames of 32.
    auto hoverable = std::make_shared<UiButton>(atlas, std::vector<std::string>{"btn"});
    EXPECT_EQ(frameShown(*hoverable, 6), 0);
    EXPECT_TRUE(hoverable->touchable());
    EXPECT_NEAR(hoverable->bck_img()->height(), 128.0 / 6, 1e-9);

    auto btn = addButton(false);
    EXPECT_EQ(frameShown(*btn, 4), 0);
    EXPECT_DOUBLE_EQ(btn->width(), 32);
    EXPECT_DOUBLE_EQ(btn->height(), 32);
}

struct TouchCase {
    const char* what;
    std::vector<std::pair<TouchPhase, platform::Point>> steps;
    int triggered;
};

TEST_F(UiButtonTest, TriggersOnlyForAPressReleasedOverIt) {
    const platform::Point in{110, 110}, out{200, 200};
    const std::vector<TouchCase> cases = {
        {"press and release inside", {{TouchPhase::Began, in}, {TouchPhase::Ended, in}}, 1},
        {"slide off, release outside",
         {{TouchPhase::Began, in}, {TouchPhase::Moved, out}, {TouchPhase::Ended, out}},
         0},
        {"slide off and back",
         {{TouchPhase::Began, in},
          {TouchPhase::Moved, out},
          {TouchPhase::Moved, in},
          {TouchPhase::Ended, in}},
         1},
        {"right edge is outside", {{TouchPhase::Began, in}, {TouchPhase::Ended, {132, 110}}}, 0},
        {"press elsewhere, release on it",
         {{TouchPhase::Began, out}, {TouchPhase::Moved, in}, {TouchPhase::Ended, in}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto btn = addButton();
        // The counter belongs to the fixture, so it starts again for each case.
        triggered = 0;
        for (const auto& [phase, p] : c.steps) input(phase, p.x, p.y);
        EXPECT_EQ(triggered, c.triggered);
        EXPECT_FALSE(btn->isDown());
        EXPECT_EQ(frameShown(*btn, 4), 0);
        // Without this the next case would put its button on top of this one at the same place.
        btn->removeFromParent(true);
    }
}

// Disabling drops the press for good. Enabling again before the release does not revive it, so
// that release triggers nothing, while a fresh tap works.
TEST_F(UiButtonTest, DisablingCancelsAPressInProgress) {
    auto btn = addButton();
    press(110, 110);
    EXPECT_EQ(frameShown(*btn, 4), 1);
    btn->setIsEnabled(false);
    EXPECT_FALSE(btn->touchable());
    EXPECT_EQ(frameShown(*btn, 4), 2);
    btn->setIsEnabled(true);
    release(110, 110);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(frameShown(*btn, 4), 0);

    tap(110, 110);
    EXPECT_EQ(triggered, 1);
}

// The four frames are 0 up, 1 down or selected, 2 disabled, and 3 disabled and selected. Disabling
// keeps the selection, which is why frame 3 follows frame 1 here.
TEST_F(UiButtonTest, FrameFollowsDownSelectedAndEnabled) {
    auto btn = addButton();
    btn->setIsSelected(true);
    EXPECT_EQ(frameShown(*btn, 4), 1);
    btn->setIsEnabled(false);
    EXPECT_EQ(frameShown(*btn, 4), 3);
    btn->setIsSelected(false);
    EXPECT_EQ(frameShown(*btn, 4), 2);
    btn->setIsEnabled(true);
    EXPECT_EQ(frameShown(*btn, 4), 0);

    // Hover frames are never chosen, focus or not.
    btn->setIsFocused(true);
    EXPECT_EQ(frameShown(*btn, 4), 0);
}

TEST_F(UiButtonTest, ToggleFlipsBeforeTriggered) {
    auto btn = addButton();
    btn->setIsToggle(true);
    tap(110, 110);
    EXPECT_EQ(triggered, 1);
    EXPECT_TRUE(selectedAtTrigger);
    EXPECT_EQ(frameShown(*btn, 4), 1);
    tap(110, 110);
    EXPECT_FALSE(selectedAtTrigger);
    EXPECT_EQ(frameShown(*btn, 4), 0);
}

TEST_F(UiButtonTest, FirstLabelPropertyCreatesTheLabel) {
    auto btn = addButton();
    // Reading the font or colour gives defaults without creating a label; setting a property
    // creates it, with empty text and the other defaults kept.
    EXPECT_EQ(btn->label_txt(), nullptr);
    EXPECT_EQ(btn->labelFont(), "arial");
    EXPECT_EQ(btn->labelColor(), 0u);
    btn->setLabelColor(0xFFFFFFCC);
    ASSERT_NE(btn->label_txt(), nullptr);
    EXPECT_EQ(btn->label_txt()->text(), "");
    EXPECT_EQ(btn->labelFont(), "arial");
    EXPECT_EQ(btn->labelColor(), 0xFFFFFFCCu);
    EXPECT_DOUBLE_EQ(btn->label_txt()->boxWidth(), 32);
    // An untouchable label leaves touches to the button below it. Being the last child, it is
    // drawn over the face.
    EXPECT_FALSE(btn->label_txt()->touchable());
    EXPECT_EQ(btn->getChildIndex(btn->label_txt().get()), btn->numChildren() - 1);
}

TEST_F(UiButtonTest, IconIsSizedToTheFrameAndCanBeReplaced) {
    auto btn = std::make_shared<UiButton>(atlas, std::vector<std::string>{"btn", "icon"});
    btn->setIsHoverable(false);
    ASSERT_NE(btn->icon_img(), nullptr);
    EXPECT_DOUBLE_EQ(btn->icon_img()->width(), 32);
    EXPECT_DOUBLE_EQ(btn->icon_img()->height(), 32);
    auto other = atlas->getTexture("empty");
    btn->setIcon(other);
    EXPECT_EQ(btn->icon_img()->texture(), other);

    // A name missing from the atlas throws, whether it is the icon's or the face's.
    EXPECT_THROW(UiButton(atlas, {"btn", "missing"}), std::runtime_error);
    EXPECT_THROW(UiButton(atlas, {"missing"}), std::runtime_error);
}

// flicker(0) flips once, at 3 s: still off at 2.9 s, on at 3.1 s and unchanged 2 s later.
TEST_F(UiButtonTest, FlickerFlipsTheSelectionAfterThreeSeconds) {
    auto btn = addButton();
    btn->flicker(0);
    advanceMs(2900);
    EXPECT_FALSE(btn->isSelected());
    advanceMs(200);
    EXPECT_TRUE(btn->isSelected());
    advanceMs(2000);
    EXPECT_TRUE(btn->isSelected());

    // The button is selected at this point, so an odd number of flips leaves it unselected: off,
    // on, off.
    btn->flicker(1);  // three flips, the last at 4 s
    advanceMs(4100);
    EXPECT_FALSE(btn->isSelected());
}

TEST_F(UiButtonTest, OnlyTheButtonThatSetTheHandCursorResetsIt) {
    auto a = addButton();
    auto b = addButton();
    // Both buttons start at the same place, so b is moved aside to let the press reach a.
    b->setX(300);
    press(110, 110);
    EXPECT_EQ(MouseCursor::cursor(), MouseCursor::BUTTON);
    // Changing b updates its own look while a holds the hand cursor. Only a, once the pointer
    // leaves it, may set the cursor back.
    b->setIsEnabled(false);
    b->setIsSelected(true);
    EXPECT_EQ(MouseCursor::cursor(), MouseCursor::BUTTON);
    move(200, 200);
    release(200, 200);
    EXPECT_EQ(MouseCursor::cursor(), MouseCursor::AUTO);
}

TEST_F(UiButtonTest, ThePointerShowsTheHandOverAnEnabledButtonAndTheArrowElsewhere) {
    using Shape = platform::PointerCursor::Shape;
    // Hover is a pointer position with no button pressed, as a mouse gives it and a finger does
    // not.
    auto hover = [this](double x, double y) { input(platform::TouchPhase::Hover, x, y); };
    auto a = addButton();
    auto b = addButton();
    b->setX(300);
    b->setIsEnabled(false);
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Arrow);
    hover(110, 110);  // hovering, no button down
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Hand);
    hover(112, 114);
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Hand);
    hover(200, 200);  // off every button
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Arrow);
    hover(310, 110);  // over the disabled one
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Arrow);
    hover(110, 110);
    // The end of a touch must not count as leaving the button, since the pointer still rests on
    // it.
    press(110, 110);
    release(110, 110);
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Hand) << "still over it after the tap";
    a->setIsEnabled(false);
    hover(111, 111);
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Arrow);
}

TEST_F(UiButtonTest, AButtonThatComesUnderAStillPointerShowsTheHandWithoutAMove) {
    using Shape = platform::PointerCursor::Shape;
    input(platform::TouchPhase::Hover, 110, 110);
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Arrow);
    auto btn = addButton();  // a screen change puts it under the pointer
    // No pointer event is sent here. The step alone must look again at what lies under the last
    // known position, both when the button appears and when it is hidden.
    host->step();
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Hand);
    btn->setVisible(false);
    host->step();
    EXPECT_EQ(platform::PointerCursor::shape(), Shape::Arrow);
}

}  // namespace
