#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Engine;
class Object;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The road from a grid number to the character sheet, shared by the grid's cells and the sheet's
// previous and next controls: an owned character's key goes under "VantorSeleccionado" and the
// sheet loads. A number outside the grid, or a locked character, does nothing. True when it
// opened the sheet.
bool openCharacterSheet(engine::Engine& engine, int numero);

// A character's points against its bar's cap, "12/50"; at the highest level, where there is no
// cap, "2720/MAX".
std::string pointsLine(const std::string& points, std::string_view level);

// Colours the fill of a bar (the image "Fill" in its "Fill Area") pure green: the bar is full.
void markBarFull(engine::Slider& bar);

// The collection grid: marks the owned cells, fills their bars and level labels, and opens the
// sheet of a pressed owned cell.
class MostrarVantor : public engine::Component {
public:
    // Screen design: the cells, bars and labels in grid order.
    std::vector<engine::Object*> cells;
    std::vector<engine::Slider*> PointsSlider;
    std::vector<engine::Text*> PointsText;
    // Screen design: each cell's NEW and level-up badges (hidden), in grid order, and the hint a
    // press on a locked cell shows over the grid for a few seconds.
    std::vector<engine::Object*> NewBadges;
    std::vector<engine::Object*> UpgradeBadges;
    engine::Object* lockedHint = nullptr;
    engine::Text* lockedHintText = nullptr;
    double hintSeconds = 4.0;

    // The cell being worked on, and the record read for it.
    engine::Object* Desbloqueado = nullptr;
    engine::Object* Bloqueado = nullptr;
    std::string nombre, tipo, points, lvl, offense, defense, utility, super, leyenda;

    void onCreate() override;
    void Selector(int numero);
    void btn_change_scene(const std::string& scene_name);

private:
    void lockPass();
    void progressPass();
    void badgePass();
    void showLockedHint(std::string_view key);
    engine::Routine hideHintLater();

    engine::RoutineHandle hint_;
};

}  // namespace game
