#pragma once
#include <span>

#include "engine/core/Geometry.h"
#include "engine/ui/Picture.h"

namespace game {

// The prize wheel's disc: one wedge per colour, segment i centred i segments clockwise from the
// top, on a rim with a peg at every segment edge and a cap in the middle. Square, side pixels.
engine::PictureRef makeWheelDisc(std::span<const engine::Color> segments, int side);

// The fixed pointer above the wheel, pointing down; 120 x 150.
engine::PictureRef makeWheelPointer();

}  // namespace game
