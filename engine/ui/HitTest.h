#pragma once
#include <functional>

#include "engine/scene/Object.h"

namespace engine {

// Visits, in drawing order, every shown object under the canvas point p: the point lies on its
// rectangle as turned and scaled on screen, and inside every clipping object above it. With
// clips off, clipping objects do not hide what lies outside them (to find controls that a
// scroll view has scrolled away).
void forEachUnder(Object& root, Vec2 p, const std::function<void(Object&)>& visit, bool clips = true);

}  // namespace engine
