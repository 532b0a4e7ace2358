/*
 * Decides which milestones a player has reached, records them and words them for display. A
 * constant table drives it: award() walks the entries, passes over those the moment cannot affect
 * or that already have a row, and compares the rest with counts read lazily from the store. New
 * rows go into the trophies table, and the stored total is then rewritten from it. earn() does the
 * same with the engine's own store and clock, then hands the result to the banner.
 */
#include "game/trophies/Trophies.h"

#include <array>
#include <ctime>
#include <optional>

#include "engine/runtime/Engine.h"
#include "engine/store/ProfileStore.h"
#include "game/content/Rarity.h"
#include "game/profile/Clock.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"
#include "game/profile/Ownership.h"
#include "game/trophies/TrophyBanner.h"

namespace game::trophies {

namespace {

using engine::Cell;

// Append new trophies anywhere in the list, but never change a released id.
constexpr Trophy kTrophies[] = {
    {"first_box", "First box", Goal::Boxes, 1},
    {"rarity_PowerPoints", "", Goal::Rarity, 1, DrawGroup::PowerPoints},
    {"rarity_Super", "", Goal::Rarity, 1, DrawGroup::Super},
    {"rarity_SuperRaro", "", Goal::Rarity, 1, DrawGroup::SuperRaro},
    {"rarity_Epico", "", Goal::Rarity, 1, DrawGroup::Epico},
    {"rarity_Mitico", "", Goal::Rarity, 1, DrawGroup::Mitico},
    {"rarity_Legendario", "", Goal::Rarity, 1, DrawGroup::Legendario},
    {"rarity_Chromatic", "", Goal::Rarity, 1, DrawGroup::Chromatic},
    {"collected_10", "Squad of ten", Goal::Collected, 10},
    {"collected_25", "Quarter century", Goal::Collected, 25},
    {"collected_40", "Crowd of forty", Goal::Collected, 40},
    {"collected_53", "Every Vantor", Goal::Collected, static_cast<int>(kRosterSize)},
    {"level_2", "First upgrade", Goal::Level, 2},
    {"level_5", "Power level 5", Goal::Level, 5},
    {"level_10", "Maxed out", Goal::Level, 10},
    {"boxes_25", "Box regular", Goal::Boxes, 25},
    {"boxes_100", "Hundred boxes", Goal::Boxes, 100},
    {"boxes_500", "Box hoarder", Goal::Boxes, 500},
    {"spins_1", "First spin", Goal::Spins, 1},
    {"spins_10", "Wheel regular", Goal::Spins, 10},
};

// Spares award() from reading counts that cannot have moved. A box can change both what was opened
// and what is owned, so it covers three goals.
bool touches(Moment m, Goal g) {
    switch (m) {
        case Moment::Box: return g == Goal::Boxes || g == Goal::Rarity || g == Goal::Collected;
        case Moment::Upgrade: return g == Goal::Level;
        case Moment::Spin: return g == Goal::Spins;
        case Moment::Visit: return true;
    }
    return false;
}

// The counts the goals compare with, each read from the store the first time a goal needs it.
class Counts {
public:
    // Holds a reference, so the store must outlive this object. A count stays as first read, which
    // is why award() makes a new object for each call.
    explicit Counts(const engine::ProfileStore& store) : store_(store) {}

    int of(const Trophy& t) {
        switch (t.goal) {
            case Goal::Boxes: return rows(boxes_, "SELECT COUNT(*) FROM history WHERE kind = 'box'");
            case Goal::Spins: return rows(spins_, "SELECT COUNT(*) FROM history WHERE kind = 'wheel'");
            case Goal::Rarity: return owned()[static_cast<std::size_t>(t.group)];
            // Summed over the rarity groups, so 4 owned in one and 6 in another make 10 and reach
            // "collected_10".
            case Goal::Collected: {
                int n = 0;
                for (int c : owned()) n += c;
                return n;
            }
            case Goal::Level: return highestLevel();
        }
        return 0;
    }

private:
    // Runs the query only while the slot is empty. No row, or a cell that is not an integer, gives
    // 0, and that is kept too.
    int rows(std::optional<int>& slot, const char* sql) {
        if (!slot) {
            const auto r = store_.query(sql);
            const auto* n = r.empty() || r[0].empty() ? nullptr : std::get_if<std::int64_t>(&r[0][0]);
            slot = n ? static_cast<int>(*n) : 0;
        }
        return *slot;
    }
    // One pass over the roster serves both the Rarity and Collected goals; the array is indexed by
    // the group's enum value.
    const std::array<int, kDrawGroupCount>& owned() {
        if (!owned_) {
            owned_.emplace();
            owned_->fill(0);
            for (const RosterEntry& e : roster())
                if (isOwned(store_, e.key)) ++(*owned_)[static_cast<std::size_t>(e.group)];
        }
        return *owned_;
    }
    // Starts from 0, so with nothing owned no Level goal is reached.
    int highestLevel() {
        if (!level_) {
            level_ = 0;
            for (const RosterEntry& e : roster()) {
                // A level that does not read counts for nothing here; the sheet reports it.
                const auto l = parseCount(store_.getString(keys::recordKey(e.key, keys::Field::Level), ""));
                // Ownership is looked up only for a level that would raise the maximum: after an
                // owned 5, a 3 costs no further look-up.
                if (l && *l > *level_ && isOwned(store_, e.key)) level_ = *l;
            }
        }
        return *level_;
    }

