#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/History.h"

namespace engine {
class Object;
class ScrollView;
class Text;
}  // namespace engine

namespace game::stats {

// What the history says, worked out once from its rows and the box tables.
struct Summary {
    std::array<std::int64_t, boxes::kBoxTypeCount> boxesByType{};
    std::int64_t boxes = 0;
    std::int64_t spins = 0;
    std::array<std::int64_t, kDrawGroupCount> observed{};
    // What the tables lead one to expect from the same boxes: the sum of each box's chance.
    std::array<double, kDrawGroupCount> expected{};
    // Boxes after the last one that gave Legendary or better; all of them when none did.
    std::int64_t sinceLegendary = 0;
    bool everLegendary = false;
    // The rarest rarity pulled, the rarest character within it, the first such box.
    std::optional<history::Entry> bestPull;
    std::int64_t coins = 0, gems = 0, tickets = 0;  // credited by boxes and spins
};

Summary summarize(const std::vector<history::Entry>& rows);
// The same from the store's totals, kept with each credit, and a few look-ups by key: what it
// costs does not grow with the history.
Summary summarize(engine::ProfileStore& store, engine::Log* log = nullptr);

// "Major Tavo (Chromatic) from a Coin Box".
std::string pullText(const history::Entry& e);
// The two lines of a row of the history list: what came ("Coin Box · Epic · Kessa +25 points",
// "Wheel · 12 coins"), then when, in local time, and what it paid ("Dec 23 2026, 15:05 · +40
// coins +3 gems +1 ticket").
std::string historyWhat(const history::Entry& e);
std::string historyPaid(const history::Entry& e);
// A time as the history stores it (UTC, "2026-12-23T14:05:09Z") in the player's local time.
std::string localTimeText(const std::string& utc);

// The history list in a scroll view, newest first. However long the history, only the rows in
// view and one beyond each edge exist as objects: they are placed and filled again as the view
// scrolls, so a profile with years of boxes costs what one screenful does.
class HistoryList : public engine::PerFrameComponent {
public:
    // Screen design: the view whose content the rows go in, and how they look.
    engine::ScrollView* view = nullptr;
    float rowHeight = 84.0f;
    float textSize = 30.0f;
    float detailSize = 24.0f;
    std::string emptyText;

    // The store's history, newest first, count rows of it: the rows near the view are read a
    // page at a time by key as it scrolls, so however long the history only a few pages are
    // in memory.
    void setSource(engine::ProfileStore& store, std::size_t count, engine::Log* log = nullptr);
    std::size_t rowCount() const { return count_; }
    // The row objects made so far.
    std::size_t builtRows() const { return pool_.size(); }
    // The first row in view, by position in the list.
    std::size_t firstInView() const;

    void onUpdate() override;

private:
    static constexpr std::size_t kPage = 64;
    void refresh();
    engine::Object& makeRow();
    void reset(std::size_t count);
    // The row at list position pos, or null when there is none (left out as damaged).
    const history::Entry* rowAt(std::size_t pos);
    const std::vector<history::Entry>& page(std::size_t k);
    std::size_t count_ = 0;
    engine::ProfileStore* store_ = nullptr;
    engine::Log* log_ = nullptr;
    std::map<std::size_t, std::vector<history::Entry>> pages_;
    std::vector<engine::Object*> pool_;
    std::vector<std::size_t> showing_;  // the list position each pooled row shows, or npos
    engine::Object* empty_ = nullptr;
};

// The Stats screen: fills the counts, the bar chart and the history list from the store.
class StatsScreen : public engine::Component {
public:
    // Screen design.
    std::array<engine::Text*, boxes::kBoxTypeCount> boxCounts{};
    engine::Text* totalBoxes = nullptr;
    struct Bar {
        engine::Object* observedBar = nullptr;
        engine::Object* expectedBar = nullptr;
        engine::Text* numbers = nullptr;
    };
    std::array<Bar, kDrawGroupCount> bars{};
    float barWidth = 0.0f;  // the width of the longest bar
    engine::Text* sinceLegendary = nullptr;
    engine::Text* bestPull = nullptr;
    engine::Text* earned = nullptr;
    HistoryList* history = nullptr;
    engine::Text* historyCount = nullptr;  // "12 entries"

    void onStart() override;
    void btn_change_scene(const std::string& scene_name);
};

}  // namespace game::stats
