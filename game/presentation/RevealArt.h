#pragma once
#include "engine/ui/Picture.h"
#include "game/profile/Roster.h"

// Generated pictures of the box-opening reveal. One shared picture each, made on first request
// and painted on first draw. Main thread only, like the pictures themselves.
namespace game::art {

// Rays and a glow in the group's colours, 512 x 512, meant to turn behind a portrait.
engine::PictureRef revealBurst(DrawGroup g);
// A ribbon banner in the group's colours with folded tails, 720 x 180, room for a word on it.
engine::PictureRef rarityRibbon(DrawGroup g);
// A soft white round glow, 256 x 256, tinted by the image that shows it.
engine::PictureRef softGlow();

}  // namespace game::art
