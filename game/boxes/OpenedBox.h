#pragma once
#include <optional>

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

    // The box type "Chest" names, read on first use; none when it names no box type.
    std::optional<BoxType> type();
    // Its entry in the box table; null when there is no type.
    const boxes::BoxInfo* box();

private:
    bool read_ = false;
    std::optional<BoxType> type_;
};

}  // namespace game
