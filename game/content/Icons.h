#pragma once
#include <functional>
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
// shown: the longer side it is shown at, in canvas units; 0 for its design size (above). The
// boxes are painted at any size; the others at most at their design size, averaged down to a
// smaller one, so a small picture keeps small pixels, texture and cache entry.
engine::PictureRef makeIcon(std::string_view name, int shown = 0);

// One shared picture per name and size, made on first request; null for an unknown name. The
// picture keeps no pixels until drawn, and the backend may release them after upload.
// Main thread only, like the pictures themselves.
engine::PictureRef icon(std::string_view name, int shown = 0);

// The size a picture designed at designWidth x designHeight is painted at to be shown with
// its longer side `shown` (0: the design size). Larger than the design only when canGrow.
struct PictureSize {
    int width;
    int height;
};
PictureSize shownSize(int designWidth, int designHeight, int shown, bool canGrow);
// A painter for a picture of any size from one that paints the design size: the design is
// painted, then averaged down (alpha-weighted) to the picture's size.
engine::Picture::Painter paintedAt(int designWidth, int designHeight, std::function<void(engine::PixelBuffer&)> paint);

}  // namespace game
