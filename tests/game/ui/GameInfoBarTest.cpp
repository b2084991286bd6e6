/*
 * Drives a GameInfoBar frame by frame on the host loop and checks what it shows, when it reports
 * and how it reuses its contents. A message is text split at "|" into lines; each line runs for a
 * time or is cut short by ffMessage(), and the bar reports its progress as events that the fixture
 * stamps with the frame number. Most tests build the bar with makeBar(), start a message, step a
 * counted number of frames and compare the stamps. Stepping must go through the fixture's own
 * step(), or the stamps no longer match the loop.
 */
#include <algorithm>

#include "UiFixture.h"
#include "common/Enums.h"
#include "core/GameInfoBar.h"
#include "core/GameInfoBarContent.h"
#include "infra/data/GameVars.h"
#include "infra/uiStar/UiButton.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"

namespace {

// Reports are kept as "<type>@<frame>", so one vector comparison covers both order and timing.
// Button presses go to a separate list of ids.
class GameInfoBarTest : public UiFixture {
protected:
    GameInfoBarTest() : assets(2) {
        // Regions are in pixels of a texture at scale 2: 256 x 384 pixels are 128 x 192 points,
        // which is four frames of 48 stacked vertically.
        atlas->addRegion("lrgt_btn", {256, 0, 256, 384});  // 128 x 48 frames
        atlas->addRegion("bck9SliceLrg", {512, 0, 96, 96});
        auto faces = std::make_shared<platform::TextureAtlas>(
            platform::Texture::fromPixels(256, 128, std::vector<std::uint8_t>(256 * 128 * 4), 2));
        faces->addRegion("knight", {0, 0, 128, 128});
        faces->addRegion("wizard", {128, 0, 128, 128});
        assets.addTextureAtlas("ui", atlas);
        assets.addTextureAtlas("avatars", faces);
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // The sink's lambda holds this and writes to log, so it has to be replaced before the members
    // go. The bar is disposed first, while the sink and the assets still exist.
    ~GameInfoBarTest() override {
        if (bar) bar->dispose();
        platform::setLogSink({});
        platform::Singletons::resetForTests();
    }

    void makeBar(int languageType = 0) {
        // The language goes in before the bar exists, so it already holds when the first line is
        // timed.
        GameVars::instance().setVar(Enums::GAME_VAR_LANGUAGE_TYPE, double(languageType));
        bar = std::make_shared<GameInfoBar>();
        bar->setAssetManager(&assets);
        bar->init(0.75);
        stage->addChild(bar);
        for (const char* type : {Enums::EVT_INFOBAR_NEXT_LINE, Enums::EVT_INFOBAR_LAST_LINE,
                                 Enums::EVT_INFOBAR_HIDE}) {
            bar->addEventListener(type, platform::EventHandler(this, 1, [this](platform::Event& e) {
                                      events.push_back(e.type() + "@" + std::to_string(frame));
                                  }));
        }
        // The buttons' triggered events bubble up to the bar, so one listener serves them all. The
        // cast relies on the target being a UiButton.
        bar->addEventListener(platform::event_type::kTriggered,
                              platform::EventHandler(this, 2, [this](platform::Event& e) {
                                  triggeredIds.push_back(static_cast<UiButton*>(e.target())->id());
                              }));
    }
    // The counter rises before the loop pass. A report caused by a direct call between steps
    // therefore carries the number of the last finished frame, and 0 before the first step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;  // events are stamped with the number of the frame they come in
            host->step();
        }
    }
    // Steps until the bar sends "evt_infobar_hide" (at most a limit of frames).
    void runToHide(int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            // A hide report left over from an earlier message ends the loop at once, so clear
            // events before waiting for another one. Reaching the limit is silent; the caller's
            // expectations have to catch it.
            if (!events.empty() && events.back().rfind(Enums::EVT_INFOBAR_HIDE, 0) == 0) return;
            step();
        }
    }
    // The newest line is the last child of the layer. Call this only while the layer has a child,
    // since an empty one would give index -1.
    std::shared_ptr<GameInfoBarContent> topContent() const {
        const auto& layer = bar->contents_sprt();
        return std::dynamic_pointer_cast<GameInfoBarContent>(
            layer->getChildAt(layer->numChildren() - 1));
    }
    bool anyRefused() const {
        return std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("refused") != std::string::npos;
        });
    }

    platform::AssetManager assets;
    std::shared_ptr<GameInfoBar> bar;
    std::vector<std::string> events;
    std::vector<int> triggeredIds;
    std::vector<std::string> log;
    int frame = 0;
};

