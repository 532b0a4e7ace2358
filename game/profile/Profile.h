#pragma once
#include <string_view>

namespace engine {
class ProfileStore;
}

namespace game {

// A profile exists exactly when "username" holds a non-empty text.
bool hasProfile(const engine::ProfileStore& store);

// Writes a complete new profile: the name, the five counts at "0", then the nine record fields
// of every roster character in seeding order, each locked at level "0". 483 writes.
void seedProfile(engine::ProfileStore& store, std::string_view name);

}  // namespace game
