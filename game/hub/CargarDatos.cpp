/*
 * Runs the hub: onStart fills the screen from the profile store, and the button handlers spend
 * tickets, wipe the profile or change screen. Counts are kept in the store as text, so they are
 * read through helpers and written back as decimal strings. The chosen character's picture is set
 * before the username is checked, so it appears even where the summary stays unfilled.
 */
#include "game/hub/CargarDatos.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/detectChest.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"
#include "game/profile/ScreenNames.h"
#include "game/trophies/Trophies.h"

namespace game {

std::vector<std::string> splitPictureName(std::string_view s) {
    std::vector<std::string> out;
    // Each space ends a piece, so "a  b" gives "a", "" and "b". Even an empty name gives one empty
    // piece, which is why onStart may call front() on the result.
    while (true) {
        auto p = s.find(' ');
        // At the last piece p is npos, and substr(0, npos) takes all that remains.
        out.emplace_back(s.substr(0, p));
        if (p == std::string_view::npos) break;
        s = s.substr(p + 1);
    }
    return out;
}

void CargarDatos::onStart() {
    auto& store = engine().store();
    auto& log = engine().log();
    // Trophies whose counts were reached where none was checked (a profile older than trophies,
    // a game closed on a Vantor's reveal) are earned here, before their count is shown.
    trophies::earn(engine(), trophies::Moment::Visit);
    ejemploText->setText(store.getString(keys::kExample, ""));

    std::string key = store.getString(keys::kChosenVantor, "");
    if (!key.empty()) {
        nombre = store.getString(keys::recordKey(key, keys::Field::DisplayName), "");
        // Every picture is tested and logged in the hub's order; the chosen one is found by its key.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const PortraitSlot& slot = pictures[i];
            // An empty slot is passed over but still counts in i, so the logged numbers stay the
            // slots' positions.
            if (!slot.picture) continue;
            splitString = splitPictureName(slot.picture->name());
            const std::string& piece = splitString.front();
            log.write(std::to_string(i) + "-" + piece);
            log.write(nombre + "-" + piece);
            if (slot.key == key) {
                log.write("aca");
                if (auto* img = Pj->get<engine::Image>()) img->picture = slot.picture;
                Pj->setActive(true);
            }
        }
    }

    std::string name = store.getString(keys::kUsername, "");
    std::string trophies = store.getString(keys::kTrophy, "");
    std::string ticketCount = store.getString(keys::kTickets, "");
    std::string coinCount = store.getString(keys::kCoins, "");
    std::string gemCount = store.getString(keys::kGems, "");
    // Without a username the name and the counts keep whatever the screen design gave them.
    if (name.empty()) {
        log.write("null");
        return;
    }
    player_name->setText(name);
    trophy->setText(shownCount(trophies));
    coins->setText(shownCount(coinCount));
    tickets->setText(shownCount(ticketCount));
    gems->setText(shownCount(gemCount));
}

void CargarDatos::btn_play(const std::string& scene_name) {
    auto& store = engine().store();
    std::int32_t t = readCount(store, boxes::kSpinBalanceKey);
    if (t < kPlayPrice) {
        // A negative balance counts as 0 here, so the notice never asks for more than the price.
        // With a price of 3 and a balance of 1 it would ask for 2.
        if (notice)
            notice->say(ShopNotice::shortfall(kPlayPrice - std::max(t, 0), boxes::kSpinBalanceKey) + ": " + kTicketsHint);
        return;
    }
    // The price is taken before the next screen loads, so that screen already reads the reduced
    // balance.
    store.setString(boxes::kSpinBalanceKey, std::to_string(t - kPlayPrice));
    engine().loadScreen(scene_name);
}

void CargarDatos::DeleteAll() {
    // The wipe comes first so that the profile screen starts from the emptied store.
    engine().store().wipe();
    engine().loadScreen(kProfileScreen);
}

void CargarDatos::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

}  // namespace game
