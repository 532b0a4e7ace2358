#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/profile/Roster.h"

namespace engine {
class Button;
class Object;
class ScrollView;
}  // namespace engine

namespace game {

struct CollectionPlace;

// Which cells the grid shows. A filter only hides cells: their grid numbers stay.
struct CellFilter {
    enum class Kind { All, Owned, Locked, Rarity };
    Kind kind = Kind::All;
    DrawGroup group = DrawGroup::PowerPoints;  // for Kind::Rarity

    bool accepts(bool owned, DrawGroup g) const;
    // The stable object name of its control: FilterAll, FilterOwned, FilterLocked, or Filter
    // followed by the draw group's label (FilterEpico).
    std::string controlName() const;
    // What its control says to the player.
    std::string caption() const;
};

// The filters in the order their controls stand: all, owned, locked, then each rarity.
std::vector<CellFilter> cellFilters();

// The grid's filters: hides the cells the chosen filter leaves out and marks its control. The
// engine does the rest: the grid layout places the shown cells, the scroll view scrolls them,
// and the dispatcher moves the focus between them and presses them. Reads ownership from the
// store when it starts.
class CollectionGrid : public engine::Component {
public:
    // Screen design.
    std::vector<engine::Object*> cells;          // in grid order
    std::vector<engine::Button*> filterButtons;  // one per cellFilters() entry
    engine::Object* filterMark = nullptr;        // moved under the chosen filter's control
    engine::ScrollView* scroll = nullptr;        // back to the top when the filter changes

    void onStart() override;

    void setFilter(std::size_t index);
    // Notes the filter, the scroll and the focus ring for the way back from a sheet.
    void rememberPlace();
    std::size_t filterIndex() const { return filter_; }
    // Grid numbers of the shown cells, in grid order.
    const std::vector<int>& shownCells() const { return shown_; }

private:
    void apply();
    // Back from a sheet: the scroll and ring rememberPlace noted (the filter is already set),
    // with the sheet's Vantor in view.
    void returnToPlace(CollectionPlace& place);

    std::vector<bool> owned_;
    std::vector<DrawGroup> groups_;
    std::vector<int> shown_;
    std::size_t filter_ = 0;
};

}  // namespace game
