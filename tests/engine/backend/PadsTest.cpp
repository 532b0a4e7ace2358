#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/PadState.h"
#include "engine/backend/VirtualPad.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/backend/EnvOverride.h"

namespace engine {
namespace {

using Pads = std::vector<PadButton>;
constexpr PadButton kDown = PadButton::Down;

TEST(PadState, AHeldDirectionRepeatsAfterTheDelayAtTheIntervalAndStopsWhenLetGo) {
    PadState s;
    InputFrame f;
    s.press(1, kDown, 10.0, f);
    s.finish(10.0, f);
    EXPECT_EQ(f.padDown, Pads{kDown});
    EXPECT_TRUE(f.padRepeated.empty());
    EXPECT_NEAR(*s.nextRepeatIn(10.1), PadState::kRepeatDelay - 0.1, 1e-9);

    struct Step {
        double at;
        bool repeats;
    };
    const double d = PadState::kRepeatDelay, i = PadState::kRepeatInterval;
    for (Step step : {Step{10.0 + d * 0.9, false}, Step{10.0 + d, true}, Step{10.0 + d + i * 0.5, false},
                      Step{10.0 + d + i, true}, Step{10.0 + d + i * 1.5, false}}) {
        InputFrame g;
        s.finish(step.at, g);
        EXPECT_EQ(g.padRepeated, step.repeats ? Pads{kDown} : Pads{}) << step.at;
        EXPECT_TRUE(g.padDown.empty());
    }
    // A long frame brings one repeat, not a burst, and the next is an interval after it.
    InputFrame late;
    s.finish(20.0, late);
    EXPECT_EQ(late.padRepeated, Pads{kDown});
    EXPECT_NEAR(*s.nextRepeatIn(20.0), i, 1e-9);

    s.release(1, kDown);
    InputFrame after;
    s.finish(30.0, after);
    EXPECT_TRUE(after.padRepeated.empty());
    EXPECT_FALSE(s.nextRepeatIn(30.0));
}

TEST(PadState, OtherButtonsPressEveryTimeAndNeverRepeat) {
    PadState s;
    InputFrame f;
    s.press(1, PadButton::A, 0.0, f);
    s.release(1, PadButton::A);
    s.press(1, PadButton::A, 0.1, f);
    s.press(1, PadButton::RightShoulder, 0.1, f);
    s.finish(5.0, f);
    EXPECT_EQ(f.padDown, (Pads{PadButton::A, PadButton::A, PadButton::RightShoulder}));
    EXPECT_TRUE(f.padRepeated.empty());
    EXPECT_FALSE(s.nextRepeatIn(5.0));
}

TEST(PadState, TheStickTakesADirectionPastItsDeadZoneAndLetsGoNearerTheMiddle) {
    struct Case {
        float x, y;
        std::optional<PadButton> pressed;  // a new press at this position
        std::optional<PadButton> held;     // what is held after it
    };
    const Case road[] = {
        {0.3f, 0.0f, std::nullopt, std::nullopt},                      // inside the dead zone
        {0.6f, 0.1f, PadButton::Right, PadButton::Right},              // past it
        {0.4f, 0.0f, std::nullopt, PadButton::Right},                  // eased back a little: still held
        {0.2f, 0.0f, std::nullopt, std::nullopt},                      // nearly back: let go
        {0.45f, 0.0f, std::nullopt, std::nullopt},                     // short of the press again
        {0.2f, -0.7f, PadButton::Up, PadButton::Up},                   // the larger axis decides
        {0.6f, 0.7f, PadButton::Down, PadButton::Down},                // across to another direction
        {-0.8f, 0.5f, PadButton::Left, PadButton::Left},
    };
    PadState s;
    for (const Case& c : road) {
        InputFrame f;
        s.stick(7, c.x, c.y, 0.0, f);
        EXPECT_EQ(f.padDown, c.pressed ? Pads{*c.pressed} : Pads{}) << c.x << "," << c.y;
        for (PadButton d : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right})
            EXPECT_EQ(s.held(d), c.held == d) << c.x << "," << c.y;
    }
}

TEST(PadState, ADirectionHeldOnTwoControllersIsOneHoldUntilBothLetGo) {
    PadState s;
    InputFrame f;
    s.press(1, kDown, 0.0, f);
    s.stick(2, 0.0f, 0.9f, 0.1, f);
    EXPECT_EQ(f.padDown, Pads{kDown});
    s.release(1, kDown);
    EXPECT_TRUE(s.held(kDown));
    InputFrame g;
    s.finish(1.0, g);
    EXPECT_EQ(g.padRepeated, Pads{kDown});
    // The second controller is pulled out: its hold ends with it.
    s.removed(2);
    EXPECT_FALSE(s.held(kDown));
    EXPECT_FALSE(s.nextRepeatIn(1.0));

    s.press(3, PadButton::Left, 2.0, f);
    s.releaseAll();
    EXPECT_FALSE(s.held(PadButton::Left));
    InputFrame h;
    s.stick(3, -0.9f, 0.0f, 3.0, h);  // the stick, still pushed, takes it again when it moves
    EXPECT_EQ(h.padDown, Pads{PadButton::Left});
}

// The polls it takes for what a virtual controller did to arrive, gathered.
InputFrame pollAll(Backend& b) {
    InputFrame all;
    for (int i = 0; i < 3; ++i) {
        InputFrame f;
        b.poll(f);
        all.padDown.insert(all.padDown.end(), f.padDown.begin(), f.padDown.end());
        all.padRepeated.insert(all.padRepeated.end(), f.padRepeated.begin(), f.padRepeated.end());
    }
    return all;
}

// A controller plugged in, used, pulled out and another plugged in, as SDL reports them.
void playAVirtualController(Backend& b) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first controller" : "plugged in after the first went");
        auto pad = std::make_unique<VirtualPad>();
        EXPECT_TRUE(pollAll(b).padDown.empty());  // arriving presses nothing

