/*
 * Drives the character sheet against a seeded profile: what it shows for a record, what an upgrade
 * writes, and how choosing and stepping between characters work. Tests give a character points and
 * a level, store it as the selected one and load the sheet, which reads both from the store.
 * Upgrades are judged by the recorded store writes, the log, the sound count and the celebration
 * object.
 */
#include <gtest/gtest.h>

#include "game/collection/CargarDatosVantor.h"
#include "game/collection/LevelUpBurst.h"
#include "game/content/Rarity.h"
#include "game/profile/Keys.h"
#include "game/profile/Roster.h"
#include "tests/game/collection/CollectionFixture.h"

namespace {

struct CharacterSheetTest : testing_support::CollectionFixture {
    // The sheet of key, opened the grid's way.
    void openSheet(const std::string& key, const std::string& coins = "0") {
        // Coins and selection must be in the store before the sheet loads, since it fills itself
        // from them.
        store().setString("coins", coins);
        store().setString("VantorSeleccionado", key);
        store().commitGroup();
        e().start("Scene3");
        e().loadScreen("VerVantor");
        t.frames(1);
        // A fatal assertion in a helper ends only the helper, so the calling test still runs on
        // after a failure here.
        ASSERT_EQ(e().currentScreen(), "VerVantor");
    }
    game::CargarDatosVantor& sheet() { return *e().screenRoot()->get<game::CargarDatosVantor>(); }
    engine::Button& button(const std::string& name) { return *the(name).get<engine::Button>(); }
    engine::Color fill() { return the("PointsSlider/Fill Area/Fill").get<engine::Image>()->color; }
    bool celebrating() {
        // The celebration is looked for among the kept objects, by name, and not on the current
        // screen.
        for (const auto& k : e().keptObjects())
            if (k->name() == "LevelUp") return true;
        return false;
    }
};

TEST_F(CharacterSheetTest, ShowsTheRecordCostsAndPicture) {
    own("Zett", "12", "3");
    openSheet("Zett", "207");
    EXPECT_EQ(textOf("NombreVantor"), "3-Zett");
    EXPECT_EQ(textOf("TipoVantor"), "Sharpshooter");
    EXPECT_EQ(textOf("LevelVantor"), "POWER LEVEL 3");
    EXPECT_EQ(textOf("Super"), "TRIPLE LENS BURST");
    // Level 3 costs 50 points and 75 coins. With 12 points the hint asks for 50 - 12 = 38, and
    // says nothing of coins because 207 covers 75.
    EXPECT_EQ(textOf("PointsText"), "12/50");
    EXPECT_EQ(textOf("CoinsText"), "207");
    EXPECT_EQ(textOf("UpgradeText"), "75");
    EXPECT_EQ(sheet().PointsSubirLvl, 50);
    EXPECT_EQ(sheet().CoinsSubirLvl, 75);
    auto* off = the("Offense").get<engine::Slider>();
    EXPECT_EQ(off->value, 5.0f);
    // The slider starts at 0, so a rating of 1 fills 1/5 of it; starting at 1 would leave the bar
    // empty.
    EXPECT_EQ(off->minValue, 0.0f) << "a rating of 1 fills a fifth";
    EXPECT_EQ(off->maxValue, 5.0f);
    EXPECT_EQ(the("Defense").get<engine::Slider>()->value, 1.0f);
    EXPECT_EQ(the("Utility").get<engine::Slider>()->value, 3.0f);
    EXPECT_NE(fill(), kGreen);
    ASSERT_TRUE(the("Pj").activeSelf());
    EXPECT_EQ(the("Pj").get<engine::Image>()->picture->name(), "3-Zett");
    EXPECT_EQ(textOf("UpgradeHint"), "Need 38 more power points");
    EXPECT_FALSE(button("UpgradeButton").interactable);
    // The rarity by its word, in its colour.
    const game::RarityStyle& rarity = game::rarityStyle(game::findRosterEntry("Zett")->group);
    EXPECT_EQ(textOf("RarityVantor"), game::rarityName(game::findRosterEntry("Zett")->group));
    EXPECT_EQ(the("RarityVantor").get<engine::Text>()->style.color, rarity.light);
    EXPECT_EQ(the("RarityPill").get<engine::Image>()->color, rarity.dark);
    // The dark edge of the points line says what it says.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(textOf("PointsSlider/PointsTextEdge" + std::to_string(i)), "12/50");
}

TEST_F(CharacterSheetTest, EveryRatingDrawsASegmentAndEveryRarityItsWord) {
    for (const game::RosterEntry& r : game::roster()) {
        own(std::string(r.key), "1", "1");
        openSheet(std::string(r.key));
        for (const char* stat : {"Offense", "Defense", "Utility"}) {
            const auto* bar = the(stat).get<engine::Slider>();
            // The lowest rating gives 1/5 = 0.2, and the small margin allows for float rounding.
            EXPECT_GE(bar->fraction(), 0.2f - 1e-6f) << r.key << " " << stat;
        }
        EXPECT_EQ(textOf("RarityVantor"), game::rarityName(r.group)) << r.key;
        store().setString(game::keys::recordKey(r.key, game::keys::Field::PowerPoints), "0");
    }
}

TEST_F(CharacterSheetTest, AWholeDisplayNameWithASpaceFindsItsPicture) {
    own("MajorTavo", "3", "1");
    openSheet("MajorTavo");
    ASSERT_TRUE(the("Pj").activeSelf());
    // This picture is named by the whole display name, while Zett's has a number before it.
    EXPECT_EQ(the("Pj").get<engine::Image>()->picture->name(), "Major Tavo");
}

TEST_F(CharacterSheetTest, UpgradeWritesPointsCoinsLevelInOrderOnlyWhenBothCover) {
    struct Case {
        const char* level;
        const char* points;
        const char* coins;
        std::vector<std::string> writes;  // empty: the store stays as it was
    };
    // Costs are taken off and the rest is kept: 25 points and 500 coins at level 1 leave 5 and
    // 480, and 900 and 2500 at level 9 leave 10 and 500. The refused cases are one point or coin
    // short, the top level, text that is not a number, and a count too large for an int.
    const Case cases[] = {
        {"1", "20", "20", {"Zett2=0", "coins=0", "Zett3=2"}},
        {"1", "19", "500", {}},
        {"1", "20", "19", {}},
        {"1", "25", "500", {"Zett2=5", "coins=480", "Zett3=2"}},
        {"9", "900", "2500", {"Zett2=10", "coins=500", "Zett3=10"}},
        {"9", "890", "2000", {"Zett2=0", "coins=0", "Zett3=10"}},
        {"10", "4000", "9000", {}},
        {"1", "20", "abc", {}},
        {"1", "20", "99999999999", {}},
        {"1", "x", "500", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.points + " " + c.coins);
        own("Zett", c.points, c.level);
        openSheet("Zett", c.coins);
        t.log.clearCaptured();
        // Recording starts only after the sheet is open, so the setup's own writes do not count.
        writes.clear();
        recordWrites();
        // As a press runs it: a count that does not parse ends it with a log line.
        e().guard("upgrade", [&] { sheet().Upgrade(); });
        t.frames(1);
        // Recording stops here, before the next case writes its record and selection.
        store().afterWrite = nullptr;
        // The trophies a level earns are TrophiesTest's.
        std::erase_if(writes, [](const std::string& w) { return w.rfind("trophy=", 0) == 0; });
        EXPECT_EQ(writes, c.writes);
        // Success must be told afresh for each case: the first one celebrates and the second,
        // reopened on the same character, must not.
        EXPECT_EQ(celebrating(), !c.writes.empty());
        EXPECT_EQ(t.backend.audioDev.played, c.writes.empty() ? 0 : 1);
        // The count runs on across cases, so it goes back to zero for the next one.
        t.backend.audioDev.played = 0;
    }
}

TEST_F(CharacterSheetTest, ACountThatDoesNotParseStopsTheUpgradeWithOneLogLine) {
    own("Zett", "20", "1");
    openSheet("Zett", "12x");
    t.log.clearCaptured();
    press("UpgradeButton");
    // Points are the first thing an upgrade writes, so their old value shows that it stopped
    // before any write, though 20 points would have been enough. The coins text is refused whole
    // and not read as 12.
    EXPECT_EQ(store().getString("Zett2", ""), "20");
    EXPECT_EQ(store().getString("coins", ""), "12x");
    EXPECT_EQ(t.log.captured().size(), 1u);
}

TEST_F(CharacterSheetTest, SpendingEveryPointKeepsTheCharacterOwned) {
    own("Zett", "20", "1");
    openSheet("Zett", "20");
    press("UpgradeButton");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "VerVantor");
    // Level 2 costs 30 points and 35 coins, and both counts are now 0, so the hint asks for the
    // full amounts.
    EXPECT_EQ(textOf("PointsText"), "0/30");
    EXPECT_EQ(textOf("UpgradeText"), "35");
    EXPECT_EQ(textOf("LevelVantor"), "POWER LEVEL 2");
    EXPECT_EQ(textOf("UpgradeHint"), "Need 30 more power points and 35 more coins");
    press("BackButton");
    EXPECT_EQ(e().currentScreen(), "Collection");
    // With 0 points left, the level of 2 is what keeps the cell unlocked.
    EXPECT_TRUE(the("CellZett/Desbloqueado").activeSelf());
    EXPECT_EQ(textOf("CellZett/PointsText"), "0/30");
    press("CellZett");
    EXPECT_EQ(e().currentScreen(), "VerVantor");
    EXPECT_FALSE(celebrating()) << "leaving the sheet ends the celebration";
}

