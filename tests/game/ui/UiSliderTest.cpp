/*
 * Drags a slider's thumb with pointer input and sets values directly, then compares value, thumb
 * position and drawn fill. The drag tests share one layout: the slider stands at stage x 100 with
 * a 256-wide track and padding 8, so the thumb travels 240 and a fraction f lies at stage x 100 +
 * 8 + f * 240. Changes that the slider reports collect in changes, which setValue() does not add
 * to.
 */
#include <cmath>

#include "UiFixture.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiProgressBar.h"
#include "infra/uiStar/UiSlider.h"
#include "platform/display/Image.h"

namespace {

class UiSliderTest : public UiFixture {
protected:
    // A slider at stage (100, 100), top-left aligned, with the volume sliders' numbers.
    std::shared_ptr<UiSlider> addSlider(double padding = 8, double maxVal = 100,
                                        double stepVal = 10) {
        auto slider = std::make_shared<UiSlider>(
            atlas, std::vector<std::string>{"btn", "track_e", "track_f", "icon"});
        slider->setIsHoverable(false);
        slider->setPadding(padding);
        slider->setMaxVal(maxVal);
        slider->setStepVal(stepVal);
        slider->setX(100);
        slider->setY(100);
        stage->addChild(slider);
        slider->addEventListener(
            platform::event_type::kChange,
            platform::EventHandler(this, 1, [this, s = slider.get()](platform::Event&) {
                changes.push_back(s->value());
            }));
        return slider;
    }
    // Presses the thumb where it stands.
    void pressThumb(const UiSlider& slider) { press(100 + slider.thumb_btn()->x(), 116); }
    // The texture x of the right edge, that is, the share of the texture drawn. It shrinks with
    // the width, so the fill is cropped and not squeezed.
    static double fillFraction(const platform::Image& full) { return full.texCoords(1).x; }

