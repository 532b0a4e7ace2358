#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Picture.h"
#include "game/content/Portraits.h"
#include "game/profile/Roster.h"

namespace engine {
class Button;
class Image;
class Object;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The character sheet: the selected character's record, its upgrade, and the choice of the
// character that stands on the hub.
class CargarDatosVantor : public engine::Component {
public:
    // Controller state: the record as read at creation.
    std::string nombre, tipo, points, lvl, offense, defense, utility, super, leyenda;
    std::string coins;

    // Screen design.
    engine::Object* Pj = nullptr;
    std::array<PortraitSlot, kRosterSize> pictures;  // in sheetPictureOrder()
    engine::Text* NombreVantor = nullptr;
    engine::Text* TipoVantor = nullptr;
    engine::Text* LeyendaVantor = nullptr;
    engine::Text* LevelVantor = nullptr;
    engine::Slider* Offense = nullptr;
    engine::Slider* Defense = nullptr;
    engine::Slider* Utility = nullptr;
    engine::Slider* PointsSlider = nullptr;
    engine::Text* Super = nullptr;
    engine::Text* PointsText = nullptr;
    engine::Text* CoinsText = nullptr;
    engine::Text* UpgradeText = nullptr;
    // Dark copies of PointsText under it, a little off each way, so its line reads on the
    // track and on every colour of the fill.
    std::vector<engine::Text*> PointsTextOutline;
    engine::Text* RarityVantor = nullptr;   // the rarity's name, in its colour
    engine::Image* RarityPill = nullptr;    // behind it, in the rarity's shade

    // Screen design of the controls around the record.
    engine::Button* UpgradeButton = nullptr;
    engine::Text* UpgradeCaption = nullptr;   // on the upgrade control
    engine::Object* UpgradePrice = nullptr;   // the coin and UpgradeText on the control
    engine::Text* UpgradeHint = nullptr;      // what is missing
    engine::Button* ChooseButton = nullptr;
    engine::Color chooseColor{};
    engine::Color chosenColor{};
    engine::Button* PrevButton = nullptr;
    engine::Button* NextButton = nullptr;
    engine::AudioClipRef levelUpClip;

    // Set at creation from the cost table.
    std::int32_t PointsSubirLvl = 0;
    std::int32_t CoinsSubirLvl = 0;

    void onCreate() override;
    void onStart() override;

    void Upgrade();
    void selectedVantor();
    void btn_change_scene(const std::string& scene_name);
    // Back to the grid where the player left it.
    void backToCollection();
    // The previous or next owned character in grid order, through the grid's own road.
    void btn_previous() { stepOwned(-1); }
    void btn_next() { stepOwned(+1); }

    // What the upgrade lacks, for the hint under it: "" when nothing is missing.
    static std::string missingText(std::int32_t points, std::int32_t pointsNeeded, std::int32_t coins,
                                   std::int32_t coinsNeeded);

private:
    void showUpgradeControl();
    void showChosen();
    void showRarity();
    void stepOwned(int direction);
    // The owned character this many steps away in grid order, wrapping; -1 when none other is.
    int ownedNeighbour(int direction) const;

    std::string key_;
    bool maxLevel_ = false;
};

}  // namespace game