TEST_F(CharacterSheetTest, TheHighestLevel) {
    own("Zett", "40", "10");
    openSheet("Zett", "9000");
    EXPECT_TRUE(t.log.contains("ya eres nvel maximo"));
    ASSERT_TRUE(the("Pj").activeSelf()) << "the portrait shows at the highest level too";
    EXPECT_EQ(the("Pj").get<engine::Image>()->picture->name(), "3-Zett");
    EXPECT_EQ(textOf("LevelVantor"), "POWER LEVEL 10");
    EXPECT_EQ(textOf("PointsText"), "40/MAX") << "never a cap of 0";
    EXPECT_EQ(textOf("UpgradeText"), "0");
    EXPECT_EQ(fill(), kGreen);
    // There is no next cost to measure against, yet the bar must be full and not divide by a cap
    // of 0.
    EXPECT_EQ(the("PointsSlider").get<engine::Slider>()->fraction(), 1.0f);
    EXPECT_EQ(textOf("UpgradeCaption"), "Max level");
    // Alone on the control, centred on it.
    const engine::Rect caption = the("UpgradeCaption").rect;
    // The caption's position is relative to the button, so its middle is compared with half the
    // button's width.
    EXPECT_FLOAT_EQ(caption.x + caption.w / 2, the("UpgradeButton").rect.w / 2);
    EXPECT_FALSE(the("UpgradePrice").activeSelf()) << "a price of 0 never shows";
    EXPECT_FALSE(button("UpgradeButton").interactable);
    auto before = entries();
    // Called directly, past the disabled button, so that the method's own refusal is tested: the
    // store must hold the same entries afterwards.
    sheet().Upgrade();
    t.frames(1);
    EXPECT_EQ(entries(), before);
}

