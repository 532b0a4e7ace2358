#pragma once
#include <functional>
#include <string>

#include "engine/scene/Object.h"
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

}  // namespace engine
