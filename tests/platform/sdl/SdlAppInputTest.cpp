/*
 * Feeds SDL events, harness gestures and script files into the app and checks the touches,
 * lifecycle events, frames and pixels that come out. Raw events wait in SDL's queue until the
 * harness steps, while the harness's own taps and drags reach the stage without a further step.
 * InputHarness lays a recording quad over the stage, so a test sends input, steps, and compares
 * the record with a list in stage units. The default 1024x600 window shows the 512x384 stage at
 * scale 2 with 84 pixels cut off at the top and bottom, which is where the odd-looking coordinates
 * come from.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/NativeObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/StageRenderer.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Loop.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/Harness.h"

namespace platform {
namespace {

using test_support::Harness;

// One recorded touch, in stage units. The comparison is exact on the doubles, so inputs are picked
// to convert without rounding: window x 310 at scale 2 is 155.
struct Seen {
    TouchPhase phase;
    double x;
    double y;
    bool operator==(const Seen&) const = default;
};

// googletest finds this by argument-dependent lookup when a comparison fails, so it must stay in
// the namespace of Seen.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << touchPhaseName(s.phase) << "(" << s.x << "," << s.y << ")";
}

// A harness whose stage is covered by one quad that records every touch it gets.
class InputHarness {
public:
    explicit InputHarness(Harness::Options options = {}) {
        // Replaces any start hook in the options passed in. It uses its app parameter because the
        // harness member is not assigned until the Harness constructor has returned.
        options.start = [this](SdlApp& app) {
            auto pad = std::make_shared<Quad>(512, 384, 0x000000);
            // The handler captures this, so an InputHarness must stay at the address where it was
            // built.
            pad->addEventListener(event_type::kTouch, EventHandler(this, 1, [this](Event& e) {
                                      for (const Touch& t : static_cast<TouchEvent&>(e).touches()) {
                                          seen.push_back({t.phase(), t.globalX(), t.globalY()});
                                      }
                                  }));
            app.stage().addChild(pad);
        };
        harness = std::make_unique<Harness>(std::move(options));
    }

    std::uint32_t windowId() { return harness->app().window().windowId(); }

    // Takes window pixels, not stage units, and only queues the event: nothing is handled before
    // the next step.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            // SDL_Event is a union, so this assignment overwrites the type set above and has to
            // carry it again.
            e.motion = SDL_MouseMotionEvent{type, 0, windowId(), which, 0, x, y, 0, 0};
        } else {
            // The state field is 1 (SDL_PRESSED) for a down and 0 (SDL_RELEASED) for an up, which
            // is what the comparison yields.
            e.button = SDL_MouseButtonEvent{type,
                                            0,
                                            windowId(),
                                            which,
                                            SDL_BUTTON_LEFT,
                                            static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN),
                                            1,
                                            0,
                                            x,
                                            y};
        }
        SDL_PushEvent(&e);
    }

    // Positions are fractions of the window: 0.25 across 1024 pixels is pixel 256, stage x 128. A
    // second finger on the same device needs another id.
    void finger(Uint32 type, float x, float y, SDL_TouchID touch = 7, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.tfinger = SDL_TouchFingerEvent{type, 0, touch, id, x, y, 0, 0, 1, windowId()};
        SDL_PushEvent(&e);
    }

    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    // Declared before harness and so destroyed after it: a touch delivered while the app shuts
    // down would still find the vector.
    std::vector<Seen> seen;
    std::unique_ptr<Harness> harness;
};

TEST(SdlAppInputTest, MouseAndFingerBecomeOneStreamInStageUnitsWithoutSyntheticCopies) {
    InputHarness in;
    ASSERT_TRUE(in.harness->ok());
    // Copies SDL makes of a touch (mouse) and of the mouse (touch): both dropped.
    in.mouse(SDL_MOUSEBUTTONDOWN, 300, 216, SDL_TOUCH_MOUSEID);
    in.mouse(SDL_MOUSEMOTION, 320, 216, SDL_TOUCH_MOUSEID);
    in.mouse(SDL_MOUSEBUTTONUP, 320, 216, SDL_TOUCH_MOUSEID);
    in.finger(SDL_FINGERDOWN, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    in.finger(SDL_FINGERUP, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    in.harness->step();
    EXPECT_TRUE(in.seen.empty());

    // The mouse: window pixels (300, 216) are stage (150, 150) at scale 2, offset (0, -84).
    in.mouse(SDL_MOUSEMOTION, 300, 216);
    // A motion with no button down is a hover; the same kind of event after this press is a move.
    in.mouse(SDL_MOUSEBUTTONDOWN, 300, 216);
    in.finger(SDL_FINGERDOWN, 0.5f, 0.5f);  // a finger while the mouse is down: ignored
    in.mouse(SDL_MOUSEMOTION, 310, 216);
    in.finger(SDL_FINGERUP, 0.5f, 0.5f);
    in.mouse(SDL_MOUSEBUTTONUP, 310, 216);
    // A finger: (0.5, 0.5) of 1024x600 is stage (256, 192); a second finger is ignored.
    in.finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    in.finger(SDL_FINGERDOWN, 0.1f, 0.1f, 7, 2);
    in.mouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // the mouse while a finger is down: ignored
    in.finger(SDL_FINGERMOTION, 0.25f, 0.5f);
    // Lifting the ignored finger must not end the first finger's touch, which still has its own up
    // to come.
    in.finger(SDL_FINGERUP, 0.1f, 0.1f, 7, 2);
    in.finger(SDL_FINGERUP, 0.25f, 0.5f);
    in.harness->step();

    // Twelve events were queued and five of them belong to a pointer that came second, which
    // leaves these seven in queue order.
    const std::vector<Seen> expected = {
        {TouchPhase::Hover, 150, 150}, {TouchPhase::Began, 150, 150}, {TouchPhase::Moved, 155, 150},
        {TouchPhase::Ended, 155, 150}, {TouchPhase::Began, 256, 192}, {TouchPhase::Moved, 128, 192},
        {TouchPhase::Ended, 128, 192},
    };
    EXPECT_EQ(in.seen, expected);
}

TEST(SdlAppInputTest, HarnessInputArrivesInTheFrameItSteps) {
    InputHarness in;
    ASSERT_TRUE(in.harness->ok());
    // The harness gestures take stage units, unlike mouse(), and the touches are recorded by the
    // time the call returns.
    in.harness->tap(100, 50);
    EXPECT_EQ(in.seen,
              (std::vector<Seen>{{TouchPhase::Began, 100, 50}, {TouchPhase::Ended, 100, 50}}));
    in.seen.clear();
    in.harness->press(10, 20);
    in.harness->move(30, 40);
    in.harness->release(30, 40);
    EXPECT_EQ(in.seen, (std::vector<Seen>{{TouchPhase::Began, 10, 20},
                                          {TouchPhase::Moved, 30, 40},
                                          {TouchPhase::Ended, 30, 40}}));
}

TEST(SdlAppInputTest, AnInteractiveOverlayNodeTakesWholePressesBeforeTheStage) {
    InputHarness in;
    ASSERT_TRUE(in.harness->ok());
    // A button over window pixels (0..100, 0..100), i.e. stage (0..50, 42..92).
    auto button = std::make_shared<NativeObject>();
    button->fillRect(Rect{0, 0, 100, 100}, 0xFF0000);
    int clicks = 0;
    button->addEventListener(NativeObject::kClick,
                             EventHandler(&clicks, 1, [&clicks](Event&) { ++clicks; }));
    NativeOverlay::instance().addChild(button);

    // Stage (25, 60) is window pixel (50, 36), from 25 * 2 and 60 * 2 - 84, so it lies inside the
    // button.
    in.harness->tap(25, 60);
    in.harness->step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(in.seen.empty());

    // A press that starts on the stage stays the stage's when it ends over the button.
    in.harness->press(100, 150);
    in.harness->release(25, 60);
    in.harness->step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(in.seen,
              (std::vector<Seen>{{TouchPhase::Began, 100, 150}, {TouchPhase::Ended, 25, 60}}));

    // A node that is not interactive lets the pointer through.
    in.seen.clear();
    button->setMouseEnabled(false);
    in.harness->tap(25, 60);
    // Two touches, the tap's Began and Ended, now reach the quad below.
    EXPECT_EQ(in.seen.size(), 2u);
}

TEST(SdlAppInputTest, AScriptReplaysItsTapsAndDragsInTheirFrames) {
    auto path = std::filesystem::temp_directory_path() / "sdl_app_script.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // harness reads it. Lines begin with a frame number and need not be sorted: the tap for frame
    // 2 stands last.
    std::ofstream(path) << "# a drag, then a tap\n"
                           "3 down 10 10\n"
                           "\n"
                           "4 move 20 30\n"
                           "5 up 20 30\n"
                           "2 tap 100 200\n";
    Harness::Options options;
    options.scriptFile = path.string();
    std::vector<std::pair<std::uint64_t, Seen>> seen;
    InputHarness in(options);
    // The script must have been read in full by now, as its events are still due in later frames.
    std::filesystem::remove(path);
    ASSERT_TRUE(in.harness->ok());
    // One frame more than the script uses, so an event that came late or twice would show up.
    for (int frame = 1; frame <= 6; ++frame) {
        in.harness->step();
        // Pairs each touch with the frame count after the step; clearing the record afterwards
        // keeps it from being counted again in the next frame.
        for (const Seen& s : in.seen) seen.push_back({in.harness->app().frameCount(), s});
        in.seen.clear();
    }
    const std::vector<std::pair<std::uint64_t, Seen>> expected = {
        {2, {TouchPhase::Began, 100, 200}}, {2, {TouchPhase::Ended, 100, 200}},
        {3, {TouchPhase::Began, 10, 10}},   {4, {TouchPhase::Moved, 20, 30}},
        {5, {TouchPhase::Ended, 20, 30}},
    };
    EXPECT_EQ(seen, expected);
}

TEST(SdlAppInputTest, AScriptThatDoesNotParseStopsTheStart) {
    auto path = std::filesystem::temp_directory_path() / "sdl_app_bad_script.txt";
    std::ofstream(path) << "1 tap 10 10\n2 swipe 1 2\n";
    Harness::Options options;
    options.scriptFile = path.string();
    Harness h(options);
    std::filesystem::remove(path);
    // The first line is valid, so a single bad line is enough to refuse the whole script.
    EXPECT_FALSE(h.ok());
    options.scriptFile = "/nonexistent-folder/script.txt";
    Harness missing(options);
    EXPECT_FALSE(missing.ok());
}

TEST(SdlAppInputTest, WindowChangesDriveTheLifecycleAndTheDisplayStopsWhileInactive) {
    InputHarness in;
    ASSERT_TRUE(in.harness->ok());
    std::vector<std::string> events;
    Lifecycle& life = Lifecycle::instance();
    for (const char* type :
         {event_type::kActivate, event_type::kDeactivate, event_type::kExiting}) {
        life.addEventListener(
            type, EventHandler(&events, 1, [&events](Event& e) { events.push_back(e.type()); }));
    }
    SdlApp& app = in.harness->app();
    in.harness->step();
    // One frame is the baseline against which the stopped display is measured below.
    EXPECT_EQ(app.frameCount(), 1u);

    in.window(SDL_WINDOWEVENT_FOCUS_LOST);
    in.window(SDL_WINDOWEVENT_MINIMIZED);
    bool taskRan = false;
    TaskQueue::main().post([&] { taskRan = true; });
    in.harness->step(3);
    // Losing the focus and then being minimised is one change from active to inactive, so it is
    // announced once.
    EXPECT_EQ(events, std::vector<std::string>{"deactivate"});
    EXPECT_EQ(app.frameCount(), 1u);
    EXPECT_TRUE(taskRan);  // tasks run while the display is stopped

    in.window(SDL_WINDOWEVENT_RESTORED);
    in.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    in.harness->step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"deactivate", "activate"}));
    // Both steps after the return draw a frame: 1 + 2 = 3. The three steps spent inactive are not
    // made up for.
    EXPECT_EQ(app.frameCount(), 3u);

    in.window(SDL_WINDOWEVENT_CLOSE);
    // The app is active when the close arrives, so a deactivate is expected ahead of the exiting
    // event.
    EXPECT_EQ(app.run(), 0);  // the close ends the run at its first check
    EXPECT_EQ(events,
              (std::vector<std::string>{"deactivate", "activate", "deactivate", "exiting"}));
    for (const char* type :
         {event_type::kActivate, event_type::kDeactivate, event_type::kExiting}) {
        // The listeners refer to the local vector and Lifecycle is reached through a shared
        // instance, so they are taken off before the vector goes. The handler repeats the pointer
        // and number used to add them; its callback is empty.
        life.removeEventListener(type, EventHandler(&events, 1, {}));
    }
}

// A quad that counts how often a picture of the stage was drawn with it.
class CountingQuad : public Quad {
public:
    using Quad::Quad;
    // Counts calls and leaves the drawing to Quad, so a rise of one stands for one picture of the
    // stage.
    void render(Painter& painter) override {
        ++renders;
        Quad::render(painter);
    }
    int renders = 0;
};

TEST(SdlAppInputTest, AWindowUncoveredWhileInactiveGetsItsPictureBackWithoutAFrame) {
    // Both drawing modes are covered because nothing on the stage changes while inactive: a
    // renderer that draws only changes needs the exposure itself as its reason to draw.
    for (const bool fullRedraw : {false, true}) {
        SCOPED_TRACE(fullRedraw ? "full redraw" : "changes only");
        InputHarness in;
        ASSERT_TRUE(in.harness->ok());
        SdlApp& app = in.harness->app();
        app.renderer().setFullRedraw(fullRedraw);
        auto quad = std::make_shared<CountingQuad>(100, 100, 0xFF0000);
        app.stage().addChild(quad);
        auto tween = Tween::create(quad, 60);
        // Sixty frames long, so the tween is still under way after the few frames run here and x
        // can show whether time advances.
        tween->animate("x", 300);
        TweenRunner::main().add(tween);
        in.harness->step(2);
        in.window(SDL_WINDOWEVENT_FOCUS_LOST);
        in.harness->step(2);
        // Taken after two inactive steps, so the drawing that follows can be put down to the
        // exposure alone.
        const std::uint64_t frames = app.frameCount();
        const int renders = quad->renders;
        const double x = quad->x();

        in.window(SDL_WINDOWEVENT_EXPOSED);
        in.harness->step(1);
        EXPECT_EQ(quad->renders, renders + 1) << "the picture is drawn again";
        EXPECT_TRUE(app.renderer().stats().whole);
        EXPECT_EQ(app.frameCount(), frames) << "no frame runs";
        EXPECT_EQ(quad->x(), x) << "nothing advances";
        in.harness->step(3);
        EXPECT_EQ(quad->renders, renders + 1) << "once";

        in.window(SDL_WINDOWEVENT_FOCUS_GAINED);
        in.harness->step(1);
        EXPECT_EQ(app.frameCount(), frames + 1);
        // The tween goes on from where it stood, which shows it was paused and not dropped.
        EXPECT_GT(quad->x(), x);
    }
}

TEST(SdlAppInputTest, KeepingRunningUnfocusedIgnoresFocusButNotMinimising) {
    Harness::Options options;
    options.keepRunningUnfocused = true;
    InputHarness in(options);
    ASSERT_TRUE(in.harness->ok());
    in.window(SDL_WINDOWEVENT_FOCUS_LOST);
    in.harness->step(2);
    // Without the option the count would stay at 0, as the focus was lost before the first step.
    EXPECT_EQ(in.harness->app().frameCount(), 2u);
    in.window(SDL_WINDOWEVENT_MINIMIZED);
    in.harness->step(2);
    EXPECT_EQ(in.harness->app().frameCount(), 2u);
}

TEST(SdlAppInputTest, FramesRunOnTheVirtualClockAndTweensLandExactly) {
    // Declared outside the hook so that the test can read x after the hook has returned.
    std::shared_ptr<Quad> quad;
    Harness::Options options;
    options.start = [&](SdlApp& app) {
        quad = std::make_shared<Quad>(10, 10);
        app.stage().addChild(quad);
        auto tween = Tween::create(quad, 30);
        tween->animate("x", 300);
        TweenRunner::main().add(tween);
    };
    Harness h(options);
    ASSERT_TRUE(h.ok());
    // Both clocks are read after the setup, so only the stepped frames are measured.
    double wallStart = Clocks::wall().nowMs();
    double start = Clocks::monotonic().nowMs();
    h.step(29);
    EXPECT_LT(quad->x(), 300);
    h.step(1);
    // The duration is in frames: after 29 of 30 x is still short of 300, and the 30th must land on
    // it exactly.
    EXPECT_EQ(quad->x(), 300);
    h.step(30);
    EXPECT_EQ(h.app().frameCount(), 60u);
    // 29 + 1 + 30 frames make 60, and at 60 frames a second that is 1000 ms on either clock,
    // however long the test really takes.
    EXPECT_DOUBLE_EQ(Clocks::monotonic().nowMs() - start, 1000);
    EXPECT_DOUBLE_EQ(Clocks::wall().nowMs() - wallStart, 1000);
}

TEST(SdlAppInputTest, ALostContextIsAnnouncedAgainAndTexturesComeBack) {
    int created = 0;
    Harness::Options options;
    options.start = [&](SdlApp& app) {
        app.stage().addEventListener(event_type::kContextCreated,
                                     EventHandler(&created, 1, [&created](Event&) { ++created; }));
        auto image = std::make_shared<Image>(
            Texture::fromPixels(1, 1, {0, 255, 0, 255}, 0.1));  // 10x10 units of green
        // The top 42 stage units are cut off (84 pixels at scale 2), so this puts the image at the
        // window's top edge, over pixels 0 to 20 both ways.
        image->setY(42);
        app.stage().addChild(image);
    };
    Harness h(options);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(created, 0);  // announced in a frame, never inside the start hook
    h.step();
    EXPECT_EQ(created, 1);
    h.step();
    EXPECT_EQ(created, 1);
    SDL_Event reset{};
    // SDL sends this when the device was reset and its textures are lost, so they have to be made
    // again before the next picture.
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    h.step();
    EXPECT_EQ(created, 2);
    // Pixel (5, 5) lies inside the image; green here means the texture was uploaded again after
    // the reset.
    auto px = h.pixel(5, 5);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[0], 0);
}

TEST(SdlAppInputTest, TheRootIsMadeInTheFirstFrameBeforeTheContextIsAnnounced) {
    std::vector<std::string> order;
    std::shared_ptr<Quad> other;
    Harness::Options options;
    options.start = [&](SdlApp& app) {
        other = std::make_shared<Quad>(1, 1);
        app.stage().addChild(other);
        for (const char* type : {event_type::kRootCreated, event_type::kContextCreated}) {
            app.stage().addEventListener(
                type, EventHandler(&order, 1, [&order](Event& e) { order.push_back(e.type()); }));
        }
        app.setRootFactory([&order] {
            order.push_back("factory");
            return std::make_shared<Sprite>();
        });
    };
    Harness h(options);
    ASSERT_TRUE(h.ok());
    // Setting the factory does not run it; the root stays null until the first frame.
    EXPECT_EQ(h.app().root(), nullptr);
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"factory", "rootCreated", "context3DCreate"}));
    ASSERT_NE(h.app().root(), nullptr);
    // The root goes in at index 0 although the other quad was added earlier, which moves that quad
    // to index 1.
    EXPECT_EQ(h.stage().getChildAt(0), h.app().root());
    EXPECT_EQ(h.stage().getChildAt(1), other);
    h.step();
    // A second frame neither calls the factory again nor repeats an announcement.
    EXPECT_EQ(order.size(), 3u);
}

}  // namespace
}  // namespace platform
