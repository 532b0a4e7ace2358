/*
 * Builds scene objects in code. Each builder goes through addNode, which creates the child and
 * sets its rect, and the others then add one component and fill in its fields. They return a
 * reference to what they made, so a caller can go on to set what the parameters leave out.
 */
#include "engine/ui/Builders.h"

namespace engine {

Object& addNode(Object& parent, std::string name, Rect r) {
    Object& o = parent.createChild(std::move(name));
    o.rect = r;
    return o;
}

Image& addPanel(Object& parent, std::string name, Rect r, Color c, float radius) {
    auto& img = addNode(parent, std::move(name), r).add<Image>();
    img.color = c;
    img.cornerRadius = radius;
    return img;
}

Image& addPicture(Object& parent, std::string name, Rect r, PictureRef pic, bool preserveAspect) {
    auto& img = addNode(parent, std::move(name), r).add<Image>();
    img.picture = std::move(pic);
    img.preserveAspect = preserveAspect;
    return img;
}

Text& addLabel(Object& parent, std::string name, Rect r, std::string text, const TextStyle& style) {
    auto& t = addNode(parent, std::move(name), r).add<Text>();
    t.text = std::move(text);
    t.style = style;
    return t;
}

Button& addButton(Object& parent, std::string name, Rect r, std::string text, Color c,
                  std::function<void()> onPress) {
    auto& b = addNode(parent, std::move(name), r).add<Button>();
    b.label = std::move(text);
    b.color = c;
    // An empty function is not registered, so the default nullptr leaves the button with no
    // handler from here.
    if (onPress) b.addPressHandler(std::move(onPress));
    return b;
}

StackLayout& addStack(Object& parent, Rect r, StackLayout::Direction d, float spacing) {
    auto& stack = addNode(parent, "", r).add<StackLayout>();
    // Set after add, so a placement run on creation still sees the default direction and spacing;
    // later runs use these.
    stack.direction = d;
    stack.spacing = spacing;
    return stack;
}

GridLayout& addGrid(Object& parent, Rect r, int columns, Vec2 cellSize, Vec2 spacing) {
    auto& grid = addNode(parent, "", r).add<GridLayout>();
    grid.columns = columns;
    grid.cellSize = cellSize;
    grid.spacing = spacing;
    return grid;
}

}  // namespace engine
