/*
 * Makes the widgets and containers that the game's screens are assembled from, in one shared look.
 * A helper that makes a widget adds it under the given parent, styles it and returns a reference,
 * through which callers make further changes. Simple ones forward to the engine's builders, and
 * larger ones such as countPill are put together from the others. The layout containers are one
 * kind of unnamed group with a different layout component added. The layers from modal and notice
 * start hidden, and buildOnShow puts off an object's contents until it starts.
 */
#include "game/screens/Ui.h"

#include "engine/scene/Component.h"
#include "engine/ui/Builders.h"

#include "game/boxes/detectChest.h"
#include "game/content/Icons.h"
#include "game/content/Sounds.h"
#include "game/presentation/Backgrounds.h"
#include "game/presentation/ClickSound.h"
#include "game/presentation/MuteButton.h"

namespace game::ui {

namespace {
class BuildOnShow : public engine::Component {
public:
    std::function<void(engine::Object&)> build;

    void onStart() override {
        if (!build) return;
        // The builder is moved to a local and the field cleared before the call, since a
        // moved-from std::function may still hold something. A later onStart then finds nothing to
        // do, and the captures are released when the call is over.
        auto b = std::move(build);
        build = nullptr;
        b(object());
    }
};
}  // namespace

// The builder runs later than this call, so whatever it captures by reference has to live until o
// starts. If o never starts, the builder is not called.
void buildOnShow(engine::Object& o, std::function<void(engine::Object&)> build) {
    o.add<BuildOnShow>().build = std::move(build);
}

using engine::Color;
using engine::Object;
using engine::Rect;

Object& node(Object& parent, std::string name, Rect r) { return engine::addNode(parent, std::move(name), r); }

engine::Image& panel(Object& parent, std::string name, Rect r, Color c, float radius) {
    return engine::addPanel(parent, std::move(name), r, c, radius);
}

engine::Image& picture(Object& parent, std::string name, Rect r, engine::PictureRef pic,
                       bool preserveAspect) {
    return engine::addPicture(parent, std::move(name), r, std::move(pic), preserveAspect);
}

engine::Text& label(Object& parent, std::string name, Rect r, std::string text, float size, Color c,
                    engine::HAlign align, bool bold) {
    engine::TextStyle style;
    style.size = size;
    style.color = c;
    style.halign = align;
    style.bold = bold;
    return engine::addLabel(parent, std::move(name), r, std::move(text), style);
}

engine::InputHint& inputHint(Object& parent, std::string name, Rect r, std::string text, std::string padText,
                             float size, Color c, engine::HAlign align) {
    auto& hint = node(parent, std::move(name), r).add<engine::InputHint>();
    hint.text = std::move(text);
    hint.padText = std::move(padText);
    hint.style.size = size;
    hint.style.color = c;
    hint.style.halign = align;
    return hint;
}

// onPress may be null: muteButton passes nullptr, and a screen can attach its handler later
// through addPressHandler. The click sound is added either way.
engine::Button& button(Object& parent, std::string name, Rect r, std::string text, Color c,
                       std::function<void()> onPress) {
    auto& b = engine::addButton(parent, std::move(name), r, std::move(text), c, std::move(onPress));
    b.object().add<ClickSound>().sound = clickSound();
    return b;
}

engine::Button& backButton(Object& root, std::function<void()> onPress) {
    // Directly under a root this rect places the button; inside a row it gives the size, 200 by
    // 110. The radius of 55 is half the height, so the ends are fully round.
    auto& back = button(root, "BackButton", {30, 40, 200, 110}, "Back", theme::kQuiet, std::move(onPress));
    back.labelSize = 46;
    back.cornerRadius = 55;
    back.backControl = true;
    return back;
}

engine::Button& muteButton(Object& root, Rect r) {
    auto& sound = button(root, "MuteButton", r, "", theme::kQuiet, nullptr);
    sound.cornerRadius = r.h / 2;
    auto& mute = sound.object().add<MuteButton>();
    mute.soundOnIcon = icon("sound_on");
    mute.soundOffIcon = icon("sound_off");
    return sound;
}

void backdrop(Object& root, Backdrop kind) {
    if (kind == Backdrop::Drifting) {
        // One opaque strip repeated across (tiles of 360 units) that drifts slowly sideways:
        // the whole moving backdrop costs one plain pass.
        auto& bg = picture(root, "Background", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight},
                           icon("backdrop_strip"), false);
        bg.color = Color{};
        bg.object().layout.decoration = true;  // art behind everything, placed by design
        // The picture covers the whole canvas and its uv width sets the repeats: a canvas 1080
        // wide would show 1080 / 360 = 3 tiles.
        bg.uv = {0, 0, engine::kCanvasWidth / 360.0f, 1.0f};
        auto& drift = bg.object().add<MovimientoFondo>();
        drift.scrollableImage = &bg;
        drift.scrollSpeed = 0.04f;
        drift.scrollDirection = {1.0f, 0.0f};
        return;
    }
    auto& bg = picture(root, "Background", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight},
                       icon("background"), false);
    bg.color = Color{};
    bg.object().layout.decoration = true;
    if (kind == Backdrop::Rays) {
        // The rays are a square centred across the canvas and on y 760, so unturned it runs from
        // -90 to 1610 down the screen. It is laid over the gradient, which shows through its low
        // alpha.
        const float size = 1700.0f;
        auto& rays = picture(root, "BackgroundRays",
                             {(engine::kCanvasWidth - size) / 2, 760 - size / 2, size, size}, icon("rays"), false);
        rays.color = Color{255, 255, 255, 70};
        rays.object().layout.decoration = true;
        rays.object().add<RotarFondo>().RotationSpeed = 12.0f;
    }
}