    const engine::ProfileStore& store_;
    std::optional<int> boxes_, spins_, level_;
    std::optional<std::array<int, kDrawGroupCount>> owned_;
};

}  // namespace

std::span<const Trophy> table() { return kTrophies; }

// The pointer is into the constant table, so it stays valid and callers never free it; an unknown
// id gives null.
const Trophy* find(std::string_view id) {
    for (const Trophy& t : kTrophies)
        if (t.id == id) return &t;
    return nullptr;
}

std::string title(const Trophy& t) {
    if (!t.title.empty()) return std::string(t.title);
    return "First " + std::string(rarityName(t.group));
}

std::string earnedBy(const Trophy& t) {
    const std::string n = std::to_string(t.amount);
    switch (t.goal) {
        case Goal::Boxes: return t.amount == 1 ? "Open your first box" : "Open " + n + " boxes";
        case Goal::Spins: return t.amount == 1 ? "Spin the prize wheel" : "Spin the prize wheel " + n + " times";
        case Goal::Rarity: {
            const std::string name(rarityName(t.group));
            // Picks the article from the first letter, so "Epic" gives "Win an Epic Vantor".
            // front() needs a name that is not empty.
            const bool vowel = std::string_view("AEIOU").find(name.front()) != std::string_view::npos;
            return (vowel ? "Win an " : "Win a ") + name + " Vantor";
        }
        case Goal::Collected:
            return t.amount == static_cast<int>(kRosterSize) ? "Collect all " + n + " Vantors"
                                                             : "Collect " + n + " Vantors";
        case Goal::Level: return t.amount == 2 ? "Upgrade a Vantor" : "Raise a Vantor to level " + n;
    }
    return "";
}

// A row without a text id is skipped, but one without a text time is kept with an empty time, so
// it still counts as earned. The transparent comparison lets callers look up a string_view
// directly.
std::map<std::string, std::string, std::less<>> earned(const engine::ProfileStore& store) {
    std::map<std::string, std::string, std::less<>> out;
    for (const engine::Row& r : store.query("SELECT id, time FROM trophies")) {
        const auto* id = std::get_if<std::string>(&r[0]);
        const auto* time = std::get_if<std::string>(&r[1]);
        if (id) out[*id] = time ? *time : std::string();
    }
    return out;
}

std::vector<const Trophy*> award(engine::ProfileStore& store, const Clock& clock, Moment moment) {
    const auto have = earned(store);
    Counts counts(store);
    std::vector<const Trophy*> out;
    std::string now;
    for (const Trophy& t : kTrophies) {
        // The cheap tests come first, so counts are read only for trophies still open. With 25
        // boxes, "boxes_25" passes (25 < 25 is false) and "boxes_100" is skipped.
        if (!touches(moment, t.goal) || have.count(t.id) || counts.of(t) < t.amount) continue;
        // Read once, so trophies earned in the same call share one time.
        if (now.empty()) now = clock.utcText();
        const std::array<Cell, 2> p{Cell{std::string(t.id)}, Cell{now}};
        // OR IGNORE passes over a row that would break a uniqueness constraint instead of failing.
        store.execute("INSERT OR IGNORE INTO trophies(id, time) VALUES(?1, ?2)", p);
        out.push_back(&t);
    }
    // Counted from the table after the inserts, not added up from out, so the stored total agrees
    // with the rows.
    if (!out.empty()) {
        const auto n = store.query("SELECT COUNT(*) FROM trophies");
        const auto* count = std::get_if<std::int64_t>(&n.at(0).at(0));
        store.setString(keys::kTrophy, std::to_string(count ? *count : 0));
    }
    return out;
}

std::vector<const Trophy*> earn(engine::Engine& engine, Moment moment) {
    auto out = award(engine.store(), clockOf(engine), moment);
    if (!out.empty()) TrophyBanner::announce(engine, out);
    return out;
}

// The day is added by hand because strftime's %d would pad it, giving "02" for 2.
std::string dateText(const std::string& utc) {
    const auto t = Clock::parseUtc(utc);
    if (!t) return utc;
    const std::time_t s = std::chrono::system_clock::to_time_t(*t);
    std::tm local{};
    localtime_r(&s, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%b %Y", &local);
    return std::to_string(local.tm_mday) + " " + buf;
}

}  // namespace game::trophies
