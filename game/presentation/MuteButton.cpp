/*
 * Keeps the profile store, the audio device and the button's icon agreed on whether sound is off.
 * At start the choice goes from store to device to icon; a press flips the device's current state,
 * then stores, applies and shows the result.
 */
#include "game/presentation/MuteButton.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/presentation/SoundSettings.h"
#include "game/profile/Keys.h"

namespace game {

bool soundMuted(engine::Engine& e) {
    // With nothing stored, the default 0 means sound is on.
    return e.store().getInt(keys::kMuted, 0) != 0;
}

void applyStoredSound(engine::Engine& e) {
    e.audio().setMuted(soundMuted(e));
    applyStoredVolumes(e);
}

void MuteButton::onStart() {
    applyStoredSound(engine());
    show(engine().audio().muted());
    if (auto* b = object().get<engine::Button>()) b->addPressHandler([this] { toggle(); });
}

void MuteButton::toggle() {
    const bool muted = !engine().audio().muted();
    engine().store().setInt(keys::kMuted, muted ? 1 : 0);
    engine().audio().setMuted(muted);
    show(muted);
}

void MuteButton::show(bool muted) {
    if (auto* b = object().get<engine::Button>()) b->icon = muted ? soundOffIcon : soundOnIcon;
}

}  // namespace game
