#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "game/boxes/CompletionLabel.h"
#include "game/collection/CollectedLabel.h"
#include "game/collection/CollectionGrid.h"
#include "game/collection/MostrarVantor.h"
#include "game/content/Icons.h"
#include "game/content/Portraits.h"
#include "game/content/Rarity.h"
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

constexpr int kColumns = 4;
constexpr float kCellW = 240, kCellH = 330, kSpacing = 20, kPad = 15;
// The portrait's side in a cell; it is painted at that size, not at its full design size.
constexpr int kPortraitShown = 200;
constexpr Color kSilhouette = Color::rgb(0x14122A);
constexpr Color kBarFill = Color::rgb(0x4C9BFF);

// One cell: child 0 its frame, child 1 the locked look, child 2 the unlocked look (holding
// Level/LVL), then the name, the rarity badge, the bar and its label.
Object& makeCell(Object& content, const RosterEntry& entry, engine::Slider*& bar, engine::Text*& barText) {
    const RarityStyle& rarity = rarityStyle(entry.group);
    Object& cell = ui::node(content, "Cell" + std::string(entry.key), {0, 0, kCellW, kCellH});
    ui::panel(cell, "Frame", {0, 0, kCellW, kCellH}, rarity.dark.withAlpha(235), 26);

    Object& locked = ui::node(cell, "Bloqueado", {0, 0, kCellW, kCellH});
    ui::panel(locked, "Shade", {16, 16, 208, 200}, Color::rgb(0x000000, 110), 20);
    auto& silhouette =
        ui::picture(locked, "Silhouette", {20, 16, kPortraitShown, kPortraitShown}, portrait(entry.key, kPortraitShown));
    silhouette.color = kSilhouette;
    silhouette.object().layout.decoration = true;  // the shape under the question mark
    ui::label(locked, "Lock", {20, 86, 200, 60}, "?", 72, theme::kMutedInk, HAlign::Center, true);

    Object& unlocked = ui::node(cell, "Desbloqueado", {0, 0, kCellW, kCellH});
    unlocked.setActive(false);
    ui::picture(unlocked, "Portrait", {20, 16, kPortraitShown, kPortraitShown}, portrait(entry.key, kPortraitShown));
    // The level in a gold disc beside the rarity, clear of the portrait.
    Object& level = ui::node(unlocked, "Level", {10, 253, 40, 40});
    level.add<engine::Image>().color = theme::kGold;
    level.get<engine::Image>()->cornerRadius = 20;
    ui::label(level, "LVL", {0, 0, 40, 40}, "", 26, Color::rgb(0x2A1A00), HAlign::Center, true).style.fit =
        engine::TextFit::Shrink;

    ui::label(cell, "Name", {8, 218, kCellW - 16, 40}, std::string(entry.displayName), 32, theme::kInk,
              HAlign::Center, true)
        .style.fit = engine::TextFit::ShrinkThenEllipsis;
    ui::panel(cell, "Badge", {56, 258, kCellW - 112, 30}, rarity.color, 15);
    ui::label(cell, "BadgeText", {56, 258, kCellW - 112, 30}, std::string(rarity.name), 22,
              Color::rgb(0x101018), HAlign::Center, true)
        .style.fit = engine::TextFit::Shrink;

    Object& sliderObj = ui::node(cell, "PointsSlider", {20, 294, kCellW - 40, 28});
    sliderObj.layout.decoration = true;  // the bar under its own count
    bar = &sliderObj.add<engine::Slider>();
    bar->track = Color::rgb(0x0E0C22, 220);
    bar->cornerRadius = 14;
    Object& area = ui::node(sliderObj, "Fill Area", {0, 0, kCellW - 40, 28});
    auto& fill = ui::panel(area, "Fill", {0, 0, 0, 28}, kBarFill, 14);
    bar->fillRect = &fill.object();
    barText = &ui::label(cell, "PointsText", {20, 294, kCellW - 40, 28}, "Locked", 22, theme::kInk,
                         HAlign::Center, true);
    barText->style.fit = engine::TextFit::Shrink;
    return cell;
}

}  // namespace