namespace {
Object& group(Object& parent, Rect r) {
    Object& g = parent.createChild("");
    g.rect = r;
    return g;
}
}  // namespace

Object& row(Object& parent, Rect r, float spacing, engine::Padding padding, engine::StackAlign across) {
    Object& g = group(parent, r);
    auto& s = g.add<engine::StackLayout>();
    s.direction = engine::StackLayout::Direction::Horizontal;
    s.spacing = spacing;
    s.padding = padding;
    s.align = across;
    return g;
}

Object& column(Object& parent, Rect r, float spacing, engine::Padding padding, engine::StackAlign across) {
    Object& g = group(parent, r);
    // No direction is set, so the column relies on StackLayout stacking downwards by default.
    auto& s = g.add<engine::StackLayout>();
    s.spacing = spacing;
    s.padding = padding;
    s.align = across;
    return g;
}

Object& layers(Object& parent, Rect r, engine::Padding padding) {
    Object& g = group(parent, r);
    g.add<engine::MarginBox>().padding = padding;
    return g;
}

engine::Text& fittedLabel(Object& parent, std::string name, std::string text, float size, Color c, engine::HAlign align,
                          bool bold, float minSize) {
    auto& t = label(parent, std::move(name), {}, std::move(text), size, c, align, bold);
    t.style.fit = engine::TextFit::ShrinkThenEllipsis;
    // Zero or less means half the size: a label of 42 may shrink to 21 before the ellipsis.
    t.style.minSize = minSize > 0.0f ? minSize : size * 0.5f;
    return t;
}

// The pill's proportions come from r.h, which must exceed 34 to leave the icon a size. With r.h =
// 100 the radius is 50, the icon 66 and the right padding 20. A text size of 50 may shrink to 18.
engine::Text& countPill(Object& parent, const std::string& pillName, const std::string& iconName,
                        const std::string& labelName, Rect r, engine::PictureRef pic, float textSize, bool share) {
    Object& pill = layers(parent, r);
    if (share) pill.layout.expand = 1;
    panel(pill, pillName, {}, theme::kPill, r.h / 2);
    // A slimmer icon leaves the count more room before it has to shrink.
    const float side = r.h - 34;
    Object& inside = row(pill, {}, 6, {14, 10, r.h * 0.2f, 10});
    picture(inside, iconName, {0, 0, side, side}, std::move(pic));
    // The biggest count (2,147,483,647) still fits a third of the canvas, smaller.
    auto& count = fittedLabel(inside, labelName, "0", textSize, theme::kInk, engine::HAlign::Right, true, textSize * 0.36f);
    count.object().layout.expand = 1;
    // Overrides the row's centring, so the label gets the full height between the paddings.
    count.object().layout.y = engine::Place::Fill;
    return count;
}

Object& modal(Object& root, std::string name) {
    Object& m = node(root, std::move(name), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
    m.blocksPointer = true;
    // The dimming image sits on the layer itself and not on a child, so what callers add to the
    // layer is drawn over it. A screen opens the layer with setActive(true).
    m.add<engine::Image>().color = Color{0, 0, 0, 170};
    m.setActive(false);
    return m;
}

ShopNotice& notice(Object& root, std::string name) {
    // At the canvas's middle, at its least size: its text wraps at that width.
    Object& middle = root.createChild("");
    middle.rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    middle.add<engine::CenterBox>();
    Object& say = node(middle, std::move(name), {0, 0, 900, 170});
    say.layout.overlay = true;  // over the screen for a few seconds
    auto& back = say.add<engine::Image>();
    back.color = engine::Color::rgb(0x0E0C22, 238);
    back.cornerRadius = 40;
    auto& text = say.add<engine::Text>();
    text.style.size = 48;
    text.style.bold = true;
    text.style.wrap = true;
    text.style.color = theme::kWarn;
    auto& n = say.add<ShopNotice>();
    n.text = &text;
    n.seconds = 3.0;
    say.setActive(false);
    return n;
}

}  // namespace game::ui
