#pragma once
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/Roster.h"

namespace engine {
class Engine;
class ProfileStore;
}  // namespace engine

namespace game {
class Clock;
}

// Milestones the player earns once each. The table below is the one list of them: the Trophies
// screen, the banner and the awarding all read it. Each earned trophy is a row of the trophies
// table (its id and when, UTC), and "trophy" holds how many there are.
namespace game::trophies {

// What a trophy counts.
enum class Goal {
    Boxes,        // boxes opened
    Spins,        // spins of the prize wheel
    Rarity,       // Vantors owned of one rarity
    Collected,    // Vantors owned
    Level,        // the highest level of an owned Vantor
};

struct Trophy {
    std::string_view id;     // stored; never changes once released
    std::string_view title;  // empty: "First " and the rarity's name
    Goal goal;
    int amount;              // earned once the count reaches it
    DrawGroup group = DrawGroup::PowerPoints;  // for Goal::Rarity
};

// In the order the Trophies screen lists them.
std::span<const Trophy> table();
const Trophy* find(std::string_view id);
std::string title(const Trophy& t);
// What earns it, in the player's words ("Collect 25 Vantors").
std::string earnedBy(const Trophy& t);

// Where the player was when trophies may have been earned: which counts may have moved.
enum class Moment {
    Box,      // a box's Vantor was revealed
    Upgrade,  // a Vantor went up a level
    Spin,     // the wheel paid out
    Visit,    // any count: a screen that shows them checks them all
};

// The earned ones: id to the UTC time it was earned.
std::map<std::string, std::string, std::less<>> earned(const engine::ProfileStore& store);

// Earns every trophy whose count has been reached and that was not earned before, dated by
// clock; writes the rows and "trophy" in the caller's group. Returns them in table order.
std::vector<const Trophy*> award(engine::ProfileStore& store, const Clock& clock, Moment moment);

// award() on the engine's store and clock, and the banner over the screen for what it earned
// (shown once the step's writes are saved).
std::vector<const Trophy*> earn(engine::Engine& engine, Moment moment);

// "2 Jan 2027" in local time, from a stored UTC time; the stored text when it does not read.
std::string dateText(const std::string& utc);

}  // namespace game::trophies
