#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/profile/Roster.h"

namespace engine {
class Engine;
}

namespace game {

// What one box credited, for the hub to show once the reveal hands over to it.
struct BoxCredit {
    std::string rosterKey;
    DrawGroup group = DrawGroup::PowerPoints;
    bool isNew = false;
    std::int32_t points = 0;  // power points credited to an owned character
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    std::int32_t tickets = 0;  // 0 when none were won
};

// Carries the last box's credit from the reveal to the hub. It lives on an object kept across
// screens, one per engine; only the presentation reads it, the store stays the truth.
class BoxReceipt : public engine::Component {
public:
    static constexpr const char* kObjectName = "BoxReceipt";

    std::optional<BoxCredit> pending;

    static BoxReceipt& of(engine::Engine& engine);
    // Takes the pending credit, leaving none.
    std::optional<BoxCredit> take();
};

}  // namespace game
