#pragma once
#include "engine/runtime/Engine.h"
#include "game/presentation/RevealDirector.h"

namespace testing_support {

// Where the box screen's reveal stands; None off the box screen.
inline game::RevealStage revealStage(const engine::Engine& e) {
    const engine::Object* root = e.screenRoot();
    const auto* director = root ? root->get<game::RevealDirector>() : nullptr;
    return director ? director->stage() : game::RevealStage::None;
}

// A player in a hurry: a tap ends the box's opening on the character. Nothing when the box
// is not opening (nothing drawn, or the opening is over), where a tap would move a reward on.
inline void endBoxOpening(engine::Engine& e) {
    if (revealStage(e) != game::RevealStage::Opening) return;
    e.scriptedInput().pointerDown();
    e.frame();
}

}  // namespace testing_support
