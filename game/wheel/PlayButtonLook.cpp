#include "game/wheel/PlayButtonLook.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/ShopPrices.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"

namespace game {

void PlayButtonLook::refresh() {
    // A count that does not parse pays for nothing, so it looks unavailable too.
    const auto tickets = parseCount(engine().store().getString(boxes::kSpinBalanceKey, ""));
    available_ = tickets && *tickets >= boxes::kSpinPrice;
    if (button) button->color = available_ ? availableColor : unavailableColor;
    const engine::Color ink = available_ ? availableInk : unavailableInk;
    if (caption) caption->style.color = ink;
    if (price) price->style.color = ink;
    if (priceIcon) priceIcon->color = engine::Color{255, 255, 255, available_ ? std::uint8_t{255} : unavailableIconAlpha};
}

}  // namespace game