    std::vector<double> changes;
};

TEST_F(UiSliderTest, NewSliderAndBarShowZero) {
    auto slider = addSlider(8);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    EXPECT_DOUBLE_EQ(slider->full_img()->width(), 0);
    EXPECT_DOUBLE_EQ(slider->thumb_btn()->x(), 8);
    EXPECT_DOUBLE_EQ(slider->thumb_btn()->y(), 16);

    auto bar =
        std::make_shared<UiProgressBar>(atlas, std::vector<std::string>{"track_e", "track_f"});
    EXPECT_DOUBLE_EQ(bar->value(), 0);
    EXPECT_DOUBLE_EQ(bar->full_img()->width(), 0);
    EXPECT_TRUE(changes.empty());
}

// The fraction is clamped to 0..1 and rounded to whole steps: 0.44 of 100 is 4.4 steps, so 40 with
// the thumb at 8 + 0.4 * 240 = 104, while 0.46 gives 50 and 128. Starting from 70 makes the drags
// to 0 real changes too.
TEST_F(UiSliderTest, DragQuantisesByTheStep) {
    struct Case {
        double fraction;
        double value;
        double thumbX;
    };
    const std::vector<Case> cases = {
        {-0.5, 0, 8}, {0, 0, 8}, {0.44, 40, 104}, {0.46, 50, 128}, {1, 100, 248}, {1.7, 100, 248},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        auto slider = addSlider();
        slider->setValue(70);
        pressThumb(*slider);
        move(100 + 8 + c.fraction * 240, 116);
        EXPECT_DOUBLE_EQ(slider->value(), c.value);
        EXPECT_DOUBLE_EQ(slider->thumb_btn()->x(), c.thumbX);
        EXPECT_DOUBLE_EQ(slider->full_img()->width(), 256 * c.value / 100);
        EXPECT_DOUBLE_EQ(fillFraction(*slider->full_img()), c.value / 100);
        release(0, 0);
        slider->removeFromParent(true);
    }
}

TEST_F(UiSliderTest, ChangeOnlyWhenTheQuantisedValueChanges) {
    auto slider = addSlider();
    slider->setValue(30);  // silent
    EXPECT_TRUE(changes.empty());
    pressThumb(*slider);  // the press itself lands on 30
    // 33 and 27 both round to the 30 already held, so they stay silent. Below, 36 gives 40, 37
    // gives 40 again and 60 is new, hence two entries.
    move(100 + 8 + 0.33 * 240, 116);
    move(100 + 8 + 0.27 * 240, 116);
    EXPECT_TRUE(changes.empty());
    move(100 + 8 + 0.36 * 240, 116);
    move(100 + 8 + 0.37 * 240, 116);
    move(100 + 8 + 0.6 * 240, 116);
    release(100 + 8 + 0.6 * 240, 116);  // the release changes nothing
    EXPECT_EQ(changes, (std::vector<double>{40, 60}));
}

// Without live updates the value still follows the drag, but the report waits for a release over
// the thumb. The release at y 300 reports nothing, although the value has become 80.
TEST_F(UiSliderTest, NotLiveReportsOnceOnReleaseOverTheThumb) {
    auto slider = addSlider();
    slider->setIsLiveUpdate(false);
    pressThumb(*slider);
    move(100 + 8 + 0.5 * 240, 116);
    EXPECT_TRUE(changes.empty());
    release(100 + 8 + 0.5 * 240, 116);
    EXPECT_EQ(changes, (std::vector<double>{50}));

    pressThumb(*slider);
    move(100 + 8 + 0.8 * 240, 300);  // off the thumb vertically
    release(100 + 8 + 0.8 * 240, 300);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_DOUBLE_EQ(slider->value(), 80);
}

// Fill and thumb are held to the track, the thumb between 8 and 248, while the stored 150 is kept.
// A bar without settings counts 100 as full, since 50 draws half of 256.
TEST_F(UiSliderTest, ValuePastTheMaximumIsKeptButDrawnClamped) {
    auto slider = addSlider();
    slider->setValue(150);
    EXPECT_DOUBLE_EQ(slider->value(), 150);
    EXPECT_DOUBLE_EQ(slider->full_img()->width(), 256);
    EXPECT_DOUBLE_EQ(fillFraction(*slider->full_img()), 1);
    EXPECT_DOUBLE_EQ(slider->thumb_btn()->x(), 248);
    slider->setValue(-20);
    EXPECT_DOUBLE_EQ(fillFraction(*slider->full_img()), 0);
    EXPECT_DOUBLE_EQ(slider->thumb_btn()->x(), 8);

    auto bar =
        std::make_shared<UiProgressBar>(atlas, std::vector<std::string>{"track_e", "track_f"});
    bar->setValue(50);
    EXPECT_DOUBLE_EQ(bar->full_img()->width(), 128);
    EXPECT_DOUBLE_EQ(fillFraction(*bar->full_img()), 0.5);
    bar->setValue(250);
    EXPECT_DOUBLE_EQ(bar->full_img()->width(), 256);
    EXPECT_DOUBLE_EQ(fillFraction(*bar->full_img()), 1);
}

// The maximum, the step or the travel is zero here, the last from 256 - 2 * 128. Dividing by it
// would give infinity or NaN, so positions are checked to be finite, and a drag must change
// neither the value nor the list.
TEST_F(UiSliderTest, DegenerateSettingsDrawEmptyAndIgnoreDrags) {
    struct Case {
        const char* what;
        double padding, maxVal, stepVal;
    };
    for (const Case& c : {Case{"max 0", 8, 0, 10}, Case{"step 0", 8, 100, 0},
                          Case{"padding half the track", 128, 100, 10}}) {
        SCOPED_TRACE(c.what);
        changes.clear();
        auto slider = addSlider(c.padding, c.maxVal, c.stepVal);
        slider->setValue(c.stepVal == 0 ? 0 : 50);
        const double fill = slider->full_img()->width();
        EXPECT_TRUE(std::isfinite(slider->thumb_btn()->x()));
        EXPECT_TRUE(std::isfinite(fill));
        if (c.stepVal != 0) {
            EXPECT_DOUBLE_EQ(fill, 0);
        }
        pressThumb(*slider);
        move(300, 116);
        release(300, 116);
        EXPECT_TRUE(changes.empty());
        EXPECT_DOUBLE_EQ(slider->value(), c.stepVal == 0 ? 0 : 50);
        slider->removeFromParent(true);
    }
    auto bar =
        std::make_shared<UiProgressBar>(atlas, std::vector<std::string>{"track_e", "track_f"});
    bar->setMaxVal(0);
    bar->setValue(10);
    EXPECT_DOUBLE_EQ(bar->full_img()->width(), 0);
}

// Width 128 halves the empty track, but fill and thumb still reckon with 256, so value 100 draws
// 256 and puts the thumb at 248. The pivot does follow the new width: 128 / 2 = 64.
TEST_F(UiSliderTest, WidthResizesTracksButNotTheArithmetic) {
    auto slider = addSlider();
    slider->setWidth(128);
    EXPECT_DOUBLE_EQ(slider->empty_img()->width(), 128);
    slider->setValue(100);
    EXPECT_DOUBLE_EQ(slider->full_img()->width(), 256);
    EXPECT_DOUBLE_EQ(slider->thumb_btn()->x(), 248);

    slider->setAlign_str(UiComponent::ALIGN_CENTER);
    EXPECT_DOUBLE_EQ(slider->pivotX(), 64);
    EXPECT_DOUBLE_EQ(slider->pivotY(), 16);
}

}  // namespace
