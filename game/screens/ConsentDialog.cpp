#include "engine/core/Engine.h"
#include "game/ads/GDPRCanvas.h"
#include "game/content/Icons.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using engine::HAlign;
namespace theme = ui::theme;

// The consent dialog: a card over the dimmed game, the display name as its title, the
// explanation, and the two answers with the privacy policy below them.
std::unique_ptr<engine::Object> buildConsentDialog() {
    auto root = std::make_unique<engine::Object>(std::string(GDPRCanvas::kTemplateName));
    root->rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    auto& canvas = root->add<GDPRCanvas>();

    engine::Object& dialog = ui::node(*root, "GDPRDialog", root->rect);
    dialog.blocksPointer = true;
    dialog.add<engine::Image>().color = engine::Color{0, 0, 0, 190};

    ui::panel(dialog, "ConsentCard", {70, 330, 940, 1300}, engine::Color::rgb(0x1B1838), 48);
    ui::panel(dialog, "ConsentBadge", {420, 230, 240, 240}, engine::Color::rgb(0x2A2553), 120);
    ui::picture(dialog, "ConsentIcon", {450, 260, 180, 180}, icon("box_ad"));

    auto& name = ui::label(dialog, "GameName", {110, 490, 860, 110}, "Game Name", 76, theme::kGold,
                           HAlign::Center, true);
    ui::label(dialog, "ConsentHeading", {110, 600, 860, 70}, "We care about your privacy", 46, theme::kInk);
    auto& text = ui::label(dialog, "PrivacyText", {130, 672, 820, 460},
                           "Game Name is free to play thanks to adverts. With your permission, our ad partner "
                           "uses data from this device to show you adverts that suit your interests. "
                           "Without it you still see adverts, only less relevant ones.\n\n"
                           "You can change your choice at any time with Privacy on the home screen of Game Name.",
                           37, theme::kMutedInk);
    text.style.wrap = true;

    auto& accept = ui::button(dialog, "AcceptButton", {120, 1200, 840, 140}, "Yes, show relevant ads", theme::kGo,
                              [&canvas] { canvas.OnAcceptRelevantAdsButtonClicked(); });
    accept.labelSize = 50;
    auto& decline = ui::button(dialog, "DeclineButton", {120, 1365, 840, 110}, "No, show less relevant ads",
                               theme::kQuiet, [&canvas] { canvas.OnDeclineRelevantAdsButtonClicked(); });
    decline.labelSize = 40;
    auto& privacy = ui::button(dialog, "PrivacyButton", {290, 1500, 500, 90}, "Privacy policy", theme::kQuiet,
                               [&canvas] { canvas.OnPrivacyPolicyButtonClicked(); });
    privacy.drawBackground = false;
    privacy.labelSize = 38;
    privacy.labelColor = engine::Color::rgb(0x8FA8FF);

    // Only when the dialog is opened again from Privacy: the choice in force, and Close (or
    // Escape) to keep it.
    auto& current = ui::label(dialog, "ConsentCurrent", {110, 1142, 860, 50}, "", 36, theme::kGold, HAlign::Center, true);
    current.object().setActive(false);
    auto& close = ui::button(dialog, "CloseConsentButton", {790, 350, 200, 90}, "Close", theme::kQuiet,
                             [&canvas] { canvas.OnCloseButtonClicked(); });
    close.labelSize = 40;
    close.cornerRadius = 45;
    close.backControl = true;
    close.object().setActive(false);

    canvas.currentChoiceText = &current;
    canvas.closeButton = &close.object();
    canvas.dialog = &dialog;
    canvas.gameNameText = &name;
    canvas.privacyPolicyText = &text;
    return root;
}

}  // namespace game
