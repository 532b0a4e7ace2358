#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Key;
using engine::Object;
using testing_support::TestEngine;

namespace {

struct TextInputTest : ::testing::Test {
    TestEngine t;
    engine::TextInput* field = nullptr;

    void SetUp() override {
        t.engine->registerScreen("S", [this](Object& root) {
            Object& o = root.createChild("Name");
            o.rect = {100, 100, 800, 150};
            field = &o.add<engine::TextInput>();
            field->style.size = 40;
        });
        t.engine->start("S");
        t.engine->focus(field);
    }
    void key(Key k, bool shift = false, bool ctrl = false) {
        t.engine->scriptedInput().key(k, shift, ctrl);
        t.frames(1);
    }
    void type(const std::string& s) {
        t.engine->scriptedInput().text(s);
        t.frames(1);
    }
    // The text with the caret as '|' and a selection in brackets.
    std::string shown() const {
        const std::size_t lo = std::min(field->caret(), field->anchor()), hi = std::max(field->caret(), field->anchor());
        if (lo == hi) return field->text.substr(0, lo) + "|" + field->text.substr(lo);
        return field->text.substr(0, lo) + "[" + field->text.substr(lo, hi - lo) + "]" + field->text.substr(hi);
    }
};

TEST_F(TextInputTest, EditsAtTheCaret) {
    type("Ana");
    EXPECT_EQ(shown(), "Ana|");
    key(Key::Left);
    key(Key::Left);
    type("x");
    EXPECT_EQ(shown(), "Ax|na");
    key(Key::Backspace);
    EXPECT_EQ(shown(), "A|na");
    key(Key::Delete);
    EXPECT_EQ(shown(), "A|a");
    key(Key::Home);
    type("M");
    EXPECT_EQ(shown(), "M|Aa");
    key(Key::End);
    key(Key::Delete);  // nothing after the caret
    EXPECT_EQ(shown(), "MAa|");
    // Whole characters: an emoji sequence and a flag go in one step each way.
    field->setText("a👨‍👩‍👧🇯🇵b");
    key(Key::Left);
    key(Key::Left);
    EXPECT_EQ(shown(), "a👨‍👩‍👧|🇯🇵b");
    key(Key::Backspace);
    EXPECT_EQ(shown(), "a|🇯🇵b");
}

TEST_F(TextInputTest, ShiftSelectsAndTheClipboardCopiesCutsAndPastes) {
    type("Hello world");
    key(Key::Left, true);
    key(Key::Left, true);
    key(Key::Left, true);
    EXPECT_EQ(shown(), "Hello wo[rld]");
    key(Key::C, false, true);
    EXPECT_EQ(t.backend.clipboardText(), "rld");
    // Typing replaces the selection.
    type("k");
    EXPECT_EQ(shown(), "Hello wok|");
    key(Key::A, false, true);
    EXPECT_EQ(shown(), "[Hello wok]");
    key(Key::X, false, true);
    EXPECT_EQ(shown(), "|");
    EXPECT_EQ(t.backend.clipboardText(), "Hello wok");
    // A pasted line break is a space: the field holds one line.
    t.backend.setClipboardText("Ana\nMaria");
    key(Key::V, false, true);
    EXPECT_EQ(shown(), "Ana Maria|");
    // Control with a letter types nothing; an arrow without Shift closes the selection at its side.
    key(Key::Home, true);
    EXPECT_EQ(shown(), "[Ana Maria]");
    key(Key::Right);
    EXPECT_EQ(shown(), "Ana Maria|");
    key(Key::Backspace, false, false);
    key(Key::Home);
    key(Key::End, true);
    key(Key::Delete);
    EXPECT_EQ(shown(), "|");
}

TEST_F(TextInputTest, ACompositionShowsAtTheCaretUntilItIsTyped) {
    type("ab");
    key(Key::Left);
    t.engine->scriptedInput().composition("にほ");
    t.frames(1);
    EXPECT_EQ(field->composition(), "にほ");
    EXPECT_EQ(field->text, "ab");  // not typed yet
    t.backend.drawEveryFrame = true;
    t.frames(1);
    EXPECT_NE(std::find(t.backend.canvasRec.calls.begin(), t.backend.canvasRec.calls.end(), "text aにほb"), t.backend.canvasRec.calls.end());
    t.engine->scriptedInput().composition("");
    t.engine->scriptedInput().text("日本");
    t.frames(1);
    EXPECT_EQ(shown(), "a日本|b");
    EXPECT_EQ(field->composition(), "");
}

TEST_F(TextInputTest, APressPlacesTheCaret) {
    field->setText("abcdef");
    // Each byte is 20 wide at size 40 here; the text starts 28 into the field.
    t.engine->scriptedInput().pointerDown(engine::Vec2{100 + 28 + 61, 170});
    t.frames(1);
    t.engine->scriptedInput().pointerUp();
    t.frames(1);
    EXPECT_EQ(shown(), "abc|def");
    EXPECT_EQ(t.engine->focused(), field);
}

}  // namespace
