/*
 * Runs a small screen on simulated controller, key and pointer input, and checks which control has
 * the focus, which press handlers ran and which button glyphs show. SetUp builds and starts the
 * screen; each test then queues input on the backend or the scripted input and runs a frame, which
 * is when the engine acts on it. Press handlers and a per-frame watcher write their results into
 * the fixture, and nothing clears them during a test. Focus carries over too, so the order of the
 * steps matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/PadGlyph.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Key;
using engine::Object;
using engine::PadButton;
using testing_support::TestEngine;

namespace {

// Two buttons in a row, a back control, a control the right shoulder presses, a prompt, and a
// modal panel with its own button that covers them all when shown.
struct PadInputTest : ::testing::Test {
    TestEngine t;
    // Names in the order their handlers ran, so a check also covers every earlier press in the
    // same test.
    std::vector<std::string> pressed;
    Object* modal = nullptr;
    engine::InputHint* hint = nullptr;
    bool tapped = false;

    void SetUp() override {
        t.engine->registerScreen("S", [&](Object& root) {
            // The handler copies the name because it runs long after this call has returned. The
            // button comes back by reference so the caller can give it a role.
            auto button = [&](Object& parent, const std::string& name, engine::Rect r) -> engine::Button& {
                Object& o = parent.createChild(name);
                o.rect = r;
                auto& b = o.add<engine::Button>();
                b.addPressHandler([this, name] { pressed.push_back(name); });
                return b;
            };
            button(root, "Back", {30, 40, 200, 110}).backControl = true;
            button(root, "Left", {100, 400, 200, 100});
            button(root, "Right", {700, 400, 200, 100});
            button(root, "Next", {700, 1400, 200, 100}).padShortcut = PadButton::RightShoulder;
            Object& h = root.createChild("Hint");
            h.rect = {0, 1700, 1080, 70};
            hint = &h.add<engine::InputHint>();
            hint->text = "Tap to continue";
            hint->padText = "Press {a} to continue";
            modal = &root.createChild("Modal");
            modal->rect = {0, 0, 1080, 1920};
            modal->blocksPointer = true;
            modal->setActive(false);
            button(*modal, "Close", {400, 1000, 200, 100});
            // Looks each frame and only ever sets the flag, so a tap seen in one frame can still
            // be checked after later ones.
            struct TapWatch : engine::PerFrameComponent {
                bool* seen;
                void onUpdate() override {
                    if (engine().input().tappedScreen()) *seen = true;
                }
            };
            root.add<TapWatch>().seen = &tapped;
        });
        t.engine->start("S");
    }
    // One press and one frame per call, so two calls in a row are two separate steps of the focus.
    void pad(PadButton p) {
        t.backend.next.padDown.push_back(p);
        t.frames(1);
    }
    std::string focusedName() const {
        auto* c = t.engine->dispatcher().focused();
        return c ? c->object().name() : "";
    }
    // Skips objects of that name without a button, and throws when none is left, so a misspelt
    // name fails the test instead of giving a null to follow.
    engine::Button& buttonNamed(const std::string& name) const {
        for (Object* o : t.engine->findAll(name))
            if (auto* b = o->get<engine::Button>()) return *b;
        throw std::runtime_error("no " + name);
    }
    std::optional<PadButton> glyphOn(const std::string& name) const { return buttonNamed(name).padGlyph(); }
    // The texts drawn in one frame.
    std::vector<std::string> drawn() {
        t.engine->drawNow();
        return t.backend.canvasRec.calls;
    }
};

// Matches the whole entry: "text A" is not found in "text Ana".
bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(PadInputTest, TheDPadMovesTheRingAPressesAndBGoesBack) {
    pad(PadButton::Down);  // nothing focused yet: the first control
    EXPECT_EQ(focusedName(), "Back");
    EXPECT_TRUE(buttonNamed("Back").focusRingShown());
    // Each step starts where the last one ended: Back, down to Left, across to Right, and back to
    // Left, which A then presses.
    for (auto [p, to] : {std::pair{PadButton::Down, "Left"}, std::pair{PadButton::Right, "Right"},
                         std::pair{PadButton::Left, "Left"}}) {
        pad(p);
        EXPECT_EQ(focusedName(), to) << engine::padButtonName(p);
    }
    pad(PadButton::A);
    pad(PadButton::B);
    pad(PadButton::RightShoulder);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Left", "Back", "Next"}));
    // An A that pressed a control does not count as a tap on the screen as well.
    EXPECT_FALSE(tapped);
    EXPECT_FALSE(t.engine->input().padWentDown(PadButton::A));
}

TEST_F(PadInputTest, AWithNothingFocusedTapsTheScreen) {
    // A does not pick a first control the way a direction does.
    pad(PadButton::A);
    EXPECT_TRUE(tapped);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(PadInputTest, NothingACoveringPanelHidesIsReachedAndBDoesNothingWhereEscapeDoesNothing) {
    pad(PadButton::Down);
    pad(PadButton::Down);
    ASSERT_EQ(focusedName(), "Left");
    // The focus is on Left when the panel comes up, so the A below would press Left if covering it
    // made no difference.
    modal->setActive(true);
    // The shortcut, the back control and the focused control all sit under the panel.
    pad(PadButton::RightShoulder);
    pad(PadButton::B);
    t.engine->scriptedInput().key(Key::Escape);
    t.frames(1);
    pad(PadButton::A);
    EXPECT_TRUE(pressed.empty());
    // The panel's own control is reachable, and shows A once it is in the ring.
    EXPECT_EQ(glyphOn("Back"), std::nullopt);
    pad(PadButton::Down);
    EXPECT_EQ(focusedName(), "Close");
    pad(PadButton::A);
    EXPECT_EQ(pressed, std::vector<std::string>{"Close"});
    modal->setActive(false);
    t.frames(1);
    // With the panel hidden again, B reaches Back; Close is still in the list from before.
    pad(PadButton::B);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Close", "Back"}));
}

TEST_F(PadInputTest, GlyphsShowWhileTheControllerWasLastUsedAndGoWithAKeyOrThePointer) {
    EXPECT_FALSE(has(drawn(), "text A"));
    EXPECT_EQ(hint->shownText(), "Tap to continue");

    pad(PadButton::Down);
    pad(PadButton::Down);
    EXPECT_TRUE(t.engine->dispatcher().padInUse());
    // A goes to the focused control alone, while B and the shoulder stay on the controls they
    // press wherever the focus is. Right is neither, so it has none.
    EXPECT_EQ(glyphOn("Left"), PadButton::A);
    EXPECT_EQ(glyphOn("Back"), PadButton::B);
    EXPECT_EQ(glyphOn("Next"), PadButton::RightShoulder);
    EXPECT_EQ(glyphOn("Right"), std::nullopt);
    EXPECT_EQ(hint->shownText(), "Press [A] to continue");
    const auto calls = drawn();
    // The prompt is drawn in pieces around its glyph. The last entry has two spaces: one ends the
    // "text " prefix, the other begins " to continue".
    for (const char* text : {"text A", "text B", "text RB", "text Press ", "text  to continue"})
        EXPECT_TRUE(has(calls, text)) << text;
    EXPECT_FALSE(has(calls, "text Tap to continue"));

    // A key: the ring stays for the keys, the glyphs go.
    t.engine->scriptedInput().key(Key::Right);
    t.frames(1);
    EXPECT_FALSE(t.engine->dispatcher().padInUse());
    EXPECT_TRUE(buttonNamed("Right").focusRingShown());
    EXPECT_EQ(glyphOn("Right"), std::nullopt);
    EXPECT_EQ(hint->shownText(), "Tap to continue");
    EXPECT_TRUE(has(drawn(), "text Tap to continue"));

    // The controller again, then the pointer: the ring and the glyphs go at once.
    pad(PadButton::Left);
    EXPECT_EQ(glyphOn("Left"), PadButton::A);
    t.backend.next.pointerWentDown = true;
    t.backend.next.pointerHeld = true;
    // On no shown control: this point lies within Close, but its panel is hidden.
    t.backend.next.pointer = {540, 1000};
    t.frames(1);
    EXPECT_FALSE(buttonNamed("Left").focusRingShown());
    EXPECT_FALSE(t.engine->dispatcher().padInUse());
    EXPECT_EQ(glyphOn("Back"), std::nullopt);
    // And any controller button brings the ring back where the focus was.
    t.backend.next.pointerWentUp = true;
    t.frames(1);
    // Start moves nothing and presses no control here, so the ring can only return to Left if the
    // focus stayed there while it was hidden.
    pad(PadButton::Start);
    EXPECT_TRUE(buttonNamed("Left").focusRingShown());
}

TEST_F(PadInputTest, AHeldDirectionWalksTheRingOnAsAHeldArrowDoes) {
    pad(PadButton::Down);
    ASSERT_EQ(focusedName(), "Back");
    // Only a repeat is queued, with no new press, so the step from Back to Left comes from holding
    // alone.
    t.backend.next.padRepeated.push_back(PadButton::Down);
    t.frames(1);
    EXPECT_EQ(focusedName(), "Left");
    t.backend.next.keysRepeated.push_back(Key::Right);
    t.frames(1);
    EXPECT_EQ(focusedName(), "Right");
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
