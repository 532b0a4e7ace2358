/*
 * Fills the trophies screen once, when it starts, by pairing the trophy table with the earned rows
 * in the store and writing each result into the widgets the screen design supplies, any of which
 * may be null.
 */
#include "game/trophies/TrophiesList.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/trophies/Trophies.h"

namespace game::trophies {

void TrophiesList::onStart() {
    // Has to come before earned(), or a trophy reached by now would still be listed as locked.
    earn(engine(), Moment::Visit);
    const auto have = earned(engine().store());
    const auto all = table();
    std::size_t n = 0;
    // Trophy i fills row i, so the loop ends with the shorter list.
    for (std::size_t i = 0; i < all.size() && i < rows.size(); ++i) {
        const Trophy& t = all[i];
        const Row& row = rows[i];
        auto it = have.find(t.id);
        const bool got = it != have.end();
        n += got;
        if (row.title) row.title->setText(title(t));
        if (row.detail) {
            row.detail->setText(got ? "Earned " + dateText(it->second) : earnedBy(t));
            row.detail->style.color = got ? earnedInk : openInk;
        }
        if (row.status) row.status->setText(got ? "\u2713 Earned" : "Locked");
        if (row.icon) row.icon->color = got ? earnedIcon : openIcon;
        if (row.card) row.card->color = got ? earnedCard : openCard;
    }
    if (count) count->setText(std::to_string(n) + " of " + std::to_string(all.size()) + " earned");
}

void TrophiesList::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

}  // namespace game::trophies
