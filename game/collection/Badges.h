#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Object;
class ProfileStore;
class Text;
}  // namespace engine

namespace game {

// Owned Vantors won in a box since their sheet was last opened: new to the player.
std::set<std::string, std::less<>> newVantors(const engine::ProfileStore& store);
// Opening a Vantor's sheet: it is new no more, until a later box wins it anew.
void markSeen(engine::ProfileStore& store, std::string_view rosterKey);

// The record's points and level and the player's coins cover the next level.
bool canLevelUp(std::string_view powerPoints, std::string_view level, std::string_view coins);
// How many owned Vantors can go up a level now.
int levelUpCount(const engine::ProfileStore& store);

// Why a locked Vantor is locked and where to get it: the boxes that can give it and the one that
// gives it best, from the box tables ("Every box can give Grusk: best odds in the Coin Box, 1 in 48").
std::string lockedHint(std::string_view rosterKey);

// The hub's count of Vantors that can level up, on the Collection control; hidden at 0.
class LevelUpCount : public engine::Component {
public:
    // Screen design.
    engine::Object* badge = nullptr;
    engine::Text* label = nullptr;

    void onStart() override;
};

}  // namespace game