TEST_F(GameInfoBarTest, LinesFollowEachOtherTimedByLength) {
    makeBar();
    bar->showMessage("a|b|c");
    EXPECT_EQ(topContent()->text_txt()->text(), "a");
    // Each one-letter line takes 90 + 3 * 1 = 93 frames, so three end at 279; frame 278 is the
    // last one before the end.
    step(278);
    EXPECT_EQ(std::count(log.begin(), log.end(), "message bar hidden"), 0);
    runToHide();
    EXPECT_EQ(events,
              (std::vector<std::string>{"evt_infobar_next_line@0", "evt_infobar_next_line@93",
                                        "evt_infobar_last_line@186", "evt_infobar_hide@279"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "message bar hidden"), 1)
        << "the end of a message is logged, for those who watch the game from outside";
    EXPECT_FALSE(bar->isActive());
    // The bar is inactive from the moment of the hide report, but its background needs up to 30
    // more frames to fade, and the last content goes back to the pool after that.
    step(30);
    EXPECT_DOUBLE_EQ(bar->bck_img()->alpha(), 0);
    EXPECT_FALSE(bar->bck_img()->visible());
    step(30);
    EXPECT_EQ(bar->contents_sprt()->numChildren(), 0);
    EXPECT_EQ(bar->numFreeContents(), GameInfoBar::NUM_CONTENTS);
}

TEST_F(GameInfoBarTest, LineTimeTable) {
    struct Case {
        const char* what;
        int languageType;
        std::string text;
        int perSentence, perChar;
        int frames;  // of the line shown last
    };
    const std::string forty(40, 'x');
    // Expected frames are perSentence + perChar * characters, with the characters counted twice
    // for language type 1: 90 + 3 * 40 = 210, but 90 + 3 * 40 * 2 = 330. The Chinese text is 30
    // bytes of UTF-8 yet counts as 10, giving 120.
    const std::vector<Case> cases = {
        {"40 characters", 0, forty, 90, 3, 210},
        {"40 characters, second language", 1, forty, 90, 3, 330},
        {"10 characters, second language", 1, "abcdefghij", 90, 3, 150},
        {"10 Chinese characters count 10", 0,
         "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad\xe4\xb8\x83"
         "\xe5\x85\xab\xe4\xb9\x9d\xe5\x8d\x81",
         90, 3, 120},
        {"trailing bar gives an empty last line", 0, "|", 90, 3, 90},
        {"a line time of 0 ends at the next frame", 0, "abc", 0, 0, 1},
        {"third language has no factor", 2, forty, 90, 3, 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeBar(c.languageType);
        // Without this the previous case's hide report would still be last, and runToHide() would
        // return before the new message had run.
        events.clear();
        frame = 0;
        bar->showMessage(c.text, "", c.perSentence, c.perChar);
        runToHide();
        ASSERT_GE(events.size(), 2u);
        // The last report is the hide, so the one before it marks the start of the final line. The
        // loop stopped on the hide's frame, which makes the difference that line's duration.
        const std::string last = events[events.size() - 2];
        const int shownAt = std::stoi(last.substr(last.find('@') + 1));
        EXPECT_EQ(frame - shownAt, c.frames);
        bar->removeFromParent();
        bar->dispose();
        bar.reset();
    }
}

TEST_F(GameInfoBarTest, ModalLastLineOffersButtonsAndStays) {
    makeBar();
    bar->showMessage("Want the solution?|Sure?", "knight", 90, 3, {"yes", "no"}, true);
    auto first = topContent();
    // Labels belong to the last line of a message, so the first of the two lines keeps its buttons
    // hidden.
    EXPECT_FALSE(first->buttons_sprt()->visible());
    // "Want the solution?" has 18 characters, so it gives way after 90 + 54 = 144 frames.
    step(90 + 3 * 18);
    ASSERT_EQ(events.back(), "evt_infobar_last_line@144");
    auto modal = topContent();
    EXPECT_EQ(modal->text_txt()->text(), "Sure?");
    // The row is centred on x 256: two buttons of 128 start at 256 - 128 = 128, and three, as in
    // the next test, at 256 - 192 = 64.
    EXPECT_DOUBLE_EQ(modal->button(0)->x(), 128);
    EXPECT_DOUBLE_EQ(modal->button(1)->x(), 256);
    EXPECT_FALSE(modal->button(2)->visible());
    EXPECT_EQ(modal->button(0)->label_str(), "yes");
    // The buttons stay transparent for 14 frames and then fade in, reaching full alpha at frame 29
    // of the line.
    step(14);
    EXPECT_DOUBLE_EQ(modal->buttons_sprt()->alpha(), 0);
    step(1);
    EXPECT_GT(modal->buttons_sprt()->alpha(), 0);
    step(13);
    EXPECT_LT(modal->buttons_sprt()->alpha(), 1);
    step(1);
    EXPECT_DOUBLE_EQ(modal->buttons_sprt()->alpha(), 1);

    step(1000);
    EXPECT_EQ(events.size(), 2u);
    // A modal line counts down too, but from a much larger start. 14 + 1 + 13 + 1 + 1000 = 1029
    // frames have passed since it appeared, so the hide below comes at 144 + 1029 = 1173.
    EXPECT_EQ(bar->textTimeFr(), GameInfoBar::MODAL_LINE_FR - 1029);

    // Buttons: 128 x 48 from y 24 of the bar at (0, 0).
    tap(130, 30);
    tap(300, 60);
    tap(100, 30);  // between no buttons: the text and avatar let it through
    EXPECT_EQ(triggeredIds, (std::vector<int>{0, 1}));

    bar->ffMessage();
    EXPECT_EQ(events.back(), "evt_infobar_hide@1173");
    // The line is still on its way out here, so its buttons must stop taking taps at once or a
    // late tap would answer a closed question.
    EXPECT_FALSE(modal->buttons_sprt()->touchable());
    tap(130, 30);
    EXPECT_EQ(triggeredIds.size(), 2u);
}

TEST_F(GameInfoBarTest, LaterPlainLinesNeverShowStaleButtons) {
    makeBar();
    // A plain last line with labels, its exit cut short by two quick lines.
    bar->showMessage("Pick", "", 90, 3, {"a", "b", "c"});
    auto withButtons = topContent();
    EXPECT_DOUBLE_EQ(withButtons->button(0)->x(), 64);
    EXPECT_DOUBLE_EQ(withButtons->button(2)->x(), 320);
    bar->showMessage("x|y|z");
    bar->ffMessage();
    // The pool holds three contents: "Pick", "x" and "y" use them up, so "z" gets the one that
    // carried the buttons.
    bar->ffMessage();  // "z" takes back the oldest content at once
    for (int i = 0; i < bar->contents_sprt()->numChildren(); ++i) {
        auto c = std::dynamic_pointer_cast<GameInfoBarContent>(bar->contents_sprt()->getChildAt(i));
        EXPECT_FALSE(c->buttons_sprt()->visible()) << c->text_txt()->text();
    }
    // x 70 lies within the first button of "Pick" (64 to 192). It is tapped during the exits and
    // again after them.
    tap(70, 30);
    step(40);
    tap(70, 30);
    EXPECT_TRUE(triggeredIds.empty());
}

TEST_F(GameInfoBarTest, ExhaustedPoolTakesBackTheOldestLineOnce) {
    makeBar();
    bar->showMessage("one|two|three|four");
    auto oldest = topContent();
    // Five frames are too few for an exit to finish, so the contents of "one", "two" and "three"
    // are still on the layer when "four" needs one.
    step(5);
    bar->ffMessage();
    step(5);
    bar->ffMessage();
    step(5);
    EXPECT_EQ(bar->numFreeContents(), 0u);
    bar->ffMessage();
    EXPECT_EQ(topContent(), oldest);
    EXPECT_EQ(oldest->text_txt()->text(), "four");
    EXPECT_EQ(bar->contents_sprt()->numChildren(), 3);
    // Long enough for the exits of "two" and "three" to end. An exit of "one" still running on the
    // reused content would take "four" away as well, and the counts would show it.
    step(30);
    EXPECT_EQ(bar->contents_sprt()->numChildren(), 1);
    EXPECT_EQ(bar->numFreeContents(), 2u);

    bar->ffMessage();
    EXPECT_EQ(events.back(), "evt_infobar_hide@45");
    step(60);
    EXPECT_EQ(bar->contents_sprt()->numChildren(), 0);
    EXPECT_EQ(bar->numFreeContents(), GameInfoBar::NUM_CONTENTS);
    EXPECT_FALSE(anyRefused());
}

TEST_F(GameInfoBarTest, ClearHideAndResume) {
    makeBar();
    bar->showMessage("a|b|c");
    step(10);
    // Clearing drops the waiting lines but lets the current one run its 93 frames; no last-line
    // report is sent.
    bar->clearMessage();
    runToHide();
    EXPECT_EQ(events, (std::vector<std::string>{"evt_infobar_next_line@0", "evt_infobar_hide@93"}));

    events.clear();
    bar->showMessage("a|b|c");
    step(10);
    bar->hide();
    EXPECT_FALSE(bar->isActive());
    step(200);
    EXPECT_EQ(events.back(), "evt_infobar_hide@103");
    // hide() stops the message without discarding its rest, so nothing happens for 200 frames and
    // ffMessage() then goes on with "b".
    bar->ffMessage();
    EXPECT_EQ(events.back(), "evt_infobar_next_line@303");
    EXPECT_EQ(topContent()->text_txt()->text(), "b");

    const auto before = events.size();
    // A message of nullopt changes nothing: the current line stays and no report is sent. This
    // differs from an empty text, which is shown as a line.
    bar->showMessage(std::nullopt);
    EXPECT_EQ(events.size(), before);
    EXPECT_EQ(topContent()->text_txt()->text(), "b");
}

TEST_F(GameInfoBarTest, LineWithoutAvatarKeepsTheLastFace) {
    makeBar();
    auto knight = assets.getTextureAtlas("avatars")->getTexture("knight");
    bar->showMessage("Halt!", "knight");
    auto content = topContent();
    EXPECT_EQ(content->avatar_img()->texture(), knight);
    runToHide();
    // The content has to be back in the pool before the next message, so that the same object is
    // reused with its old face.
    step(40);
    bar->showMessage("Who goes there?");
    EXPECT_EQ(topContent(), content);
    EXPECT_EQ(content->avatar_img()->texture(), knight);
    // An avatar name that the atlas does not have is treated like no name: the texture stays as it
    // was.
    content->reset("Hm.", "nobody_known");
    EXPECT_EQ(content->avatar_img()->texture(), knight);
    content->reset("Hm.", "wizard");
    EXPECT_EQ(content->avatar_img()->texture(),
              assets.getTextureAtlas("avatars")->getTexture("wizard"));
}

TEST_F(GameInfoBarTest, WithoutAtlasesLinesStillShowButtonless) {
    bar = std::make_shared<GameInfoBar>();
    bar->init(0.75);  // no asset manager here, no application either
    stage->addChild(bar);
    bar->showMessage("a|b", "knight", 90, 3, {"yes"}, true);
    step(93);
    EXPECT_EQ(topContent()->text_txt()->text(), "b");
    // With no button texture to build from, button() returns null, so callers have to check it
    // even for a modal line.
    EXPECT_EQ(topContent()->button(0), nullptr);
}
}  // namespace

namespace {

TEST_F(GameInfoBarTest, AListenerMayHideOrDisposeTheBarFromItsOwnHideReport) {
    // The map's hint mini state hides the bar while the bar reports its end; a listener that
    // hides it again is not called back a second time inside its own call.
    makeBar();
    int hides = 0;
    bar->addEventListener(Enums::EVT_INFOBAR_HIDE,
                          platform::EventHandler(this, 3, [this, &hides](platform::Event&) {
                              ++hides;
                              bar->hide();
                          }));
    bar->showMessage("a|b");
    bar->ffMessage();
    bar->ffMessage();  // the end of the message
    EXPECT_EQ(hides, 1);
    // Outside a report, hide() reports again even though the bar is already inactive. The
    // listener's own nested call still adds nothing, so the count goes from 1 to 2.
    bar->hide();
    EXPECT_EQ(hides, 2);
    step(40);
    EXPECT_FALSE(bar->bck_img()->visible());
    EXPECT_EQ(bar->contents_sprt()->numChildren(), 0);

    // Disposed by its own listener, in the middle of its own call.
    bar->removeEventListeners(Enums::EVT_INFOBAR_HIDE);
    bar->addEventListener(
        Enums::EVT_INFOBAR_HIDE,
        platform::EventHandler(this, 4, [this](platform::Event&) { bar->dispose(); }));
    bar->showMessage("c");
    // A second owner keeps the object alive for the check and for the frames after it. Resetting
    // bar then stops the fixture's destructor from disposing it a second time.
    std::shared_ptr<GameInfoBar> keep = bar;
    bar->ffMessage();
    EXPECT_TRUE(keep->isDisposed());
    step(40);
    bar.reset();
}

}  // namespace
