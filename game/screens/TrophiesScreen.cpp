#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"
#include "game/content/Icons.h"
#include "game/presentation/ClickSound.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"
#include "game/trophies/Trophies.h"
#include "game/trophies/TrophiesList.h"
#include "game/trophies/TrophyBanner.h"

namespace game {

using engine::Color;
using engine::HAlign;
using engine::Object;
namespace theme = ui::theme;

namespace {

constexpr float kRowH = 150, kRowGap = 16, kListW = 980;

std::unique_ptr<Object> buildTrophyBanner() {
    auto root = std::make_unique<Object>(trophies::TrophyBanner::kTemplate);
    root->rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    auto& banner = root->add<trophies::TrophyBanner>();
    // Below the screens' top row, so Back and the titles show again once it has gone.
    banner.home = {90, 170};
    Object& card = ui::node(*root, "TrophyBannerCard", {banner.home.x, banner.home.y, 900, 170});
    card.setActive(false);
    ui::panel(card, "Shade", {0, 0, 900, 170}, Color::rgb(0x0B0920, 240), 40);
    ui::panel(card, "Rim", {0, 0, 900, 12}, theme::kGold, 6);
    ui::picture(card, "Icon", {30, 30, 110, 110}, icon("trophy", 110));
    banner.heading = &ui::label(card, "TrophyBannerHeading", {170, 22, 700, 56}, "", 36, theme::kGold, HAlign::Left,
                                true);
    auto& names = ui::label(card, "TrophyBannerText", {170, 78, 700, 70}, "", 48, theme::kInk, HAlign::Left, true);
    names.style.fit = engine::TextFit::ShrinkThenEllipsis;
    names.style.minSize = 30;
    banner.names = &names;
    banner.card = &card;
    return root;
}

}  // namespace

void registerTrophyBanner(engine::Engine& engine) {
    engine.registerTemplate(trophies::TrophyBanner::kTemplate, buildTrophyBanner);
}

void buildTrophiesScreen(Object& root) {
    ui::backdrop(root);
    addMusic(root);
    auto& ctrl = root.add<trophies::TrophiesList>();
    ctrl.earnedCard = theme::kCard;
    ctrl.openCard = Color::rgb(0x14122A, 200);
    ctrl.earnedIcon = Color::rgb(0xFFFFFF);
    ctrl.openIcon = Color::rgb(0x5A5778, 200);  // a locked trophy reads "Locked" too
    ctrl.earnedInk = theme::kGold;
    ctrl.openInk = theme::kMutedInk;

    ui::backButton(root, [&ctrl] { ctrl.btn_change_scene(kHubScreen); });
    ui::label(root, "Title", {250, 40, 580, 110}, "Trophies", 80, theme::kGold, HAlign::Center, true);
    ctrl.count = &ui::label(root, "TrophyCount", {90, 160, 900, 56}, "", 38, theme::kMutedInk, HAlign::Center);

    // Every trophy, in a list that scrolls (Page Up/Down and the arrows too); it ends above the
    // advert banner's strip.
    const auto all = trophies::table();
    const float left = (engine::kCanvasWidth - kListW) / 2;
    Object& view = ui::node(root, "TrophyList", {left, 240, kListW, 1500});
    Object& content =
        ui::node(view, "TrophyListContent", {0, 0, kListW, static_cast<float>(all.size()) * (kRowH + kRowGap)});
    auto& scroll = view.add<engine::ScrollView>();
    scroll.content = &content;
    scroll.lineStep = kRowH + kRowGap;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const trophies::Trophy& t = all[i];
        Object& row = ui::node(content, "Trophy_" + std::string(t.id),
                               {0, static_cast<float>(i) * (kRowH + kRowGap), kListW, kRowH});
        trophies::TrophiesList::Row r;
        r.card = &ui::panel(row, "Card", {0, 0, kListW, kRowH}, theme::kCard, 36);
        r.icon = &ui::picture(row, "Icon", {24, 20, 110, 110}, icon("trophy", 110));
        r.title = &ui::label(row, "Title", {160, 18, 560, 62}, trophies::title(t), 44, theme::kInk, HAlign::Left, true);
        r.title->style.fit = engine::TextFit::Shrink;
        auto& detail = ui::label(row, "Detail", {160, 80, 780, 52}, trophies::earnedBy(t), 32, theme::kMutedInk,
                                 HAlign::Left);
        detail.style.fit = engine::TextFit::ShrinkThenEllipsis;
        r.detail = &detail;
        r.status = &ui::label(row, "Status", {720, 18, 230, 62}, "Locked", 34, theme::kInk, HAlign::Right, true);
        ctrl.rows.push_back(r);
    }
}

}  // namespace game