TEST_F(CharacterSheetTest, TheUpgradeControlSaysWhatIsMissing) {
    struct Case {
        int points, needPoints, coins, needCoins;
        const char* text;
    };
    // Each part is the need minus the count and is left out when covered. A count below zero adds
    // to it: 20 - (-5) = 25. Thousands are grouped with a comma.
    const Case cases[] = {{20, 20, 20, 20, ""},
                          {8, 20, 500, 20, "Need 12 more power points"},
                          {20, 20, 0, 35, "Need 35 more coins"},
                          {0, 30, 0, 35, "Need 30 more power points and 35 more coins"},
                          {-5, 20, 20, 20, "Need 25 more power points"},
                          {0, 1500, 0, 2500, "Need 1,500 more power points and 2,500 more coins"}};
    for (const Case& c : cases)
        EXPECT_EQ(game::CargarDatosVantor::missingText(c.points, c.needPoints, c.coins, c.needCoins), c.text);
}

TEST_F(CharacterSheetTest, AFullBarIsGreen) {
    own("Zett", "25", "1");
    openSheet("Zett", "20");
    // The count is not cut to the cost: 25 points still read as 25 of 20.
    EXPECT_EQ(textOf("PointsText"), "25/20");
    EXPECT_EQ(fill(), kGreen);
    EXPECT_TRUE(button("UpgradeButton").interactable);
    EXPECT_EQ(textOf("UpgradeHint"), "");
}

