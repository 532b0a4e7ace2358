#include "engine/runtime/Engine.h"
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

    // The card's lines, one under another below its badge; the explanation takes what the rest
    // leaves, and the choice in force takes a line only while it shows.
    engine::Object& card = ui::layers(dialog, {70, 330, 940, 1300});
    ui::panel(card, "ConsentCard", {}, engine::Color::rgb(0x1B1838), 48);
    engine::Object& lines = ui::column(card, {}, 12, {40, 160, 40, 30});
    ui::panel(dialog, "ConsentBadge", {420, 230, 240, 240}, engine::Color::rgb(0x2A2553), 120);
    ui::picture(dialog, "ConsentIcon", {450, 260, 180, 180}, icon("box_ad"));

    auto& name = ui::fittedLabel(lines, "GameName", "Game Name", 76, theme::kGold, HAlign::Center, true);
    name.object().rect.h = 110;
    ui::fittedLabel(lines, "ConsentHeading", "We care about your privacy", 46, theme::kInk).object().rect.h = 70;
    auto& text = ui::label(lines, "PrivacyText", {0, 0, 0, 400},
                           "Game Name is free to play thanks to adverts. With your permission, our ad partner "
                           "uses data from this device to show you adverts that suit your interests. "
                           "Without it you still see adverts, only less relevant ones.\n\n"
                           "You can change your choice at any time with Privacy on the home screen of Game Name.",
                           37, theme::kMutedInk);
    text.style.wrap = true;
    text.object().layout.expand = 1;
    auto& current = ui::fittedLabel(lines, "ConsentCurrent", "", 36, theme::kGold, HAlign::Center, true);
    current.object().rect.h = 50;
    current.object().setActive(false);

    auto& accept = ui::button(lines, "AcceptButton", {0, 0, 0, 140}, "Yes, show relevant ads", theme::kGo,
                              [&canvas] { canvas.OnAcceptRelevantAdsButtonClicked(); });
    accept.labelSize = 50;
    auto& decline = ui::button(lines, "DeclineButton", {0, 0, 0, 110}, "No, show less relevant ads", theme::kQuiet,
                               [&canvas] { canvas.OnDeclineRelevantAdsButtonClicked(); });
    decline.labelSize = 40;
    auto& privacy = ui::button(lines, "PrivacyButton", {0, 0, 500, 90}, "Privacy policy", theme::kQuiet,
                               [&canvas] { canvas.OnPrivacyPolicyButtonClicked(); });
    privacy.object().layout.x = engine::Place::Center;
    privacy.drawBackground = false;
    privacy.labelSize = 38;
    privacy.labelColor = engine::Color::rgb(0x8FA8FF);

    // Only when the dialog is opened again from Privacy: Close (or Escape) keeps the choice.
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
