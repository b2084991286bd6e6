/*
 * Builds controls from XML under one parent sprite, then reads them back to check what the
 * attributes did. build() takes the component elements in order, makes the control named by type,
 * applies its attributes and wires its event to a handler asked for by name; destroy() takes the
 * same description to remove the named controls again. Reports sent to the ErrorHub are copied
 * into errors, so a test can tell a silent skip from a reported failure.
 */
#include <cmath>
#include <sstream>
#include <string>

#include "UiFixture.h"
#include "infra/uiStar/IUiEventHandler.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "infra/uiStar/UiSlider.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace {

// A screen-like handler object with one public handler, btnClickCb.
struct Screen : IUiEventHandler {
    std::optional<platform::EventHandler> getUiHandler(std::string_view name) override {
        if (name == "btnClickCb") return platform::EventHandler(this, &Screen::btnClickCb);
        return std::nullopt;
    }
    void btnClickCb(platform::Event& evt) {
        // currentTarget is the object the listener was added to, not a child that was hit. The
        // cast is unchecked, so this handler must be wired to UiComponents alone.
        clicked.push_back(static_cast<UiComponent*>(evt.currentTarget())->id());
    }
    std::vector<int> clicked;
};

class UiConfiguratorTest : public UiFixture {
protected:
    UiConfiguratorTest() {
        parent = std::make_shared<platform::Sprite>();
        stage->addChild(parent);
        hub = platform::ErrorHub::instance().subscribe(
            [this](const std::string& m) { errors.push_back(m); });
    }
    // This runs before errors is destroyed and before the base fixture resets the singletons. The
    // subscribed lambda holds this, so it must not outlive the fixture.
    ~UiConfiguratorTest() override { platform::ErrorHub::instance().unsubscribe(hub); }

    // Loading clears doc first, so a root returned by an earlier call is invalid after this one.
    pugi::xml_node parse(const char* xml) {
        EXPECT_TRUE(doc.load_string(xml));
        return doc.first_child();
    }
    template <class T>
    std::shared_ptr<T> child(const std::string& name) {
        // Null both when the name is absent and when the child is of another type.
        return std::dynamic_pointer_cast<T>(parent->getChildByName(name));
    }

    pugi::xml_document doc;
    std::shared_ptr<platform::Sprite> parent;
    Screen screen;
    std::vector<std::string> errors;
    int hub = 0;
};

