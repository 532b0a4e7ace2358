#pragma once
#include <functional>
#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

// Builders for objects made in code (screens, overlays): each makes a named child of parent at
// rect r, puts one widget on it and returns the widget.
namespace engine {

Object& addNode(Object& parent, std::string name, Rect r);
// A panel of one colour, rounded when radius > 0.
Image& addPanel(Object& parent, std::string name, Rect r, Color c, float radius = 0.0f);
Image& addPicture(Object& parent, std::string name, Rect r, PictureRef pic, bool preserveAspect = true);
Text& addLabel(Object& parent, std::string name, Rect r, std::string text, const TextStyle& style);
Button& addButton(Object& parent, std::string name, Rect r, std::string text, Color c,
                  std::function<void()> onPress = nullptr);

// Unnamed groups that only place their children, so the children keep the paths they would
// have as the parent's own (Object::groupsOnly).
StackLayout& addStack(Object& parent, Rect r, StackLayout::Direction d, float spacing);
GridLayout& addGrid(Object& parent, Rect r, int columns, Vec2 cellSize, Vec2 spacing = {});

}  // namespace engine
