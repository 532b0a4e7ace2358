#include "game/collection/CollectionGrid.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/content/Rarity.h"
#include "game/profile/Ownership.h"
#include "game/profile/ScreenOrders.h"

namespace game {

bool CellFilter::accepts(bool owned, DrawGroup g) const {
    switch (kind) {
        case Kind::All: return true;
        case Kind::Owned: return owned;
        case Kind::Locked: return !owned;
        case Kind::Rarity: return g == group;
    }
    return true;
}

std::string CellFilter::controlName() const {
    switch (kind) {
        case Kind::All: return "FilterAll";
        case Kind::Owned: return "FilterOwned";
        case Kind::Locked: return "FilterLocked";
        case Kind::Rarity: return "Filter" + std::string(drawGroupLabel(group));
    }
    return "";
}

std::string CellFilter::caption() const {
    switch (kind) {
        case Kind::All: return "All";
        case Kind::Owned: return "Owned";
        case Kind::Locked: return "Locked";
        case Kind::Rarity: return std::string(rarityName(group));
    }
    return "";
}

std::vector<CellFilter> cellFilters() {
    std::vector<CellFilter> out = {{CellFilter::Kind::All}, {CellFilter::Kind::Owned}, {CellFilter::Kind::Locked}};
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) out.push_back({CellFilter::Kind::Rarity, static_cast<DrawGroup>(g)});
    return out;
}

void CollectionGrid::onStart() {
    const auto& store = engine().store();
    owned_.assign(cells.size(), false);
    groups_.assign(cells.size(), DrawGroup::PowerPoints);
    for (std::size_t i = 0; i < cells.size() && i < kGridOrder.size(); ++i) {
        owned_[i] = isOwned(store, kGridOrder[i]);
        if (const RosterEntry* e = findRosterEntry(kGridOrder[i])) groups_[i] = e->group;
    }
    apply();
}

void CollectionGrid::setFilter(std::size_t index) {
    if (index >= cellFilters().size()) return;
    filter_ = index;
    apply();
}

void CollectionGrid::apply() {
    const CellFilter f = cellFilters()[filter_];
    std::optional<int> keep = focusedCell();
    shown_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool show = f.accepts(owned_[i], groups_[i]);
        cells[i]->setActive(show);
        if (!show) continue;
        const int at = static_cast<int>(shown_.size());
        cells[i]->rect.x = static_cast<float>(at % columns) * (cellWidth + spacing);
        cells[i]->rect.y = static_cast<float>(at / columns) * (cellHeight + spacing);
        shown_.push_back(static_cast<int>(i));
    }
    if (content) {
        const int rows = (static_cast<int>(shown_.size()) + columns - 1) / columns;
        content->rect.h = rows > 0 ? static_cast<float>(rows) * (cellHeight + spacing) - spacing : 0.0f;
    }
    // The focus stays on its cell when that cell is still shown, else goes back to the start.
    focus_ = -1;
    if (keep)
        if (auto it = std::find(shown_.begin(), shown_.end(), *keep); it != shown_.end())
            focus_ = static_cast<int>(it - shown_.begin());
    if (filterMark && filter_ < filterButtons.size() && filterButtons[filter_]) {
        const engine::Rect& r = filterButtons[filter_]->object().rect;
        filterMark->rect = {r.x + r.w * 0.2f, r.y + r.h + 6.0f, r.w * 0.6f, 8.0f};
    }
    placeFocusRing();
}

std::optional<int> CollectionGrid::focusedCell() const {
    if (focus_ < 0 || focus_ >= static_cast<int>(shown_.size())) return std::nullopt;
    return shown_[static_cast<std::size_t>(focus_)];
}

void CollectionGrid::moveFocus(int by) {
    if (shown_.empty()) return;
    const int last = static_cast<int>(shown_.size()) - 1;
    // The first arrow only shows where the focus is.
    focus_ = focus_ < 0 ? 0 : std::clamp(focus_ + by, 0, last);
    placeFocusRing();
}

void CollectionGrid::placeFocusRing() {
    if (!focusRing) return;
    auto cell = focusedCell();
    focusRing->setActive(cell.has_value());
    if (cell) {
        const engine::Rect& r = cells[static_cast<std::size_t>(*cell)]->rect;
        focusRing->rect = {r.x - 8.0f, r.y - 8.0f, r.w + 16.0f, r.h + 16.0f};
    }
}

void CollectionGrid::onUpdate() {
    const auto& in = engine().input();
    if (in.keyWentDown(engine::Key::Left)) moveFocus(-1);
    if (in.keyWentDown(engine::Key::Right)) moveFocus(+1);
    if (in.keyWentDown(engine::Key::Up)) moveFocus(-columns);
    if (in.keyWentDown(engine::Key::Down)) moveFocus(+columns);
    if (in.keyWentDown(engine::Key::Return) || in.keyWentDown(engine::Key::KeypadEnter))
        if (auto cell = focusedCell(); cell && open) open(*cell);
}

}  // namespace game
