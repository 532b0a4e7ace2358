#pragma once
#include <string_view>

namespace engine {
class ProfileStore;
}

namespace game {

// A character is owned once it has been won: its power points (field 2) or its level (field 3)
// is neither "0" nor empty. The level counts too, so an upgrade that spends every point does not
// make the character read as locked and be "won" again at level 1.
bool isOwnedRecord(std::string_view powerPoints, std::string_view level);
// The same test on the stored record of that roster key.
bool isOwned(const engine::ProfileStore& store, std::string_view rosterKey);
// How many roster characters are owned.
int ownedCount(const engine::ProfileStore& store);

}  // namespace game
