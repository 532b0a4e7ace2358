#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Picture.h"

namespace engine {
class Engine;
}

namespace game {

// The sound toggle on its object's button: it shows whether sound is on, and a press turns it
// off or on again. The choice is kept in the profile and holds in every screen.
class MuteButton : public engine::Component {
public:
    // Screen design.
    engine::PictureRef soundOnIcon;
    engine::PictureRef soundOffIcon;

    // Reads the stored choice, applies it and shows it, and hooks the press.
    void onStart() override;
    void toggle();

private:
    void show(bool muted);
};

// Whether the player turned sound off, as stored.
bool soundMuted(engine::Engine& e);
// Applies the stored choice and volumes to the audio device; the game does this as it starts.
void applyStoredSound(engine::Engine& e);

}  // namespace game
