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

    ctrl.CoinsText = &ui::countPill(root, "CoinsPill", "CoinsIcon", "CoinsText", {700, 40, 350, 110}, icon("coin"), 56);

    // The portrait on its pedestal, with the way to the neighbours on either side.
    ui::panel(root, "Pedestal", {240, 170, 600, 600}, Color::rgb(0x000000, 80), 300);
    auto& pj = ui::picture(root, "Pj", {280, 195, 520, 520}, nullptr);
    pj.object().setActive(false);
    ctrl.Pj = &pj.object();
    ctrl.pictures = portraitSlots(sheetPictureOrder());
    // The rarity, by its name in its colour, at the foot of the pedestal.
    ctrl.RarityPill = &ui::panel(root, "RarityPill", {370, 720, 340, 56}, theme::kPill, 28);
    ctrl.RarityVantor = &ui::label(root, "RarityVantor", {370, 720, 340, 56}, "", 38, theme::kInk, HAlign::Center, true);
    ctrl.RarityVantor->style.fit = engine::TextFit::Shrink;
    auto& prev = ui::button(root, "PrevButton", {40, 390, 150, 160}, "<", theme::kQuiet,
                            [&ctrl] { ctrl.btn_previous(); });
    auto& next = ui::button(root, "NextButton", {890, 390, 150, 160}, ">", theme::kQuiet,
                            [&ctrl] { ctrl.btn_next(); });
    prev.labelSize = next.labelSize = 80;
    prev.padShortcut = engine::PadButton::LeftShoulder;
    next.padShortcut = engine::PadButton::RightShoulder;
    ctrl.PrevButton = &prev;
    ctrl.NextButton = &next;

    // What the Vantor is, one line under another down to the upgrade row; the story takes
    // what the lines above it leave.
    Object& info = ui::column(root, {60, 780, 960, 755}, 8);
    ctrl.NombreVantor = &ui::fittedLabel(info, "NombreVantor", "", 76, theme::kInk, HAlign::Center, true, 48);
    ctrl.NombreVantor->object().rect.h = 90;
    ctrl.TipoVantor = &ui::fittedLabel(info, "TipoVantor", "", 40, theme::kMutedInk, HAlign::Center);
    ctrl.TipoVantor->object().rect.h = 56;
    ctrl.LevelVantor = &ui::fittedLabel(info, "LevelVantor", "", 50, theme::kGold, HAlign::Center, true);
    ctrl.LevelVantor->object().rect.h = 60;

    auto& points = bar(info, "PointsSlider", {0, 0, 960, 60}, 0, 1);
    Object& area = ui::node(points.object(), "Fill Area", {0, 0, 960, 60});
    points.fillRect = &ui::panel(area, "Fill", {0, 0, 0, 60}, Color::rgb(0x4C9BFF), 30).object();
    ctrl.PointsSlider = &points;
    ui::picture(points.object(), "PointsIcon", {10, 5, 50, 50}, icon("power_points"));
    // White with a dark edge reads on the dark track and on the bright fills alike (pure green
    // once the bar is full).
    const float edge = 2.5f;
    const engine::Vec2 offsets[] = {{-edge, -edge}, {edge, -edge}, {-edge, edge}, {edge, edge}};
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        auto& edgeText = ui::label(points.object(), "PointsTextEdge" + std::to_string(i),
                                   {offsets[i].x, offsets[i].y, 960, 60}, "", 40, Color::rgb(0x0E0C22, 230),
                                   HAlign::Center, true);
        edgeText.object().layout.decoration = true;  // the count's dark edge, under it on purpose
        ctrl.PointsTextOutline.push_back(&edgeText);
    }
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
        Object& statRow = ui::row(info, {0, 0, 960, 50}, 0);
        ui::label(statRow, std::string(stats[i].name) + "Caption", {0, 0, 300, 50}, stats[i].caption, 40,
                  theme::kMutedInk, HAlign::Left, true);
        // From 0, so that a rating of 1 fills a fifth of the bar rather than nothing.
        auto& s = bar(statRow, stats[i].name, {0, 0, 0, 32}, 0, 5);
        s.object().layout.expand = 1;
        s.fill = stats[i].color;
        ctrl.*stats[i].field = &s;
    }

    ui::label(info, "SuperCaption", {0, 0, 960, 44}, "SUPER", 34, theme::kMutedInk, HAlign::Left, true);
    ctrl.Super = &ui::fittedLabel(info, "Super", "", 50, theme::kGold, HAlign::Left, true);
    ctrl.Super->object().rect.h = 60;
    auto& legend = ui::label(info, "LeyendaVantor", {}, "", 36, theme::kInk, HAlign::Left);
    legend.object().layout.expand = 1;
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
    ctrl.UpgradeText->style.fit = engine::TextFit::Shrink;
    ctrl.UpgradePrice = &price;
    ctrl.UpgradeHint = &ui::label(root, "UpgradeHint", {40, 1685, 1000, 56}, "", 38, theme::kWarn, HAlign::Center);
    ctrl.UpgradeHint->style.fit = engine::TextFit::ShrinkThenEllipsis;

    auto& choose = ui::button(root, "ChooseButton", {700, 1545, 340, 130}, "Choose", theme::kSecondary,
                              [&ctrl] { ctrl.selectedVantor(); });
    choose.labelSize = 46;
    ctrl.ChooseButton = &choose;
    ctrl.chooseColor = theme::kSecondary;
    ctrl.chosenColor = theme::kPrimary;
}

}  // namespace game
