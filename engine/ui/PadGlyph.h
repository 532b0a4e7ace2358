#pragma once
#include <string>
#include <string_view>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace engine {

// A controller's button as the controller shows it: a disc with its letter (A, B, the
// directions) or a pill with its name (LB, RB, Start). The name always tells it, not only its
// colour.
float padGlyphWidth(Canvas& canvas, PadButton b, float height);
// Draws it with its left edge at r.x, r.h high; r.w is ignored.
void drawPadGlyph(Canvas& canvas, PadButton b, const Rect& r);

// A label that speaks to the player in what they last used: its text for the pointer and the
// keys, padText while a controller is in use, where a button's name in braces ("Press {a} to
// continue") is drawn as that button's glyph, all on one line.
class InputHint : public Text {
public:
    std::string padText;

    // What it says now, a glyph written as its label in brackets ("Press [A] to continue").
    std::string shownText() const;
    void draw(Canvas& canvas, const Rect& world) override;

private:
    bool padShown() const;
};

}  // namespace engine
