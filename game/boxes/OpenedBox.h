#pragma once
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/boxes/BoxTables.h"

namespace engine {
class Object;
}

namespace game {

// The box a box screen opens: "Chest" read once for everything the screen does with it (the box
// graphic, the roll, the draw, the amounts, the history row). Nothing writes "Chest" while a
// box is open, so one reading is what each step would read.
class OpenedBox : public engine::Component {
public:
    // The one of this object, made on first use.
    static OpenedBox& of(engine::Object& o);

    // "Chest" as stored (empty when missing), read on first use.
    const std::string& chest();
    // Its entry in the box table; null for a box type the table does not know.
    const boxes::BoxInfo* box();

private:
    std::optional<std::string> chest_;
    const boxes::BoxInfo* box_ = nullptr;
};

}  // namespace game
