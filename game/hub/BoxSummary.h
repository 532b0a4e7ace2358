#pragma once
#include <string>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

// The card on the hub that lists what the box just opened credited: the character (new, or its
// power points), the coins, the gems and any tickets. It shows once, for a few seconds or until
// the player taps, so nothing a box pays goes unseen.
class BoxSummaryCard : public engine::PerFrameComponent {
public:
    // Screen design.
    engine::Image* portrait = nullptr;
    engine::Image* stripe = nullptr;  // takes the rarity's colour
    engine::Text* title = nullptr;
    engine::Text* vantor = nullptr;
    engine::Text* coins = nullptr;
    engine::Text* gems = nullptr;
    engine::Object* ticketsRow = nullptr;
    engine::Text* tickets = nullptr;
    engine::AudioSource* voice = nullptr;
    double seconds = 5.0;
    std::string shopScreen;  // where "Open another" leads

    void onStart() override;
    void onUpdate() override;
    void dismiss();
    void openAnother();

private:
    engine::Routine closeLater();
};

}  // namespace game
