/*
 * Holds a table of strings to render, each with its size, weight, wrap width and alignment, and a
 * name that ties it to reference pictures. LabelsLookAsTheyAlwaysHave in FtTextTest.cpp walks the
 * table and compares each row it can draw with the pictures of that name. A new row therefore
 * needs a mask picture, and a colour picture exactly when its text gives a colour layer.
 */
#pragma once
// The labels the text look is held to: the game's own, at the sizes its screens draw them.
#include "engine/core/Geometry.h"

namespace engine::test {

// Rows fill this by position, so a field added or moved here changes the meaning of every row
// below.
struct TextLook {
    const char* name;  // tests/fixtures/text/NAME.pgm (and NAME-colour.pam)
    const char* text;
    int pixels;
    bool bold;
    // Line width in pixels; 0 leaves the text unwrapped, and the test then also checks textSize,
    // unless the text holds a line break.
    int wrap;
    HAlign align;
    char32_t needs;  // a fallback glyph the case needs (0: the primary's alone)
};

// A row names one code point in needs even when it draws several: emoji-flag looks for U+1F1EB
// alone, not U+1F1F7.
inline constexpr TextLook kTextLooks[] = {
    {"title", "Vantor Boxes", 46, true, 0, HAlign::Left, 0},
    {"title-large", "Vantor Boxes", 92, true, 0, HAlign::Left, 0},
    {"heading", "Collection", 36, true, 0, HAlign::Left, 0},
    {"version", "Version 1.4.0", 20, false, 0, HAlign::Left, 0},
    {"level-up", "\u25B2 LEVEL UP", 12, true, 0, HAlign::Left, 0},
    {"earned", "\u2713 Earned", 11, true, 0, HAlign::Left, 0},
    {"new-tag", "NEW VANTOR!", 22, true, 0, HAlign::Left, 0},
    {"power-up", "POWER UP!", 42, true, 0, HAlign::Left, 0},
    {"points", "Rare \u00B7 Tier 2 \u2192 40", 16, false, 0, HAlign::Left, 0},
    {"name", "Zo\u00EB Ana-Luc\u00EDa, 42!", 30, false, 0, HAlign::Left, 0},
    {"hub-notice", "Need 7 more tickets: boxes and the wheel give them", 22, true, 300, HAlign::Center, 0},
    {"credits",
     "Game, code, pictures, music and sounds: the Vantor Boxes team. Every picture and sound is made by the "
     "game's own code.",
     18, false, 400, HAlign::Left, 0},
    {"hint-right", "Open boxes to find it. It is in the Rare group.", 18, false, 220, HAlign::Right, 0},
    {"two-lines", "Sound\nReduce motion", 19, true, 0, HAlign::Center, 0},
    {"missing-glyph", "\u0378\u0378", 40, false, 0, HAlign::Left, 0},
    {"cjk-name", "Ana \u674E Bo", 30, false, 0, HAlign::Left, U'\u674E'},
    {"cjk-bold", "\u674E\u5C0F\u9F99", 30, true, 0, HAlign::Left, U'\u674E'},
    {"emoji", "Hi \U0001F600 there", 30, false, 0, HAlign::Left, U'\U0001F600'},
    {"emoji-skin-tone", "\U0001F44D\U0001F3FD ok", 24, false, 0, HAlign::Left, U'\U0001F44D'},
    {"emoji-family", "\U0001F468\u200D\U0001F469\u200D\U0001F467 family", 30, true, 0, HAlign::Left, U'\U0001F468'},
    {"emoji-flag", "\U0001F1EB\U0001F1F7 flag", 30, false, 0, HAlign::Left, U'\U0001F1EB'},
    {"mixed-wrapped", "\u674E\u5C0F\u9F99\u548C\u4ED6\u7684\u670B\u53CB\u4EEC and Ana \U0001F680 wins", 30, true, 200,
     HAlign::Center, U'\u674E'},
    {"mixed-lines", "Zo\u00EB \U0001F680\U0001F680 wins\nsecond \U0001F600 line", 24, false, 0, HAlign::Right,
     U'\U0001F680'},
};

}  // namespace engine::test
