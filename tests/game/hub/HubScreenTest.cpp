/*
 * Drives the hub, Scene3, through a scripted engine and checks what it shows from the store and
 * what its buttons do to the store and the current screen. Most cases write keys, commit them,
 * load the screen and run a frame or two before looking at labels, pictures or captured log lines.
 * The order of store writes before loading matters, since the screen is built from what is stored.
 * A local copy of the name rule for portraits serves as the yardstick for the lookup by key.
 */
#include <gtest/gtest.h>

#include "game/content/Icons.h"
#include "game/content/Portraits.h"
#include "game/hub/CargarDatos.h"
#include "game/presentation/MuteButton.h"
#include "game/profile/Profile.h"
#include "game/profile/Roster.h"
#include "game/profile/ScreenOrders.h"
#include "tests/support/GameFixture.h"

namespace {

struct HubScreenTest : testing_support::GameFixture {
    // Filled by the Wheel screen registered in SetUp, whose builder does nothing but note the
    // entry. That lets the ticket test see whether Play went through without running the wheel
    // itself.
    std::vector<std::string> loaded;
    void SetUp() override {
        GameFixture::SetUp();
        e().registerScreen("Wheel", [this](engine::Object&) { loaded.push_back("Wheel"); });
        game::seedProfile(store(), "Rita");
        store().commitGroup();
    }
    void openHub() {
        e().start("Scene3");
        t.frames(1);
    }
    engine::Object& pj() { return the("Pj"); }
};

TEST_F(HubScreenTest, AFreshProfileShowsItsZerosAndNoCharacter) {
    openHub();
    EXPECT_EQ(textOf("PlayerName"), "Rita");
    // The label names double as the trace, so a failure says which of the four was wrong.
    for (const char* l : {"Trophies", "Tickets", "Coins", "Gems"}) EXPECT_EQ(textOf(l), "0") << l;
    EXPECT_FALSE(pj().activeSelf());
    // Picture tests log lines such as "0-Varna". With no character chosen none may appear, so the
    // hub must skip the search and not merely hide its result.
    for (const auto& line : t.log.captured()) EXPECT_EQ(line.find("-Varna"), std::string::npos);
}

// Both values would change if the hub parsed them and printed the number: "0900" would lose its
// leading zero and "12x" its letter.
TEST_F(HubScreenTest, LabelsShowStoredTextUnparsed) {
    store().setString("coins", "12x");
    store().setString("gems", "0900");
    store().commitGroup();
    openHub();
    EXPECT_EQ(textOf("Coins"), "12x");
    EXPECT_EQ(textOf("Gems"), "0900");
}

// The wipe takes away the name seeded in SetUp, so the label must keep the text it was designed
// with.
TEST_F(HubScreenTest, NoNameLogsNullAndKeepsTheDesignLabels) {
    store().wipe();
    store().commitGroup();
    openHub();
    EXPECT_TRUE(t.log.contains("null"));
    EXPECT_EQ(textOf("PlayerName"), "Player");
}

TEST_F(HubScreenTest, TheChosenCharactersPictureIsShown) {
    struct Case {
        const char* key;
        const char* picture;
    };
    // The key is not always the picture's name: Zett's picture carries a number in front,
    // MajorTavo's has a space and Quorr's a suffix. A lookup that compared the two directly would
    // pass for Dravik alone.
    const Case cases[] = {{"Dravik", "Dravik"}, {"Zett", "3-Zett"}, {"MajorTavo", "Major Tavo"}, {"Quorr", "Quorr.T"}};
    for (const Case& c : cases) {
        // Cleared for each case, so the count of "aca" below covers this load and not the earlier
        // ones.
        t.log.clearCaptured();
        store().setString("VantorEscogido", c.key);
        store().commitGroup();
        e().loadScreen("Scene3");
        t.frames(2);
        ASSERT_TRUE(pj().activeSelf()) << c.key;
        EXPECT_EQ(pj().get<engine::Image>()->picture->name(), c.picture);
        EXPECT_EQ(t.log.count("aca"), 1u) << c.key;
    }
}

TEST_F(HubScreenTest, EveryPictureIsTestedAndLoggedInHubOrder) {
    store().setString("VantorEscogido", "Dravik");
    store().commitGroup();
    openHub();
    const auto& lines = t.log.captured();
    std::vector<std::string> tests;
    for (const auto& l : lines)
        if (l != "aca" && l.find('-') != std::string::npos) tests.push_back(l);
    ASSERT_EQ(tests.size(), 106u);
    EXPECT_EQ(tests[0], "0-Varna");
    EXPECT_EQ(tests[1], "Dravik-Varna");
    EXPECT_EQ(tests[4], "2-Dravik");
    EXPECT_EQ(tests[95], "Dravik-Major") << "the logged piece is the name up to its first space";
    EXPECT_EQ(tests[105], "Dravik-Weldan");
}

// The rule the hub and the sheet once found a portrait by: the picture's name is the display
// name, or begins with it and a space; the last match in the screen's order stays.
bool pictureMatches(std::string_view pictureName, std::string_view displayName) {
    // With no space in the name, find gives npos and substr keeps it whole. The first comparison
    // is still needed for display names that contain a space: "Major Tavo" is cut to "Major",
    // which does not equal "Major Tavo".
    return pictureName == displayName || pictureName.substr(0, pictureName.find(' ')) == displayName;
}

// The key must be in the roster, as the entry is dereferenced unchecked. There is no break on a
// match, so a later picture in the order replaces an earlier one. The result is empty if nothing
// matches.
std::string byTheNameRule(const std::array<std::string_view, game::kRosterSize>& order, std::string_view key) {
    std::string found;
    for (std::string_view k : order)
        if (pictureMatches(game::portrait(k)->name(), game::findRosterEntry(key)->displayName))
            found = game::portrait(k)->name();
    return found;
}

TEST(PictureMatchTest, WholeNameOrNameUpToTheFirstSpace) {
    struct Case {
        const char* picture;
        const char* name;
        bool match;
    };
    // The pairs around "Major" show that the rule has a direction: a picture may be longer than
    // the name by whole words, but a name longer than its picture does not match. Case counts too.
    const Case cases[] = {
        {"Dravik", "Dravik", true},         {"Dravik alt", "Dravik", true},
        {"Dravikx", "Dravik", false},       {"dravik", "Dravik", false},
        {"3-Zett", "3-Zett", true},         {"3-Zett 2", "3-Zett", true},
        {"Zett", "3-Zett", false},          {"Major Tavo", "Major Tavo", true},
        {"Major Tavo", "Major", true},      {"Major", "Major Tavo", false},
        {"Dravik", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureMatches(c.picture, c.name), c.match) << c.picture << " / " << c.name;
}

// The hub and the sheet find the portrait by the key: for every character it is the picture
// the name rule found in their orders.
TEST_F(HubScreenTest, EveryCharactersPortraitIsTheOneTheNameRuleFound) {
    for (const game::RosterEntry& entry : game::roster()) {
        const std::string key(entry.key);
        SCOPED_TRACE(key);
        const std::string hubPicture = byTheNameRule(game::hubPictureOrder(), key);
        const std::string sheetPicture = byTheNameRule(game::sheetPictureOrder(), key);
        // Guards the comparisons below: an empty name would mean that the rule itself found
        // nothing to compare with.
        ASSERT_FALSE(hubPicture.empty());
        // The hub takes its character from VantorEscogido. The second key is set to the same
        // character for VerVantor, loaded further down, so one turn checks both screens.
        store().setString("VantorEscogido", key);
        store().setString("VantorSeleccionado", key);
        store().commitGroup();
        e().loadScreen("Scene3");
        t.frames(2);
        ASSERT_TRUE(pj().activeSelf());
        EXPECT_EQ(pj().get<engine::Image>()->picture->name(), hubPicture);
        e().loadScreen("VerVantor");
        t.frames(2);
        ASSERT_TRUE(pj().activeSelf());
        EXPECT_EQ(pj().get<engine::Image>()->picture->name(), sheetPicture);
    }
}

TEST_F(HubScreenTest, PlayCostsTenTickets) {
    struct Case {
        const char* stored;
        const char* after;
        bool enters;
    };
    // 10 is exactly enough and leaves 0, while 9 is one short and must stay untouched. Text that
    // does not parse is refused and kept as it was, not replaced by a number.
    const Case cases[] = {{"10", "0", true}, {"25", "15", true}, {"9", "9", false}, {"0", "0", false}, {"abc", "abc", false}};
    for (const Case& c : cases) {
        loaded.clear();
        store().setString("tickets", c.stored);
        store().commitGroup();
        e().loadScreen("Scene3");
        t.frames(1);
        // Comes after the hub has loaded, so the single line expected for "abc" is the one that
        // the press writes.
        t.log.clearCaptured();
        press("PlayButton");
        EXPECT_EQ(store().getString("tickets", ""), c.after) << c.stored;
        EXPECT_EQ(!loaded.empty(), c.enters) << c.stored;
        if (std::string(c.stored) == "abc") {
            EXPECT_EQ(t.log.captured().size(), 1u) << "one failure line for a count that does not parse";
        }
    }
}

// Works without the fixture, so it registers the game's screens itself and Play leads to the real
// wheel. Going from 30 to 20 also shows that the price is taken once, with nothing more charged
// when the wheel opens.
TEST(HubPlayTest, TenTicketsOpenTheWheel) {
    testing_support::TestEngine t;
    game::registerScreens(*t.engine);
    game::seedProfile(*t.store, "Rita");
    t.store->setString("tickets", "30");
    t.store->commitGroup();
    t.engine->start("Scene3");
    auto* play = t.engine->findAll("PlayButton").front()->get<engine::Button>();
    t.engine->press(*play);
    t.frames(1);
    EXPECT_EQ(t.store->getString("tickets", ""), "20");
    EXPECT_EQ(t.engine->currentScreen(), "Wheel");
}

// Takes both ways out of the question in turn: Escape must leave the store alone, and the confirm
// button must empty it.
TEST_F(HubScreenTest, WipeIsBehindAConfirmation) {
    openHub();
    EXPECT_FALSE(the("ConfirmPanel").shown());
    press("DeleteButton");
    EXPECT_TRUE(the("ConfirmPanel").shown());
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(1);
    EXPECT_FALSE(the("ConfirmPanel").shown()) << "Escape keeps the profile";
    EXPECT_EQ(store().getString("username", ""), "Rita");

    press("DeleteButton");
    press("ConfirmDeleteButton");
    EXPECT_TRUE(store().entries().empty());
    EXPECT_EQ(e().currentScreen(), "Scene5");
    // The -1 is the fallback passed in, so getting it back means the consent answer went with the
    // rest of the profile.
    EXPECT_EQ(store().getInt("ConsentState", -1), -1);
}

TEST_F(HubScreenTest, ButtonsLeadToTheirScreensByName) {
    openHub();
    press("ShopButton");
    EXPECT_EQ(e().currentScreen(), "Shop");
    press("BackButton");
    press("CollectionButton");
    EXPECT_EQ(e().currentScreen(), "Collection");
    press("BackButton");
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(HubScreenTest, TheSoundToggleIsStoredAndHonouredFromTheStart) {
    auto& audio = t.backend.audioDev;
    // Looks the button up anew at each call, because the screen is loaded again midway and a kept
    // pointer would belong to the earlier one.
    auto icon = [this] { return the("MuteButton").get<engine::Button>()->icon; };
    openHub();
    EXPECT_FALSE(audio.muted());
    EXPECT_EQ(icon(), game::icon("sound_on"));

    press("MuteButton");
    EXPECT_EQ(store().getInt("muted", -1), 1);
    EXPECT_TRUE(audio.muted());
    EXPECT_EQ(icon(), game::icon("sound_off"));
    // Taken after the press on the button, so a sound that press made is not held against the
    // muted clip.
    const int clicks = audio.played;
    audio.playOneShot(engine::AudioClip{"click", {1, 2, 3}, nullptr});
    EXPECT_EQ(audio.played, clicks) << "nothing is heard while muted";

    // The next start reads it before any screen.
    audio.setMuted(false);
    // The device has just been unmuted by hand while the store still holds 1, so muted can come
    // only from the stored value.
    game::applyStoredSound(e());
    EXPECT_TRUE(audio.muted());
    e().loadScreen("Scene3");
    t.frames(1);
    EXPECT_EQ(icon(), game::icon("sound_off"));

    press("MuteButton");
    EXPECT_EQ(store().getInt("muted", -1), 0);
    EXPECT_FALSE(audio.muted());
    EXPECT_EQ(icon(), game::icon("sound_on"));

    // A stored value that is no number counts as sound on.
    store().setString("muted", "loud");
    game::applyStoredSound(e());
    EXPECT_FALSE(audio.muted());
}

TEST_F(HubScreenTest, AnEmptyPedestalInvitesToTheCollectionAndAChosenCharacterGetsTheFullOne) {
    openHub();
    EXPECT_TRUE(the("EmptyPedestal").shown());
    EXPECT_FALSE(the("Pedestal").shown());
    EXPECT_TRUE(the("EmptyPedestal/PjHint").shown());
    // Both pedestals exist whichever is shown, so their sizes can be compared while the full one
    // is hidden.
    EXPECT_LT(the("EmptyPedestal").rect.w, the("Pedestal").rect.w) << "the empty one is the smaller";
    press("EmptyPedestal");
    EXPECT_EQ(e().currentScreen(), "Collection");

    store().setString("VantorEscogido", "Dravik");
    store().commitGroup();
    openHub();
    EXPECT_TRUE(pj().shown());
    EXPECT_TRUE(the("Pedestal").shown());
    EXPECT_FALSE(the("EmptyPedestal").shown());
}

}  // namespace