TEST_F(CharacterSheetTest, WithNoSelectionTheSheetReturnsToTheGrid) {
    e().start("Scene3");
    // The first round runs with the key absent; the end of its body stores an empty selection,
    // which the second round meets.
    for (bool absent : {true, false}) {
        ASSERT_EQ(!store().hasKey("VantorSeleccionado"), absent);
        e().loadScreen("VerVantor");
        t.frames(1);
        EXPECT_EQ(e().currentScreen(), "Collection");
        store().setString("VantorSeleccionado", "");
        store().commitGroup();
    }
}

TEST_F(CharacterSheetTest, ChoosingPutsTheCharacterOnTheHub) {
    own("Zett", "1", "1");
    openSheet("Zett");
    EXPECT_EQ(button("ChooseButton").label, "Choose");
    recordWrites();
    press("ChooseButton");
    // Choosing writes this one key and leaves the sheet's own selection as it was.
    EXPECT_EQ(writes, std::vector<std::string>{"VantorEscogido=Zett"});
    EXPECT_EQ(e().currentScreen(), "VerVantor") << "no screen change";
    EXPECT_EQ(button("ChooseButton").label, "On the hub");
    e().loadScreen("Scene3");
    t.frames(1);
    ASSERT_TRUE(the("Pj").activeSelf());
    EXPECT_EQ(the("Pj").get<engine::Image>()->picture->name(), "3-Zett");
}

TEST_F(CharacterSheetTest, PrevAndNextStepThroughOwnedCharactersInGridOrder) {
    own("Varna", "1", "1");   // 0
    own("Zett", "1", "1");    // 9
    own("Weldan", "0", "2");  // 52, every point spent
    openSheet("Zett");
    struct Step {
        const char* control;
        const char* lands;
    };
    // Owned cells are at 0, 9 and 52. Next goes from 9 to 52 and wraps to 0; Prev wraps from 0
    // back to 52, then steps to 9 and 0, passing over every locked cell between.
    const Step steps[] = {{"NextButton", "Weldan"}, {"NextButton", "Varna"}, {"PrevButton", "Weldan"},
                          {"PrevButton", "Zett"},   {"PrevButton", "Varna"}};
    for (const Step& s : steps) {
        // Cleared before each press, so the line looked for below must come from this step.
        t.log.clearCaptured();
        press(s.control);
        EXPECT_EQ(store().getString("VantorSeleccionado", ""), s.lands);
        EXPECT_TRUE(t.log.contains("Cambiando Scena")) << "the grid's own road";
        EXPECT_EQ(e().currentScreen(), "VerVantor");
        // The key with 0 after it holds the display name.
        EXPECT_EQ(textOf("NombreVantor"), store().getString(std::string(s.lands) + "0", ""));
    }
}

TEST_F(CharacterSheetTest, PrevAndNextAreOffWithNobodyElseOwned) {
    own("Zett", "1", "1");
    openSheet("Zett");
    EXPECT_FALSE(button("PrevButton").interactable);
    EXPECT_FALSE(button("NextButton").interactable);
}

TEST_F(CharacterSheetTest, TheCelebrationEndsByItself) {
    own("Zett", "20", "1");
    openSheet("Zett", "20");
    press("UpgradeButton");
    ASSERT_TRUE(celebrating());
    EXPECT_EQ(textOf("LevelUpText"), "LEVEL 2!");
    // No input is given in these frames, so the celebration must go without a press or a screen
    // change.
    t.frames(90);
    EXPECT_FALSE(celebrating());
    EXPECT_EQ(e().currentScreen(), "VerVantor");
}

}  // namespace
