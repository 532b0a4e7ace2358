#include "game/boxes/BoxTables.h"

#include <array>
#include <numeric>

namespace game::boxes {

namespace {

using G = DrawGroup;

// Tables are typed in by hand; a gap or an overlap must not build.
template <class Bands>
constexpr bool coversExactly(const Bands& bands, DrawRange draw) {
    int next = draw.smallest();
    for (const auto& b : bands) {
        if (b.first != next || b.last < b.first) return false;
        next = b.last + 1;
    }
    return next == draw.largest() + 1;
}

// ---- rarity rolls

constexpr DrawRange kRollDraw{0, 100};

constexpr std::array<RollBand, 7> kStandardBands = {{
    {G::PowerPoints, 0, 74},
    {G::Super, 75, 84},
    {G::SuperRaro, 85, 89},
    {G::Epico, 90, 93},
    {G::Mitico, 94, 96},
    {G::Legendario, 97, 98},
    {G::Chromatic, 99, 99},
}};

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

// ---- groups: roster key, band, character object, unlock-clip object

constexpr std::array<GroupMember, 12> kTrophy = {{
    {"Varna", 0, 8, "Varna", "ClipVarna"},
    {"Nimbra", 9, 17, "Nimbra", "ClipNimbra"},
    {"Dravik", 18, 26, "Dravik", "ClipDravik"},
    {"Grusk", 27, 35, "Grusk", "ClipGrusk"},
    {"Wenna", 36, 44, "Wenna", "ClipWenna"},
    {"Quillon", 45, 53, "Quilon", "ClipQuilon"},
    {"Fusari", 54, 62, "Fusari", "ClipFusar"},
    {"Teodan", 63, 71, "Teodan", "ClipTeodan"},
    {"Clemko", 72, 80, "Clemko", "ClipClemko"},
    {"Zett", 81, 89, "Zett", "ClipZett"},
    {"Lirae", 90, 99, "Lirae", "ClipLirae"},
    {"Skidd", 100, 107, "Skidd", "ClipSkidd"},
}};

constexpr std::array<GroupMember, 4> kRare = {{
    {"Brakka", 0, 24, "Brakka", "ClipBrakka"},
    {"Sotto", 25, 49, "Sotto", "ClipSotto"},
    {"Mandu", 50, 74, "Mandu", "ClipMandu"},
    {"Fenwe", 75, 99, "Fenwe", "ClipFenwe"},
}};

constexpr std::array<GroupMember, 5> kSuperRare = {{
    {"Ottavo", 0, 19, "Ottavo", "ClipOttavo"},
    {"Hubric", 20, 39, "Hubric", "ClipHubric"},
    {"Calvia", 40, 59, "Calvia", "ClipCalvia"},
    {"Dusko", 60, 79, "Dusko", "ClipDusko"},
    {"Perrin", 80, 99, "Perrin", "ClipPerrin"},
}};

constexpr std::array<GroupMember, 9> kEpic = {{
    {"Ysolde", 0, 16, "Ysolde", "ClipYsolde"},
    {"Gretha", 17, 33, "Gretha", "ClipGretha"},
    {"Holvar", 34, 50, "Holvar", "ClipHolvar"},
    {"Kessa", 51, 67, "Kessa", "ClipKessa"},
    {"Ninwe", 68, 84, "Ninwe", "ClipNinwe"},
    {"Ulmira", 85, 99, "Ulmira", "ClipUlmira"},
    {"Rovik", 100, 114, "Rovik", "ClipRovik"},
    {"Tamsk", 115, 129, "Tamsk", "ClipTamsk"},
    {"Weldan", 130, 143, "Weldan", "ClipWeldan"},
}};

constexpr std::array<GroupMember, 8> kMythic = {{
    {"Skarn", 0, 16, "Skarn", "ClipSkarn"},
    {"Oriel", 17, 33, "Oriel", "ClipOriel"},
    {"Faziel", 34, 50, "Faziel", "ClipFaziel"},
    {"Juvra", 51, 67, "Juvra", "ClipJuvra"},
    {"Quorr", 68, 84, "Quorr", "ClipQuorr"},
    {"Verdel", 85, 99, "Verdel", "ClipVerdel"},
    {"Amsel", 100, 114, "Amsel", "ClipAmsel"},
    {"Blubo", 115, 128, "Blubo", "ClipBlubo"},
}};

constexpr std::array<GroupMember, 6> kLegendary = {{
    {"Kaktor", 0, 24, "Kaktor", "ClipKaktor"},
    {"Raszek", 25, 49, "Raszek", "ClipRaszek"},
    {"Velmir", 50, 74, "Velmir", "ClipVelmir"},
    {"Dunira", 75, 99, "Dunira", "ClipDunira"},
    {"Pyrra", 100, 114, "Pyrra", "ClipPyrra"},
    {"Mechta", 115, 128, "Mechta", "ClipMechta"},
}};

constexpr std::array<GroupMember, 9> kChromatic = {{
    {"Borin", 0, 50, "Borin", "ClipBorin"},
    {"Voltan", 51, 99, "Voltan", "ClipVoltan"},
    {"Taxine", 100, 149, "Taxine", "ClipTaxine"},
    {"Glacio", 150, 199, "Glacio", "ClipGlacio"},
    {"MajorTavo", 200, 249, "MajorTavo", "ClipMajorTavo"},
    {"Sparka", 250, 299, "Sparka", "ClipSparka"},
    {"Bojer", 300, 349, "Bojer", "ClipBojer"},
    {"Cindro", 350, 399, "Cindro", "ClipCindro"},
    {"Divara", 400, 448, "Divara", "ClipDivara"},
}};

static_assert(coversExactly(kTrophy, DrawRange{0, 108}));
static_assert(coversExactly(kRare, DrawRange{0, 100}));
static_assert(coversExactly(kSuperRare, DrawRange{0, 100}));
static_assert(coversExactly(kEpic, DrawRange{0, 144}));
static_assert(coversExactly(kMythic, DrawRange{0, 129}));
static_assert(coversExactly(kLegendary, DrawRange{0, 129}));
static_assert(coversExactly(kChromatic, DrawRange{0, 449}));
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

std::optional<DrawGroup> rollOutcome(const RollTable& table, int d) {
    for (const RollBand& b : table.bands)
        if (b.contains(d)) return b.group;
    return std::nullopt;
}

std::span<const BoxInfo> boxTypes() { return kBoxes; }
const BoxInfo& boxInfo(BoxType type) { return kBoxes[static_cast<std::size_t>(type)]; }

const BoxInfo* findBox(std::optional<BoxType> type) {
    if (!type || static_cast<std::size_t>(*type) >= kBoxes.size()) return nullptr;
    return &kBoxes[static_cast<std::size_t>(*type)];
}

std::span<const GroupTable> groupTables() { return kGroups; }
const GroupTable& groupTable(DrawGroup g) { return kGroups[static_cast<std::size_t>(g)]; }

const GroupMember* pickMember(const GroupTable& table, int d) {
    for (const GroupMember& m : table.members)
        if (m.contains(d)) return &m;
    return nullptr;
}

Fraction bandChance(const RollTable& table, const RollBand& band) {
    return Fraction{band.size(), table.draw.outcomes()}.reduced();
}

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

Fraction characterChance(BoxType type, std::string_view rosterKey) {
    for (const GroupTable& t : kGroups)
        for (const GroupMember& m : t.members)
            if (m.rosterKey == rosterKey) return groupChance(type, t.group) * memberChance(t, m);
    return Fraction{0, 1};
}

Fraction ticketChance(BoxType type) {
    // Each ticket amount the box can draw wins when the roll lands on that same value.
    const DrawRange amount = boxInfo(type).tickets;
    std::int64_t winning = 0;
    for (int v = amount.smallest(); v <= amount.largest(); ++v) winning += kTicketRoll.yields(v) ? 1 : 0;
    return Fraction{winning, static_cast<std::int64_t>(amount.outcomes()) * kTicketRoll.outcomes()}.reduced();
}

}  // namespace game::boxes
