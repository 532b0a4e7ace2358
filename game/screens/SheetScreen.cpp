#include "engine/core/Engine.h"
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

    ui::backButton(root, [&ctrl] { ctrl.btn_change_scene(kCollectionScreen); });

    ui::panel(root, "CoinsPill", {700, 40, 350, 110}, theme::kPill, 55);
    ui::picture(root, "CoinsIcon", {714, 50, 90, 90}, icon("coin"));
    ctrl.CoinsText = &ui::label(root, "CoinsText", {810, 40, 216, 110}, "0", 56, theme::kInk, HAlign::Right, true);

    // The portrait on its pedestal, with the way to the neighbours on either side.
    ui::panel(root, "Pedestal", {240, 170, 600, 600}, Color::rgb(0x000000, 80), 300);
    auto& pj = ui::picture(root, "Pj", {265, 195, 550, 550}, nullptr);
    pj.object().setActive(false);
    ctrl.Pj = &pj.object();
    const auto pics = portraits(kSheetPictureOrder);
    for (std::size_t i = 0; i < pics.size(); ++i) ctrl.pictures[i] = pics[i];
    // The rarity, by its name in its colour, at the foot of the pedestal.
    ctrl.RarityPill = &ui::panel(root, "RarityPill", {370, 712, 340, 62}, theme::kPill, 31);
    ctrl.RarityVantor = &ui::label(root, "RarityVantor", {370, 712, 340, 62}, "", 38, theme::kInk, HAlign::Center, true);
    auto& prev = ui::button(root, "PrevButton", {40, 390, 150, 160}, "<", theme::kQuiet,
                            [&ctrl] { ctrl.btn_previous(); });
    auto& next = ui::button(root, "NextButton", {890, 390, 150, 160}, ">", theme::kQuiet,
                            [&ctrl] { ctrl.btn_next(); });
    prev.labelSize = next.labelSize = 80;
    prev.padShortcut = engine::PadButton::LeftShoulder;
    next.padShortcut = engine::PadButton::RightShoulder;
    ctrl.PrevButton = &prev;
    ctrl.NextButton = &next;

    ctrl.NombreVantor = &ui::label(root, "NombreVantor", {40, 780, 1000, 90}, "", 76, theme::kInk, HAlign::Center, true);
    ctrl.TipoVantor = &ui::label(root, "TipoVantor", {60, 870, 960, 56}, "", 40, theme::kMutedInk, HAlign::Center);
    ctrl.LevelVantor = &ui::label(root, "LevelVantor", {60, 934, 960, 60}, "", 50, theme::kGold, HAlign::Center, true);

    auto& points = bar(root, "PointsSlider", {60, 1004, 960, 60}, 0, 1);
    Object& area = ui::node(points.object(), "Fill Area", {0, 0, 960, 60});
    points.fillRect = &ui::panel(area, "Fill", {0, 0, 0, 60}, Color::rgb(0x4C9BFF), 30).object();
    ctrl.PointsSlider = &points;
    ui::picture(points.object(), "PointsIcon", {10, 5, 50, 50}, icon("power_points"));
    // White with a dark edge reads on the dark track and on the bright fills alike (pure green
    // once the bar is full).
    const float edge = 2.5f;
    const engine::Vec2 offsets[] = {{-edge, -edge}, {edge, -edge}, {-edge, edge}, {edge, edge}};
    for (std::size_t i = 0; i < std::size(offsets); ++i)
        ctrl.PointsTextOutline.push_back(&ui::label(points.object(), "PointsTextEdge" + std::to_string(i),
                                                    {offsets[i].x, offsets[i].y, 960, 60}, "", 40,
                                                    Color::rgb(0x0E0C22, 230), HAlign::Center, true));
    ctrl.PointsText = &ui::label(points.object(), "PointsText", {0, 0, 960, 60}, "", 40, theme::kInk, HAlign::Center, true);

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
        const float y = 1084.0f + static_cast<float>(i) * 58.0f;
        ui::label(root, std::string(stats[i].name) + "Caption", {60, y, 300, 50}, stats[i].caption, 40,
                  theme::kMutedInk, HAlign::Left, true);
        // From 0, so that a rating of 1 fills a fifth of the bar rather than nothing.
        auto& s = bar(root, stats[i].name, {360, y + 9, 660, 32}, 0, 5);
        s.fill = stats[i].color;
        ctrl.*stats[i].field = &s;
    }

    ui::label(root, "SuperCaption", {60, 1262, 960, 44}, "SUPER", 34, theme::kMutedInk, HAlign::Left, true);
    ctrl.Super = &ui::label(root, "Super", {60, 1302, 960, 60}, "", 50, theme::kGold, HAlign::Left, true);
    auto& legend = ui::label(root, "LeyendaVantor", {60, 1366, 960, 166}, "", 36, theme::kInk, HAlign::Left);
    legend.style.wrap = true;
    legend.style.valign = engine::VAlign::Top;
    ctrl.LeyendaVantor = &legend;

    // The upgrade control carries its coin price; the line under it says what is missing.
    auto& upgrade = ui::button(root, "UpgradeButton", {40, 1545, 640, 130}, "", theme::kGo,
                               [&ctrl] { ctrl.Upgrade(); });
    ctrl.UpgradeButton = &upgrade;
    ctrl.UpgradeCaption = &ui::label(upgrade.object(), "UpgradeCaption", {20, 0, 330, 130}, "Upgrade", 56,
                                     theme::kInk, HAlign::Center, true);
    ctrl.maxLevelCaption = {0, 0, 640, 130};
    Object& price = ui::node(upgrade.object(), "UpgradePrice", {350, 20, 270, 90});
    ui::panel(price, "PricePill", {0, 0, 270, 90}, Color::rgb(0x000000, 70), 45);
    ui::picture(price, "PriceIcon", {10, 10, 70, 70}, icon("coin"));
    ctrl.UpgradeText = &ui::label(price, "UpgradeText", {80, 0, 170, 90}, "0", 52, theme::kInk, HAlign::Center, true);
    ctrl.UpgradePrice = &price;
    ctrl.UpgradeHint = &ui::label(root, "UpgradeHint", {40, 1685, 1000, 56}, "", 38, theme::kWarn, HAlign::Center);

    auto& choose = ui::button(root, "ChooseButton", {700, 1545, 340, 130}, "Choose", theme::kSecondary,
                              [&ctrl] { ctrl.selectedVantor(); });
    choose.labelSize = 46;
    ctrl.ChooseButton = &choose;
    ctrl.chooseColor = theme::kSecondary;
    ctrl.chosenColor = theme::kPrimary;
}

}  // namespace game
