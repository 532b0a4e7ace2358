/*
 * Holds the fixed table of playable characters and answers lookups on it: by key, by draw group
 * and by place on a screen. Searches by key go through rosterIndex, which findRosterEntry turns
 * into a row pointer and gridIndex into a grid place. Each row carries its place in three screen
 * orders; compile-time checks prove that those places form complete orders, and orderBy then
 * inverts them into lists of keys, built on first use. The data is constant, so the only state
 * that comes into being at run time is those three cached lists.
 */
#include "game/profile/Roster.h"

namespace game {

namespace {

// The texts the store keeps for a drawn group, indexed by the numeric value of DrawGroup, so their
// order must follow the enum. They are data as much as code: if one is reworded, rows already
// written with the old text no longer turn back into a group in drawGroupFromLabel.
constexpr std::array<std::string_view, kDrawGroupCount> kGroupLabels = {
    "PowerPoints", "Super", "SuperRaro", "Epico", "Mitico", "Legendario", "Chromatic"};
// The words shown to the player, in the same order as kGroupLabels, so that one index gives both:
// index 4 is "Mitico" in the store and "Mythic" on screen. These can be reworded without touching
// saved rows, since drawGroupFromLabel doesn't search them.
constexpr std::array<std::string_view, kDrawGroupCount> kGroupNames = {
    "Common", "Super", "Super Rare", "Epic", "Mythic", "Legendary", "Chromatic"};

// key, display name, class label, offense, defense, utility, draw group,
// super-move title, description, places in the screens' orders (grid, hub pictures, sheet pictures)
constexpr std::array<RosterEntry, kRosterSize> kRoster = {{
    {"Dravik", "Dravik", "Sharpshooter", 5, 2, 2, DrawGroup::PowerPoints,
     "LONG SHOT VOLLEY",
     "Fires a tight spread of heavy rounds that keep their punch at long range. Best used from "
     "cover, since Dravik has little armor to spare.",
     {2, 2, 2}},
    {"Teodan", "Teodan", "Fighter", 3, 2, 4, DrawGroup::PowerPoints,
     "RALLY STOMP",
     "Slams the ground to knock nearby foes back and raises a cloud of dust that hides teammates "
     "for a moment. A handy opener for a push.",
     {7, 7, 7}},
    {"Grusk", "Grusk", "Heavyweight", 3, 4, 2, DrawGroup::PowerPoints,
     "BOULDER ROLL",
     "Curls up and rolls forward like a boulder, flattening anything in the way and shrugging "
     "off hits while on the move.",
     {3, 3, 3}},
    {"Zett", "3-Zett", "Sharpshooter", 5, 1, 3, DrawGroup::PowerPoints,
     "TRIPLE LENS BURST",
     "Locks on to three targets at once and fires a bolt at each. Fragile up close, so keep your "
     "distance and let the lenses do the work.",
     {9, 9, 9}},
    {"Lirae", "Lirae", "Fighter", 4, 2, 3, DrawGroup::PowerPoints,
     "WHIRLWIND KICK",
     "Spins through the enemy line in a flurry of kicks that strikes every foe it touches, then "
     "ends the spin with a quick dash to safety.",
     {10, 10, 10}},
    {"Wenna", "Wenna", "Fighter", 3, 2, 4, DrawGroup::PowerPoints,
     "SPRING TRAP",
     "Sets a coiled spring on the floor that launches the first enemy to step on it. Teammates "
     "can ride it too, to hop over walls.",
     {4, 4, 4}},
    {"Fusari", "Fusari", "Thrower", 5, 2, 2, DrawGroup::PowerPoints,
     "FIRECRACKER RAIN",
     "Lobs a handful of firecrackers over obstacles. They land in a wide ring and pop one after "
     "another, punishing anyone who stays put.",
     {6, 6, 6}},
    {"Nimbra", "Nimbra", "Fighter", 3, 4, 2, DrawGroup::PowerPoints,
     "STORM GUARD",
     "Wraps up in a swirling cloud that softens incoming hits, then lets it burst outward to "
     "push attackers away.",
     {1, 1, 1}},
    {"Varna", "Varna", "Fighter", 4, 3, 2, DrawGroup::PowerPoints,
     "IRON KNUCKLE",
     "Winds up a heavy punch and releases it in a straight line, smashing through shields and "
     "knocking the target down.",
     {0, 0, 0}},
    {"Quillon", "Quillon", "Sharpshooter", 5, 2, 2, DrawGroup::PowerPoints,
     "NEEDLE STORM",
     "Looses a long stream of sharp quills that fly far and pierce the first target to reach the "
     "one hiding behind it.",
     {5, 5, 5}},
    {"Clemko", "Clemko", "Thrower", 5, 1, 3, DrawGroup::PowerPoints,
     "BOUNCING BOMBS",
     "Tosses three bombs that bounce off walls before they blow. Clever angles reach foes who "
     "think they are safe behind cover.",
     {8, 8, 8}},
    {"Skidd", "Skidd", "ACTION ASSASSIN", 4, 3, 2, DrawGroup::PowerPoints,
     "SHADOW SLIDE",
     "Slides low across the ground, slipping under attacks to strike from behind. A quick escape "
     "or a quick finish, whichever comes first.",
     {38, 11, 40}},
    {"Brakka", "Brakka", "Heavyweight", 2, 5, 2, DrawGroup::Super,
     "BEDROCK WALL",
     "Plants both fists and raises a wall of stone in front of the team. The wall stops shots "
     "for a few seconds before it crumbles.",
     {11, 12, 11}},
    {"Sotto", "Sotto", "Thrower", 5, 2, 2, DrawGroup::Super,
     "MORTAR SHELL",
     "Launches one big shell in a high arc that lands after a short delay and blasts a wide "
     "area. Hard to dodge in a tight corner.",
     {12, 13, 12}},
    {"Mandu", "Mandu", "Support", 2, 3, 4, DrawGroup::Super,
     "WARM BREW",
     "Sets down a steaming pot that slowly heals every teammate standing near it. Enemies who "
     "come too close feel the heat instead.",
     {13, 14, 13}},
    {"Fenwe", "Fenwe", "Heavyweight", 3, 5, 1, DrawGroup::Super,
     "IRONHIDE CHARGE",
     "Lowers the head and charges ahead, taking far less damage while running. Anyone caught in "
     "the path is tossed aside.",
     {14, 15, 14}},
    {"Ottavo", "Ottavo", "Sharpshooter", 5, 2, 2, DrawGroup::SuperRaro,
     "OCTO BARRAGE",
     "Fires eight rapid shots in a fan. Every hit speeds up the reload, so a good opening turns "
     "into a steady stream of fire.",
     {15, 16, 15}},
    {"Hubric", "Hubric", "Heavyweight", 3, 4, 2, DrawGroup::SuperRaro,
     "HAMMER QUAKE",
     "Brings a huge hammer down and sends a shockwave rolling across the ground. Foes in the "
     "wave are slowed and walls in its path crack apart.",
     {16, 17, 16}},
    {"Calvia", "Calvia", "Sharpshooter", 3, 2, 4, DrawGroup::SuperRaro,
     "MARKED TARGET",
     "Fires a tracer dart that marks an enemy for several seconds. The whole team deals extra "
     "damage to the target while the mark glows.",
     {17, 18, 17}},
    {"Dusko", "Dusko", "Fighter", 3, 3, 3, DrawGroup::SuperRaro,
     "TWILIGHT COMBO",
     "A balanced chain of three strikes that hurts, slows and finally shoves the target away. "
     "Reliable in almost any fight.",
     {18, 19, 18}},
    {"Perrin", "Perrin", "Heavyweight", 2, 5, 2, DrawGroup::SuperRaro,
     "ANCHOR DROP",
     "Drops a heavy anchor that pins nearby foes in place for a moment. Perrin holds the line "
     "behind it and soaks up the punishment.",
     {19, 20, 19}},
    {"Ysolde", "Ysolde", "Sharpshooter", 5, 1, 3, DrawGroup::Epico,
     "STARFALL ARROW",
     "Shoots a glowing arrow into the sky that splits into falling stars over the target area. "
     "Deadly from afar, but it cannot take many hits.",
     {20, 21, 20}},
    {"Gretha", "Gretha", "Support", 2, 4, 3, DrawGroup::Epico,
     "GUARDIAN DOME",
     "Raises a shimmering dome over nearby teammates that absorbs damage. When the dome breaks, "
     "it heals everyone who was inside.",
     {21, 22, 21}},
    {"Holvar", "Holvar", "Heavyweight", 2, 5, 2, DrawGroup::Epico,
     "GLACIER STANCE",
     "Freezes into a block of ice that ignores most damage, then shatters it outward to chill "
     "and slow everyone close by.",
     {22, 23, 22}},
    {"Kessa", "Kessa", "Batter", 3, 3, 3, DrawGroup::Epico,
     "GRAND SLAM SWING",
     "Winds up a mighty swing that sends enemies and their shots flying back the way they came. "
     "Timing is everything.",
     {23, 24, 23}},
    {"Ninwe", "Ninwe", "Sharpshooter", 5, 2, 2, DrawGroup::Epico,
     "PHANTOM BOLT",
     "Charges a bolt that turns invisible in flight and reappears just before impact. Opponents "
     "rarely see it coming.",
     {24, 25, 24}},
    {"Ulmira", "Ulmira", "Fighter", 5, 1, 3, DrawGroup::Epico,
     "BLAZING FLURRY",
     "Throws a rapid flurry of burning punches that leave foes scorched. Hits harder than almost "
     "anyone, but must keep dodging to survive.",
     {25, 26, 25}},
    {"Rovik", "Rovik", "Assassin", 5, 3, 1, DrawGroup::Epico,
     "NIGHT PIERCE",
     "Dashes straight through a target with a hidden blade for heavy damage. If the target "
     "falls, the dash recharges at once.",
     {39, 27, 26}},
    {"Tamsk", "Tamsk", "Fighter", 5, 3, 1, DrawGroup::Epico,
     "RAGING TORRENT",
     "Unleashes a torrent of heavy blows. Each hit makes the next one stronger, and the last one "
     "sends the target flying.",
     {47, 28, 27}},
    {"Weldan", "Weldan", "Damage Dealer", 4, 2, 3, DrawGroup::Epico,
     "MOLTEN SPARKS",
     "Sprays a cone of molten sparks that burn whatever they touch. The scorched ground keeps "
     "hurting foes who try to cross it.",
     {52, 52, 52}},
    {"Skarn", "Skarn", "Assassin", 2, 3, 4, DrawGroup::Mitico,
     "VANISHING ACT",
     "Disappears in a puff of smoke and reappears behind the nearest enemy, leaving a decoy in "
     "its place. Great for scouting and sowing confusion.",
     {26, 29, 28}},
    {"Oriel", "Oriel", "Fighter", 2, 2, 5, DrawGroup::Mitico,
     "SUNBEAM STEP",
     "Steps into a beam of light and reappears a short way off, dazzling enemies at both ends. A "
     "trickster rather than a brawler.",
     {27, 30, 29}},
    {"Faziel", "Faziel", "Support", 2, 2, 5, DrawGroup::Mitico,
     "LULLABY CHIME",
     "Rings a soft chime that lulls nearby enemies to sleep for a moment and gently heals every "
     "teammate within earshot.",
     {28, 31, 30}},
    {"Juvra", "Juvra", "Support", 2, 2, 5, DrawGroup::Mitico,
     "SPIRIT LINK",
     "Tethers two teammates together so they share damage and healing. While linked, both of "
     "them move a little faster.",
     {29, 32, 31}},
    {"Quorr", "Quorr.T", "Sharpshooter", 3, 2, 4, DrawGroup::Mitico,
     "ECHO SCOPE",
     "Sends out a sonar pulse that reveals hidden enemies across the arena. The next few shots "
     "ricochet once, finding targets around corners.",
     {30, 33, 32}},
    {"Verdel", "Verdel", "Support", 3, 2, 4, DrawGroup::Mitico,
     "OVERGROWTH",
     "Plants a seed that bursts into a thicket of vines. Teammates inside heal slowly, while "
     "enemies who wander in get tangled.",
     {31, 34, 33}},
    {"Amsel", "Amsel", "Support", 3, 2, 4, DrawGroup::Mitico,
     "SONGBIRD FLOCK",
     "Sends a flock of little birds to circle a teammate, pecking at enemies who come near and "
     "patching up wounds between attacks.",
     {40, 35, 41}},
    {"Blubo", "Blubo", "Fighter", 4, 2, 3, DrawGroup::Mitico,
     "BUBBLE BOUNCE",
     "Blows a giant bubble and bounces off it high into the air, landing with a splash that "
     "soaks and slows every foe nearby.",
     {41, 36, 42}},
    {"Kaktor", "Kaktor", "Sharpshooter", 4, 2, 3, DrawGroup::Legendario,
     "THORN VOLLEY",
     "Shoots a volley of spines that stick in the ground and prick anyone who walks over them. "
     "Perfect for holding a narrow lane.",
     {32, 37, 34}},
    {"Raszek", "Raszek", "Assassin", 5, 1, 3, DrawGroup::Legendario,
     "RAZOR ECLIPSE",
     "Vanishes into darkness and strikes every enemy within reach in a single blinding moment. "
     "Devastating, but one mistake can be fatal.",
     {33, 38, 35}},
    {"Velmir", "Velmir", "Assassin", 4, 2, 3, DrawGroup::Legendario,
     "MIRROR DANCE",
     "Splits into three mirror images that attack together. Only one is real, and the others "
     "burst into shards when struck.",
     {34, 39, 36}},
    {"Dunira", "Dunira", "Support", 2, 2, 5, DrawGroup::Legendario,
     "SANDSTORM VEIL",
     "Calls up a swirling sandstorm over the area. Teammates inside are hidden from view and "
     "recover health, while enemies lose track of them.",
     {35, 40, 37}},
    {"Pyrra", "Pyrra", "Fighter", 5, 2, 2, DrawGroup::Legendario,
     "PHOENIX DIVE",
     "Leaps skyward wrapped in flames and dives onto the target, scorching a wide circle on "
     "landing. Pure, blazing offense.",
     {42, 41, 43}},
    {"Mechta", "Mechta", "DAMAGE DEALER", 4, 3, 2, DrawGroup::Legendario,
     "OVERCLOCK CANNON",
     "Overheats a shoulder cannon and fires a beam that grows stronger the longer it is held. "
     "Thick plating keeps the pilot safe while it fires.",
     {48, 42, 44}},
    {"Borin", "Borin", "Support", 2, 2, 5, DrawGroup::Chromatic,
     "PRISM BLESSING",
     "Splits light into a rainbow that washes over the team, healing, shielding and speeding up "
     "every teammate it touches.",
     {36, 43, 38}},
    {"Voltan", "Voltan", "Fighter", 5, 3, 1, DrawGroup::Chromatic,
     "THUNDER FIST",
     "Charges a fist with lightning and slams it down, chaining bolts between all enemies "
     "nearby. The more foes, the bigger the blast.",
     {37, 44, 39}},
    {"Taxine", "Taxine", "Fighter", 4, 2, 3, DrawGroup::Chromatic,
     "VENOM WALTZ",
     "Dances through the fight with poisoned strikes that wear enemies down over time. Poisoned "
     "foes deal less damage while the venom lasts.",
     {43, 45, 45}},
    {"Glacio", "Glacio", "Support", 3, 1, 5, DrawGroup::Chromatic,
     "FROST AURORA",
     "Paints the sky with a cold aurora that freezes enemy shots in midair and speeds up the "
     "team's recharge. Fragile, so stay behind the front line.",
     {44, 46, 46}},
    {"MajorTavo", "Major Tavo", "Support", 2, 2, 5, DrawGroup::Chromatic,
     "FULL COMMAND",
     "Calls in a supply drop and barks orders that boost the speed and damage of the whole team. "
     "A good commander wins without firing a shot.",
     {45, 47, 47}},
    {"Sparka", "Sparka", "Sharpshooter", 5, 1, 3, DrawGroup::Chromatic,
     "ARC LIGHTNING",
     "Fires a crackling bolt that leaps from one enemy to the next. Every jump keeps full power, "
     "so crowds melt away fast.",
     {46, 48, 48}},
    {"Bojer", "Bojer", "Assassin", 3, 2, 4, DrawGroup::Chromatic,
     "SMOKE AND DAGGERS",
     "Throws a smoke bomb that hides the area, then flings daggers out of the cloud. Enemies "
     "inside cannot tell where the attacks come from.",
     {49, 49, 49}},
    {"Cindro", "Cindro", "Tank", 5, 3, 1, DrawGroup::Chromatic,
     "MAGMA RAMPAGE",
     "Turns molten and stomps forward, leaving a trail of lava behind. A tank that hits as hard "
     "as it soaks up punishment.",
     {50, 50, 50}},
    {"Divara", "Divara", "Damage Dealer", 4, 2, 3, DrawGroup::Chromatic,
     "SUPERNOVA",
     "Gathers starlight into a single orb and lets it explode in a dazzling supernova. "
     "Everything caught in the blast is hit hard and briefly blinded.",
     {51, 51, 51}},
}};

// Each screen's order holds every character once.
constexpr bool placesEveryCharacterOnce(int ScreenPlaces::*place) {
    // The braces set each slot to false; a constant expression may not read an uninitialised
    // value, so the check could not run at compile time without them.
    std::array<bool, kRosterSize> taken{};
    // There are as many rows as places. If each row's place is in range and none repeats, no place
    // can be left empty, so no second pass is needed to look for gaps.
    for (const RosterEntry& e : kRoster) {
        // The member pointer picks which of the three places to read, which lets one function
        // check each screen's order.
        const int p = e.places.*place;
        // The range tests must come before the array read, because || stops at the first true one
        // and p is used as an index only once it is known to fit. With 53 rows the valid places
        // are 0 to 52: a second row at 52 fails on taken, and a row at 53 fails on the range.
        if (p < 0 || p >= static_cast<int>(kRosterSize) || taken[static_cast<std::size_t>(p)]) return false;
        // Marked only after the test above; marking first would make each row collide with itself.
        taken[static_cast<std::size_t>(p)] = true;
    }
    return true;
}
// The orders are checked one by one because a character may stand at different places in them:
// Skidd is at 38 in the grid, 11 in the hub pictures and 40 in the sheet pictures. Taking a row
// out means renumbering too: with 52 rows, Weldan's place 52 would be out of range and the build
// would stop here.
static_assert(placesEveryCharacterOnce(&ScreenPlaces::grid));
static_assert(placesEveryCharacterOnce(&ScreenPlaces::hubPicture));
static_assert(placesEveryCharacterOnce(&ScreenPlaces::sheetPicture));

}  // namespace

// The text to store, and the one drawGroupFromLabel reads back. The index is not checked, so g
// must be one of the enum's real groups and not a number cast from elsewhere.
std::string_view drawGroupLabel(DrawGroup g) { return kGroupLabels[static_cast<std::size_t>(g)]; }
// The text to show, under the same condition on g. Don't store it: "Mythic" or "Super Rare" would
// not be found again by drawGroupFromLabel, though "Super" and "Chromatic" happen to be spelled
// alike in both tables.
std::string_view drawGroupName(DrawGroup g) { return kGroupNames[static_cast<std::size_t>(g)]; }

// The inverse of drawGroupLabel, for text read back from the store. The match is exact, case
// included: "Epico" gives the group at index 3, while "Epic", "epico" and an empty text give none.
std::optional<DrawGroup> drawGroupFromLabel(std::string_view label) {
    // The position found is cast straight to the enum, which is right only while the labels stand
    // in the enum's order.
    for (std::size_t i = 0; i < kGroupLabels.size(); ++i)
        if (kGroupLabels[i] == label) return static_cast<DrawGroup>(i);
    // Unknown text is an ordinary result and not an error, so the caller has to handle a label
    // that names no group.
    return std::nullopt;
}

// Rows come in table order, which is not the order of any screen: Dravik is row 0 here but has
// place 2 on each of the three. The reference is to constant data that lives as long as the
// program, so callers may keep it.
const std::array<RosterEntry, kRosterSize>& roster() { return kRoster; }

namespace {

using Order = std::array<std::string_view, kRosterSize>;

// Turns "row to place" into "place to key": each row writes its key into the slot its place names.
// For the grid, Varna has place 0 and Nimbra 1, so the result begins "Varna", "Nimbra", "Dravik".
Order orderBy(int ScreenPlaces::*place) {
    Order out{};
    // The static_asserts above guarantee that at() finds each index in range and that no slot is
    // written twice or left empty. The keys are views of string literals, so the list stays valid
    // without owning any text.
    for (const RosterEntry& e : kRoster) out.at(static_cast<std::size_t>(e.places.*place)) = e.key;
    return out;
}

}  // namespace

// The keys by grid place, the counterpart of gridIndex: for a known key,
// gridOrder()[*gridIndex(key)] is that key again.
const Order& gridOrder() {
    // A function-local static is built once, on the first call, and the language makes that safe
    // even when threads arrive together. Later calls return the same list, so the reference stays
    // good.
    static const Order order = orderBy(&ScreenPlaces::grid);
    return order;
}

// Agrees with the grid for places 0 to 10 and parts from it at 11, where Skidd stands here and
// Brakka in the grid. From there it follows the table's rows, except that Weldan comes last at 52.
const Order& hubPictureOrder() {
    static const Order order = orderBy(&ScreenPlaces::hubPicture);
    return order;
}

// An index from another screen's order must not be used here: place 40 is Skidd in this list but
// Amsel in the grid and Dunira among the hub pictures.
const Order& sheetPictureOrder() {
    static const Order order = orderBy(&ScreenPlaces::sheetPicture);
    return order;
}

// Gives the place in the grid, not the row: "Dravik" gives 2, while rosterIndex gives 0 for the
// same key.
std::optional<int> gridIndex(std::string_view key) {
    const RosterEntry* e = findRosterEntry(key);
    // The optional is spelled out because a plain int and std::nullopt have no common type for the
    // ?: to return.
    return e ? std::optional<int>(e->places.grid) : std::nullopt;
}

// Searches by key, not by display name: "Zett" is found at row 3, "3-Zett" is not, and "borin"
// does not match "Borin". Character records are stored under this key plus a digit, so changing a
// key in the table would cut existing profiles off from that character's record.
std::optional<std::size_t> rosterIndex(std::string_view key) {
    for (std::size_t i = 0; i < kRoster.size(); ++i)
        if (kRoster[i].key == key) return i;
    return std::nullopt;
}

// Returns a pointer into the table itself, which stays valid for the whole run and must not be
// deleted; it is null for an unknown key, so test it before use.
const RosterEntry* findRosterEntry(std::string_view key) {
    auto i = rosterIndex(key);
    // Tests whether a row was found, not its number, so row 0 (Dravik) counts as a hit.
    return i ? &kRoster[*i] : nullptr;
}

}  // namespace game
