/*
 * Plays the box screen, Scene1, from setup to the hub, Scene3, with scripted random values, and
 * checks what is stored, drawn, logged, shown and played. A test stores a box type, calls open()
 * with the values to be drawn, then uses tap() to step through the reveal: character, coins, gems,
 * hub. The screen draws as it goes, so a script follows draw order: rarity roll, character,
 * points, coins, gems, ticket amount, ticket roll. Boxes opened in one test share a profile unless
 * the store is wiped, so what one credits is there for the next.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/boxes/LootSystem.h"
#include "game/content/Rarity.h"
#include "game/profile/Profile.h"
#include "game/content/Rarity.h"
#include "game/presentation/RevealDirector.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/GameFixture.h"

namespace {


// The box screen on a fresh profile, with a scripted random source whose draws are recorded.
struct BoxTest : testing_support::GameFixture {
    std::vector<std::string> draws;  // "[a,b)" of every draw, in order

    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
        // Keeps the range of each draw and ignores the value: the script already fixes the value,
        // so the range asked for is what remains to be checked.
        e().random().observer = [this](int a, int b, int) {
            draws.push_back("[" + std::to_string(a) + "," + std::to_string(b) + ")");
        };
    }

    void TearDown() override {
        store().afterWrite = nullptr;
        // The observer captures this fixture and appends to draws, a member that is destroyed
        // before the base fixture is. Clearing it here means no later draw can reach a dead
        // vector.
        e().random().observer = nullptr;
    }

    // Commits straight away, so the value is in place before the open() that reads it.
    void put(const std::string& key, const std::string& value) {
        store().setString(key, value);
        store().commitGroup();
    }
    // Opens a box of that stored type with these random values.
    void open(const char* chest, std::vector<int> script, bool watchOpening = false) {
        // A null chest leaves "Chest" as it stands, for tests that stored it themselves or want it
        // absent.
        if (chest) put("Chest", chest);
        // The script must be in place before the screen loads, because the rarity roll, the
        // character and the points are drawn during setup, before the first tap.
        e().random().script(std::move(script));
        e().loadScreen("Scene1");
        t.frames(1);
        // A failed ASSERT returns from open() alone and the calling test runs on, so callers still
        // guard what they dereference. It also requires this helper to return void.
        ASSERT_EQ(e().currentScreen(), "Scene1");
        // The taps below are the reveal's; the box's opening is the reveal tests' own.
        if (!watchOpening) testing_support::endBoxOpening(e());
    }
    // One press and one frame, which moves the reveal on by at most one stage.
    void tap() {
        e().scriptedInput().pointerDown();
        t.frames(1);
    }
    // Looked up afresh on each call because every open() loads the screen again. The result is
    // dereferenced unchecked, so Scene1 must be the current screen.
    game::LootSystem& loot() { return *e().screenRoot()->get<game::LootSystem>(); }
    bool shown(const std::string& path) { return the(path).shown(); }
    // The fallback text keeps a key that was never written apart from one that holds an empty
    // string.
    std::string get(const std::string& key) { return store().getString(key, "<absent>"); }
    // The log lines after the profile was made.
    std::vector<std::string> logSince(std::size_t from) {
        const auto& l = t.log.captured();
        // Counts from the log size the caller noted earlier. The clamp gives an empty list, not an
        // iterator past the end, if the log has become shorter since then.
        return {l.begin() + static_cast<long>(std::min(from, l.size())), l.end()};
    }
};

// The smallest power-point amount of each box type, a valid scripted value for its draw.
int leastPoints(const std::string& chest) {
    // Looked up with at(), which throws for a type outside "0" to "4", so an unknown box cannot
    // slip in as zero points.
    static const std::map<std::string, int> kLeast = {{"0", 10}, {"1", 30}, {"2", 10}, {"3", 15}, {"4", 15}};
    return kLeast.at(chest);
}

// Opens a box at the first and last roll of every rarity band, since an off-by-one in a table
// shows only there: on the standard table 74 is still PowerPoints and 75 is already Super. The
// second scripted value, 0, picks the first character of whichever group was rolled.
TEST_F(BoxTest, RollBandEdgesOfBothTablesForEveryBoxType) {
    struct Edge {
        int d;
        const char* label;
    };
    // Band widths are 75, 10, 5, 4, 3, 2 and 1, which add up to the 100 values of the roll.
    // Chromatic has the single value 99, so it has one entry instead of two.
    const std::vector<Edge> standard = {{0, "PowerPoints"}, {74, "PowerPoints"}, {75, "Super"},  {84, "Super"},
                                        {85, "SuperRaro"},  {89, "SuperRaro"},   {90, "Epico"},  {93, "Epico"},
                                        {94, "Mitico"},     {96, "Mitico"},      {97, "Legendario"},
                                        {98, "Legendario"}, {99, "Chromatic"}};
    // The same seven rarities with widths 10, 15, 25, 25, 10, 14 and 1, again 100 in all.
    // Chromatic keeps its one value in both tables.
    const std::vector<Edge> coin = {{0, "PowerPoints"}, {9, "PowerPoints"}, {10, "Super"},     {24, "Super"},
                                    {25, "SuperRaro"},  {49, "SuperRaro"},  {50, "Epico"},     {74, "Epico"},
                                    {75, "Mitico"},     {84, "Mitico"},     {85, "Legendario"}, {98, "Legendario"},
                                    {99, "Chromatic"}};
    struct Box {
        const char* chest;
        const char* line;
        const std::vector<Edge>* edges;
    };
    // Type "2" alone rolls on the coin table; the other four share the standard one.
    const Box boxes[] = {{"0", "Cofre basico", &standard}, {"1", "Cofre AD", &standard}, {"2", "Cofre Coin", &coin},
                         {"3", "Cofre 80 gemas", &standard}, {"4", "Cofre 40 gemas", &standard}};
    for (const Box& b : boxes) {
        for (const Edge& edge : *b.edges) {
            std::size_t from = t.log.captured().size();
            open(b.chest, {edge.d, 0, leastPoints(b.chest)});
            auto lines = logSince(from);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0], b.line) << b.chest << " d=" << edge.d;
            EXPECT_EQ(lines[1], edge.label) << b.chest << " d=" << edge.d;
            ASSERT_NE(loot().drawn(), nullptr);
        }
    }
}

// Walks each group's characters in order and draws the first and last value of each band. The
// start of a band is the sum of the sizes before it, so both the order and the sizes below matter.
// In the first group ten bands of 9 put Lirae at 90 to 99 and Skidd at 100 to 107.
TEST_F(BoxTest, CharacterBandEdgesOfEveryGroup) {
    struct Member {
        const char* key;
        int size;  // values of d in its band
        // Object names do not all follow the stored key: Quillon has ClipQuilon and Fusari has
        // ClipFusar, so the clip is spelled out and not built from the key.
        const char* clip;
    };
    struct Group {
        int roll;  // a standard-table d that leads to the group
        int range;
        std::vector<Member> members;
    };
    const Group groups[] = {
        {0, 108, {{"Varna", 9, "ClipVarna"},   {"Nimbra", 9, "ClipNimbra"}, {"Dravik", 9, "ClipDravik"},
                  {"Grusk", 9, "ClipGrusk"},   {"Wenna", 9, "ClipWenna"},   {"Quillon", 9, "ClipQuilon"},
                  {"Fusari", 9, "ClipFusar"},  {"Teodan", 9, "ClipTeodan"}, {"Clemko", 9, "ClipClemko"},
                  {"Zett", 9, "ClipZett"},     {"Lirae", 10, "ClipLirae"},  {"Skidd", 8, "ClipSkidd"}}},
        {75, 100, {{"Brakka", 25, "ClipBrakka"}, {"Sotto", 25, "ClipSotto"}, {"Mandu", 25, "ClipMandu"},
                   {"Fenwe", 25, "ClipFenwe"}}},
        {85, 100, {{"Ottavo", 20, "ClipOttavo"}, {"Hubric", 20, "ClipHubric"}, {"Calvia", 20, "ClipCalvia"},
                   {"Dusko", 20, "ClipDusko"}, {"Perrin", 20, "ClipPerrin"}}},
        {90, 144, {{"Ysolde", 17, "ClipYsolde"}, {"Gretha", 17, "ClipGretha"}, {"Holvar", 17, "ClipHolvar"},
                   {"Kessa", 17, "ClipKessa"},   {"Ninwe", 17, "ClipNinwe"},   {"Ulmira", 15, "ClipUlmira"},
                   {"Rovik", 15, "ClipRovik"},   {"Tamsk", 15, "ClipTamsk"},   {"Weldan", 14, "ClipWeldan"}}},
        {94, 129, {{"Skarn", 17, "ClipSkarn"}, {"Oriel", 17, "ClipOriel"}, {"Faziel", 17, "ClipFaziel"},
                   {"Juvra", 17, "ClipJuvra"}, {"Quorr", 17, "ClipQuorr"}, {"Verdel", 15, "ClipVerdel"},
                   {"Amsel", 15, "ClipAmsel"}, {"Blubo", 14, "ClipBlubo"}}},
        {97, 129, {{"Kaktor", 25, "ClipKaktor"}, {"Raszek", 25, "ClipRaszek"}, {"Velmir", 25, "ClipVelmir"},
                   {"Dunira", 25, "ClipDunira"}, {"Pyrra", 15, "ClipPyrra"},   {"Mechta", 14, "ClipMechta"}}},
        {99, 449, {{"Borin", 51, "ClipBorin"},   {"Voltan", 49, "ClipVoltan"}, {"Taxine", 50, "ClipTaxine"},
                   {"Glacio", 50, "ClipGlacio"}, {"MajorTavo", 50, "ClipMajorTavo"}, {"Sparka", 50, "ClipSparka"},
                   {"Bojer", 50, "ClipBojer"},   {"Cindro", 50, "ClipCindro"}, {"Divara", 49, "ClipDivara"}}},
    };
    for (const Group& g : groups) {
        int first = 0;
        for (const Member& m : g.members) {
            // Both ends of the band: with first = 100 and size 8 these are 100 and 107.
            for (int d : {first, first + m.size - 1}) {
                // Locked again for every case, so each draw is an unlock.
                put(std::string(m.key) + "2", "0");
                put(std::string(m.key) + "3", "0");
                draws.clear();
                open("0", {g.roll, d, 10});
                ASSERT_NE(loot().drawn(), nullptr) << m.key << " d=" << d;
                EXPECT_EQ(loot().drawn()->name(), m.clip) << "d=" << d;
                EXPECT_EQ(get(std::string(m.key) + "2"), "1") << m.key;
                // Draw 0 is the rarity roll, so index 1 is the character draw, and its range must
                // be that of the group rolled.
                EXPECT_EQ(draws.at(1), "[0," + std::to_string(g.range) + ")");
            }
            first += m.size;
        }
        EXPECT_EQ(first, g.range) << "the bands cover the draw range";
    }
}

// Scripts the top value of every range, then checks that the same number is shown, credited and
// drawn from the right range for the box type.
TEST_F(BoxTest, EveryAmountIsDrawnFromItsBoxTypesRange) {
    struct Ranges {
        const char* chest;
        // Each pair is the low end, included, and the high end, excluded, as the draw takes them.
        int pp[2], coins[2], gems[2], tickets[2];
    };
    const Ranges cases[] = {
        {"0", {10, 30}, {10, 30}, {1, 4}, {1, 2}},    {"1", {30, 100}, {50, 200}, {5, 20}, {4, 10}},
        {"2", {10, 60}, {10, 100}, {1, 10}, {1, 5}},  {"3", {15, 80}, {50, 150}, {1, 15}, {1, 10}},
        {"4", {15, 80}, {50, 150}, {1, 15}, {10, 10}},
    };
    auto range = [](const int (&r)[2]) { return "[" + std::to_string(r[0]) + "," + std::to_string(r[1]) + ")"; };
    // The high end is excluded, so {10, 30} gives 29 and {1, 2} gives 1. An empty range such as
    // {10, 10} gives its low end, 10.
    auto top = [](const int (&r)[2]) { return r[1] > r[0] ? r[1] - 1 : r[0]; };
    for (const Ranges& c : cases) {
        SCOPED_TRACE(c.chest);
        // Starting from a new profile makes every count below equal to this box's amount, with
        // nothing left over from the box before.
        store().wipe();
        game::seedProfile(store(), "Ana");
        put("Varna2", "5");  // owned, so the points show
        draws.clear();
        const int tickets = top(c.tickets);
        // Largest of every range; the ticket roll matches the amount where it can.
        open(c.chest, {0, 0, top(c.pp), top(c.coins), top(c.gems), tickets, tickets <= 9 ? tickets : 9});
        // Read before the first tap, which hides the points and brings up the coins.
        EXPECT_EQ(textOf("cant_power_points"), "+" + std::to_string(top(c.pp)));
        EXPECT_EQ(get("Varna2"), std::to_string(5 + top(c.pp)));
        tap();
        EXPECT_EQ(textOf("cant_coins"), "x" + std::to_string(top(c.coins)));
        tap();
        EXPECT_EQ(textOf("cant_gems"), "x" + std::to_string(top(c.gems)));
        tap();
        // The whole box is these seven draws in this order. The ticket roll has the same range, 1
        // to 9, for every type.
        EXPECT_EQ(draws, (std::vector<std::string>{"[0,100)", "[0,108)", range(c.pp), range(c.coins), range(c.gems),
                                                   range(c.tickets), "[1,10)"}));
        EXPECT_EQ(get("coins"), std::to_string(top(c.coins)));
        EXPECT_EQ(get("gems"), std::to_string(top(c.gems)));
        // For type "4" the amount is 10 and the roll scripted is 9, so nothing is won and the
        // seeded 0 stays.
        EXPECT_EQ(get("tickets"), tickets <= 9 ? std::to_string(tickets) : "0");
        EXPECT_EQ(e().currentScreen(), "Scene3");
    }
}

// Covers how ownership is judged from the two stored fields. A character counts as locked when
// points and level are both zero or empty, and unlocking sets each to 1 without adding the drawn
// points. Otherwise the points are added and the level is left alone.
TEST_F(BoxTest, ALockedCharacterIsUnlockedAndAnOwnedOneGainsPoints) {
    struct Case {
        const char* points;  // field 2 before
        const char* level;   // field 3 before
        bool isNew;
        const char* pointsAfter;
        const char* levelAfter;
    };
    // Ninwe of the epic group, drawn with N = 25.
    const Case cases[] = {
        {"0", "0", true, "1", "1"},
        {"", "", true, "1", "1"},      // a record never seeded
        {"120", "4", false, "145", "4"},
        {"1", "1", false, "26", "1"},
        {"0", "3", false, "25", "3"},  // every point spent on upgrades: still owned, level kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.points) + "/" + c.level);
        put("Ninwe2", c.points);
        put("Ninwe3", c.level);
        // Roll 90 is the first epic value, and 68 is the first value of Ninwe's band, after four
        // bands of 17. With 25 points drawn, 120 becomes 145.
        open("0", {90, 68, 25});
        EXPECT_EQ(get("Ninwe2"), c.pointsAfter);
        EXPECT_EQ(get("Ninwe3"), c.levelAfter);
        EXPECT_EQ(loot().drewNewVantor(), c.isNew);
        // A new character appears as its clip together with the rarity group's object. An owned
        // one appears as the plain character with the points graphic instead.
        EXPECT_EQ(shown("ClipNinwe"), c.isNew);
        EXPECT_EQ(shown("VantorsEpic"), c.isNew);
        EXPECT_EQ(shown("Ninwe"), !c.isNew);
        EXPECT_EQ(shown("img_power_points"), !c.isNew);
        if (!c.isNew) {
            EXPECT_EQ(textOf("cant_power_points"), "+25");
        }
    }
}

// The profile is kept between the two boxes. Value 20 lies in Dravik's band, 18 to 26; the first
// box leaves 1 point, and the second adds 10 to make 11.
TEST_F(BoxTest, TheSameLockedCharacterTwiceIsUnlockedThenCredited) {
    open("0", {0, 20, 10});  // Dravik
    EXPECT_EQ(get("Dravik2"), "1");
    EXPECT_TRUE(shown("ClipDravik"));
    EXPECT_FALSE(shown("img_power_points"));
    open("0", {0, 20, 10});
    EXPECT_EQ(get("Dravik2"), "11");
    EXPECT_EQ(get("Dravik3"), "1");
    EXPECT_TRUE(shown("Dravik"));
    EXPECT_EQ(textOf("cant_power_points"), "+10");
}

TEST_F(BoxTest, TheBoxTypeIsReadOnceAndHoldsForTheWholeScreen) {
    // A 40-gem box; "Chest" then rewritten while it is open: every step still pays the box
    // that was opened, and the graphic stays its own.
    open("4", {0, 20, 15, 50, 1, 10, 3});
    put("Chest", "1");
    // Drops the three setup draws, leaving those made after "Chest" was rewritten. Had the type
    // been read again, the coin range would be [50,200).
    draws.clear();
    tap();
    tap();
    tap();
    EXPECT_EQ(draws, (std::vector<std::string>{"[50,150)", "[1,15)", "[10,10)", "[1,10)"}));
    EXPECT_EQ(get("gems"), "1");
    EXPECT_EQ(get("tickets"), "0") << "the 40-gem box never wins tickets";
}

// Follows one box stage by stage and pins down the order of writes, draws, log lines and clicks. A
// tap credits the amount on show and brings up the next one, so coins are written on the second
// tap, and gems and tickets together on the third.
TEST_F(BoxTest, StagesWriteDrawLogAndClickInOrder) {
    put("coins", "600");
    put("tickets", "3");
    put("Chest", "1");
    // Recording starts after the three puts, and open() is given a null chest, so the list holds
    // the screen's own writes and none of the preparation.
    recordWrites();
    std::size_t from = t.log.captured().size();
    auto clicks = [this] { return t.backend.audioDev.count("myclip"); };
    // Ad box: legendary Pyrra (new), 30 points unused, 120 coins, 7 gems, 5 tickets won.
    open(nullptr, {97, 100, 30, 120, 7, 5, 5});
    EXPECT_EQ(writes, (std::vector<std::string>{"Pyrra2=1", "Pyrra3=1"})) << "the record is written at setup";
    EXPECT_TRUE(shown("ClipPyrra"));
    EXPECT_TRUE(shown("VantorsLegendary"));
    EXPECT_FALSE(shown("img_coins"));
    EXPECT_EQ(clicks(), 0);

    writes.clear();
    tap();
    EXPECT_EQ(writes, (std::vector<std::string>{"trophy=2"}))
        << "the first tap credits nothing; the Vantor seen earns the first box's and the first Legendary's trophies";
    writes.clear();
    EXPECT_FALSE(shown("ClipPyrra"));
    EXPECT_FALSE(shown("VantorsLegendary"));
    EXPECT_FALSE(shown("img_power_points"));
    EXPECT_TRUE(shown("img_coins"));
    EXPECT_EQ(textOf("cant_coins"), "x120");
    EXPECT_EQ(draws, (std::vector<std::string>{"[0,100)", "[0,129)", "[30,100)", "[50,200)", "[5,20)"}))
        << "the gem amount is drawn with the coins";
    EXPECT_EQ(clicks(), 1);

    tap();
    // 600 stored plus 120 drawn.
    EXPECT_EQ(writes, (std::vector<std::string>{"coins=720"}));
    EXPECT_FALSE(shown("img_coins"));
    EXPECT_TRUE(shown("img_gems"));
    EXPECT_EQ(textOf("cant_gems"), "x7");
    EXPECT_EQ(clicks(), 2);

    writes.clear();
    tap();
    // The roll 5 equals the amount 5, so the tickets are won and 3 becomes 8.
    EXPECT_EQ(writes, (std::vector<std::string>{"gems=7", "tickets=8"}));
    EXPECT_EQ(clicks(), 4) << "a ticket win clicks once more";
    EXPECT_EQ(e().currentScreen(), "Scene3");
    // The counts logged are those from before the credit: 600 coins, not 720, and 3 tickets, not
    // 8.
    EXPECT_EQ(logSince(from), (std::vector<std::string>{"Cofre AD", "Legendario", "600", "aqui600", "3",
                                                        "Cambiando Scena"}));
}

TEST_F(BoxTest, TheClickPlaysThroughTheScreensOwnAudioSource) {
    open("0", {0, 0, 10});
    EXPECT_EQ(e().screenRoot()->get<engine::AudioSource>(), nullptr);
    tap();
    auto* source = e().screenRoot()->get<engine::AudioSource>();
    ASSERT_NE(source, nullptr) << "added at the first click";
    EXPECT_EQ(source->clip, loot().myclip);
    // A source that played on enable would sound once when added and once more for the click
    // itself.
    EXPECT_FALSE(source->playOnEnable);
    ASSERT_NE(loot().myclip, nullptr);
    EXPECT_EQ(loot().myclip->name, "myclip");
    EXPECT_GT(loot().myclip->samples().size(), 1000u);
    EXPECT_LT(loot().myclip->samples().size(), static_cast<std::size_t>(engine::kAudioRate / 4)) << "a short click";
    // Gives the new source a few frames in which it could start by itself; the count must still be
    // the single click.
    t.frames(3);
    EXPECT_EQ(t.backend.audioDev.count("myclip"), 1) << "it does not play by itself when it starts";
}

// Tries all nine ticket rolls against a fixed amount for each box. The amount is won when the two
// are equal, so type "2" with amount 4 wins at r = 4 and at no other roll.
TEST_F(BoxTest, TicketsAreWonWhenTheRollMatchesTheAmount) {
    struct Case {
        const char* chest;
        int amount;  // ticket amount scripted for the box
    };
    // The 40-gem box always draws 10, which the roll 1 to 9 never matches.
    const Case cases[] = {{"0", 1}, {"1", 9}, {"2", 4}, {"3", 1}, {"4", 10}};
    // The smallest coin and gem amounts of each case, matched by the index i, which has to move in
    // step with the cases.
    const int coins[] = {10, 50, 10, 50, 50};
    const int gems[] = {1, 5, 1, 1, 1};
    int i = 0;
    for (const Case& c : cases) {
        for (int r = 1; r <= 9; ++r) {
            SCOPED_TRACE(std::string(c.chest) + " r=" + std::to_string(r));
            // Clears what an earlier roll won, so the final count is this box's result alone.
            put("tickets", "0");
            open(c.chest, {0, 0, leastPoints(c.chest), coins[i], gems[i], c.amount, r});
            tap();
            tap();
            tap();
            EXPECT_EQ(get("tickets"), r == c.amount ? std::to_string(c.amount) : "0");
            EXPECT_EQ(e().currentScreen(), "Scene3");
        }
        ++i;
    }
}

TEST_F(BoxTest, AHeldPointerAdvancesOneStage) {
    open("0", {0, 0, 10, 15, 2});
    // Feeds the backend directly, since a hold differs from a press: pointerWentDown is set for
    // one frame, then 30 more frames carry pointerHeld alone. Five scripted values suffice because
    // one tap draws coins and gems and no tickets.
    t.backend.next.pointerWentDown = true;
    t.backend.next.pointerHeld = true;
    t.frames(1);
    for (int i = 0; i < 30; ++i) {
        t.backend.next.pointerHeld = true;
        t.frames(1);
    }
    EXPECT_TRUE(shown("img_coins"));
    EXPECT_FALSE(shown("img_gems"));
    // The coins are on show but not yet credited, as that happens on the tap that leaves their
    // stage.
    EXPECT_EQ(get("coins"), "0");
}

// The stored type must match exactly: "02" and " 2" are not read as 2. The rarity roll is still
// drawn, hence the single scripted value, but no character follows, and one tap leads straight to
// the hub.
TEST_F(BoxTest, AnUnrecognisedBoxTypeDrawsNothingAndATapGoesHome) {
    // nullptr: "Chest" never written.
    const char* cases[] = {nullptr, "", "5", "02", " 2", "2 ", "basic"};
    for (const char* chest : cases) {
        SCOPED_TRACE(chest ? "\"" + std::string(chest) + "\"" : "absent");
        store().wipe();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
        if (chest) put("Chest", chest);
        // Taken after "Chest" is stored, so any difference later comes from the screen.
        const Entries before = entries();
        draws.clear();
        std::size_t from = t.log.captured().size();
        open(nullptr, {42});
        EXPECT_EQ(draws, std::vector<std::string>{"[0,100)"});
        EXPECT_EQ(logSince(from), std::vector<std::string>{""}) << "no box line, an empty label";
        EXPECT_EQ(loot().drawn(), nullptr);
        for (const char* box : {"cofreFree", "cofreAd", "cofre600", "cofreMaster", "cofreCaja"})
            EXPECT_FALSE(shown(box)) << box;
        EXPECT_EQ(entries(), before);

        tap();
        EXPECT_EQ(e().currentScreen(), "Scene3");
        EXPECT_EQ(entries(), before) << "nothing credited";
        EXPECT_EQ(draws, std::vector<std::string>{"[0,100)"});
        EXPECT_TRUE(t.log.contains("Cambiando Scena"));
    }
}

// A stage credits once or not at all: one that meets a damaged count writes nothing, says so
// and offers the hub; tapping on cannot credit anything twice.
TEST_F(BoxTest, AFailedParseOrAnOverflowStopsTheStageWritesNothingAndOffersTheHub) {
    struct Case {
        const char* key;
        const char* value;
        int failsAtTap;  // 0: at setup
    };
    // The numeric cases overflow a 32-bit int once the drawn amount is added: 2147483630 + 25 is 8
    // above the largest value, 2147483647. The others are text or an empty string that cannot be
    // read as a number.
    const Case cases[] = {
        {"Varna2", "12x", 0},       {"Varna2", "2147483647", 0}, {"coins", "abc", 2},
        {"coins", "", 2},           {"coins", "2147483630", 2},  {"gems", "x", 3},
        {"gems", "2147483647", 3},  {"tickets", "2147483647", 3}, {"tickets", "many", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        store().wipe();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
        put(c.key, c.value);
        // Each case looks at the last captured line, so lines from the previous case must not
        // remain.
        t.log.clearCaptured();
        // Trophy Varna, 20 points, 25 coins, 3 gems, a won ticket.
        open("0", {0, 0, 20, 25, 3, 1, 1});
        if (c.failsAtTap == 0) {
            EXPECT_EQ(get("Varna2"), c.value);
            EXPECT_TRUE(shown("Varna")) << "the character is shown before its points are read";
            EXPECT_FALSE(shown("img_power_points"));
            // rfind with position 0 tests for a prefix: it returns 0 when the line begins with
            // this text.
            EXPECT_EQ(t.log.captured().back().rfind("Failure in start of Scene1: ", 0), 0u) << t.log.captured().back();
            tap();
            EXPECT_TRUE(shown("img_coins")) << "the reveal goes on";
            continue;
        }
        tap();
        // Taken after the first tap, which can store trophies, so that it covers the coin stage
        // alone.
        const auto before = store().entries();
        tap();
        if (c.failsAtTap == 3) {
            EXPECT_EQ(get("coins"), "25");
            const auto afterCoins = store().entries();
            tap();
            // Gems and tickets stand or fall together: with a damaged ticket count, the 3 gems are
            // not written either, although their own count is readable.
            EXPECT_EQ(store().entries(), afterCoins) << "nothing of the failed stage is written";
        } else {
            EXPECT_EQ(store().entries(), before) << "nothing of the failed stage is written";
        }
        EXPECT_EQ(get(c.key), c.value);
        EXPECT_EQ(e().currentScreen(), "Scene1");
        EXPECT_EQ(t.log.captured().back().rfind("Failure in update of Scene1: ", 0), 0u) << t.log.captured().back();
        EXPECT_TRUE(shown("RevealProblem"));
        EXPECT_NE(textOf("RevealProblemText").find(c.key), std::string::npos) << textOf("RevealProblemText");

        // Taps on go to the notice, not the reveal: nothing is credited again.
        const auto stuck = store().entries();
        for (int i = 0; i < 3; ++i) tap();
        EXPECT_EQ(store().entries(), stuck);
        press("RevealProblem/RevealProblemBack");
        t.frames(1);
        EXPECT_EQ(e().currentScreen(), "Scene3");
        EXPECT_EQ(store().entries(), stuck);
    }
}

TEST_F(BoxTest, TheBoxGraphicOfTheStoredType) {
    // Listed in order of the stored type, so index 2 is the graphic of type "2".
    const char* boxes[] = {"cofreFree", "cofreAd", "cofre600", "cofreMaster", "cofreCaja"};
    for (int type = 0; type < 5; ++type) {
        const std::string chest = std::to_string(type);
        open(chest.c_str(), {0, 0, leastPoints(chest)});
        for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(boxes[i]), i == type) << chest << " " << boxes[i];
        // Two taps reach the gems, the last stage before the hub; a third would leave the screen.
        tap();
        tap();
        EXPECT_TRUE(shown(boxes[type])) << "it stays for the whole reveal";
    }
}

TEST_F(BoxTest, TheDesignHasEveryObjectHiddenAndNamedAsTheControllerExpects) {
    // A type that matches no box, so no character is drawn and every reveal object is still in its
    // hidden state.
    put("Chest", "9");
    open(nullptr, {0});
    const auto& L = loot();
    std::size_t objects = 0;
    for (std::size_t i = 0; i < game::kRosterSize; ++i) {
        const auto& entry = game::roster()[i];
        for (engine::Object* o : {L.vantors[i].character, L.vantors[i].clip}) {
            ASSERT_NE(o, nullptr) << entry.key;
            EXPECT_EQ(e().findAll(o->name()).size(), 1u) << o->name() << " is found by its name alone";
            EXPECT_FALSE(o->shown()) << o->name();
            // Contents are built when an object is shown, so a hidden one has no children yet. The
            // lines below show it, run a frame and look for the portrait.
            EXPECT_EQ(o->childCount(), 0u) << o->name() << " costs nothing while hidden";
            // Shown, it has its contents before the frame that draws it.
            o->setActive(true);
            t.frames(1);
            engine::Object* portrait = o->findDescendant("Portrait");
            ASSERT_NE(portrait, nullptr) << o->name();
            EXPECT_EQ(portrait->get<engine::Image>()->picture->name(), entry.displayName);
            o->setActive(false);
            ++objects;
        }
    }
    // Two objects, character and clip, for each of 53 roster entries.
    EXPECT_EQ(objects, 106u);
    EXPECT_EQ(L.vantors[*game::rosterIndex("Quillon")].character->name(), "Quilon");
    EXPECT_EQ(L.vantors[*game::rosterIndex("Quillon")].clip->name(), "ClipQuilon");
    EXPECT_EQ(L.vantors[*game::rosterIndex("Fusari")].clip->name(), "ClipFusar");
    EXPECT_EQ(L.vantors[*game::rosterIndex("MajorTavo")].clip->name(), "ClipMajorTavo");

    const char* groups[] = {"VantorsTrophy", "VantorsRare",      "VantorsSuperRare", "VantorsEpic",
                            "VantorsMythic", "VantorsLegendary", "VantorsChromatic"};
    for (std::size_t g = 0; g < game::kDrawGroupCount; ++g) {
        // The index must match the DrawGroup value, which is what the cast below relies on.
        ASSERT_EQ(L.groupObjects[g], &the(groups[g])) << "in declaration order";
        EXPECT_FALSE(L.groupObjects[g]->shown());
        EXPECT_EQ(L.groupObjects[g]->childCount(), 0u) << "built when first shown";
        // The rarity is told in words too, not by colour alone.
        L.groupObjects[g]->setActive(true);
        t.frames(1);
        std::string name(game::rarityName(static_cast<game::DrawGroup>(g)));
        // toupper is undefined for negative values other than EOF, so the char passes through
        // unsigned char first.
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(textOf(std::string(groups[g]) + "/RarityName"), name);
        L.groupObjects[g]->setActive(false);
    }
    for (const char* o : {"img_power_points", "img_coins", "img_gems", "img_tickets"}) EXPECT_FALSE(shown(o)) << o;
    EXPECT_EQ(L.cant_coins, the("cant_coins").get<engine::Text>());
    EXPECT_EQ(L.cant_tickets, the("cant_tickets").get<engine::Text>());
    EXPECT_TRUE(shown("Hint"));
}

TEST_F(BoxTest, TheUnlockClipGrowsInAndStaysUntilTheFirstTap) {
    // The last argument keeps the box's opening running, because the test measures the portrait
    // during it.
    open("2", {99, 0, 10}, true);  // chromatic Borin, new
    ASSERT_EQ(e().findAll("Portrait").size(), 1u) << "only the drawn character is built, before the first frame";
    t.frames(1);
    engine::Object& portrait = the("ClipBorin/Portrait");
    const float first = portrait.rect.w;
    // The box opens first; the portrait waits behind it.
    const int opening = static_cast<int>(game::RevealDirector::openingSeconds(game::rarityTier(game::DrawGroup::Chromatic)) * 60);
    // With the frame run by open() and the one above, this makes exactly as many frames as the
    // opening lasts at 60 per second, so the width is taken just as it ends.
    t.frames(opening - 2);
    const float held = portrait.rect.w;
    t.frames(20);
    const float mid = portrait.rect.w;
    // Ten seconds is ample for the growth to finish, and the width reached then serves as the full
    // size for the comparisons below.
    t.frames(60 * 10);
    const float full = portrait.rect.w;
    EXPECT_LT(first, full * 0.5f) << "it starts small";
    EXPECT_LT(held, full * 0.5f) << "held while the box opens";
    EXPECT_GT(mid, full * 0.5f);
    t.frames(60);
    EXPECT_NEAR(portrait.rect.w, full, 0.5f) << "and holds at full size";
    EXPECT_TRUE(shown("ClipBorin"));
    EXPECT_TRUE(shown("VantorsChromatic"));
    tap();
    EXPECT_FALSE(shown("ClipBorin"));
    EXPECT_TRUE(shown("img_coins"));
}

}  // namespace
