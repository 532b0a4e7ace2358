#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"
#include "game/boxes/BoxTables.h"
#include "game/boxes/CompletionLabel.h"
#include "game/content/Icons.h"
#include "game/content/Rarity.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"
#include "game/stats/Stats.h"

namespace game {

using engine::Color;
using engine::HAlign;
using engine::Object;
namespace theme = ui::theme;

void buildStatsScreen(Object& root) {
    ui::backdrop(root);
    auto& ctrl = root.add<stats::StatsScreen>();

    auto& back = ui::button(root, "BackButton", {30, 40, 200, 110}, "Back", theme::kQuiet,
                            [&ctrl] { ctrl.btn_change_scene(kHubScreen); });
    back.labelSize = 46;
    back.cornerRadius = 55;
    back.backControl = true;
    ui::label(root, "Title", {250, 40, 580, 110}, "STATS", 80, theme::kGold, HAlign::Center, true);

    // Boxes opened, by type.
    Object& boxesCard = ui::node(root, "BoxesCard", {30, 180, 1020, 280});
    ui::panel(boxesCard, "Card", {0, 0, 1020, 280}, theme::kCard, 40);
    ui::label(boxesCard, "BoxesTitle", {40, 16, 500, 60}, "Boxes opened", 42, theme::kInk, HAlign::Left, true);
    ctrl.totalBoxes = &ui::label(boxesCard, "BoxesTotal", {480, 16, 500, 60}, "", 36, theme::kMutedInk, HAlign::Right);
    for (const boxes::BoxInfo& info : boxes::boxTypes()) {
        const auto i = static_cast<std::size_t>(info.type);
        const float x = 20 + 196.0f * static_cast<float>(i);
        ui::picture(boxesCard, "BoxPicture" + std::to_string(i), {x + 48, 84, 100, 100}, icon(info.picture, 100));
        ctrl.boxCounts[i] = &ui::label(boxesCard, "BoxCount" + std::to_string(i), {x, 186, 196, 50}, "0", 40,
                                       theme::kInk, HAlign::Center, true);
        ui::label(boxesCard, "BoxName" + std::to_string(i), {x, 232, 196, 36}, std::string(info.title), 26,
                  theme::kMutedInk, HAlign::Center);
    }

    // Each rarity's count beside the count the tables lead one to expect from the same boxes.
    constexpr float kRowTop = 100, kRow = 62, kBarLeft = 250, kBarWidth = 560;
    Object& rarityCard = ui::node(root, "RarityCard", {30, 480, 1020, 560});
    ui::panel(rarityCard, "Card", {0, 0, 1020, 560}, theme::kCard, 40);
    ui::label(rarityCard, "RarityTitle", {40, 16, 560, 60}, "Rarities pulled", 42, theme::kInk, HAlign::Left, true);
    ui::label(rarityCard, "Legend", {500, 22, 490, 50}, "seen / expected (thin bar)", 28, theme::kMutedInk,
              HAlign::Right);
    ctrl.barWidth = kBarWidth;
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) {
        const auto group = static_cast<DrawGroup>(g);
        const RarityStyle& st = rarityStyle(group);
        Object& row = ui::node(rarityCard, "Rarity" + std::string(drawGroupLabel(group)),
                               {0, kRowTop + kRow * static_cast<float>(g), 1020, kRow});
        ui::label(row, "Name", {40, 0, 200, kRow}, std::string(st.name), 32, st.light, HAlign::Left, true);
        ui::panel(row, "Track", {kBarLeft, 10, kBarWidth, kRow - 20}, Color::rgb(0x000000, 60), 10);
        auto& observed = ui::panel(row, "ObservedBar", {kBarLeft, 10, 0, 30}, st.color, 8);
        auto& expected = ui::panel(row, "ExpectedBar", {kBarLeft, 44, 0, 8}, Color::rgb(0xFFFFFF, 170), 4);
        auto& numbers = ui::label(row, "Numbers", {kBarLeft + kBarWidth + 10, 0, 190, kRow}, "", 30, theme::kInk,
                                  HAlign::Right);
        ctrl.bars[g] = {&observed.object(), &expected.object(), &numbers};
    }

    // Streak, best pull, earnings.
    Object& summary = ui::node(root, "SummaryCard", {30, 1060, 1020, 230});
    ui::panel(summary, "Card", {0, 0, 1020, 230}, theme::kCard, 40);
    ctrl.sinceLegendary = &ui::label(summary, "SinceLegendary", {40, 8, 940, 52}, "", 32, theme::kInk, HAlign::Left);
    ctrl.bestPull = &ui::label(summary, "BestPull", {40, 62, 940, 52}, "", 32, theme::kGold, HAlign::Left, true);
    ctrl.earned = &ui::label(summary, "Earned", {40, 116, 940, 52}, "", 32, theme::kInk, HAlign::Left);
    // What the rest of this player's collection takes.
    auto& toComplete = summary.add<boxes::CompletionLabel>();
    toComplete.text = &ui::label(summary, "ToComplete", {40, 170, 940, 52}, "", 30, theme::kMutedInk, HAlign::Left);
    toComplete.text->style.fit = engine::TextFit::ShrinkThenEllipsis;
    toComplete.types = {boxes::BoxType::Coin};

    // Every box and spin, newest first, in a list that scrolls.
    // It ends above the strip the advert banner takes at the foot of the screen.
    ui::label(root, "HistoryTitle", {60, 1306, 400, 60}, "History", 42, theme::kInk, HAlign::Left, true);
    ctrl.historyCount = &ui::label(root, "HistoryCount", {560, 1306, 460, 60}, "", 30, theme::kMutedInk, HAlign::Right);
    Object& card = ui::node(root, "HistoryCard", {30, 1372, 1020, 374});
    ui::panel(card, "Card", {0, 0, 1020, 374}, theme::kCard, 30);
    Object& view = ui::node(card, "HistoryView", {24, 10, 972, 354});
    Object& content = ui::node(view, "HistoryContent", {0, 0, 950, 0});
    auto& scroll = view.add<engine::ScrollView>();
    scroll.content = &content;
    scroll.lineStep = 84;
    // After the scroll view, so the rows follow this frame's offset.
    auto& list = view.add<stats::HistoryList>();
    list.view = &scroll;
    list.rowHeight = 84;
    list.textSize = 30;
    list.detailSize = 25;
    list.emptyText = "Open a box in the shop: every box and wheel spin is listed here.";
    ctrl.history = &list;
}

}  // namespace game
