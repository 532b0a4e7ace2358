/*
 * Holds the boxes' odds and amounts as constant tables and answers questions about them. A box's
 * row names its roll table, where the drawn number falls in a band that gives a rarity group; a
 * second number falls in a band of that group's table and gives the character. The caller supplies
 * both numbers. The chance functions work out the same two steps as exact fractions from the band
 * widths, so the odds they report change with the tables.
 */
#include "game/boxes/BoxTables.h"

#include <array>
#include <numeric>

namespace game::boxes {

namespace {

using G = DrawGroup;

// Tables are typed in by hand; a gap or an overlap must not build.
template <class Bands>
constexpr bool coversExactly(const Bands& bands, DrawRange draw) {
    // Walks the bands in order, with next as the first value not yet covered. Bands include both
    // ends while the draw's upper bound is excluded: for {0, 100} the last band must end at 99,
    // leaving next at 100.
    int next = draw.smallest();
    for (const auto& b : bands) {
        if (b.first != next || b.last < b.first) return false;
        next = b.last + 1;
    }
    return next == draw.largest() + 1;
}

// ---- rarity rolls

constexpr DrawRange kRollDraw{0, 100};

// A band's width is its chance in 100: a roll of 84 is still Super, 85 is already SuperRaro, and
// PowerPoints takes 75 of the 100 values.
constexpr std::array<RollBand, 7> kStandardBands = {{
    {G::PowerPoints, 0, 74},
    {G::Super, 75, 84},
    {G::SuperRaro, 85, 89},
    {G::Epico, 90, 93},
    {G::Mitico, 94, 96},
    {G::Legendario, 97, 98},
    {G::Chromatic, 99, 99},
}};

// PowerPoints shrinks to 10 values here, and the middle groups gain most of the rest; Chromatic
// keeps its single value, 99.
constexpr std::array<RollBand, 7> kCoinBoxBands = {{
    {G::PowerPoints, 0, 9},
    {G::Super, 10, 24},
    {G::SuperRaro, 25, 49},
    {G::Epico, 50, 74},
    {G::Mitico, 75, 84},
    {G::Legendario, 85, 98},
    {G::Chromatic, 99, 99},
}};

static_assert(coversExactly(kStandardBands, kRollDraw));
static_assert(coversExactly(kCoinBoxBands, kRollDraw));

const RollTable kStandardRoll{"standard", kRollDraw, kStandardBands};
const RollTable kCoinBoxRoll{"coin box", kRollDraw, kCoinBoxBands};

// ---- box types

const std::array<BoxInfo, kBoxTypeCount> kBoxes = {{
    // type, log line, roll, power points, coins, gems, tickets, title, picture
    {BoxType::Basic, "Cofre basico", &kStandardRoll, {10, 30}, {10, 30}, {1, 4}, {1, 2},
     "Free Box", "box_free"},
    {BoxType::Ad, "Cofre AD", &kStandardRoll, {30, 100}, {50, 200}, {5, 20}, {4, 10},
     "Video Box", "box_ad"},
    {BoxType::Coin, "Cofre Coin", &kCoinBoxRoll, {10, 60}, {10, 100}, {1, 10}, {1, 5},
     "Coin Box", "box_coins"},
    {BoxType::Gems80, "Cofre 80 gemas", &kStandardRoll, {15, 80}, {50, 150}, {1, 15},
     {1, 10}, "Master Box", "box_gems80"},
    // Ten tickets lie outside the ticket roll, so this box never wins them.
    {BoxType::Gems40, "Cofre 40 gemas", &kStandardRoll, {15, 80}, {50, 150}, {1, 15},
     {10, 10}, "Gem Box", "box_gems40"},
}};

// ---- groups: roster key, band

constexpr std::array<GroupMember, 12> kTrophy = {{
    {"Varna", 0, 8},
    {"Nimbra", 9, 17},
    {"Dravik", 18, 26},
    {"Grusk", 27, 35},
    {"Wenna", 36, 44},
    {"Quillon", 45, 53},
    {"Fusari", 54, 62},
    {"Teodan", 63, 71},
    {"Clemko", 72, 80},
    {"Zett", 81, 89},
    {"Lirae", 90, 99},
    {"Skidd", 100, 107},
}};

constexpr std::array<GroupMember, 4> kRare = {{
    {"Brakka", 0, 24},
    {"Sotto", 25, 49},
    {"Mandu", 50, 74},
    {"Fenwe", 75, 99},
}};

constexpr std::array<GroupMember, 5> kSuperRare = {{
    {"Ottavo", 0, 19},
    {"Hubric", 20, 39},
    {"Calvia", 40, 59},
    {"Dusko", 60, 79},
    {"Perrin", 80, 99},
}};

// The draw need not be 100 wide. These bands hold 17, 15 or 14 values out of 144, so the members
// are not quite equally likely.
constexpr std::array<GroupMember, 9> kEpic = {{
    {"Ysolde", 0, 16},
    {"Gretha", 17, 33},
    {"Holvar", 34, 50},
    {"Kessa", 51, 67},
    {"Ninwe", 68, 84},
    {"Ulmira", 85, 99},
    {"Rovik", 100, 114},
    {"Tamsk", 115, 129},
    {"Weldan", 130, 143},
}};

constexpr std::array<GroupMember, 8> kMythic = {{
    {"Skarn", 0, 16},
    {"Oriel", 17, 33},
    {"Faziel", 34, 50},
    {"Juvra", 51, 67},
    {"Quorr", 68, 84},
    {"Verdel", 85, 99},
    {"Amsel", 100, 114},
    {"Blubo", 115, 128},
}};

constexpr std::array<GroupMember, 6> kLegendary = {{
    {"Kaktor", 0, 24},
    {"Raszek", 25, 49},
    {"Velmir", 50, 74},
    {"Dunira", 75, 99},
    {"Pyrra", 100, 114},
    {"Mechta", 115, 128},
}};

// Band widths run from 49 to 51 out of 449; Borin, with 0 to 50, has the widest.
constexpr std::array<GroupMember, 9> kChromatic = {{
    {"Borin", 0, 50},
    {"Voltan", 51, 99},
    {"Taxine", 100, 149},
    {"Glacio", 150, 199},
    {"MajorTavo", 200, 249},
    {"Sparka", 250, 299},
    {"Bojer", 300, 349},
    {"Cindro", 350, 399},
    {"Divara", 400, 448},
}};

// Each range here must match the one in the group's row of kGroups below, which is what the chance
// functions divide by. Adding a member means widening both.
static_assert(coversExactly(kTrophy, DrawRange{0, 108}));
static_assert(coversExactly(kRare, DrawRange{0, 100}));
static_assert(coversExactly(kSuperRare, DrawRange{0, 100}));
static_assert(coversExactly(kEpic, DrawRange{0, 144}));
static_assert(coversExactly(kMythic, DrawRange{0, 129}));
static_assert(coversExactly(kLegendary, DrawRange{0, 129}));
static_assert(coversExactly(kChromatic, DrawRange{0, 449}));
// The groups hold 12, 4, 5, 9, 8, 6 and 9 members, 53 together; adding or dropping one must go
// with a change of kRosterSize.
static_assert(kTrophy.size() + kRare.size() + kSuperRare.size() + kEpic.size() + kMythic.size() +
                  kLegendary.size() + kChromatic.size() ==
              kRosterSize);

const std::array<GroupTable, kDrawGroupCount> kGroups = {{
    {G::PowerPoints, {0, 108}, "VantorsTrophy", kTrophy},
    {G::Super, {0, 100}, "VantorsRare", kRare},
    {G::SuperRaro, {0, 100}, "VantorsSuperRare", kSuperRare},
    {G::Epico, {0, 144}, "VantorsEpic", kEpic},
    {G::Mitico, {0, 129}, "VantorsMythic", kMythic},
    {G::Legendario, {0, 129}, "VantorsLegendary", kLegendary},
    {G::Chromatic, {0, 449}, "VantorsChromatic", kChromatic},
}};

}  // namespace

// Lowest terms with the sign in the numerator: 3/-6 has the divisor 3, becomes 1/-2 and then -1/2.
// A zero denominator is returned untouched, and a zero numerator gives 0/1.
Fraction Fraction::reduced() const {
    if (den == 0) return *this;
    std::int64_t g = std::gcd(num, den);
    if (g == 0) return Fraction{0, 1};
    Fraction f{num / g, den / g};
    if (f.den < 0) f = Fraction{-f.num, -f.den};
    return f;
}

const RollTable& standardRoll() { return kStandardRoll; }
const RollTable& coinBoxRoll() { return kCoinBoxRoll; }

// Empty only for a number outside the draw, such as 100, since the bands leave no gap.
std::optional<DrawGroup> rollOutcome(const RollTable& table, int d) {
    for (const RollBand& b : table.bands)
        if (b.contains(d)) return b.group;
    return std::nullopt;
}

std::span<const BoxInfo> boxTypes() { return kBoxes; }
// Indexes by the enum's value without a check, so the rows of kBoxes must stand in the order of
// BoxType and the type must be a valid one. For a type that may be absent or out of range,
// findBox() returns null instead.
const BoxInfo& boxInfo(BoxType type) { return kBoxes[static_cast<std::size_t>(type)]; }

const BoxInfo* findBox(std::optional<BoxType> type) {
    if (!type || static_cast<std::size_t>(*type) >= kBoxes.size()) return nullptr;
    return &kBoxes[static_cast<std::size_t>(*type)];
}

// The design's objects are named by the roster key but for these two, spelt so from the start.
struct OddSpelling {
    std::string_view rosterKey;
    std::string_view characterObject;
    std::string_view clipObject;
};
constexpr std::array<OddSpelling, 2> kOddSpellings = {{
    {"Quillon", "Quilon", "ClipQuilon"},
    {"Fusari", "Fusari", "ClipFusar"},
}};

const OddSpelling* oddSpelling(std::string_view key) {
    for (const OddSpelling& o : kOddSpellings)
        if (o.rosterKey == key) return &o;
    return nullptr;
}

// Brakka's object is simply "Brakka", while Quillon's is "Quilon".
std::string characterObject(const GroupMember& m) {
    const OddSpelling* odd = oddSpelling(m.rosterKey);
    return std::string(odd ? odd->characterObject : m.rosterKey);
}

// The odd clip names already carry the prefix, so "Clip" is added only to a regular key:
// "ClipBrakka", but "ClipFusar" for Fusari.
std::string clipObject(const GroupMember& m) {
    const OddSpelling* odd = oddSpelling(m.rosterKey);
    return odd ? std::string(odd->clipObject) : "Clip" + std::string(m.rosterKey);
}

std::span<const GroupTable> groupTables() { return kGroups; }
// The rows of kGroups must likewise follow the order of DrawGroup.
const GroupTable& groupTable(DrawGroup g) { return kGroups[static_cast<std::size_t>(g)]; }

// In the trophy group 107 still gives Skidd, while 108 lies outside the draw and gives null.
const GroupMember* pickMember(const GroupTable& table, int d) {
    for (const GroupMember& m : table.members)
        if (m.contains(d)) return &m;
    return nullptr;
}

Fraction bandChance(const RollTable& table, const RollBand& band) {
    return Fraction{band.size(), table.draw.outcomes()}.reduced();
}

// Adds up the bands that give the group, so a table may split a group over several; with no such
// band the result is 0/1.
Fraction groupChance(BoxType type, DrawGroup g) {
    const RollTable& table = *boxInfo(type).roll;
    Fraction sum{0, 1};
    for (const RollBand& b : table.bands)
        if (b.group == g) sum = sum + bandChance(table, b);
    return sum;
}

Fraction memberChance(const GroupTable& table, const GroupMember& member) {
    return Fraction{member.size(), table.draw.outcomes()}.reduced();
}

// The rarity roll and the character roll are independent, so their chances multiply: Brakka in a
// Basic box has 1/10 for Super times 25/100 within the group, 1/40 in all. The first match
// decides, so a key must stand in one group only; an unknown key gives 0/1.
Fraction characterChance(BoxType type, std::string_view rosterKey) {
    for (const GroupTable& t : kGroups)
        for (const GroupMember& m : t.members)
            if (m.rosterKey == rosterKey) return groupChance(type, t.group) * memberChance(t, m);
    return Fraction{0, 1};
}

Fraction ticketChance(BoxType type) {
    // Each ticket amount the box can draw wins when the roll lands on that same value.
    const DrawRange amount = boxInfo(type).tickets;
    // Counts the winning pairs of amount and roll; the denominator is the number of all pairs,
    // each equally likely. For Gems40 the count stays 0, so the chance is zero.
    std::int64_t winning = 0;
    for (int v = amount.smallest(); v <= amount.largest(); ++v) winning += kTicketRoll.yields(v) ? 1 : 0;
    return Fraction{winning, static_cast<std::int64_t>(amount.outcomes()) * kTicketRoll.outcomes()}.reduced();
}

}  // namespace game::boxes
