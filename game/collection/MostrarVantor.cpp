/*
 * Dresses the collection's cells from the stored profile and turns a cell press into a change of
 * screen. onCreate runs three passes, each reading the store for itself, so none needs another's
 * result. Selector notes the grid's place and tries openCharacterSheet; when that answers false,
 * the locked hint is shown instead. lockPass and progressPass leave the last cell they read in the
 * public fields.
 */
#include "game/collection/MostrarVantor.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Counts.h"
#include "engine/ui/Widgets.h"
#include "game/collection/Badges.h"
#include "game/collection/CollectionGrid.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"
#include "game/profile/Levels.h"
#include "game/profile/Ownership.h"
#include "game/profile/ScreenOrders.h"
#include "game/profile/ScreenNames.h"

namespace game {

namespace {

// An index past the grid order gives an empty key, which lockPass skips and showLockedHint
// ignores, so a surplus cell keeps its designed look.
std::string_view gridKey(std::size_t i) { return i < gridOrder().size() ? gridOrder()[i] : std::string_view{}; }

void changeScene(engine::Engine& e, const std::string& scene_name) {
    e.log().write("Cambiando Scena");
    e.loadScreen(scene_name);
}

}  // namespace

std::string pointsLine(const std::string& points, std::string_view level) {
    const auto cost = upgradeCost(level);
    return shownCount(points) + "/" + (cost ? engine::groupedCount(cost->points) : std::string("MAX"));
}

void markBarFull(engine::Slider& bar) {
    // Each step of the lookup is checked, so a bar built without these children or without an
    // image keeps its colour.
    if (engine::Object* area = bar.object().childNamed("Fill Area"))
        if (engine::Object* fill = area->childNamed("Fill"))
            if (auto* img = fill->get<engine::Image>()) img->color = engine::Color{0, 255, 0, 255};
}

bool openCharacterSheet(engine::Engine& e, int numero) {
    if (numero < 0 || static_cast<std::size_t>(numero) >= gridOrder().size()) return false;
    std::string_view key = gridOrder()[static_cast<std::size_t>(numero)];
    // Checked before the store is written, so pressing a locked character leaves the earlier
    // selection in place.
    if (!isOwned(e.store(), key)) return false;
    // Stored before the screen change, so the selection is already there when the sheet loads.
    e.store().setString(keys::kSelectedVantor, std::string(key));
    changeScene(e, kSheetScreen);
    return true;
}

void MostrarVantor::onCreate() {
    engine().log().write(engine().store().getString(keys::kSelectedVantor, ""));
    lockPass();
    progressPass();
    badgePass();
}

void MostrarVantor::badgePass() {
    const auto& store = engine().store();
    const auto fresh = newVantors(store);
    const std::string coins = store.getString(keys::kCoins, "");
    for (std::size_t k = 0; k < gridOrder().size(); ++k) {
        std::string_view key = gridOrder()[k];
        if (k < NewBadges.size() && NewBadges[k]) NewBadges[k]->setActive(fresh.count(key) > 0);
        // The badge lists may be shorter than the grid or hold null entries; those cells go
        // without. At the highest level upgradeCost is empty, so the upgrade badge stays off
        // whatever the points and coins.
        if (k < UpgradeBadges.size() && UpgradeBadges[k]) {
            const std::string level = store.getString(keys::recordKey(key, keys::Field::Level), "");
            UpgradeBadges[k]->setActive(
                upgradeCost(level) &&
                canLevelUp(store.getString(keys::recordKey(key, keys::Field::PowerPoints), ""), level, coins));
        }
    }
}

void MostrarVantor::lockPass() {
    const auto& store = engine().store();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // These two are taken by position, so the order of a cell's children matters: child 1 is
        // the locked look, child 2 the unlocked one. A cell that isn't owned keeps the state the
        // design gave it.
        Bloqueado = cells[i]->child(1);
        Desbloqueado = cells[i]->child(2);
        std::string_view key = gridKey(i);
        if (key.empty() || !isOwned(store, key)) continue;
        Bloqueado->setActive(false);
        Desbloqueado->setActive(true);
    }
}

void MostrarVantor::progressPass() {
    const auto& store = engine().store();
    auto field = [&](std::string_view key, keys::Field f) { return store.getString(keys::recordKey(key, f), ""); };
    for (std::size_t k = 0; k < gridOrder().size() && k < cells.size(); ++k) {
        std::string_view key = gridOrder()[k];
        nombre = field(key, keys::Field::DisplayName);
        tipo = field(key, keys::Field::ClassLabel);
        points = field(key, keys::Field::PowerPoints);
        lvl = field(key, keys::Field::Level);
        offense = field(key, keys::Field::Offense);
        defense = field(key, keys::Field::Defense);
        utility = field(key, keys::Field::Utility);
        super = field(key, keys::Field::SuperMove);
        leyenda = field(key, keys::Field::Description);
        // A levelled character whose points were all spent is still owned: it shows 0 of its cap.
        if (!isOwnedRecord(points, lvl)) continue;
        const std::int32_t cap = levelCap(lvl);
        const std::int32_t e = countIn(keys::recordKey(key, keys::Field::PowerPoints), points);
        engine::Slider* bar = k < PointsSlider.size() ? PointsSlider[k] : nullptr;
        if (bar) {
            // The limit is set before the value. The value isn't clamped here: 60 points against a
            // cap of 50 pass 60 on, and the bar is then marked full below.
            bar->maxValue = static_cast<float>(cap);
            bar->value = static_cast<float>(e);
        }
        if (k < PointsText.size() && PointsText[k]) PointsText[k]->setText(pointsLine(points, lvl));
        if (engine::Object* unlocked = cells[k]->childNamed("Desbloqueado"))
            if (engine::Object* level = unlocked->childNamed("Level"))
                if (engine::Object* label = level->childNamed("LVL"))
                    if (auto* text = label->get<engine::Text>()) text->setText(lvl);
        if (e >= cap && bar) markBarFull(*bar);
    }
}

void MostrarVantor::Selector(int numero) {
    if (numero < 0 || static_cast<std::size_t>(numero) >= cells.size()) return;
    // Noted before the sheet is opened, because opening it loads another screen. It also runs for
    // a locked cell, where the player stays in the grid.
    if (auto* grid = object().get<CollectionGrid>()) grid->rememberPlace();
    if (!openCharacterSheet(engine(), numero)) showLockedHint(gridKey(static_cast<std::size_t>(numero)));
}

void MostrarVantor::showLockedHint(std::string_view key) {
    if (!lockedHint || !lockedHintText || key.empty()) return;
    // The qualifier is needed: inside the class the plain name means the hint's object, not the
    // function that makes its text.
    lockedHintText->setText(game::lockedHint(key));
    lockedHint->setActive(true);
    // Stops the earlier countdown, so each press gets the full time. With 4 seconds set, presses
    // at 0 and 3 hide the hint at 7; without the cancel the first countdown would hide it at 4.
    hint_.cancel();
    hint_ = startRoutine(hideHintLater());
}

engine::Routine MostrarVantor::hideHintLater() {
    co_await engine::WaitSeconds{hintSeconds};
    lockedHint->setActive(false);
}

void MostrarVantor::btn_change_scene(const std::string& scene_name) { changeScene(engine(), scene_name); }

}  // namespace game
