#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/boxes/BoxTables.h"
#include "game/boxes/Completion.h"

namespace engine {
class ProfileStore;
class Text;
}  // namespace engine

namespace game::boxes {

// The characters the profile owns, by seeding position.
OwnedSet ownedSet(const engine::ProfileStore& store);

// Shows how many boxes the player's own collection still takes, one line per box type.
class CompletionLabel : public engine::Component {
public:
    // Screen design.
    engine::Text* text = nullptr;
    std::vector<BoxType> types{BoxType::Coin, BoxType::Basic};

    void onStart() override;
};

}  // namespace game::boxes
