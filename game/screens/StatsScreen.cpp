/*
 * Builds the statistics screen under a given root: backdrop, Back button and title, then cards for
 * boxes opened, rarities pulled, a summary and a scrolling history. No statistic is read here. The
 * fields for figures start empty or at zero, and pointers to them are stored in a
 * stats::StatsScreen component on the root, which is therefore added before the widgets wired into
 * it. The cards stand at fixed canvas positions, while stacks arrange most of what is inside them.
 */
#include <string>

#include "engine/runtime/Engine.h"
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
    ui::fittedLabel(root, "Title", "STATS", 80, theme::kGold, HAlign::Center, true).object().rect = {250, 40, 580, 110};

    // Boxes opened, by type.
    // A title row over one column per box type, sharing the card's width.
    Object& boxesCard = ui::node(root, "BoxesCard", {30, 180, 1020, 280});
    // The margin box stretches the panel and the column over the whole card, so both can be given
    // an empty rect. The panel is added first to lie underneath.
    boxesCard.add<engine::MarginBox>();
    ui::panel(boxesCard, "Card", {}, theme::kCard, 40);
    Object& boxesLines = ui::column(boxesCard, {}, 6, {20, 16, 20, 10});
    Object& boxesHead = ui::row(boxesLines, {0, 0, 0, 60}, 20, {20, 0, 20, 0}, engine::StackAlign::Fill);
    ui::fittedLabel(boxesHead, "BoxesTitle", "Boxes opened", 42, theme::kInk, HAlign::Left, true).object().layout.expand =
        1;
    ctrl.totalBoxes = &ui::fittedLabel(boxesHead, "BoxesTotal", "", 36, theme::kMutedInk, HAlign::Right);
    ctrl.totalBoxes->object().layout.expand = 1;
    Object& types = ui::row(boxesLines, {}, 0, {}, engine::StackAlign::Fill);
    // Takes the height the title row leaves: 280 less 26 of padding, 60 of title and 6 of spacing
    // is 188, and a column's picture, count and name need 100 + 50 + 36 = 186.
    types.layout.expand = 1;
    for (const boxes::BoxInfo& info : boxes::boxTypes()) {
        // The index is the box type's enum value and not its place in the loop, so reordering
        // boxTypes() moves the columns but keeps each count in its own slot of boxCounts.
        const auto i = static_cast<std::size_t>(info.type);
        Object& one = ui::column(types, {}, 0, {}, engine::StackAlign::Fill);
        one.layout.expand = 1;
        ui::picture(one, "BoxPicture" + std::to_string(i), {0, 0, 100, 100}, icon(info.picture, 100)).object().layout.x =
            engine::Place::Center;
        ctrl.boxCounts[i] = &ui::fittedLabel(one, "BoxCount" + std::to_string(i), "0", 40, theme::kInk, HAlign::Center,
                                             true);
        ctrl.boxCounts[i]->object().rect.h = 50;
        ui::fittedLabel(one, "BoxName" + std::to_string(i), std::string(info.title), 26, theme::kMutedInk)
            .object()
            .rect.h = 36;
    }

    // Each rarity's count beside the count the tables lead one to expect from the same boxes: a
    // title row over a row per rarity of its name, its bars and its numbers. The bars' lengths
    // are the counts', so they stay placed inside a room of fixed width in the row.
    constexpr float kRow = 62, kBarWidth = 560;
    Object& rarityCard = ui::node(root, "RarityCard", {30, 480, 1020, 560});
    rarityCard.add<engine::MarginBox>();
    ui::panel(rarityCard, "Card", {}, theme::kCard, 40);
    Object& rarityLines = ui::column(rarityCard, {}, 0, {0, 16, 0, 0});
    Object& rarityHead = ui::row(rarityLines, {0, 0, 0, 60}, 20, {40, 0, 30, 0}, engine::StackAlign::Fill);
    ui::fittedLabel(rarityHead, "RarityTitle", "Rarities pulled", 42, theme::kInk, HAlign::Left, true)
        .object()
        .layout.expand = 1;
    ui::fittedLabel(rarityHead, "Legend", "seen / expected (thin bar)", 28, theme::kMutedInk, HAlign::Right)
        .object()
        .layout.expand = 1;
    // After 16 of top padding, the title row's 60 and this gap of 24, the card keeps 460 of its
    // 560 for the rows, enough for seven of 62 (434).
    ui::node(rarityLines, "", {0, 0, 0, 24});
    ctrl.barWidth = kBarWidth;
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) {
        // The groups are walked as the values 0 to kDrawGroupCount - 1, so the enum has to stay
        // contiguous from zero. The same g picks the slot in ctrl.bars.
        const auto group = static_cast<DrawGroup>(g);
        const RarityStyle& st = rarityStyle(group);
        // Laid out by hand, since ui::row makes unnamed groups and this row carries a name. Of its
        // 1020 units, 50 go to padding, 200 to the name, 560 to the bars and 20 to spacing, which
        // leaves 190 for the numbers.
        Object& row = ui::node(rarityLines, "Rarity" + std::string(drawGroupLabel(group)), {0, 0, 0, kRow});
        auto& across = row.add<engine::StackLayout>();
        across.direction = engine::StackLayout::Direction::Horizontal;
        across.spacing = 10;
        across.padding = {40, 0, 10, 0};
        across.align = engine::StackAlign::Fill;
        ui::fittedLabel(row, "Name", std::string(rarityName(group)), 32, st.light, HAlign::Left, true).object().rect =
            {0, 0, 200, kRow};
        Object& bars = ui::node(row, "", {0, 0, kBarWidth, kRow});
        ui::panel(bars, "Track", {0, 10, kBarWidth, kRow - 20}, Color::rgb(0x000000, 60), 10);
        // Both bars start with no width and lie within the track, which spans 10 to 52 down the
        // row. The observed one covers 10 to 40 and the thin one 44 to 52, so they do not overlap.
        auto& observed = ui::panel(bars, "ObservedBar", {0, 10, 0, 30}, st.color, 8);
        auto& expected = ui::panel(bars, "ExpectedBar", {0, 44, 0, 8}, Color::rgb(0xFFFFFF, 170), 4);
        auto& numbers = ui::fittedLabel(row, "Numbers", "", 30, theme::kInk, HAlign::Right);
        numbers.object().layout.expand = 1;
        ctrl.bars[g] = {&observed.object(), &expected.object(), &numbers};
    }

    // Streak, best pull, earnings.
    Object& summary = ui::node(root, "SummaryCard", {30, 1060, 1020, 230});
    summary.add<engine::MarginBox>();
    ui::panel(summary, "Card", {}, theme::kCard, 40);
    Object& summaryLines = ui::column(summary, {}, 2, {40, 8, 40, 8});
    // Four lines fill the card exactly: 4 x 52, three gaps of 2 and 16 of padding make 230. A
    // fifth needs a taller card, and the history title below already starts at 1306.
    auto line = [&summaryLines](const char* name, float size, engine::Color c, bool bold) -> engine::Text& {
        auto& t = ui::fittedLabel(summaryLines, name, "", size, c, HAlign::Left, bold);
        t.object().rect.h = 52;
        return t;
    };
    ctrl.sinceLegendary = &line("SinceLegendary", 32, theme::kInk, false);
    ctrl.bestPull = &line("BestPull", 32, theme::kGold, true);
    ctrl.earned = &line("Earned", 32, theme::kInk, false);
    // What the rest of this player's collection takes.
    auto& toComplete = summary.add<boxes::CompletionLabel>();
    toComplete.text = &line("ToComplete", 30, theme::kMutedInk, false);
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
    // One step equals one row, so this has to change along with rowHeight below. The view's 354
    // units show a little over four rows.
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
