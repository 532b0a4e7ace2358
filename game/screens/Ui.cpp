#include "game/screens/Ui.h"

#include "game/content/Icons.h"

namespace game::ui {

using engine::Color;
using engine::Object;
using engine::Rect;

Object& node(Object& parent, std::string name, Rect r) {
    Object& o = parent.createChild(std::move(name));
    o.rect = r;
    return o;
}

engine::Image& panel(Object& parent, std::string name, Rect r, Color c, float radius) {
    auto& img = node(parent, std::move(name), r).add<engine::Image>();
    img.color = c;
    img.cornerRadius = radius;
    return img;
}

engine::Image& picture(Object& parent, std::string name, Rect r, engine::PictureRef pic,
                       bool preserveAspect) {
    auto& img = node(parent, std::move(name), r).add<engine::Image>();
    img.picture = std::move(pic);
    img.preserveAspect = preserveAspect;
    return img;
}

engine::Text& label(Object& parent, std::string name, Rect r, std::string text, float size, Color c,
                    engine::HAlign align, bool bold) {
    auto& t = node(parent, std::move(name), r).add<engine::Text>();
    t.text = std::move(text);
    t.style.size = size;
    t.style.color = c;
    t.style.halign = align;
    t.style.bold = bold;
    return t;
}

engine::Button& button(Object& parent, std::string name, Rect r, std::string text, Color c,
                       std::function<void()> onPress) {
    auto& b = node(parent, std::move(name), r).add<engine::Button>();
    b.label = std::move(text);
    b.color = c;
    if (onPress) b.addPressHandler(std::move(onPress));
    return b;
}

void backdrop(Object& root) {
    auto& bg = picture(root, "Background", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight},
                       icon("background"), false);
    bg.color = Color{};
}

Object& modal(Object& root, std::string name) {
    Object& m = node(root, std::move(name), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
    m.blocksPointer = true;
    m.add<engine::Image>().color = Color{0, 0, 0, 170};
    m.setActive(false);
    return m;
}

}  // namespace game::ui
