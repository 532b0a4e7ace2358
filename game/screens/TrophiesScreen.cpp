#include "engine/runtime/Engine.h"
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
    // The banner moves the card; inside it, the icon and the two lines are a row.
    Object& card = ui::node(*root, "TrophyBannerCard", {banner.home.x, banner.home.y, 900, 170});
    card.add<engine::MarginBox>();
    card.setActive(false);
    ui::panel(card, "Shade", {}, Color::rgb(0x0B0920, 240), 40);
    Object& rimRoom = ui::layers(card, {});
    auto& rim = ui::panel(rimRoom, "Rim", {0, 0, 0, 12}, theme::kGold, 6);
    rim.object().layout.y = engine::Place::Start;
    Object& inside = ui::row(card, {}, 30, {30, 22, 30, 22});
    ui::picture(inside, "Icon", {0, 0, 110, 110}, icon("trophy", 110));
    Object& lines = ui::column(inside, {}, 0);
    lines.layout.expand = 1;
    banner.heading = &ui::fittedLabel(lines, "TrophyBannerHeading", "", 36, theme::kGold, HAlign::Left, true);
    banner.heading->object().rect.h = 56;
    auto& names = ui::fittedLabel(lines, "TrophyBannerText", "", 48, theme::kInk, HAlign::Left, true, 30);
    names.object().rect.h = 70;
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

    // One column down the page: the top row, the count, then the list taking what is left; it
    // ends above the advert banner's strip.
    Object& page = ui::column(root, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, 10, {0, 40, 0, 180});
    Object& top = ui::row(page, {0, 0, 0, 110}, 20, {30, 0, 30, 0}, engine::StackAlign::Fill);
    auto& back = ui::backButton(top, [&ctrl] { ctrl.btn_change_scene(kHubScreen); });
    ui::fittedLabel(top, "Title", "Trophies", 80, theme::kGold, HAlign::Center, true).object().layout.expand = 1;
    // As wide as Back, so the title stands in the middle.
    ui::node(top, "", {0, 0, back.object().rect.w, 0});
    Object& countRow = ui::row(page, {0, 0, 0, 56}, 0, {90, 0, 90, 0}, engine::StackAlign::Fill);
    ctrl.count = &ui::fittedLabel(countRow, "TrophyCount", "", 38, theme::kMutedInk, HAlign::Center);
    ctrl.count->object().layout.expand = 1;

    // Every trophy, in a list that scrolls (Page Up/Down and the arrows too).
    const auto all = trophies::table();
    Object& view = ui::node(page, "TrophyList", {0, 0, kListW, 0});
    view.layout.x = engine::Place::Center;
    view.layout.expand = 1;
    Object& content = ui::node(view, "TrophyListContent", {0, 0, kListW, 0});
    auto& rows = content.add<engine::StackLayout>();
    rows.spacing = kRowGap;
    rows.align = engine::StackAlign::Fill;
    rows.fitContent = true;
    auto& scroll = view.add<engine::ScrollView>();
    scroll.content = &content;
    scroll.lineStep = kRowH + kRowGap;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const trophies::Trophy& t = all[i];
        // A card under a row of the icon and the lines: the title with its status, the detail.
        Object& row = ui::node(content, "Trophy_" + std::string(t.id), {0, 0, kListW, kRowH});
        row.add<engine::MarginBox>();
        trophies::TrophiesList::Row r;
        r.card = &ui::panel(row, "Card", {}, theme::kCard, 36);
        Object& inside = ui::row(row, {}, 26, {24, 18, 30, 18});
        r.icon = &ui::picture(inside, "Icon", {0, 0, 110, 110}, icon("trophy", 110));
        Object& lines = ui::column(inside, {}, 0);
        lines.layout.expand = 1;
        Object& head = ui::row(lines, {0, 0, 0, 62}, 10, {}, engine::StackAlign::Fill);
        r.title = &ui::fittedLabel(head, "Title", trophies::title(t), 44, theme::kInk, HAlign::Left, true);
        r.title->object().layout.expand = 1;
        r.status = &ui::fittedLabel(head, "Status", "Locked", 34, theme::kInk, HAlign::Right, true);
        r.status->object().rect.w = 230;
        r.detail = &ui::fittedLabel(lines, "Detail", trophies::earnedBy(t), 32, theme::kMutedInk, HAlign::Left);
        r.detail->object().rect.h = 52;
        ctrl.rows.push_back(r);
    }
}

}  // namespace game