void buildCollectionScreen(Object& root) {
    ui::backdrop(root);
    addMusic(root);
    auto& ctrl = root.add<MostrarVantor>();
    auto& grid = root.add<CollectionGrid>();

    ui::backButton(root, [&ctrl] { ctrl.btn_change_scene(kHubScreen); });
    ui::label(root, "Title", {250, 40, 480, 110}, "Collection", 72, theme::kInk, HAlign::Center, true);
    ui::label(root, "CollectedCaption", {750, 30, 300, 44}, "Collected", 32, theme::kMutedInk, HAlign::Right);
    auto& count = ui::label(root, "CollectedCount", {750, 72, 300, 64}, "", 56, theme::kGold, HAlign::Right, true);
    root.add<CollectedLabel>().label = &count;
    // Under the count, what the rest of this collection takes on average.
    auto& toComplete = root.add<boxes::CompletionLabel>();
    toComplete.text = &ui::label(root, "ToComplete", {250, 142, 800, 46}, "", 32, theme::kMutedInk, HAlign::Right);
    toComplete.text->style.fit = engine::TextFit::ShrinkThenEllipsis;
    toComplete.types = {boxes::BoxType::Coin};

    // Filters: what to show, then one per rarity in its colour.
    // Two rows of chips sharing their width: what to show, then the rarities, whose longer names
    // shrink to their chip.
    Object& filters = ui::node(root, "Filters", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
    Object& shows = ui::row(filters, {30, 200, 1020, 90}, 15, {}, engine::StackAlign::Fill);
    Object& rarities = ui::row(filters, {27, 312, 1026, 72}, 10, {}, engine::StackAlign::Fill);
    const auto all = cellFilters();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const CellFilter& f = all[i];
        Rect r = i < 3 ? Rect{0, 0, 0, 90} : Rect{0, 0, 0, 72};
        Color c = f.kind == CellFilter::Kind::Rarity ? rarityColor(f.group) : theme::kSecondary;
        auto& b = ui::button(i < 3 ? shows : rarities, f.controlName(), r, f.caption(), c,
                             [&grid, i] { grid.setFilter(i); });
        // Each chip's share goes by its caption's length, so the long names keep their size.
        b.object().layout.expand = static_cast<float>(std::max<std::size_t>(4, f.caption().size()));
        b.labelSize = i < 3 ? 44 : 24;
        b.cornerRadius = r.h / 2;
        if (f.kind == CellFilter::Kind::Rarity) b.labelColor = Color::rgb(0x101018);
        grid.filterButtons.push_back(&b);
    }
    grid.filterMark = &ui::panel(filters, "FilterMark", {0, 0, 0, 8}, theme::kGold, 4).object();

    // The grid: the layout packs the shown cells, so a filter never renumbers them; the scroll
    // view clips and scrolls them, and the dispatcher moves the focus ring between them.
    constexpr float kGridW = kColumns * kCellW + (kColumns - 1) * kSpacing + 2 * kPad;
    Object& scroll = ui::node(root, "GridScroll", {(engine::kCanvasWidth - kGridW) / 2, 395, kGridW, 1345});
    Object& content = ui::node(scroll, "GridContent", {0, 0, kGridW, 0});
    auto& layout = content.add<engine::GridLayout>();
    layout.columns = kColumns;
    layout.cellSize = {kCellW, kCellH};
    layout.spacing = {kSpacing, kSpacing};
    // Room for the focus ring round the outer cells, inside the clip.
    layout.padding = {kPad, kPad, kPad, kPad};
    layout.fitContent = true;
    auto& view = scroll.add<engine::ScrollView>();
    view.content = &content;
    view.lineStep = kCellH + kSpacing;
    grid.scroll = &view;
    for (std::size_t k = 0; k < gridOrder().size(); ++k) {
        engine::Slider* bar = nullptr;
        engine::Text* barText = nullptr;
        Object& cell = makeCell(content, *findRosterEntry(gridOrder()[k]), bar, barText);
        // Badges say what they mean in words, whatever their colour.
        Object& fresh = ui::node(cell, "NewBadge", {146, 8, 88, 42});
        fresh.setActive(false);
        ui::panel(fresh, "Pill", {0, 0, 88, 42}, theme::kGold, 21);
        ui::label(fresh, "Text", {0, 0, 88, 42}, "NEW", 26, Color::rgb(0x2A1A00), HAlign::Center, true);
        Object& up = ui::node(cell, "UpgradeBadge", {20, 172, 200, 44});
        up.setActive(false);
        ui::panel(up, "Pill", {0, 0, 200, 44}, theme::kGo, 22);
        ui::label(up, "Text", {0, 0, 200, 44}, "\u25B2 LEVEL UP", 24, theme::kInk, HAlign::Center, true);
        ctrl.NewBadges.push_back(&fresh);
        ctrl.UpgradeBadges.push_back(&up);
        auto& press = cell.add<engine::Button>();
        press.drawBackground = false;
        press.cornerRadius = 26;
        press.addPressHandler([&ctrl, k] { ctrl.Selector(static_cast<int>(k)); });
        ctrl.cells.push_back(&cell);
        ctrl.PointsSlider.push_back(bar);
        ctrl.PointsText.push_back(barText);
        grid.cells.push_back(&cell);
    }

    // Over the foot of the grid: where a locked Vantor comes from. It takes no press.
    Object& hint = ui::node(root, "LockedHint", {60, 1560, 960, 160});
    hint.layout.overlay = true;  // a notice over the grid for a few seconds
    hint.setActive(false);
    ui::panel(hint, "Card", {0, 0, 960, 160}, Color::rgb(0x0B0920, 235), 36);
    ui::picture(hint, "Icon", {30, 35, 90, 90}, icon("box_free", 90));
    auto& hintText = ui::label(hint, "LockedHintText", {140, 10, 790, 140}, "", 36, theme::kInk, HAlign::Left);
    hintText.style.wrap = true;
    ctrl.lockedHint = &hint;
    ctrl.lockedHintText = &hintText;
}

}  // namespace game
