#pragma once
#include <span>
#include <string_view>

#include "engine/ui/Picture.h"

namespace game {

// The game's generated pictures other than portraits, named as screens ask for them:
// "coin", "gem", "ticket", "trophy", "power_points", "sound_on", "sound_off" (128 x 128), the box graphics "box_free",
// "box_ad", "box_coins", "box_gems80", "box_gems40" (384 x 384) and "background" (270 x 480,
// meant to be stretched over the screen).
std::span<const std::string_view> iconNames();

// A new picture of that name, painted on first draw; null for a name not listed above.
engine::PictureRef makeIcon(std::string_view name);

// One shared picture per name, made on first request; null for an unknown name. The picture
// keeps no pixels until drawn, and the backend may release them after upload.
// Main thread only, like the pictures themselves.
engine::PictureRef icon(std::string_view name);

}  // namespace game
