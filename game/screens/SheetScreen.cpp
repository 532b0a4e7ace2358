#include "engine/runtime/Engine.h"
#include "game/collection/CargarDatosVantor.h"
#include "game/content/Icons.h"
#include "game/content/Portraits.h"
#include "game/content/Sounds.h"
#include "game/presentation/ClickSound.h"
#include "game/profile/ScreenOrders.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using engine::Color;
using engine::HAlign;
using engine::Object;
using engine::Rect;
namespace theme = ui::theme;

namespace {

// The fill is left to the caller: the points bar supplies a rect of its own through fillRect,
// while the ratings set just a colour. A radius of half the height makes the ends round.
engine::Slider& bar(Object& parent, const std::string& name, Rect r, float minValue, float maxValue) {
    auto& s = ui::node(parent, name, r).add<engine::Slider>();
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.track = Color::rgb(0x0E0C22, 220);
    s.cornerRadius = r.h / 2;
    return s;
}

}  // namespace

void buildSheetScreen(Object& root) {
    ui::backdrop(root);
    addMusic(root);
    auto& ctrl = root.add<CargarDatosVantor>();
    ctrl.levelUpClip = levelUpSound();

    // One column down the page: the top row, the portrait between the ways to its neighbours,
    // the lines about it, then the upgrade row and what it lacks, above the advert's strip.
    Object& page = ui::column(root, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, 10, {0, 40, 0, 180});
    Object& top = ui::row(page, {0, 0, 0, 110}, 20, {30, 0, 30, 0}, engine::StackAlign::Fill);
    ui::backButton(top, [&ctrl] { ctrl.backToCollection(); });
    ui::node(top, "", {}).layout.expand = 1;
    ctrl.CoinsText = &ui::countPill(top, "CoinsPill", "CoinsIcon", "CoinsText", {0, 0, 350, 110}, icon("coin"), 56);

    // The portrait on its pedestal, with the way to the neighbours on either side.
    Object& stage = ui::row(page, {0, 0, 0, 610}, 10, {40, 0, 40, 0});
    auto& prev = ui::button(stage, "PrevButton", {0, 0, 150, 160}, "<", theme::kQuiet, [&ctrl] { ctrl.btn_previous(); });
    Object& pedestal = ui::layers(stage, {0, 0, 600, 610});
    pedestal.layout.expand = 1;
    auto& next = ui::button(stage, "NextButton", {0, 0, 150, 160}, ">", theme::kQuiet, [&ctrl] { ctrl.btn_next(); });
    auto centred = [](Object& o) {
        o.layout.x = engine::Place::Center;
        o.layout.y = engine::Place::Center;
    };
    centred(ui::panel(pedestal, "Pedestal", {0, 0, 600, 600}, Color::rgb(0x000000, 80), 300).object());
    auto& pj = ui::picture(pedestal, "Pj", {0, 0, 520, 520}, nullptr);
    centred(pj.object());
    pj.object().setActive(false);
    ctrl.Pj = &pj.object();
    ctrl.pictures = portraitSlots(sheetPictureOrder());
    // The rarity, by its name in its colour, at the foot of the pedestal.
    Object& rarity = ui::layers(pedestal, {0, 0, 340, 56});
    rarity.layout.x = engine::Place::Center;
    rarity.layout.y = engine::Place::End;
    ctrl.RarityPill = &ui::panel(rarity, "RarityPill", {}, theme::kPill, 28);
    ctrl.RarityVantor = &ui::fittedLabel(rarity, "RarityVantor", "", 38, theme::kInk, HAlign::Center, true);
    prev.labelSize = next.labelSize = 80;
    prev.padShortcut = engine::PadButton::LeftShoulder;
    next.padShortcut = engine::PadButton::RightShoulder;
    ctrl.PrevButton = &prev;
    ctrl.NextButton = &next;

    // What the Vantor is, one line under another down to the upgrade row; the story takes
    // what the lines above it leave.
    Object& info = ui::column(page, {}, 8, {60, 0, 60, 0});
    info.layout.expand = 1;
    ctrl.NombreVantor = &ui::fittedLabel(info, "NombreVantor", "", 76, theme::kInk, HAlign::Center, true, 48);
    ctrl.NombreVantor->object().rect.h = 90;
    ctrl.TipoVantor = &ui::fittedLabel(info, "TipoVantor", "", 40, theme::kMutedInk, HAlign::Center);
    ctrl.TipoVantor->object().rect.h = 56;
    ctrl.LevelVantor = &ui::fittedLabel(info, "LevelVantor", "", 50, theme::kGold, HAlign::Center, true);
    ctrl.LevelVantor->object().rect.h = 60;

    // The bar, its icon at the start and its count across it.
    auto& points = bar(info, "PointsSlider", {0, 0, 0, 60}, 0, 1);
    points.object().add<engine::MarginBox>();
    Object& area = ui::node(points.object(), "Fill Area", {});
    points.fillRect = &ui::panel(area, "Fill", {0, 0, 0, 60}, Color::rgb(0x4C9BFF), 30).object();
    ctrl.PointsSlider = &points;
    Object& iconRoom = ui::layers(points.object(), {}, {10, 5, 0, 5});
    auto& pointsIcon = ui::picture(iconRoom, "PointsIcon", {0, 0, 50, 50}, icon("power_points"));
    pointsIcon.object().layout.x = engine::Place::Start;
    // White with a dark edge reads on the dark track and on the bright fills alike (pure green
    // once the bar is full): four copies of the count, each moved by its room's uneven margins.
    const float edge = 2.5f;
    const engine::Vec2 offsets[] = {{-edge, -edge}, {edge, -edge}, {-edge, edge}, {edge, edge}};
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        const engine::Vec2 d = offsets[i];
        Object& room = ui::layers(points.object(), {}, {d.x > 0 ? 2 * edge : 0, d.y > 0 ? 2 * edge : 0,
                                                        d.x < 0 ? 2 * edge : 0, d.y < 0 ? 2 * edge : 0});
        auto& edgeText = ui::fittedLabel(room, "PointsTextEdge" + std::to_string(i), "", 40,
                                         Color::rgb(0x0E0C22, 230), HAlign::Center, true);
        edgeText.object().layout.decoration = true;  // the count's dark edge, under it on purpose
        ctrl.PointsTextOutline.push_back(&edgeText);
    }
    ctrl.PointsText = &ui::fittedLabel(points.object(), "PointsText", "", 40, theme::kInk, HAlign::Center, true);

    // Ratings run from 1 to 5.
    struct Stat {
        const char* name;
        const char* caption;
        engine::Slider* CargarDatosVantor::*field;
        Color color;
    };
    const Stat stats[] = {{"Offense", "Offense", &CargarDatosVantor::Offense, Color::rgb(0xFF6B5A)},
                          {"Defense", "Defense", &CargarDatosVantor::Defense, Color::rgb(0x4CC3FF)},
                          {"Utility", "Utility", &CargarDatosVantor::Utility, Color::rgb(0x7BE07B)}};
    for (std::size_t i = 0; i < std::size(stats); ++i) {
        Object& statRow = ui::row(info, {0, 0, 960, 50}, 0);
        ui::fittedLabel(statRow, std::string(stats[i].name) + "Caption", stats[i].caption, 40, theme::kMutedInk,
                        HAlign::Left, true)
            .object()
            .rect = {0, 0, 300, 50};
        // From 0, so that a rating of 1 fills a fifth of the bar rather than nothing.
        auto& s = bar(statRow, stats[i].name, {0, 0, 0, 32}, 0, 5);
        s.object().layout.expand = 1;
        s.fill = stats[i].color;
        ctrl.*stats[i].field = &s;
    }

    ui::fittedLabel(info, "SuperCaption", "SUPER", 34, theme::kMutedInk, HAlign::Left, true).object().rect.h = 44;
    ctrl.Super = &ui::fittedLabel(info, "Super", "", 50, theme::kGold, HAlign::Left, true);
    ctrl.Super->object().rect.h = 60;
    auto& legend = ui::label(info, "LeyendaVantor", {}, "", 36, theme::kInk, HAlign::Left);
    legend.object().layout.expand = 1;
    legend.style.wrap = true;
    legend.style.valign = engine::VAlign::Top;
    ctrl.LeyendaVantor = &legend;

    // The upgrade control carries its coin price, and takes what Choose leaves of the row; the
    // line under it says what is missing.
    Object& act = ui::row(page, {0, 0, 0, 130}, 20, {40, 0, 40, 0}, engine::StackAlign::Fill);
    auto& upgrade = ui::button(act, "UpgradeButton", {0, 0, 0, 130}, "", theme::kGo, [&ctrl] { ctrl.Upgrade(); });
    upgrade.object().layout.expand = 1;
    ctrl.UpgradeButton = &upgrade;
    // At the highest level the price hides and the caption, alone, takes the whole control.
    auto& upgradeInside = upgrade.object().add<engine::StackLayout>();
    upgradeInside.direction = engine::StackLayout::Direction::Horizontal;
    upgradeInside.padding = {20, 20, 20, 20};
    upgradeInside.spacing = 10;
    upgradeInside.align = engine::StackAlign::Fill;
    ctrl.UpgradeCaption = &ui::fittedLabel(upgrade.object(), "UpgradeCaption", "Upgrade", 56, theme::kInk,
                                           HAlign::Center, true);
    ctrl.UpgradeCaption->object().layout.expand = 1;
    Object& price = ui::node(upgrade.object(), "UpgradePrice", {0, 0, 270, 90});
    price.add<engine::MarginBox>();
    ui::panel(price, "PricePill", {}, Color::rgb(0x000000, 70), 45);
    Object& priceRow = ui::row(price, {}, 0, {10, 10, 20, 10});
    ui::picture(priceRow, "PriceIcon", {0, 0, 70, 70}, icon("coin"));
    ctrl.UpgradeText = &ui::fittedLabel(priceRow, "UpgradeText", "0", 52, theme::kInk, HAlign::Center, true);
    ctrl.UpgradeText->object().layout.expand = 1;
    ctrl.UpgradeText->object().layout.y = engine::Place::Fill;
    ctrl.UpgradePrice = &price;

    auto& choose = ui::button(act, "ChooseButton", {0, 0, 340, 130}, "Choose", theme::kSecondary,
                              [&ctrl] { ctrl.selectedVantor(); });
    choose.labelSize = 46;
    ctrl.ChooseButton = &choose;
    Object& hintRow = ui::row(page, {0, 0, 0, 56}, 0, {40, 0, 40, 0}, engine::StackAlign::Fill);
    ctrl.UpgradeHint = &ui::fittedLabel(hintRow, "UpgradeHint", "", 38, theme::kWarn, HAlign::Center);
    ctrl.UpgradeHint->object().layout.expand = 1;
    ctrl.chooseColor = theme::kSecondary;
    ctrl.chosenColor = theme::kPrimary;
}

}  // namespace game
