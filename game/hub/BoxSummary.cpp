/*
 * Fills the hub's card from the credit of the box just opened, then hides it again. onStart takes
 * the credit, and without one the card deactivates itself at once. Otherwise it sets the texts and
 * colours and starts the closing timer. The timer, a tap and openAnother all end in dismiss, which
 * only deactivates the object.
 */
#include "game/hub/BoxSummary.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/BoxReceipt.h"
#include "game/content/Portraits.h"
#include "game/content/Rarity.h"
#include "game/content/Sounds.h"

namespace game {

namespace {
std::string plural(std::int32_t n, const char* one, const char* many) {
    // Appended piece by piece: "+" + std::to_string(n) trips GCC 12's -Wrestrict at -O3.
    std::string s = "+";
    s += std::to_string(n);
    s += ' ';
    // Exactly 1 takes the singular: 0 reads "+0 coins", 1 reads "+1 coin".
    s += n == 1 ? one : many;
    return s;
}
}  // namespace

void BoxSummaryCard::onStart() {
    std::optional<BoxCredit> credit = BoxReceipt::of(engine()).take();
    if (!credit) {
        object().setActive(false);
        return;
    }
    const RosterEntry* who = findRosterEntry(credit->rosterKey);
    // A key the roster does not know is shown as it stands in place of a display name.
    const std::string name = who ? std::string(who->displayName) : credit->rosterKey;
    const std::string rarity(rarityName(credit->group));
    // The member portrait hides the function of that name, hence the game:: prefix. The images and
    // the voice may be left unset; the texts and the tickets row may not.
    if (portrait) portrait->picture = game::portrait(credit->rosterKey);
    if (stripe) stripe->color = rarityColor(credit->group);
    title->setText(credit->isNew ? "New Vantor!" : "Box opened");
    vantor->setText(credit->isNew ? name + " joins you (" + rarity + ")"
                                  : name + " (" + rarity + ") " + plural(credit->points, "power point", "power points"));
    coins->setText(plural(credit->coins, "coin", "coins"));
    gems->setText(plural(credit->gems, "gem", "gems"));
    ticketsRow->setActive(credit->tickets > 0);
    object().setActive(true);
    if (credit->tickets > 0) {
        tickets->setText(plural(credit->tickets, "ticket", "tickets"));
        // The won tickets are printed out of the card's edge, with the printer's sound.
        const engine::Rect home = ticketsRow->rect;
        // The row starts one width to the right of its place and slides back: with x 40 and width
        // 200 it goes from 240 to 40. Its home must be saved before this line changes it.
        ticketsRow->rect.x = home.x + home.w;
        engine::tweenPosition(*ticketsRow, {home.x, home.y}, 0.6, engine::Curve::cubicOut());
        if (voice) voice->playOneShot(*sound(Sfx::Tickets));
    }
    startRoutine(closeLater());
}

engine::Routine BoxSummaryCard::closeLater() {
    co_await engine::WaitSeconds{seconds};
    dismiss();
}

void BoxSummaryCard::onUpdate() {
    restUntilInput();
    // The tap that opened the hub went to the reveal's last frame; this one is the player's.
    if (engine().input().tappedScreen()) dismiss();
}

void BoxSummaryCard::dismiss() { object().setActive(false); }

void BoxSummaryCard::openAnother() {
    dismiss();
    // Without a shop screen the button just closes the card.
    if (!shopScreen.empty()) engine().loadScreen(shopScreen);
}

}  // namespace game
