#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

// Checks of what a screen draws, for scripts and tests: where each thing lands on the canvas,
// and which shown controls or texts run into each other or out of their boxes.
namespace engine {

// The canvas box of what o draws, in world space: a text's ink (as fitted to its box), a
// picture kept in proportion where it lands, anything else its rectangle. Empty when it draws
// nothing.
Rect drawnBox(const Object& o, Canvas& canvas);

struct LayoutProblem {
    enum class Kind { Overlap, Overflow };
    Kind kind = Kind::Overlap;
    const Object* a = nullptr;
    const Object* b = nullptr;  // null for an overflow
    std::string line() const;   // "overlap A B" or "overflow A", by path
};

// The problems of everything shown under the roots (the screen, then what is kept over it, in
// drawing order). An overlap is two shown controls, texts or pictures whose drawn boxes cross,
// other than one inside the other in the tree, either declared a decoration (or inside one), or
// two in different layers (a dialog or an advert, which blocks the pointer, or an overlay such
// as a card shown for a while, over the screen under it). An overflow is a text drawn wider or taller than its box, past the canvas, or cut
// by a clip other than a scroll view's.
std::vector<LayoutProblem> checkLayout(const std::vector<const Object*>& roots, Canvas& canvas);

}  // namespace engine
