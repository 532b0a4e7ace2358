#include "engine/runtime/Engine.h"
#include "game/links/Links.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using engine::Color;
using engine::HAlign;
namespace theme = ui::theme;

// The panel of an address no browser could open: a card over the dimmed game with the address
// in a field (a press selects it), Copy and Close. Kept across screens, so it may come over a
// dialog; it blocks the pointer like one.
std::unique_ptr<engine::Object> buildLinkPanel() {
    auto root = std::make_unique<engine::Object>(kLinkPanel);
    root->rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    auto& ctrl = root->add<LinkPanel>();

    engine::Object& layer = ui::node(*root, "LinkPanelLayer", root->rect);
    layer.blocksPointer = true;
    layer.add<engine::Image>().color = Color{0, 0, 0, 170};
    ui::panel(layer, "LinkCard", {70, 640, 940, 640}, Color::rgb(0x1B1838), 44);
    ui::label(layer, "LinkTitle", {110, 670, 860, 90}, "No browser to open this", 54, theme::kGold, HAlign::Center,
              true);
    auto& note = ui::label(layer, "LinkNote", {110, 760, 860, 100},
                           "Copy the address and open it in a browser of your choice.", 38, theme::kMutedInk);
    note.style.wrap = true;

    // The field: pressing it selects the address whole.
    ctrl.fieldColor = Color::rgb(0x0E0C22);
    ctrl.selectedColor = Color::rgb(0x2E5BD8);
    auto& field = ui::button(layer, "LinkAddressField", {110, 880, 860, 110}, "", ctrl.fieldColor,
                             [&ctrl] { ctrl.selectAddress(); });
    field.cornerRadius = 22;
    auto& address = ui::label(field.object(), "LinkAddress", {24, 0, 812, 110}, "", 40, theme::kInk, HAlign::Center);
    address.style.fit = engine::TextFit::Shrink;
    address.style.minSize = 22;
    ctrl.hint = &ui::label(layer, "LinkHint", {110, 1000, 860, 56}, "", 34, theme::kMutedInk);

    auto& copy = ui::button(layer, "CopyLinkButton", {110, 1080, 420, 130}, "Copy", theme::kGo,
                            [&ctrl] { ctrl.copyAddress(); });
    copy.labelSize = 50;
    auto& close = ui::button(layer, "CloseLinkButton", {550, 1080, 420, 130}, "Close", theme::kQuiet,
                             [&ctrl] { ctrl.close(); });
    close.labelSize = 50;
    close.backControl = true;

    ctrl.panel = &layer;
    ctrl.address = &address;
    ctrl.field = &field;
    return root;
}

}  // namespace game