TEST_F(UiConfiguratorTest, AttributesAreTypedByTheProperty) {
    struct Case {
        const char* attribute;
        const char* text;
        platform::PropertyValue expected;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {"isHoverable", "true", true},
        {"isHoverable", "TRUE", false},
        {"isHoverable", "1", false},
        {"isToggle", "", false},
        {"labelColor", "0xFFFFFFCC", 4294967244.0},
        {"id", "10", 10.0},
        {"id", "-3.9", -3.0},
        {"id", "", 0.0},
        {"id", "ten", 0.0},
        {"labelFontSize", "-0.75", -0.75},
        {"labelFontSize", " 12 ", 12.0},
        {"scaleFactor", "", 0.0},
        {"scaleFactor", "abc", nan},
        {"label_str", "", std::string("")},
        {"label_str", " Play ", std::string(" Play ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.text + "\"");
        pugi::xml_document d;
        UiConfigurator::appendComponent(d.append_child("components"), {{"type", "UiButton"},
                                                                       {"name", "b"},
                                                                       {"skinPartNames_vec", "btn"},
                                                                       {c.attribute, c.text}});
        UiConfigurator::build(d.first_child(), *parent, nullptr, atlas);
        auto btn = child<UiButton>("b");
        ASSERT_NE(btn, nullptr);
        auto value = btn->getProperty(c.attribute);
        ASSERT_TRUE(value);
        // The kinds must match before the values are compared, as std::get throws on a different
        // alternative.
        ASSERT_EQ(value->index(), c.expected.index());
        if (auto* b = std::get_if<bool>(&c.expected)) {
            EXPECT_EQ(std::get<bool>(*value), *b);
        }
        if (auto* s = std::get_if<std::string>(&c.expected)) {
            EXPECT_EQ(std::get<std::string>(*value), *s);
        }
        if (auto* n = std::get_if<double>(&c.expected)) {
            const double got = std::get<double>(*value);
            if (std::isnan(*n)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_DOUBLE_EQ(got, *n);
            }
        }
        // The next case reuses the name b, so this control has to be gone before child() looks it
        // up.
        UiConfigurator::destroy(d.first_child(), *parent);
    }
    EXPECT_EQ(parent->numChildren(), 0);
}

TEST_F(UiConfiguratorTest, AttributesApplyInDocumentOrder) {
    // isHoverable recuts the strip and resets the face's size, so it must come first.
    auto root = parse(R"(<components>
        <component type="UiButton" name="first" skinPartNames_vec="btn" isHoverable="false" height="64"/>
        <component type="UiButton" name="late" skinPartNames_vec="btn" height="64" isHoverable="false"/>
    </components>)");
    UiConfigurator::build(root, *parent, nullptr, atlas);
    EXPECT_DOUBLE_EQ(child<UiButton>("first")->height(), 64);
    // With six frames the face is 128 / 6 = 21.3 high, so height 64 means a scale of 3. Recutting
    // to four frames makes the face 32 high and keeps the scale: 3 * 32 = 96.
    EXPECT_DOUBLE_EQ(child<UiButton>("late")->height(), 96);
}

TEST_F(UiConfiguratorTest, BuildsEachKindStackedInOrderWithItsSettings) {
    auto root = parse(R"(<components>
        <component type="UiSlider" name="sfx_sldr" skinPartNames_vec="btn,track_e,track_f,icon"
                   isHoverable="false" padding="8" maxVal="100" stepVal="10" value="30"
                   x="128" y="200" align_str="align_center" event="change:sliderChangeCb"/>
        <component type="UiProgressBar" name="bar" skinPartNames_vec="track_e,track_f" value="25" alpha="0.5"/>
        <component type="UiComponent" name="box"/>
    </components>)");
    UiConfigurator::build(root, *parent, &screen, atlas);
    ASSERT_EQ(parent->numChildren(), 3);
    auto slider = child<UiSlider>("sfx_sldr");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(parent->getChildIndex(slider.get()), 0);
    EXPECT_DOUBLE_EQ(slider->value(), 30);
    // The thumb travels the track less the padding at both ends: 256 - 2 * 8 = 240. Value 30 of
    // 100 puts it at 8 + 72 = 80. Centre alignment moves the pivot to half of 256 and leaves x at
    // 128.
    EXPECT_DOUBLE_EQ(slider->thumb_btn()->x(), 8 + 0.3 * 240);
    EXPECT_DOUBLE_EQ(slider->pivotX(), 128);
    EXPECT_DOUBLE_EQ(slider->x(), 128);
    EXPECT_DOUBLE_EQ(parent->getChildAt(1)->alpha(), 0.5);
    EXPECT_NE(child<UiComponent>("box"), nullptr);
    // Screen has no sliderChangeCb, and that goes unreported.
    EXPECT_TRUE(errors.empty());
}

TEST_F(UiConfiguratorTest, TextsCannotBreakTheDocument) {
    pugi::xml_node root = doc.append_child("components");
    // Pasted in unescaped, this label would close its own attribute and add an x of 300; the check
    // that x is still 0 would catch that.
    const std::string label = R"(Say "yes" & <go> x="300")";
    UiConfigurator::appendComponent(root, {{"type", "UiButton"},
                                           {"name", "play_btn"},
                                           {"skinPartNames_vec", "btn"},
                                           {"label_str", label}});
    // Through text and back, as a document that was written out and read again.
    std::ostringstream text;
    doc.save(text);
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(text.str().c_str()));
    UiConfigurator::build(again.first_child(), *parent, nullptr, atlas);
    auto btn = child<UiButton>("play_btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->label_str(), label);
    EXPECT_DOUBLE_EQ(btn->x(), 0);
}

TEST_F(UiConfiguratorTest, EventsWireToHandlersByName) {
    auto root = parse(R"(<components>
        <component type="UiButton" name="a_btn" id="1" skinPartNames_vec="btn" isHoverable="false" event="triggered:btnClickCb"/>
        <component type="UiButton" name="b_btn" id="2" skinPartNames_vec="btn" isHoverable="false" x="100" event="triggered:noSuchCb"/>
    </components>)");
    UiConfigurator::build(root, *parent, &screen, atlas);
    // Button a covers (10, 10) and b, moved to x 100, covers (110, 10). b names a handler that
    // screen does not have, so its tap leaves no id.
    tap(10, 10);
    tap(110, 10);
    EXPECT_EQ(screen.clicked, std::vector<int>{1});

    // Keeps the button alive past destroy(), which takes it from the parent, so that its state can
    // still be read.
    auto a = child<UiButton>("a_btn");
    UiConfigurator::destroy(root, *parent, &screen);
    EXPECT_FALSE(a->hasEventListener(platform::event_type::kTriggered));
    EXPECT_TRUE(a->isDisposed());

    // No handler object: built, unwired, silent.
    UiConfigurator::build(root, *parent, nullptr, atlas);
    tap(10, 10);
    EXPECT_EQ(screen.clicked, std::vector<int>{1});
    EXPECT_TRUE(errors.empty());
}

// Removal goes by name: both twins and solo leave, while the nameless button stays although the
// description lists it. The separate sprite stays because no element names it. Five children
// shrink to two.
TEST_F(UiConfiguratorTest, DestroyRemovesExactlyTheNamedControls) {
    auto other = std::make_shared<platform::Sprite>();
    other->setName("mine");
    parent->addChild(other);
    auto root = parse(R"(<components>
        <component type="UiButton" name="twin" id="1" skinPartNames_vec="btn"/>
        <component type="UiButton" skinPartNames_vec="btn" id="2"/>
        <component type="UiButton" name="twin" id="3" skinPartNames_vec="btn"/>
        <component type="UiButton" name="solo" id="4" skinPartNames_vec="btn"/>
    </components>)");
    UiConfigurator::build(root, *parent, nullptr, atlas);
    ASSERT_EQ(parent->numChildren(), 5);
    UiConfigurator::destroy(root, *parent);
    ASSERT_EQ(parent->numChildren(), 2);
    EXPECT_EQ(parent->getChildAt(0), other);
    auto unnamed = std::dynamic_pointer_cast<UiButton>(parent->getChildAt(1));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->id(), 2);
    // Destroying again finds nothing more to remove.
    UiConfigurator::destroy(root, *parent);
    EXPECT_EQ(parent->numChildren(), 2);
}

// The first fault ends the build: the button before it stays and the one after it is not made. A
// missing texture, which makes the UiButton constructor throw, also ends as one report and not as
// an exception.
TEST_F(UiConfiguratorTest, UnknownTypeIsReportedAndKeepsWhatWasBuilt) {
    auto root = parse(R"(<components>
        <component type="UiButton" name="ok_btn" skinPartNames_vec="btn"/>
        <component type="UiDial" name="dial"/>
        <component type="UiButton" name="after_btn" skinPartNames_vec="btn"/>
    </components>)");
    UiConfigurator::build(root, *parent, nullptr, atlas);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UiDial"), std::string::npos);
    EXPECT_NE(child<UiButton>("ok_btn"), nullptr);
    EXPECT_EQ(parent->numChildren(), 1);

    errors.clear();
    UiConfigurator::build(parse(R"(<c><component type="UiButton" skinPartNames_vec="nope"/></c>)"),
                          *parent, nullptr, atlas);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nope"), std::string::npos);
    EXPECT_EQ(parent->numChildren(), 1);
}

}  // namespace
