#include <algorithm>

#include "engine/runtime/Engine.h"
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
// The drifting backdrop halfway down the grid (a gradient from 0x4A3A9C to 0x1A6FA3, painted in
// game/content/Icons.cpp).
constexpr Color kUnderGrid = Color::rgb(0x3057A0);

// c at alpha over under, as one opaque colour.
constexpr Color over(Color c, int alpha, Color under) {
    const auto mix = [&](std::uint8_t top, std::uint8_t below) {
        return static_cast<std::uint8_t>((top * alpha + below * (255 - alpha) + 127) / 255);
    };
    return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), 255};
}

// A named object whose children fill it less the padding, or sit in it by their hints.
Object& layered(Object& parent, std::string name, Rect r, engine::Padding padding = {}) {
    Object& o = ui::node(parent, std::move(name), r);
    o.add<engine::MarginBox>().padding = padding;
    return o;
}

// Down a cell: the portrait's room, the name, the rarity badge and the bar. The locked and
// unlocked looks and the lines share these, so the level disc meets the badge's row.
constexpr float kTop = 16, kNameH = 40, kBadgeH = 30, kBarH = 28, kGap = 3;
constexpr float kBadgeRowBottom = kCellH - (kTop + kPortraitShown + kGap + kNameH + kGap + kBadgeH);

// One cell: child 0 its frame, child 1 the locked look, child 2 the unlocked look (holding
// Level/LVL), then the name, the rarity badge, the bar and its label.
Object& makeCell(Object& content, const RosterEntry& entry, engine::Slider*& bar, engine::Text*& barText) {
    using engine::Place;
    const RarityStyle& rarity = rarityStyle(entry.group);
    Object& cell = layered(content, "Cell" + std::string(entry.key), {0, 0, kCellW, kCellH});
    // Opaque, with a little of the backdrop in its colour: the window then copies the cells as
    // they scroll instead of blending them over the backdrop.
    ui::panel(cell, "Frame", {}, over(rarity.dark, 235, kUnderGrid), 26);

    // The portrait's square at the top, a question mark over its dark shape.
    Object& locked = layered(cell, "Bloqueado", {}, {16, kTop, 16, kCellH - kTop - kPortraitShown});
    ui::panel(locked, "Shade", {}, Color::rgb(0x000000, 110), 20);
    auto& silhouette =
        ui::picture(locked, "Silhouette", {0, 0, kPortraitShown, kPortraitShown}, portrait(entry.key, kPortraitShown));
    silhouette.color = kSilhouette;
    silhouette.object().layout.x = Place::Center;
    silhouette.object().layout.decoration = true;  // the shape under the question mark
    ui::label(locked, "Lock", {}, "?", 72, theme::kMutedInk, HAlign::Center, true);

    // The portrait, and the level in a gold disc at the start of the badge's row, clear of both.
    Object& unlocked = layered(cell, "Desbloqueado", {}, {10, kTop, 10, kBadgeRowBottom - (40 - kBadgeH) / 2});
    unlocked.setActive(false);
    auto& pic = ui::picture(unlocked, "Portrait", {0, 0, kPortraitShown, kPortraitShown}, portrait(entry.key, kPortraitShown));
    pic.object().layout.x = Place::Center;
    pic.object().layout.y = Place::Start;
    Object& level = ui::node(unlocked, "Level", {0, 0, 40, 40});
    level.layout.x = Place::Start;
    level.layout.y = Place::End;
    level.add<engine::MarginBox>();
    level.add<engine::Image>().color = theme::kGold;
    level.get<engine::Image>()->cornerRadius = 20;
    ui::label(level, "LVL", {}, "", 26, Color::rgb(0x2A1A00), HAlign::Center, true).style.fit = engine::TextFit::Shrink;

    Object& lines = ui::column(cell, {}, kGap, {8, kTop + kPortraitShown + kGap, 8, 0});
    ui::fittedLabel(lines, "Name", std::string(entry.displayName), 32, theme::kInk, HAlign::Center, true)
        .object()
        .rect.h = kNameH;
    // The badge stands clear of the level disc on its left, and as far in on its right.
    Object& badgeRow = ui::row(lines, {0, 0, 0, kBadgeH}, 0, {48, 0, 48, 0}, engine::StackAlign::Fill);
    Object& badge = ui::layers(badgeRow, {});
    badge.layout.expand = 1;
    ui::panel(badge, "Badge", {}, rarity.color, kBadgeH / 2);
    ui::label(badge, "BadgeText", {}, std::string(rarityName(entry.group)), 22, Color::rgb(0x101018), HAlign::Center, true)
        .style.fit = engine::TextFit::Shrink;

    // The bar under its own count.
    Object& points = ui::layers(lines, {0, 0, 0, kBarH}, {12, 0, 12, 0});
    Object& sliderObj = ui::node(points, "PointsSlider", {});
    sliderObj.layout.decoration = true;
    sliderObj.add<engine::MarginBox>();
    bar = &sliderObj.add<engine::Slider>();
    bar->track = Color::rgb(0x0E0C22, 220);
    bar->cornerRadius = kBarH / 2;
    Object& area = ui::node(sliderObj, "Fill Area", {});
    auto& fill = ui::panel(area, "Fill", {0, 0, 0, kBarH}, kBarFill, kBarH / 2);
    bar->fillRect = &fill.object();
    barText = &ui::label(points, "PointsText", {}, "Locked", 22, theme::kInk, HAlign::Center, true);
    barText->style.fit = engine::TextFit::Shrink;
    return cell;
}

}  // namespace