        pad->set(PadButton::A, true);
        EXPECT_EQ(pollAll(b).padDown, Pads{PadButton::A});
        pad->set(PadButton::A, false);
        EXPECT_TRUE(pollAll(b).padDown.empty());

        for (PadButton p : {PadButton::Up, PadButton::Start, PadButton::LeftShoulder, PadButton::RightShoulder,
                            PadButton::B}) {
            pad->set(p, true);
            EXPECT_EQ(pollAll(b).padDown, Pads{p}) << padButtonName(p);
            pad->set(p, false);
            pollAll(b);
        }

        pad->setStick(0.0f, 1.0f);
        EXPECT_EQ(pollAll(b).padDown, Pads{kDown});
        pad->setStick(0.0f, 0.0f);
        pollAll(b);
        // Held on the D-pad when it is pulled out: the hold ends with it and nothing repeats.
        pad->set(PadButton::Left, true);
        EXPECT_EQ(pollAll(b).padDown, Pads{PadButton::Left});
        pad.reset();
        pollAll(b);
    }
}

TEST(VirtualPad, TheHeadlessBackendSeesAControllerComeGoAndComeAgain) {
    auto b = makeHeadlessBackend();
    playAVirtualController(*b);
}

TEST(VirtualPad, TheWindowSeesItThroughTheSameEvents) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!(driver && std::strcmp(driver, "dummy") == 0) && !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display and no dummy video driver";
    // A window without the keyboard focus (the dummy driver's never has it) hears no controller
    // unless told to.
    test::EnvOverride background("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    std::unique_ptr<Backend> b;
    try {
        b = makeWindowBackend(WindowOptions{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    playAVirtualController(*b);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The game's window with a controller: what an advert over the screen covers takes none of its
// buttons, as it takes no keys; once the advert goes, they reach the screen again.
TEST(VirtualPad, InTheWindowItsButtonsNeverReachWhatAnAdvertCovers) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!(driver && std::strcmp(driver, "dummy") == 0) && !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display and no dummy video driver";
    test::EnvOverride background("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    std::unique_ptr<Backend> b;
    try {
        b = makeWindowBackend(WindowOptions{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    Log log;
    log.setEcho(false);
    ProfileStore store(":memory:", &log);
    std::vector<std::string> pressed;
    {
        Engine e(*b, store, log);
        e.registerScreen("S", [&](Object& root) {
            auto button = [&](const std::string& name, Rect r) -> Button& {
                Object& o = root.createChild(name);
                o.rect = r;
                auto& btn = o.add<Button>();
                btn.addPressHandler([&pressed, name] { pressed.push_back(name); });
                return btn;
            };
            button("Back", {30, 40, 200, 110}).backControl = true;
            button("Next", {700, 1400, 200, 100}).padShortcut = PadButton::RightShoulder;
            button("Play", {400, 800, 280, 120});
        });
        e.start("S");
        auto advert = std::make_unique<Object>("AdInterstitial");
        advert->rect = {0, 0, 1080, 1920};
        advert->blocksPointer = true;
        Object& ad = e.addKeptRoot(std::move(advert));

        VirtualPad pad;
        auto push = [&](PadButton p) {
            pad.set(p, true);
            e.frame();
            pad.set(p, false);
            e.frame();
        };
        e.frame();  // the controller arrives
        for (PadButton p : {PadButton::Down, PadButton::A, PadButton::B, PadButton::RightShoulder}) push(p);
        EXPECT_TRUE(pressed.empty());
        EXPECT_EQ(e.dispatcher().focused(), nullptr);

        ad.setActive(false);
        e.frame();
        push(PadButton::Down);  // the first control: Back
        push(PadButton::Down);
        push(PadButton::A);
        push(PadButton::RightShoulder);
        push(PadButton::B);
        EXPECT_EQ(pressed, (std::vector<std::string>{"Play", "Next", "Back"}));
    }
}

}  // namespace
}  // namespace engine
