#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/profile/BoxType.h"
#include "game/profile/Roster.h"

// Every number of box opening, as data: the rarity rolls, the group draws, the amounts and the
// ticket chance. The box screen reads them, and so can an odds page or a simulator; nothing
// here draws or touches the store.
namespace game::boxes {

// A uniform draw from the half-open range [lo, hi); equal bounds always give lo.
struct DrawRange {
    int lo = 0;
    int hi = 0;

    constexpr int outcomes() const { return hi > lo ? hi - lo : 1; }
    constexpr int smallest() const { return lo; }
    constexpr int largest() const { return hi > lo ? hi - 1 : lo; }
    constexpr bool yields(int v) const { return v >= smallest() && v <= largest(); }
};

// An exact chance, num out of den.
struct Fraction {
    std::int64_t num = 0;
    std::int64_t den = 1;

    Fraction reduced() const;
    double value() const { return static_cast<double>(num) / static_cast<double>(den); }
    friend Fraction operator*(Fraction a, Fraction b) { return Fraction{a.num * b.num, a.den * b.den}.reduced(); }
    friend Fraction operator+(Fraction a, Fraction b) {
        return Fraction{a.num * b.den + b.num * a.den, a.den * b.den}.reduced();
    }
    friend bool operator==(Fraction a, Fraction b) { return a.num * b.den == b.num * a.den; }
};

// ---- The rarity roll ------------------------------------------------------------------------

// Both bounds included.
struct RollBand {
    DrawGroup group;
    int first;
    int last;
    constexpr bool contains(int d) const { return d >= first && d <= last; }
    constexpr int size() const { return last - first + 1; }
};

struct RollTable {
    std::string_view name;  // "standard", "coin box"
    DrawRange draw;
    std::span<const RollBand> bands;  // tried top down
};

const RollTable& standardRoll();
const RollTable& coinBoxRoll();
// The group of the first band that holds d; none for a d outside the table.
std::optional<DrawGroup> rollOutcome(const RollTable& table, int d);

// ---- The box types --------------------------------------------------------------------------

using game::BoxType;
using game::kBoxTypeCount;

struct BoxInfo {
    BoxType type;              // stored as chestText(type)
    std::string_view logLine;  // written when the roll reads this type
    const RollTable* roll;
    DrawRange powerPoints;
    DrawRange coins;
    DrawRange gems;
    DrawRange tickets;
    std::string_view title;    // what the player calls it
    std::string_view picture;  // the box graphic
};

// In the order the box types are tested: "0" to "4".
std::span<const BoxInfo> boxTypes();
const BoxInfo& boxInfo(BoxType type);
// Null for no type, or one the table does not know.
const BoxInfo* findBox(std::optional<BoxType> type);

// Tickets are won when a draw from this range equals the box's ticket amount.
inline constexpr DrawRange kTicketRoll{1, 10};

// ---- The character draw ---------------------------------------------------------------------

struct GroupMember {
    std::string_view rosterKey;
    int first;  // band of the character roll, both bounds included
    int last;
    constexpr bool contains(int d) const { return d >= first && d <= last; }
    constexpr int size() const { return last - first + 1; }
};

struct GroupTable {
    DrawGroup group;
    DrawRange draw;
    std::string_view groupObject;
    std::span<const GroupMember> members;  // in table order, tried top down
};

// The box screen's two objects of a member: shown when an owned character gets points ("Varna"),
// and when it is new ("ClipVarna"); named by the roster key but for the design's odd spellings.
std::string characterObject(const GroupMember& m);
std::string clipObject(const GroupMember& m);

// In DrawGroup order, the order the group objects are declared and hidden in.
std::span<const GroupTable> groupTables();
const GroupTable& groupTable(DrawGroup g);
// The member whose band holds d; null for a d outside the group's range.
const GroupMember* pickMember(const GroupTable& table, int d);

// ---- Exact chances, for showing the odds ----------------------------------------------------

Fraction bandChance(const RollTable& table, const RollBand& band);
// A group's chance for a box type: its bands together.
Fraction groupChance(BoxType type, DrawGroup g);
Fraction memberChance(const GroupTable& table, const GroupMember& member);
// A given character from a given box type.
Fraction characterChance(BoxType type, std::string_view rosterKey);
// The ticket amount and the ticket roll are drawn independently.
Fraction ticketChance(BoxType type);

}  // namespace game::boxes