void buildCollectionScreen(Object& root) {
    ui::backdrop(root);
    addMusic(root);
    auto& ctrl = root.add<MostrarVantor>();
    auto& grid = root.add<CollectionGrid>();

    // One column down the page: the top row, the line under it, the filters, then the grid
    // taking what is left above the advert banner's strip.
    Object& page = ui::column(root, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, 4, {0, 40, 0, 180});
    Object& top = ui::row(page, {0, 0, 0, 110}, 20, {30, 0, 30, 0}, engine::StackAlign::Fill);
    ui::backButton(top, [&ctrl] { ctrl.btn_change_scene(kHubScreen); });
    auto& title = ui::fittedLabel(top, "Title", "Collection", 72, theme::kInk, HAlign::Center, true);
    title.object().layout.expand = 1;
    Object& counts = ui::column(top, {0, 0, 300, 0}, 0);
    ui::fittedLabel(counts, "CollectedCaption", "Collected", 32, theme::kMutedInk, HAlign::Right).object().rect.h = 44;
    auto& count = ui::fittedLabel(counts, "CollectedCount", "", 56, theme::kGold, HAlign::Right, true);
    count.object().rect.h = 64;
    root.add<CollectedLabel>().label = &count;
    // Under the count, what the rest of this collection takes on average.
    auto& toComplete = root.add<boxes::CompletionLabel>();
    Object& under = ui::row(page, {0, 0, 0, 46}, 0, {250, 0, 30, 0}, engine::StackAlign::Fill);
    toComplete.text = &ui::fittedLabel(under, "ToComplete", "", 32, theme::kMutedInk, HAlign::Right);
    toComplete.text->object().layout.expand = 1;
    toComplete.types = {boxes::BoxType::Coin};

    // Filters: what to show, then one per rarity in its colour, two rows of chips sharing their
    // width; between them the room for the mark under the chosen one.
    Object& filters = ui::node(page, "Filters", {});
    auto& filterRows = filters.add<engine::StackLayout>();
    filterRows.spacing = 22;
    filterRows.align = engine::StackAlign::Fill;
    Object& shows = ui::row(filters, {0, 0, 0, 90}, 15, {30, 0, 30, 0}, engine::StackAlign::Fill);
    Object& rarities = ui::row(filters, {0, 0, 0, 72}, 10, {27, 0, 27, 0}, engine::StackAlign::Fill);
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
    // Moved under the chosen chip wherever its row placed it; its parent spans the canvas.
    grid.filterMark = &ui::panel(root, "FilterMark", {0, 0, 0, 8}, theme::kGold, 4).object();

    // The grid: the layout packs the shown cells, so a filter never renumbers them; the scroll
    // view clips and scrolls them, and the dispatcher moves the focus ring between them.
    constexpr float kGridW = kColumns * kCellW + (kColumns - 1) * kSpacing + 2 * kPad;
    Object& scroll = ui::node(page, "GridScroll", {0, 0, kGridW, 0});
    scroll.layout.x = engine::Place::Center;
    scroll.layout.expand = 1;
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
        // Badges say what they mean in words, whatever their colour: NEW in the top corner,
        // LEVEL UP across the portrait's foot.
        // Both are drawn over the portrait on purpose, as a sticker on its corner or foot.
        Object& freshCorner = ui::layers(cell, {}, {0, 8, 6, 0});
        freshCorner.layout.decoration = true;
        Object& fresh = layered(freshCorner, "NewBadge", {0, 0, 88, 42});
        fresh.layout.x = engine::Place::End;
        fresh.layout.y = engine::Place::Start;
        fresh.setActive(false);
        ui::panel(fresh, "Pill", {}, theme::kGold, 21);
        ui::fittedLabel(fresh, "Text", "NEW", 26, Color::rgb(0x2A1A00), HAlign::Center, true);
        Object& upFoot = ui::layers(cell, {}, {20, kTop + kPortraitShown - 44, 20, 0});
        upFoot.layout.decoration = true;
        Object& up = layered(upFoot, "UpgradeBadge", {0, 0, 200, 44});
        up.layout.y = engine::Place::Start;
        up.setActive(false);
        ui::panel(up, "Pill", {}, theme::kGo, 22);
        ui::fittedLabel(up, "Text", "\u25B2 LEVEL UP", 24, theme::kInk, HAlign::Center, true);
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
    Object& hint = layered(root, "LockedHint", {60, 1560, 960, 160});
    hint.layout.overlay = true;  // a notice over the grid for a few seconds
    hint.setActive(false);
    ui::panel(hint, "Card", {}, Color::rgb(0x0B0920, 235), 36);
    Object& hintRow = ui::row(hint, {}, 20, {30, 10, 30, 10});
    ui::picture(hintRow, "Icon", {0, 0, 90, 90}, icon("box_free", 90));
    auto& hintText = ui::label(hintRow, "LockedHintText", {0, 0, 0, 140}, "", 36, theme::kInk, HAlign::Left);
    hintText.object().layout.expand = 1;
    hintText.style.wrap = true;
    ctrl.lockedHint = &hint;
    ctrl.lockedHintText = &hintText;
}

}  // namespace game
