#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Picture.h"
#include "game/boxes/ShopPrices.h"
#include "game/content/Portraits.h"
#include "game/profile/Roster.h"
#include "game/profile/ScreenOrders.h"

namespace engine {
class Text;
class Object;
}  // namespace engine

namespace game {

class ShopNotice;

// The pieces of a picture name, split at every space; the first is what the test logs.
std::vector<std::string> splitPictureName(std::string_view name);

// The hub: shows the profile summary and the chosen character, leads to the other screens.
class CargarDatos : public engine::Component {
public:
    // What the notice adds to the tickets a spin lacks: where more come from.
    static constexpr const char* kTicketsHint = "boxes and the wheel give them";

public:
    // Screen design.
    engine::Text* player_name = nullptr;
    engine::Text* ejemploText = nullptr;
    engine::Text* trophy = nullptr;
    engine::Text* tickets = nullptr;
    engine::Text* coins = nullptr;
    engine::Text* gems = nullptr;
    std::array<PortraitSlot, kRosterSize> pictures;  // in hubPictureOrder()
    engine::Object* Pj = nullptr;
    // Says what a spin the tickets do not cover lacks.
    ShopNotice* notice = nullptr;

    // Controller state.
    std::vector<std::string> splitString;
    std::string nombre;

    static constexpr int kPlayPrice = boxes::kSpinPrice;

    void onStart() override;
    void btn_play(const std::string& scene_name);
    void DeleteAll();
    void btn_change_scene(const std::string& scene_name);
};

}  // namespace game
