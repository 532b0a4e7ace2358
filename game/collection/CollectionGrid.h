#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/profile/Roster.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace game {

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

// The grid's presentation: which cells are shown under the chosen filter, where they stand,
// and the keyboard focus (arrows move it, Enter opens the focused cell). Reads ownership from
// the store when it starts.
class CollectionGrid : public engine::Component {
public:
    // Screen design.
    std::vector<engine::Object*> cells;     // in grid order, children of content
    engine::Object* content = nullptr;      // sized to the shown cells
    std::vector<engine::Button*> filterButtons;  // one per cellFilters() entry
    engine::Object* filterMark = nullptr;   // moved under the chosen filter's control
    engine::Object* focusRing = nullptr;    // drawn behind the focused cell
    std::function<void(int)> open;          // opens the cell with this grid number
    int columns = 4;
    float cellWidth = 240.0f;
    float cellHeight = 330.0f;
    float spacing = 20.0f;

    void onStart() override;
    void onUpdate() override;

    void setFilter(std::size_t index);
    std::size_t filterIndex() const { return filter_; }
    // Grid numbers of the shown cells, in grid order.
    const std::vector<int>& shownCells() const { return shown_; }
    std::optional<int> focusedCell() const;
    // Moves the focus by so many shown cells (arrows: 1 across, columns down).
    void moveFocus(int by);

private:
    void apply();
    void placeFocusRing();

    std::vector<bool> owned_;
    std::vector<DrawGroup> groups_;
    std::vector<int> shown_;
    std::size_t filter_ = 0;
    int focus_ = -1;  // position in shown_, -1 before the first arrow
};

}  // namespace game
