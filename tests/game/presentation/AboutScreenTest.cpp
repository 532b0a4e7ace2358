/*
 * Exercises the About screen: its way in and out, the shortcut row, links that may find no
 * browser, and the sound card, along with the music that runs on between screens. Tests act
 * through button presses and keys, then read labels, the store, the log, the clipboard and the
 * audio device. Calling open again stands for a later visit, since it loads the screen afresh from
 * the store. A fake opener decides how an attempt to follow a link ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/AddressOpener.h"
#include "engine/ui/Widgets.h"
#include "game/content/Sounds.h"
#include "game/presentation/Backgrounds.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "tests/support/GameFixture.h"
#include "tests/support/PlayGame.h"

namespace {

struct AboutScreenTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    void open() {
        e().loadScreen("About");
        t.frames(2);
        ASSERT_EQ(e().currentScreen(), "About");
    }
};

TEST_F(AboutScreenTest, TheHubLeadsHereAndEscapeLeadsBack) {
    // Started with a name in the store, Scene5 passes straight on to the hub, which is why Scene3
    // is expected after one frame.
    e().start("Scene5");
    t.frames(1);
    ASSERT_EQ(e().currentScreen(), "Scene3");
    // Drops what the start wrote, so the single "Cambiando Scena" counted below belongs to the
    // press.
    t.log.clearCaptured();
    press("AboutButton");
    EXPECT_EQ(e().currentScreen(), "About");
    EXPECT_EQ(t.log.count("Cambiando Scena"), 1u);
    // Checks the wording but not the number, so the test holds from one version to the next.
    EXPECT_NE(textOf("Version").find("Version "), std::string::npos);
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(AboutScreenTest, TheShortcutRowHoldsACopyOfEachTemplateWhoseFlagReadsZero) {
    open();
    EXPECT_TRUE(the("Shortcuts/ShortcutShop").shown());
    EXPECT_TRUE(the("Shortcuts/ShortcutCollection").shown());
    EXPECT_LT(the("Shortcuts/ShortcutShop").rect.x, the("Shortcuts/ShortcutCollection").rect.x) << "side by side";

    // The shop shortcut hangs on the "Dravik" key: at 1 it is no longer made on the next visit. It
    // is absent and not just hidden, hence the count with findAll. The collection shortcut does
    // not depend on this key and stays.
    store().setString("Dravik", "1");
    store().commitGroup();
    open();
    EXPECT_EQ(e().findAll("Shortcuts/ShortcutShop").size(), 0u);
    EXPECT_TRUE(the("Shortcuts/ShortcutCollection").shown());
}

TEST_F(AboutScreenTest, AShortcutCountsIntoTheLogAndGoesToItsScreen) {
    open();
    t.log.clearCaptured();
    press("Shortcuts/ShortcutShop");
    EXPECT_EQ(e().currentScreen(), "Shop");
    // The first press after opening logs 0, so the count is written as it stood before that press.
    EXPECT_TRUE(t.log.contains("0"));
    EXPECT_TRUE(t.log.contains("Cambiando Scena"));
}

// A handler that starts or not, and then says how it went.
struct FakeOpener : engine::AddressOpener {
    // This is the answer open gives at once, while outcome is what a later question gets. Keeping
    // them apart allows a handler that starts well and then fails.
    bool starts = true;
    Outcome outcome = Outcome::Opened;
    std::vector<std::string> opened;
    bool open(std::string_view address) override {
        // Copies the text, since a string_view need not outlive the call.
        opened.emplace_back(address);
        return starts;
    }
    Outcome lastOutcome() override { return outcome; }
};

TEST_F(AboutScreenTest, ALinkNoBrowserOpensShowsItsAddressToCopy) {
    using Outcome = engine::AddressOpener::Outcome;
    struct Case {
        const char* what;
        bool provided, starts;
        Outcome outcome;
        bool panel;
    };
    const Case cases[] = {
        {"opened", true, true, Outcome::Opened, false},
        {"handed to a browser that stays", true, true, Outcome::Opening, false},
        {"the handler found no browser", true, true, Outcome::Failed, true},
        {"the handler could not start", true, false, Outcome::Failed, true},
        {"no handler at all", false, false, Outcome::Failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeOpener opener;
        opener.starts = c.starts;
        opener.outcome = c.outcome;
        // The engine gets a pointer to a local of this turn, valid only until the turn ends. The
        // next turn replaces it before anything runs, and the call after the loop leaves none
        // behind.
        e().provide<engine::AddressOpener>(c.provided ? &opener : nullptr);
        open();
        press("PrivacyLink");
        // Long enough for a late failure to bring up the panel, and for the two good outcomes to
        // prove that it stays away.
        t.frames(6 * 60);
        // One press asks the handler once, even where it fails: there is no second try.
        EXPECT_EQ(opener.opened.size(), c.provided ? 1u : 0u);
        // Searched with findAll because the panel need not exist when the link opened. Shown means
        // exactly one panel, and visible.
        auto panels = e().findAll("LinkPanelLayer");
        const bool shown = panels.size() == 1 && panels.front()->shown();
        ASSERT_EQ(shown, c.panel);
        if (!shown) continue;
        EXPECT_EQ(textOf("LinkAddress"), game::kPrivacyPolicyAddress);
        // Selected by a press, copied by Ctrl+C or by Copy.
        press("LinkAddressField");
        EXPECT_EQ(textOf("LinkHint"), "Selected: Ctrl+C copies it");
        // Emptied before both ways of copying, so neither check can pass on text left by the
        // other.
        t.backend.setClipboardText("");
        e().scriptedInput().key(engine::Key::C, false, true);
        t.frames(1);
        EXPECT_EQ(t.backend.clipboardText(), game::kPrivacyPolicyAddress);
        EXPECT_EQ(textOf("LinkHint"), "Copied to the clipboard");
        t.backend.setClipboardText("");
        press("CopyLinkButton");
        EXPECT_EQ(t.backend.clipboardText(), game::kPrivacyPolicyAddress);
        // Escape closes it; the screen stays.
        e().scriptedInput().key(engine::Key::Escape);
        t.frames(1);
        // The same object is asked again through the earlier pointer, so closing has to hide the
        // panel and not destroy it.
        EXPECT_FALSE(panels.front()->shown());
        EXPECT_EQ(e().currentScreen(), "About");
    }
    e().provide<engine::AddressOpener>(nullptr);
}

// tests/scripts/link_panel.txt: headless there is no browser, so the consent dialog's privacy
// policy and the About screen's links show their panel; Copy and Ctrl+C reach the clipboard.
TEST(LinkPanelScript, TheAddressShowsAndCopies) {
    testing_support::ScratchDir dir{"link-panel"};
    const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("link_panel.txt"));
    ASSERT_EQ(played.code, 0) << played.err;
    // The line break in the expected text makes sure that the address ends there and is not just
    // the start of a longer one.
    EXPECT_NE(played.out.find("clipboard: https://vantor-boxes.example/\n"), std::string::npos);
}

TEST_F(AboutScreenTest, TheFirstScreenSaysHelloOnce) {
    // Without the seeded name the first screen is met as by a new player.
    store().wipe();
    store().commitGroup();
    e().start("Scene5");
    t.frames(1);
    EXPECT_EQ(t.log.count("Hello"), 1u);
}

TEST_F(AboutScreenTest, TheSoundCardKeepsTheChoiceAndBothVolumesInTheProfile) {
    open();
    auto& audio = t.backend.audioDev;
    // Volumes are stored in steps from 0 to 10, shown as tens of a percent and given to the device
    // as tenths. The music default is 6, so one press up stores 7, reads "70%" and sets 0.7.
    EXPECT_EQ(textOf("MusicVolume/Value"), "60%") << "music under the effects until set";
    EXPECT_EQ(textOf("EffectsVolume/Value"), "100%");
    press("MusicVolume/Up");
    EXPECT_EQ(store().getInt(game::keys::kMusicVolume, -1), 7);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.7f);
    EXPECT_EQ(textOf("MusicVolume/Value"), "70%");
    // Ten presses take the effects from 10 to 0; the two extra ones must not push the stored value
    // below it.
    for (int i = 0; i < 12; ++i) press("EffectsVolume/Down");
    EXPECT_EQ(store().getInt(game::keys::kEffectsVolume, -1), 0) << "stops at silence";
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    press("MuteButton");
    EXPECT_EQ(store().getInt(game::keys::kMuted, -1), 1);
    EXPECT_TRUE(audio.muted());

    // A later visit, and a fresh start of the game, read them back.
    audio.setMusicVolume(1.0f);
    // The device was just set to full volume, so 0.7 afterwards shows that opening the screen
    // applies the stored 7.
    open();
    EXPECT_EQ(textOf("MusicVolume/Value"), "70%");
    EXPECT_EQ(textOf("EffectsVolume/Value"), "0%");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.7f);
}

TEST_F(AboutScreenTest, AVolumeEditedOutOfRangeReadsAsTheNearestEndOrTheDefault) {
    struct Case { const char* stored; const char* shown; };
    // Numbers outside the range go to its nearer end, 99 to 10 and -4 to 0. Text that is no number
    // falls back to the default of 6 instead of silence.
    for (Case c : {Case{"99", "100%"}, Case{"-4", "0%"}, Case{"loud", "60%"}, Case{"", "60%"}}) {
        store().setString(game::keys::kMusicVolume, c.stored);
        store().commitGroup();
        open();
        EXPECT_EQ(textOf("MusicVolume/Value"), c.shown) << c.stored;
    }
}

TEST_F(AboutScreenTest, TheMusicPlaysOnFromHubToShopToCollectionAndAboutAndStopsElsewhere) {
    auto& audio = t.backend.audioDev;
    const auto music = game::packagedSound("sound");
    // Whether the tune has been made is remembered for the whole process, so it is read before
    // anything here starts. The last check means something only if it was still unmade then.
    const bool madeBefore = music->made();  // by another test in this process
    e().start(game::kHubScreen);
    t.frames(1);
    ASSERT_EQ(e().currentScreen(), game::kHubScreen);
    EXPECT_EQ(audio.playingMusic, music);
    for (const char* s : {game::kShopScreen, game::kCollectionScreen, game::kHubScreen, game::kAboutScreen}) {
        e().loadScreen(s);
        t.frames(2);
        EXPECT_EQ(audio.playingMusic, music) << s;
    }
    // Five screens have been entered by now, the hub twice, so a screen that started the tune
    // again would raise this count.
    EXPECT_EQ(audio.musicStarts, 1) << "never restarted on the way";
    // The stats screen is outside the group that shares the tune, so the device must end with no
    // music at all.
    e().loadScreen(game::kStatsScreen);
    t.frames(2);
    EXPECT_EQ(audio.playingMusic, nullptr);
    if (!madeBefore) {
        EXPECT_FALSE(music->made()) << "nothing was heard, so the tune was never synthesised";
    }
}

}  // namespace
