#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Object.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PadGlyph.h"
#include "engine/ui/Widgets.h"

// The engine's builders (engine/ui/Builders.h) in the game's look, so every screen has the
// same one.
namespace game {
class ShopNotice;
}

namespace game::ui {

namespace theme {
inline constexpr engine::Color kInk = engine::Color::rgb(0xFFFFFF);
inline constexpr engine::Color kMutedInk = engine::Color::rgb(0xB9B8D6);
inline constexpr engine::Color kGold = engine::Color::rgb(0xFFC845);
inline constexpr engine::Color kCard = engine::Color::rgb(0x1B1838, 225);
inline constexpr engine::Color kPill = engine::Color::rgb(0x0E0C22, 200);
inline constexpr engine::Color kPrimary = engine::Color::rgb(0xFF8A1F);
inline constexpr engine::Color kSecondary = engine::Color::rgb(0x4C6FFF);
inline constexpr engine::Color kGo = engine::Color::rgb(0x2FB463);
inline constexpr engine::Color kDanger = engine::Color::rgb(0xD8414B);
inline constexpr engine::Color kQuiet = engine::Color::rgb(0x3A3560);
inline constexpr engine::Color kWarn = engine::Color::rgb(0xFF7A7A);
}  // namespace theme

engine::Object& node(engine::Object& parent, std::string name, engine::Rect r);
// A panel of one colour, rounded when radius > 0.
engine::Image& panel(engine::Object& parent, std::string name, engine::Rect r, engine::Color c,
                     float radius = 0.0f);
engine::Image& picture(engine::Object& parent, std::string name, engine::Rect r,
                       engine::PictureRef pic, bool preserveAspect = true);
engine::Text& label(engine::Object& parent, std::string name, engine::Rect r, std::string text,
                    float size, engine::Color c = theme::kInk,
                    engine::HAlign align = engine::HAlign::Center, bool bold = false);
// A prompt in a label's look: text for the pointer and the keys, padText (with "{a}" for a
// controller button's glyph) while a controller is in use.
engine::InputHint& inputHint(engine::Object& parent, std::string name, engine::Rect r, std::string text,
                             std::string padText, float size, engine::Color c, engine::HAlign align);
engine::Button& button(engine::Object& parent, std::string name, engine::Rect r, std::string text,
                       engine::Color c, std::function<void()> onPress);
// The round sound on/off control (MuteButton) with its two icons.
engine::Button& muteButton(engine::Object& root, engine::Rect r);
// The top-left Back control, which Escape presses too.
engine::Button& backButton(engine::Object& root, std::function<void()> onPress);
// The screen's full-canvas backdrop: the gradient, with a drifting pattern over it or turning
// light rays behind the stage.
enum class Backdrop { Plain, Drifting, Rays };
void backdrop(engine::Object& root, Backdrop kind = Backdrop::Drifting);
// Containers as unnamed groups (paths go through them, so the controls keep their names): a
// row or a column of children by their sizes, and a stack of layers that all fill it (a card's
// panel under its contents). r is where the group goes, or its least size inside another.
engine::Object& row(engine::Object& parent, engine::Rect r, float spacing, engine::Padding padding = {},
                    engine::StackAlign across = engine::StackAlign::Center);
engine::Object& column(engine::Object& parent, engine::Rect r, float spacing, engine::Padding padding = {},
                       engine::StackAlign across = engine::StackAlign::Fill);
engine::Object& layers(engine::Object& parent, engine::Rect r, engine::Padding padding = {});
// A rounded pill (pillName) with an icon (iconName) and a count (labelName) that shrinks, then
// ends in an ellipsis, before it would reach the icon; returns the count's label. The pill's
// group shares a row's spare room when share is set.
engine::Text& countPill(engine::Object& parent, const std::string& pillName, const std::string& iconName,
                        const std::string& labelName, engine::Rect r, engine::PictureRef pic, float textSize,
                        bool share = false);
// A label that takes its size from its text in a container: shrink, then an ellipsis, before
// it leaves its room.
engine::Text& fittedLabel(engine::Object& parent, std::string name, std::string text, float size,
                          engine::Color c = theme::kInk, engine::HAlign align = engine::HAlign::Center,
                          bool bold = false, float minSize = 0.0f);
// A full-canvas modal layer (dims and blocks what is under it), inactive until opened.
engine::Object& modal(engine::Object& root, std::string name);
// The line that answers a press that could do nothing (what is missing and why), in the middle
// of the canvas over the screen for a few seconds, taking no presses; hidden until it speaks.
ShopNotice& notice(engine::Object& root, std::string name);
// Builds o's contents the first time o is shown, before the first frame that draws it. What a
// screen may never show (105 of a box's 106 characters, a shop's odds panels) then costs
// nothing: no pictures to paint, nothing to build or tear down, no per-frame work.
void buildOnShow(engine::Object& o, std::function<void(engine::Object&)> build);

}  // namespace game::ui
