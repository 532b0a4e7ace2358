/*
 * Runs one box opening as a chain of stages. Starting the screen rolls a group, draws a character
 * from it and saves that record at once; taps then lead on to coins, gems and the hub. No variable
 * holds the stage: the object now shown decides what the next tap does, so moving on means hiding
 * one object and showing another. Coin and gem amounts are drawn on leaving the character, and
 * each is credited on leaving its own panel. The credit gathered on the way goes to the hub
 * through the box receipt.
 */
#include "game/boxes/LootSystem.h"

#include "game/boxes/BoxDraw.h"
#include "game/boxes/OpenedBox.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Counts.h"
#include "game/profile/History.h"
#include "game/profile/Keys.h"
#include "game/profile/Ownership.h"
#include "game/trophies/Trophies.h"

namespace game {

namespace {

using boxes::BoxInfo;

// Written out step by step: GCC 12 at -O3 warns (-Wrestrict) inside "x" + std::to_string(n).
std::string withPrefix(const char* prefix, std::int32_t n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

}  // namespace

// ---- setup: roll and draw ----------------------------------------------------------------

void LootSystem::onStart() {
    // Hidden before the draw, because drawFrom turns the power-point panel on again for an owned
    // character.
    img_coins->setActive(false);
    img_gems->setActive(false);
    img_power_points->setActive(false);
    Spawnner();
}

std::optional<DrawGroup> LootSystem::rollGroup() {
    const BoxInfo* box = chestBox();
    const std::optional<DrawGroup> group = boxes::rollRarity(box, engine().random());
    // The type's line goes before the outcome's; with no recognised type it is left out.
    if (box) engine().log().write(box->logLine);
    // The outcome by its label; an empty line when there is none.
    engine().log().write(group ? drawGroupLabel(*group) : std::string_view());
    return group;
}

void LootSystem::Spawnner() {
    if (const auto group = rollGroup()) drawFrom(*group);
}

engine::Object* LootSystem::drawFrom(DrawGroup g) {
    auto& store = engine().store();
    const boxes::CharacterDraw draw = boxes::drawCharacter(g, chestBox(), engine().random());
    const std::int32_t n = draw.points;
    const boxes::GroupMember& member = *draw.member;
    // The index is used without a test, so each member's key has to be in the roster.
    VantorObjects& objects = vantors[*rosterIndex(member.rosterKey)];

    const std::string pointsKey = keys::recordKey(member.rosterKey, keys::Field::PowerPoints);
    const std::string levelKey = keys::recordKey(member.rosterKey, keys::Field::Level);
    const std::string points = store.getString(pointsKey, "");
    if (member.rosterKey == "Varna") engine().log().write("de player prefs" + points);

    // Ownership is judged from the stored points and level together, read before anything is
    // written. A new character starts with "1" in both, and the drawn n is not added.
    if (!isOwnedRecord(points, store.getString(levelKey, ""))) {
        PJ = objects.clip;
        PJ->setActive(true);
        groupObjects[static_cast<std::size_t>(g)]->setActive(true);
        pointsWrites_ = {{pointsKey, "1"}, {levelKey, "1"}};
        nuevoVantor = 1;
    } else {
        PJ = objects.character;
        PJ->setActive(true);
        // The level stays: a character drawn again only gains points.
        pointsWrites_ = {{pointsKey, std::to_string(sumFor(pointsKey, countIn(pointsKey, points), n))}};
    }
    credit_.rosterKey = std::string(member.rosterKey);
    credit_.group = g;
    credit_.isNew = nuevoVantor != 0;
    // The receipt and the history show no points for a new character, though n was drawn.
    credit_.points = nuevoVantor != 0 ? 0 : n;
    drawnType_ = chestBox()->type;
    drawnKey_ = std::string(member.rosterKey);
    drawnGroup_ = g;
    pointsSaved_ = false;
    // Committed before any tap, so leaving the screen early does not lose the character.
    savePoints();
    if (nuevoVantor == 0) {
        img_power_points->setActive(true);
        cant_power_points->setText(withPrefix("+", n));
    }
    return PJ;
}

// ---- amounts -----------------------------------------------------------------------------

const BoxInfo* LootSystem::chestBox() { return OpenedBox::of(object()).box(); }

std::int32_t LootSystem::GenerarMonedas() { return boxes::drawAmount(chestBox(), &BoxInfo::coins, engine().random()); }
std::int32_t LootSystem::GenerarGems() { return boxes::drawAmount(chestBox(), &BoxInfo::gems, engine().random()); }

// ---- taps --------------------------------------------------------------------------------

void LootSystem::onUpdate() {
    restUntilInput();
    // Only the frame of the press counts; a held pointer does not repeat.
    // A tap that closes an advert or answers a dialog over this screen is not a reveal tap.
    if (!engine().input().tappedScreen()) return;
    if (gate && gate->takeTap()) return;
    // Tested in stage order. The character object is hidden by toCoins and the coin panel by
    // toGems, so each test fails once its stage has passed.
    if (PJ && PJ->shown()) {
        toCoins();
    } else if (img_coins->shown()) {
        toGems();
    } else if (img_gems->shown()) {
        toHub();
    } else if (!PJ) {
        // Nothing was drawn (an unknown box type), so there is nothing to credit: back to the hub.
        clickSound();
        btn_change_scene(kReturnScreen);
    }
}

void LootSystem::savePoints() {
    // toCoins calls this again on the tap; after a successful save in drawFrom it does nothing.
    if (pointsSaved_) return;
    auto& store = engine().store();
    for (const auto& [key, value] : pointsWrites_) store.setString(key, value);
    historyRow = history::recordBox(store, clockOf(engine()),
                                    {drawnType_, drawnGroup_, drawnKey_, credit_.isNew, credit_.points});
    store.commitGroup();
    // Set only after the commit returns, so an exception above leaves the record to be tried
    // again.
    pointsSaved_ = true;
}

void LootSystem::stageFailed(const std::exception& e) {
    if (problemText) problemText->setText(std::string("This reward cannot be credited: ") + e.what());
    if (problem) problem->setActive(true);
    // Rethrows the exception being handled, so this may be called only from inside a catch block.
    throw;
}

void LootSystem::toCoins() {
    // The draw's record first: a stage whose save failed is tried again, not passed.
    savePoints();
    clickSound();
    PJ->setActive(false);
    for (engine::Object* o : groupObjects) o->setActive(false);
    img_power_points->setActive(false);
    img_coins->setActive(true);
    // Both amounts are drawn once here and kept, so a later stage that fails and is tapped again
    // credits the same numbers.
    Gmon = GenerarMonedas();
    Ggem = GenerarGems();
    cant_coins->setText(withPrefix("x", Gmon));
    trophies::earn(engine(), trophies::Moment::Box);  // the Vantor has been seen
}

// Each stage parses every count it writes before writing any, and commits before it shows the
// next stage: it credits once, or not at all and stays where it was.
void LootSystem::toGems() {
    auto& store = engine().store();
    auto& log = engine().log();
    clickSound();
    const std::string coins = store.getString(keys::kCoins, "");
    log.write(coins);
    std::int32_t newCoins = 0;
    try {
        const std::int32_t c = countIn(keys::kCoins, coins);
        log.write(withPrefix("aqui", c));
        newCoins = sumFor(keys::kCoins, c, Gmon);
    } catch (const CountError& e) {
        stageFailed(e);
    }
    // Reached only when the count was read and summed; otherwise the coin panel stays up and the
    // next tap tries again.
    store.setString(keys::kCoins, std::to_string(newCoins));
    history::recordCoins(store, historyRow, Gmon);
    store.commitGroup();
    img_coins->setActive(false);
    img_gems->setActive(true);
    cant_gems->setText(withPrefix("x", Ggem));
}

void LootSystem::toHub() {
    auto& store = engine().store();
    clickSound();
    std::int32_t newGems = 0;
    std::optional<std::int32_t> newTickets;
    try {
        newGems = sumFor(keys::kGems, countIn(keys::kGems, store.getString(keys::kGems, "")), Ggem);
        // The first try draws and later ones reuse it, so failing on a damaged ticket count cannot
        // turn a win into a loss or change the amount.
        if (!ticketDraw_) ticketDraw_ = boxes::drawTickets(chestBox(), engine().random());
        Gtickets = ticketDraw_->amount;
        if (ticketDraw_->won) {
            const std::string tickets = store.getString(keys::kTickets, "");
            engine().log().write(tickets);
            newTickets = sumFor(keys::kTickets, countIn(keys::kTickets, tickets), Gtickets);
        }
    } catch (const CountError& e) {
        stageFailed(e);
    }
    store.setString(keys::kGems, std::to_string(newGems));
    history::recordGems(store, historyRow, Ggem);
    if (newTickets) store.setString(keys::kTickets, std::to_string(*newTickets));
    // A box that won no tickets is recorded with 0. Gems, tickets and both history entries share
    // the one commit below.
    history::recordTickets(store, historyRow, newTickets ? Gtickets : 0);
    store.commitGroup();
    if (newTickets) {
        if (myclip) source().playOneShot(*myclip);
        img_tickets->setActive(true);
        cant_tickets->setText(withPrefix("x", Gtickets));
        credit_.tickets = Gtickets;
    }
    credit_.coins = Gmon;
    credit_.gems = Ggem;
    // Handed over after the commit and before the screen change, so the hub gets only amounts
    // already stored.
    BoxReceipt::of(engine()).pending = credit_;
    btn_change_scene(kReturnScreen);
}

void LootSystem::btn_change_scene(const std::string& scene_name) {
    engine().log().write("Cambiando Scena");
    engine().loadScreen(scene_name);
}

engine::AudioSource& LootSystem::source() {
    // Reuses the object's audio source and adds one only when there is none.
    if (auto* s = object().get<engine::AudioSource>()) return *s;
    return object().add<engine::AudioSource>();
}

void LootSystem::clickSound() {
    engine::AudioSource& s = source();
    s.clip = myclip;
    s.playOnEnable = false;
    // The clip is optional: without one the tap is silent but the stage still advances.
    if (myclip) s.playOneShot(*myclip);
}

}  // namespace game
