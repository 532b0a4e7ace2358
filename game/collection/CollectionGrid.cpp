/*
 * Shows the collection's cells through one filter at a time and brings the player back to the same
 * spot after a sheet. onStart reads each cell's ownership and rarity into owned_ and groups_;
 * apply uses them to switch cells on or off and to rebuild shown_, the indexes of the visible
 * ones. rememberPlace saves the filter, scroll offset and focus ring in the CollectionPlace
 * service, and onStart restores them when the returning flag is set. Cells, gridOrder() and both
 * vectors share one index.
 */
#include "game/collection/CollectionGrid.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/collection/CollectionPlace.h"
#include "game/content/Rarity.h"
#include "game/profile/Keys.h"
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

// filter_, the remembered filter and filterButtons are all indexes into this list, so its order
// must match the buttons: All 0, Owned 1, Locked 2, rarities from 3.
std::vector<CellFilter> cellFilters() {
    std::vector<CellFilter> out = {{CellFilter::Kind::All}, {CellFilter::Kind::Owned}, {CellFilter::Kind::Locked}};
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) out.push_back({CellFilter::Kind::Rarity, static_cast<DrawGroup>(g)});
    return out;
}

void CollectionGrid::onStart() {
    const auto& store = engine().store();
    // Sized by the cells, not the grid order, because apply indexes both vectors for every cell; a
    // cell beyond the order stays unowned.
    owned_.assign(cells.size(), false);
    groups_.assign(cells.size(), DrawGroup::PowerPoints);
    for (std::size_t i = 0; i < cells.size() && i < gridOrder().size(); ++i) {
        owned_[i] = isOwned(store, gridOrder()[i]);
        if (const RosterEntry* e = findRosterEntry(gridOrder()[i])) groups_[i] = e->group;
    }
    // Back from a sheet, its filter; otherwise All.
    auto* place = engine().service<CollectionPlace>();
    const bool returning = place && place->returning;
    if (returning && place->filter < cellFilters().size()) filter_ = place->filter;
    // Comes before returnToPlace, which needs the cells' visibility settled and would lose its
    // offset to the scroll to the top in here.
    apply();
    if (returning) returnToPlace(*place);
}

void CollectionGrid::rememberPlace() {
    auto* place = engine().service<CollectionPlace>();
    if (!place) return;
    place->filter = filter_;
    place->offset = scroll ? scroll->offset() : 0.0f;
    const auto& d = engine().dispatcher();
    place->ring = d.focused() && d.ringOn(d.focused());
    // Cleared on leaving, so only a sheet's way back, which sets it again, restores this place.
    place->returning = false;
}

void CollectionGrid::returnToPlace(CollectionPlace& place) {
    place.returning = false;
    // The sheet may have stepped to a neighbour: that one is the cell to come back to.
    const std::string key = engine().store().getString(keys::kSelectedVantor, "");
    // Stays null when the filter hides the selected cell; then only the offset is restored.
    engine::Object* cell = nullptr;
    for (std::size_t i = 0; i < cells.size() && i < gridOrder().size(); ++i)
        if (gridOrder()[i] == key && cells[i]->activeSelf()) cell = cells[i];
    if (scroll) {
        engine().flushLayouts();  // the offset and the cell's place need the grid placed
        scroll->scrollTo(place.offset);
        // After the old offset, so a neighbour that lies outside that view is still brought into
        // sight.
        if (cell) scroll->scrollIntoView(*cell);
    }
    // Focus returns only if its ring was showing when the player left.
    if (cell && place.ring)
        if (auto* press = cell->get<engine::Button>()) engine().dispatcher().focus(press, true);
}

void CollectionGrid::setFilter(std::size_t index) {
    if (index >= cellFilters().size()) return;
    filter_ = index;
    apply();
}

void CollectionGrid::apply() {
    const CellFilter f = cellFilters()[filter_];
    shown_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool show = f.accepts(owned_[i], groups_[i]);
        cells[i]->setActive(show);
        if (show) shown_.push_back(static_cast<int>(i));
    }
    if (scroll) scroll->scrollTo(0.0f);
    // A controller's shoulders step to the filters on either side.
    for (std::size_t i = 0; i < filterButtons.size(); ++i)
        if (filterButtons[i])
            filterButtons[i]->padShortcut = i + 1 == filter_   ? std::optional(engine::PadButton::LeftShoulder)
                                            : i == filter_ + 1 ? std::optional(engine::PadButton::RightShoulder)
                                                               : std::nullopt;
    if (filterMark && filter_ < filterButtons.size() && filterButtons[filter_]) {
        // Under the chip wherever its row placed it (the mark's parent spans the canvas).
        const engine::Rect r = filterButtons[filter_]->object().worldRect();
        // A chip at x 100, y 20, 200 wide and 50 high puts the mark at x 140, y 76, 120 wide and 8
        // high: centred, with a gap of 6.
        filterMark->rect = {r.x + r.w * 0.2f, r.y + r.h + 6.0f, r.w * 0.6f, 8.0f};
    }
}

}  // namespace game
