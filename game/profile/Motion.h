#pragma once
#include "engine/store/ProfileStore.h"
#include "game/profile/Keys.h"

namespace game {

// The player's "Reduce motion", kept in the profile: backdrops and decoration hold still, and
// the reveal, the wheel and the trophy banner keep their motion short.
inline bool motionReduced(const engine::ProfileStore& store) { return store.getString(keys::kReduceMotion, "0") == "1"; }

}  // namespace game
