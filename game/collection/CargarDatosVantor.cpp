/*
 * Fills the character sheet from the store and carries out the upgrade and the choice of the hub's
 * character. onCreate reads the selected record into text members and sets the cost of the next
 * level; onStart draws from those members, so creation has to come first. Upgrade writes the new
 * counts to the store and loads the sheet again, while choosing a character redraws only its
 * button. The previous and next controls search the grid order for an owned character and open its
 * sheet.
 */
#include "game/collection/CargarDatosVantor.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/ui/Counts.h"
#include "engine/ui/Widgets.h"
#include "game/collection/Badges.h"
#include "game/collection/LevelUpBurst.h"
#include "game/collection/MostrarVantor.h"
#include "game/content/Rarity.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"
#include "game/profile/Levels.h"
#include "game/collection/CollectionPlace.h"
#include "game/profile/Ownership.h"
#include "game/profile/ScreenOrders.h"
#include "game/profile/ScreenNames.h"
#include "game/trophies/Trophies.h"

namespace game {

void CargarDatosVantor::onCreate() {
    auto& store = engine().store();
    key_ = store.getString(keys::kSelectedVantor, "");
    // The grid always selects before it opens the sheet; without a selection there is nothing to show.
    if (key_.empty()) {
        engine().loadScreen(kCollectionScreen);
        return;
    }
    markSeen(store, key_);  // its NEW badge goes
    auto field = [&](keys::Field f) { return store.getString(keys::recordKey(key_, f), ""); };
    nombre = field(keys::Field::DisplayName);
    tipo = field(keys::Field::ClassLabel);
    points = field(keys::Field::PowerPoints);
    lvl = field(keys::Field::Level);
    offense = field(keys::Field::Offense);
    defense = field(keys::Field::Defense);
    utility = field(keys::Field::Utility);
    super = field(keys::Field::SuperMove);
    leyenda = field(keys::Field::Description);
    coins = store.getString(keys::kCoins, "");
    if (auto cost = upgradeCost(lvl)) {
        PointsSubirLvl = cost->points;
        CoinsSubirLvl = cost->coins;
    } else {
        // The highest level has no costs; its portrait is looked for like at any other level.
        maxLevel_ = true;
        engine().log().write("ya eres nvel maximo");
    }
    // Pj is turned on only by a slot that has both this key and a picture; otherwise it stays as
    // the screen set it.
    for (const PortraitSlot& slot : pictures) {
        if (!slot.picture || slot.key != key_) continue;
        if (auto* img = Pj->get<engine::Image>()) img->picture = slot.picture;
        Pj->setActive(true);
    }
}

void CargarDatosVantor::onStart() {
    // Without a selection onCreate left before reading a record, so there is nothing to draw.
    if (key_.empty()) return;
    NombreVantor->setText(nombre);
    TipoVantor->setText(tipo);
    LeyendaVantor->setText(leyenda);
    LevelVantor->setText("POWER LEVEL " + lvl);
    Offense->value = static_cast<float>(countIn("offense", offense));
    Defense->value = static_cast<float>(countIn("defense", defense));
    Utility->value = static_cast<float>(countIn("utility", utility));
    Super->setText(super);
    PointsText->setText(pointsLine(points, lvl));
    for (engine::Text* t : PointsTextOutline) t->setText(PointsText->text);
    showRarity();
    PointsSlider->maxValue = static_cast<float>(PointsSubirLvl);
    const std::int32_t p = countIn("points", points);
    PointsSlider->value = static_cast<float>(p);
    CoinsText->setText(shownCount(coins));
    UpgradeText->setText(engine::groupedCount(CoinsSubirLvl));
    // At the highest level the cost is still 0, so a count of 0 or more marks the bar full there
    // too.
    if (p >= PointsSubirLvl) {
        markBarFull(*PointsSlider);
    }
    showUpgradeControl();
    showChosen();
    // One direction answers for both: the search goes round the whole grid, so if another owned
    // character exists, either way finds it.
    const bool others = ownedNeighbour(+1) >= 0;
    if (PrevButton) PrevButton->interactable = others;
    if (NextButton) NextButton->interactable = others;
}

// With 30 of 50 points and 1200 of 2000 coins this gives "Need 20 more power points and 800 more
// coins"; a part that is covered drops out along with its "and".
std::string CargarDatosVantor::missingText(std::int32_t pts, std::int32_t pointsNeeded, std::int32_t c,
                                           std::int32_t coinsNeeded) {
    std::string out;
    auto lack = [](std::int32_t have, std::int32_t need) {
        // Widened to 64 bits before subtracting, so no pair of 32-bit counts can overflow the
        // difference.
        return have >= need ? std::int64_t{0} : std::int64_t{need} - have;
    };
    if (auto n = lack(pts, pointsNeeded)) out = engine::groupedCount(n) + " more power points";
    if (auto n = lack(c, coinsNeeded)) out += (out.empty() ? "" : " and ") + engine::groupedCount(n) + " more coins";
    return out.empty() ? out : "Need " + out;
}

void CargarDatosVantor::showUpgradeControl() {
    if (!UpgradeButton) return;
    if (maxLevel_) {
        // The Part's price of 0 stays in UpgradeText, out of sight, so it never reads as a free upgrade.
        UpgradeButton->interactable = false;
        // Its container gives the caption the whole control once the price is hidden.
        if (UpgradeCaption) UpgradeCaption->setText("Max level");
        if (UpgradePrice) UpgradePrice->setActive(false);
        if (UpgradeHint) UpgradeHint->setText("");
        return;
    }
    auto p = parseCount(points);
    auto c = parseCount(coins);
    // Counts that do not parse leave the control pressable: the press then reports them.
    std::string missing = p && c ? missingText(*p, PointsSubirLvl, *c, CoinsSubirLvl) : "";
    // An empty text means either that nothing is missing or that a count did not parse; both leave
    // the control pressable.
    UpgradeButton->interactable = missing.empty();
    if (UpgradeCaption) UpgradeCaption->setText("Upgrade");
    if (UpgradeHint) UpgradeHint->setText(missing);
}

void CargarDatosVantor::showRarity() {
    const RosterEntry* entry = findRosterEntry(key_);
    if (!entry || !RarityVantor) return;
    const RarityStyle& style = rarityStyle(entry->group);
    RarityVantor->setText(std::string(rarityName(entry->group)));
    RarityVantor->style.color = style.light;
    if (RarityPill) RarityPill->color = style.dark;
}

void CargarDatosVantor::showChosen() {
    if (!ChooseButton) return;
    // Read from the store each time, so the button follows a choice that selectedVantor has just
    // written.
    const bool chosen = engine().store().getString(keys::kChosenVantor, "") == key_;
    ChooseButton->label = chosen ? "On the hub" : "Choose";
    ChooseButton->color = chosen ? chosenColor : chooseColor;
}

void CargarDatosVantor::Upgrade() {
    auto& store = engine().store();
    const std::string key = store.getString(keys::kSelectedVantor, "");
    const std::int32_t c = countIn("coins", coins);
    const std::int32_t p = countIn("points", points);
    // The press checks again instead of relying on the control's state. At the highest level both
    // costs are 0 and the count tests would pass, so the missing cost is what stops it.
    if (!upgradeCost(lvl) || c < CoinsSubirLvl || p < PointsSubirLvl) return;
    // Every value is worked out before the first write, so a failure leaves the store as it was.
    const std::int32_t pointsLeft = sumFor("points", p, -PointsSubirLvl);
    const std::int32_t coinsLeft = sumFor("coins", c, -CoinsSubirLvl);
    const std::int32_t nextLevel = sumFor("level", countIn("level", lvl), 1);
    // Points above the cost carry over: 70 points against a cost of 50 leave 20 towards the level
    // after.
    store.setString(keys::recordKey(key, keys::Field::PowerPoints), std::to_string(pointsLeft));
    store.setString(keys::kCoins, std::to_string(coinsLeft));
    store.setString(keys::recordKey(key, keys::Field::Level), std::to_string(nextLevel));
    trophies::earn(engine(), trophies::Moment::Upgrade);  // its banner shows on the reloaded sheet
    playLevelUp(engine(), nextLevel, levelUpClip);
    // The members still hold the counts from before the upgrade; loading the sheet again reads the
    // record and works out the next cost.
    engine().loadScreen(kSheetScreen);
}

void CargarDatosVantor::selectedVantor() {
    auto& store = engine().store();
    // Stored before showChosen runs, because that reads the choice back.
    store.setString(keys::kChosenVantor, store.getString(keys::kSelectedVantor, ""));
    showChosen();
}

void CargarDatosVantor::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

void CargarDatosVantor::backToCollection() {
    // Set before the grid loads, since its onStart reads the flag to decide whether to restore the
    // filter and scroll offset. Without the service the grid opens as on a first visit.
    if (auto* place = engine().service<CollectionPlace>()) place->returning = true;
    engine().loadScreen(kCollectionScreen);
}

int CargarDatosVantor::ownedNeighbour(int direction) const {
    auto here = gridIndex(key_);
    if (!here) return -1;
    const int n = static_cast<int>(gridOrder().size());
    // Stops one short of a full round, so the character on show is never returned as its own
    // neighbour.
    for (int step = 1; step < n; ++step) {
        // In C++ the remainder of a negative number is not positive, so n is added before the
        // second one: from cell 0 of 10, a step back gives -1, then 9.
        int i = ((*here + direction * step) % n + n) % n;
        if (isOwned(engine().store(), gridOrder()[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

void CargarDatosVantor::stepOwned(int direction) {
    if (int i = ownedNeighbour(direction); i >= 0) openCharacterSheet(engine(), i);
}

}  // namespace game
