/*
 * Plays the box screen, Scene1, with scripted random values and checks the stage it is in after
 * each frame or tap. An uncovered box goes from Opening to Vantor, Coins and Gems, and the next
 * tap leaves for Scene3; while something covers the screen it stays in Waiting. The draw is
 * recorded in the store as the screen is set up, so the stored chest, the profile and the random
 * script must be in place before the load. The first fixture covers the screen with a plain panel,
 * the second with the game's own adverts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/LootSystem.h"
#include "game/content/Rarity.h"
#include "game/presentation/RevealDirector.h"
#include "game/presentation/UnlockReveal.h"
#include "game/profile/Profile.h"
#include "tests/support/AdsGame.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/GameFixture.h"

namespace {

using game::RevealStage;
using testing_support::revealStage;

// One box: what is stored before it, the box type and the random values of its whole reveal.
struct Pull {
    const char* what;
    const char* chest;
    std::vector<int> script;
};

// Tests pick entries by index and pair them with a rarity, so the order matters: 0 is common, 1
// legendary, 2 chromatic. The list is static, so references to its entries stay valid.
const std::vector<Pull>& pulls() {
    static const std::vector<Pull> kPulls = {
        // Free box: a common character, new; 10 coins, 1 gem, no ticket.
        {"a common pull", "0", {0, 0, 10, 10, 1, 1, 2}},
        // Ad box: a legendary character, new; 120 coins, 7 gems, no ticket.
        {"a legendary pull", "1", {97, 100, 30, 120, 7, 5, 4}},
        // Coin box: a chromatic character, new; 50 coins, 5 gems, no ticket.
        {"a chromatic pull", "2", {99, 0, 10, 50, 5, 2, 3}},
    };
    return kPulls;
}

enum class Tap { Pointer, Return, Space, DriverTap };

const char* tapName(Tap k) {
    switch (k) {
        case Tap::Pointer: return "a press on the screen";
        case Tap::Return: return "Return";
        case Tap::Space: return "Space";
        case Tap::DriverTap: return "the driver's tap";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

struct RevealStageTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
    }
    // On a fresh profile each time, so that the pull is new whatever came before; before()
    // may store more.
    void open(const Pull& p, const std::function<void()>& before = {}) {
        store().wipe();
        game::seedProfile(store(), "Ana");
        if (before) before();
        store().setString("Chest", p.chest);
        store().commitGroup();
        // Scripted before the load, because the draw is made while the screen is being set up.
        e().random().script(p.script);
        e().loadScreen("Scene1");
        t.frames(1);
        ASSERT_EQ(e().currentScreen(), "Scene1");
    }
    // One tap of that kind, in the next frame, which runs.
    void tap(Tap k = Tap::Pointer) {
        switch (k) {
            case Tap::Pointer:
                t.backend.next.pointerWentDown = true;
                t.backend.next.pointer = {540, 900};
                break;
            case Tap::Return: e().scriptedInput().key(engine::Key::Return); break;
            case Tap::Space: e().scriptedInput().key(engine::Key::Space); break;
            case Tap::DriverTap: e().scriptedInput().pointerDown(); break;
        }
        t.frames(1);
    }
    RevealStage stage() { return revealStage(e()); }
    bool shown(const std::string& path) { return the(path).shown(); }
    // Holds only while the box screen is the current one; the object belongs to that screen's
    // root.
    game::LootSystem& loot() { return *e().screenRoot()->get<game::LootSystem>(); }
    // What the draw showed, and the reveal of a new character on it.
    engine::Object& drawn() { return *loot().drawn(); }
    // Null when the character was already owned, since its card has no unlock clip.
    game::UnlockReveal* unlock() { return drawn().get<game::UnlockReveal>(); }
    // Frames from the load until the box has opened by itself.
    int openingFrames(const Pull& p) {
        open(p);
        int n = 0;
        // The limit of 600 frames, ten seconds, keeps an opening that never ends from hanging the
        // test.
        while (stage() == RevealStage::Opening && n < 600) {
            t.frames(1);
            ++n;
        }
        e().loadScreen("Scene3");
        t.frames(1);
        return n;
    }
    // A panel that takes the pointer over the whole canvas, as an advert or a dialog does.
    engine::Object& cover(engine::Rect r = {0, 0, 1080, 1920}) {
        auto o = std::make_unique<engine::Object>("Cover");
        o->rect = r;
        o->blocksPointer = true;
        return e().addKeptRoot(std::move(o));
    }
};

TEST_F(RevealStageTest, UnderReducedMotionTheBoxOpensOnTheVantorAtOnceAndTheTapsAreAsEver) {
    for (const Pull& p : pulls()) {
        SCOPED_TRACE(p.what);
        open(p, [this] { store().setString("reduceMotion", "1"); });
        // Read before any tap, to show further down that the coins are credited although the
        // animation is left out.
        const std::string coins = store().getString("coins", "");
        EXPECT_EQ(stage(), RevealStage::Vantor) << "no build-up";
        EXPECT_FALSE(shown("Opening"));
        EXPECT_TRUE(drawn().shown());
        tap();
        EXPECT_EQ(stage(), RevealStage::Coins);
        t.frames(30);
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(e().findAll("Pour/Drop" + std::to_string(i)).empty() || !the("Pour/Drop" + std::to_string(i)).shown(), true)
                << "no coins pour";
        tap();
        EXPECT_EQ(stage(), RevealStage::Gems);
        EXPECT_NE(store().getString("coins", ""), coins) << "credited as ever";
        tap();
        EXPECT_EQ(e().currentScreen(), "Scene3");
    }
}

TEST_F(RevealStageTest, ATapAtAnyMomentOfTheOpeningEndsItOnTheVantorNeverPastIt) {
    for (const Pull& p : pulls()) {
        const int frames = openingFrames(p);
        // Keeps the sample points below apart and inside the opening: the third and the half lie
        // at frame 10 or later.
        ASSERT_GT(frames, 30) << p.what;
        // At frames - 1 the tap falls in the very frame in which the box would open by itself. It
        // must still end on the Vantor and not be counted again as the tap that brings the coins.
        for (int at : {0, 1, frames / 3, frames / 2, frames - 1}) {
            for (Tap k : {Tap::Pointer, Tap::Return, Tap::Space, Tap::DriverTap}) {
                SCOPED_TRACE(std::string(p.what) + ", " + tapName(k) + " after " + std::to_string(at) + " frames");
                open(p);
                // Compared after the first tap, which may end the opening but must not credit
                // anything.
                const std::string coins = store().getString("coins", "");
                t.frames(at);
                ASSERT_EQ(stage(), RevealStage::Opening);
                tap(k);
                EXPECT_EQ(stage(), RevealStage::Vantor);
                EXPECT_FALSE(shown("Opening")) << "the box has opened";
                EXPECT_TRUE(drawn().shown()) << "the character is on the stage";
                EXPECT_FALSE(shown("img_coins"));
                ASSERT_NE(unlock(), nullptr);
                EXPECT_TRUE(unlock()->landed()) << "at full size with its caption, not still growing in";
                EXPECT_EQ(store().getString("coins", ""), coins) << "no reward moved on";

                // The next taps are the reveal's three.
                tap(k);
                EXPECT_EQ(stage(), RevealStage::Coins);
                EXPECT_FALSE(drawn().shown());
                tap(k);
                EXPECT_EQ(stage(), RevealStage::Gems);
                tap(k);
                EXPECT_EQ(e().currentScreen(), "Scene3");
                EXPECT_EQ(stage(), RevealStage::None);
            }
        }
    }
}

TEST_F(RevealStageTest, UntouchedTheOpeningPlaysThroughToTheVantorAndTheFirstTapShowsTheCoins) {
    for (const Pull& p : pulls()) {
        SCOPED_TRACE(p.what);
        const int frames = openingFrames(p);
        open(p);
        // Stops one frame short of the measured length, so the change of stage is pinned to a
        // single frame.
        t.frames(frames - 1);
        EXPECT_EQ(stage(), RevealStage::Opening);
        t.frames(1);
        EXPECT_EQ(stage(), RevealStage::Vantor);
        EXPECT_FALSE(shown("Opening"));
        t.frames(120);
        EXPECT_EQ(stage(), RevealStage::Vantor) << "the character stays until a tap";
        EXPECT_TRUE(unlock()->landed());
        tap();
        EXPECT_EQ(stage(), RevealStage::Coins);
    }
}

TEST_F(RevealStageTest, AnOwnedCharactersPowerUpIsAVantorStageToo) {
    // Dravik owned at level 2; a free box draws it again for 23 points.
    open({"a power-up", "0", {0, 18, 23, 12, 2, 1, 2}}, [this] {
        store().setString("Dravik2", "1");
        store().setString("Dravik3", "2");
    });
    EXPECT_EQ(stage(), RevealStage::Opening);
    tap();
    EXPECT_EQ(stage(), RevealStage::Vantor);
    EXPECT_TRUE(drawn().shown());
    EXPECT_EQ(unlock(), nullptr) << "the card of an owned one, not the unlock clip";
    EXPECT_TRUE(shown("img_power_points"));
    // The key ending in 2 holds the points: 1 stored plus 23 drawn make 24.
    EXPECT_EQ(store().getString("Dravik2", ""), "24") << "the draw was recorded before any tap";
    tap();
    EXPECT_EQ(stage(), RevealStage::Coins);
    EXPECT_FALSE(shown("img_power_points"));
}

TEST_F(RevealStageTest, AHeldPointerEndsTheOpeningOnlyAndEachTapMovesOneStage) {
    const Pull& p = pulls()[2];
    open(p);
    t.frames(5);
    for (int i = 0; i < 30; ++i) {  // down in the first frame, then held
        // Only the first of the 30 frames carries the press itself; the others merely report the
        // pointer as held. If holding counted as tapping, the stage would run on past the Vantor.
        t.backend.next.pointerWentDown = i == 0;
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = {540, 900};
        t.frames(1);
    }
    EXPECT_EQ(stage(), RevealStage::Vantor);
    // The release must not count either: were it a tap, the next one would already show the gems.
    t.backend.next.pointerWentUp = true;
    t.frames(1);
    // Two taps in two frames: one stage each.
    tap();
    EXPECT_EQ(stage(), RevealStage::Coins);
    tap();
    EXPECT_EQ(stage(), RevealStage::Gems);
}

TEST_F(RevealStageTest, AnOpeningCutShortStillSoundsItsBurstOnce) {
    const Pull& p = pulls()[2];
    open(p);
    t.frames(1);
    tap();
    // The tap comes long before the burst is due, so the sounds have to be played by the cut
    // itself, once.
    EXPECT_EQ(t.backend.audioDev.count("box_burst"), 1);
    EXPECT_EQ(t.backend.audioDev.count("stinger"), 1);
    tap();
    EXPECT_EQ(t.backend.audioDev.count("box_burst"), 1) << "not again with the coins";

    // Tapped after the burst: no second burst.
    e().loadScreen("Scene3");
    t.frames(1);
    // Empties the record of played clips, so the counts below start from zero.
    t.backend.audioDev.clips.clear();
    open(p);
    // The number of frames until the burst, cut to a whole number; the two extra frames below make
    // sure it has passed. The opening goes on a little after it, which leaves time for a tap.
    const int burst = static_cast<int>(game::RevealDirector::openingSeconds(game::rarityTier(game::DrawGroup::Chromatic)) * 60);
    t.frames(burst + 2);
    ASSERT_EQ(stage(), RevealStage::Opening);
    ASSERT_EQ(t.backend.audioDev.count("box_burst"), 1);
    tap();
    EXPECT_EQ(stage(), RevealStage::Vantor);
    EXPECT_EQ(t.backend.audioDev.count("box_burst"), 1);
}

TEST_F(RevealStageTest, UnderACoverTheBoxWaitsUnopenedAndNoTapReachesIt) {
    const Pull& p = pulls()[1];
    const int frames = openingFrames(p);
    // Measuring the length played the rattles once; they must not be counted with those below.
    t.backend.audioDev.clips.clear();
    engine::Object& over = cover();
    open(p);
    EXPECT_EQ(stage(), RevealStage::Waiting);
    EXPECT_TRUE(shown("Opening")) << "the closed box waits under it";
    EXPECT_TRUE(loot().credit().isNew);
    // For a new character the points entry starts at "1".
    EXPECT_EQ(store().getString(loot().credit().rosterKey + "2", ""), "1") << "the draw is recorded as the screen is set up";
    t.frames(600);
    EXPECT_EQ(stage(), RevealStage::Waiting) << "however long it stays";
    EXPECT_EQ(t.backend.audioDev.count("box_shake"), 0) << "not a rattle";
    // Taken while the box waits, to show that none of the taps credits a reward.
    const std::string coins = store().getString("coins", "");
    for (Tap k : {Tap::Pointer, Tap::Return, Tap::Space, Tap::DriverTap}) {
        SCOPED_TRACE(tapName(k));
        tap(k);
        EXPECT_EQ(stage(), RevealStage::Waiting);
        EXPECT_TRUE(shown("Opening"));
        EXPECT_FALSE(shown("img_coins"));
    }
    EXPECT_EQ(store().getString("coins", ""), coins);

    // Gone: the opening plays from its start, in full.
    over.destroy();
    t.frames(1);
    EXPECT_EQ(stage(), RevealStage::Opening);
    EXPECT_EQ(t.backend.audioDev.count("box_shake"), 1);
    // With the frame already run this makes frames - 1, the last moment of a full opening. Had the
    // time under the cover counted, it would long be over.
    t.frames(frames - 2);
    EXPECT_EQ(stage(), RevealStage::Opening);
    t.frames(2);
    EXPECT_EQ(stage(), RevealStage::Vantor);
    // One rattle at the start and one more for each step of rarity.
    EXPECT_EQ(t.backend.audioDev.count("box_shake"), 1 + game::rarityTier(game::DrawGroup::Legendario))
        << "every rattle was heard";
    tap();
    EXPECT_EQ(stage(), RevealStage::Coins);
}

TEST_F(RevealStageTest, ACoverOverTheOpeningTakesItsTaps) {
    const Pull& p = pulls()[0];
    open(p);
    // Ten frames at most pass in this part before the last tap, far fewer than an opening takes,
    // so a change of stage could only come from a tap.
    t.frames(5);
    engine::Object& over = cover();
    t.frames(1);
    for (Tap k : {Tap::Pointer, Tap::Return, Tap::DriverTap}) {
        tap(k);
        EXPECT_EQ(stage(), RevealStage::Opening) << tapName(k);
    }
    over.destroy();
    t.frames(1);
    tap();
    EXPECT_EQ(stage(), RevealStage::Vantor);
    // And over the Vantor too: the coins wait.
    engine::Object& again = cover();
    // The cover needs a frame to be in place before the tap is tried.
    t.frames(1);
    tap(Tap::Return);
    EXPECT_EQ(stage(), RevealStage::Vantor);
    again.destroy();
    t.frames(1);
    tap(Tap::Return);
    EXPECT_EQ(stage(), RevealStage::Coins);
}

TEST_F(RevealStageTest, AStripAtTheFootOfTheScreenIsNoCover) {
    // 1770 plus 150 reaches the foot of the 1920 canvas. Such a strip blocks the pointer only
    // where it lies, so the box neither waits for it nor loses its taps.
    cover({0, 1770, 1080, 150});  // where the banner goes
    open(pulls()[0]);
    EXPECT_EQ(stage(), RevealStage::Opening);
    tap(Tap::Return);
    EXPECT_EQ(stage(), RevealStage::Vantor);
}

TEST_F(RevealStageTest, NothingToRevealForABoxTypeTheGameDoesNotKnow) {
    // With no draw there are no stages to step through, and a single tap leaves the screen.
    open({"an unknown box", "9", {0}});
    EXPECT_EQ(stage(), RevealStage::None);
    EXPECT_FALSE(shown("Opening"));
    tap();
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

// The real adverts: an interstitial shown by the fourth press, and the ad box's video, both still
// on screen when the box screen comes up under them.
struct RevealUnderAdvertsTest : testing_support::AdsGameFixture {
    void SetUp() override {
        AdsGameFixture::SetUp();
        testing_support::seedReturningPlayer(store());
        e().start("Scene5");
        seconds(1);
    }
    // The added half rounds to the nearest frame, so a product just under a whole number does not
    // lose one.
    void seconds(double s) { t.frames(static_cast<int>(s * 60 + 0.5)); }
    // False also for a path that is not there or is found twice, so it can be asked about an
    // advert that has already gone.
    bool shown(const std::string& path) {
        auto found = e().findAll(path);
        return found.size() == 1 && found.front()->shown();
    }
    void openShop() {
        e().loadScreen("Shop");
        t.frames(1);
        seconds(1);
    }
    RevealStage stage() { return revealStage(e()); }
};

TEST_F(RevealUnderAdvertsTest, TheFourthPressShowsItsInterstitialBeforeTheBoxOpens) {
    // Three boxes are counted as opened, which makes the press below the fourth.
    store().setString("cantidadCajas", "3");
    store().commitGroup();
    openShop();
    press("Box0");
    ASSERT_EQ(e().currentScreen(), "Scene1");
    ASSERT_TRUE(shown("AdInterstitial"));
    EXPECT_EQ(stage(), RevealStage::Waiting);
    // Before the advert can be closed, Enter and taps are the advert's.
    e().scriptedInput().key(engine::Key::Return);
    t.frames(1);
    e().scriptedInput().pointerDown();
    t.frames(1);
    EXPECT_EQ(stage(), RevealStage::Waiting);
    seconds(3.1);
    ASSERT_TRUE(shown("AdInterstitial/CloseAdButton"));
    EXPECT_EQ(stage(), RevealStage::Waiting);
    press("AdInterstitial/CloseAdButton");
    t.frames(1);
    EXPECT_FALSE(shown("AdInterstitial"));
    EXPECT_EQ(stage(), RevealStage::Opening) << "the box opens once the advert is gone";
    EXPECT_TRUE(shown("Opening"));
    // Four seconds without input are enough for the opening to play out by itself.
    seconds(4);
    EXPECT_EQ(stage(), RevealStage::Vantor);
    // One tap each for the coins, the gems and the way out to Scene3.
    for (int i = 0; i < 3; ++i) {
        e().scriptedInput().pointerDown();
        t.frames(1);
    }
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(RevealUnderAdvertsTest, TheAdBoxWaitsForItsVideoToClose) {
    openShop();
    press("Box1");
    ASSERT_TRUE(shown("AdRewarded"));
    // By now the video has earned its reward and the box screen has loaded beneath it, but the
    // advert stays up until it is closed.
    seconds(10.5);
    ASSERT_EQ(e().currentScreen(), "Scene1") << "the reward was earned";
    ASSERT_TRUE(shown("AdRewarded"));
    EXPECT_EQ(stage(), RevealStage::Waiting);
    // Time alone must not start the opening; only closing the advert does.
    seconds(5);
    EXPECT_EQ(stage(), RevealStage::Waiting);
    press("AdRewarded/CloseAdButton");
    t.frames(1);
    EXPECT_EQ(stage(), RevealStage::Opening);
    e().scriptedInput().key(engine::Key::Return);
    t.frames(1);
    EXPECT_EQ(stage(), RevealStage::Vantor);
}

}  // namespace
