#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/ui/Widgets.h"
#include "game/profile/History.h"
#include "game/profile/Profile.h"
#include "game/wheel/PayoutTable.h"
#include "game/wheel/SpinWheel.h"
#include "tests/support/GameFixture.h"

namespace {

using game::SpinWheel;
namespace wheel = game::wheel;

// The index of a code on our wheel.
int segmentOf(std::int32_t code) {
    const auto w = wheel::wheelPrizes();
    for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] == code) return static_cast<int>(i);
    // Throwing ends the test at once; a made-up index would script a spin onto the wrong segment.
    throw std::runtime_error("no segment pays " + std::to_string(code));
}

struct SpinWheelTest : testing_support::GameFixture {
    // Every draw of the random source, as its range.
    std::vector<std::pair<int, int>> draws;

    void SetUp() override {
        GameFixture::SetUp();
        e().registerScreen(game::kWheelScreen, game::buildWheelScreen);
        game::seedProfile(store(), "Rita");
        store().commitGroup();
        // Records from the start of the test, so a test that compares the whole list clears it
        // just before the press.
        e().random().observer = [this](int a, int b, int) { draws.emplace_back(a, b); };
    }
    // The screen as designed, or a wheel of these segments and curves on a screen of its own.
    SpinWheel& open() {
        // Starts the screen afresh, so loops call this once per case and take the new reference.
        e().start("Wheel");
        t.frames(1);
        return *the("WheelDisc").get<SpinWheel>();
    }
    SpinWheel& openBare(std::vector<std::int32_t> prize, std::vector<engine::Curve> curves) {
        // The segments and curves are captured by value, because the builder is stored and runs
        // later, when the screen starts.
        e().registerScreen("Bare", [prize, curves](engine::Object& root) {
            auto& w = root.createChild("WheelDisc").add<SpinWheel>();
            w.prize = prize;
            w.animationCurves = curves;
            auto hidden = [&root](const char* name) {
                engine::Object& o = root.createChild(name);
                o.setActive(false);
                return &o;
            };
            // The result objects begin hidden, as a test can then tell that the wheel itself
            // showed them. Go stays visible.
            w.Ganaste = hidden("Ganaste");
            w.Coins = hidden("Coins");
            w.Gemas = hidden("Gemas");
            w.Tickets = hidden("Tickets");
            w.Continuar = hidden("Continuar");
            w.Go = &root.createChild("Go");
            w.Cantidad = &root.createChild("Cantidad").add<engine::Text>();
        });
        e().start("Bare");
        t.frames(1);
        return *the("WheelDisc").get<SpinWheel>();
    }
    // Frames until the payout (or 30 s); the game time it took from the press.
    double runToPayout(SpinWheel& w) {
        const double begin = e().time().time();
        // The longest spin takes 17 s, so the limit of 1800 frames is reached only when the payout
        // fails to clear the flag. The loop then ends and the caller's checks report it.
        for (int i = 0; i < 60 * 30 && w.spinning; ++i) t.frames(1);
        return e().time().time() - begin;
    }
    bool shown(const char* path) { return the(path).shown(); }
};

TEST_F(SpinWheelTest, AnglePerItemIsAnIntegerDivision) {
    struct Case {
        std::size_t segments;
        float perItem;
    };
    for (const Case& c : {Case{12, 30}, Case{8, 45}, Case{7, 51}}) {
        SpinWheel& w = openBare(std::vector<std::int32_t>(c.segments, 10), {engine::Curve::linear()});
        // Nothing has been played yet, so the value must be worked out when the wheel starts up,
        // not on the first spin.
        EXPECT_EQ(w.anglePerItem, c.perItem) << c.segments;
        EXPECT_FALSE(w.spinning);
    }
}

// One spin on the designed wheel, each case with its scripted draws and what it must leave.
TEST_F(SpinWheelTest, ASpinLandsOnItsSegmentAndPaysItsPrize) {
    struct Case {
        int randomTime;
        std::int32_t code;
        int curve;
        int amount;
        // The range asked of the random source, upper end exclusive: {1, 2} can give only 1.
        std::pair<int, int> amountDraw;
        const char* key;
        const char* before;
        const char* after;
        const char* icon;
    };
    const Case cases[] = {
        {2, 30, 0, 57, {50, 100}, "coins", "150", "207", "Coins"},
        {1, 110, 1, 1, {1, 2}, "tickets", "0", "1", "Tickets"},
        {3, 120, 2, 10, {10, 50}, "coins", "0", "10", "Coins"},
        {1, 100, 2, 15, {12, 16}, "gems", "5", "20", "Gemas"},
        {2, 20, 1, 3, {2, 4}, "tickets", "7", "10", "Tickets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The store lives on from case to case, so the starting balance is set each time. The
        // third case puts coins back to 0 after the first left 207.
        store().setString(c.key, c.before);
        store().commitGroup();
        SpinWheel& w = open();
        const int item = segmentOf(c.code);
        e().random().script({c.randomTime, item, c.curve, c.amount});
        // Cleared after the screen is open, so that the comparison below sees only what the spin
        // drew.
        draws.clear();
        t.log.clearCaptured();
        press("Go");
        EXPECT_TRUE(w.spinning);
        EXPECT_FALSE(shown("Go"));
        runToPayout(w);

        EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{1, 4}, {0, 12}, {0, 3}, c.amountDraw}));
        EXPECT_EQ(w.randomTime, c.randomTime);
        EXPECT_EQ(w.itemNumber, item);
        EXPECT_EQ(store().getString(c.key, ""), c.after);
        EXPECT_EQ(textOf("Cantidad"), std::to_string(c.amount));
        for (const char* o : {"Ganaste", "Continuar", c.icon}) EXPECT_TRUE(shown(o)) << o;
        for (const char* o : {"Coins", "Gemas", "Tickets"}) {
            if (std::string(o) != c.icon) {
                EXPECT_FALSE(shown(o)) << o;
            }
        }
        EXPECT_FALSE(shown("Go")) << "one spin per visit";
        // The full turns drop out of the resting angle. Code 30 sits on segment 7, so two turns
        // plus 210 degrees rest at 210.
        EXPECT_FLOAT_EQ(w.angle(), 30.0f * static_cast<float>(item));
        const auto rows = game::history::entries(store());
        ASSERT_FALSE(rows.empty());
        // Rows pile up over the cases; the last one belongs to this spin.
        EXPECT_EQ(rows.back().prizeCode, c.code);
        EXPECT_EQ(rows.back().prize, c.key);
        EXPECT_EQ(rows.back().amount, c.amount);
        EXPECT_EQ(t.log.captured(), (std::vector<std::string>{"Animation Curve No. : " + std::to_string(c.curve),
                                                              "Prize: " + std::to_string(c.code)}));
    }
}

TEST_F(SpinWheelTest, Segment7WithRandomTime2AimsAt930AndRestsAt210) {
    // Code 999 has no payout, so three scripted values are enough and no amount is drawn.
    SpinWheel& w = openBare(std::vector<std::int32_t>(12, 999), {engine::Curve::linear()});
    e().random().script({2, 7, 0});
    w.Play();
    // Linear, so halfway through the 10 s curve the wheel is halfway to 930.
    t.frames(5 * 60);
    // The angle is kept within one turn, so 465 reads as 105. At 93 degrees a second one frame is
    // 1.55 degrees, and the tolerance is less than a third of that.
    EXPECT_NEAR(w.angle(), 465.0f - 360.0f, 0.5f);
    runToPayout(w);
    // 930 - 2 x 360 = 210. Compared exactly, so the wheel has to end on the target itself and not
    // on a sum of small steps.
    EXPECT_EQ(w.angle(), 210.0f);
}

TEST_F(SpinWheelTest, AStartAt210WithTarget390TurnsOnly180Forward) {
    SpinWheel& w = openBare(std::vector<std::int32_t>(12, 999), {engine::Curve::linear()});
    w.setAngle(210.0f);
    // One turn plus segment 1 gives a target of 390. It counts from zero, not from where the wheel
    // stands, so 390 - 210 leaves 180 degrees to go.
    e().random().script({1, 1, 0});
    w.Play();
    float turned = 0.0f, last = w.angle();
    while (w.spinning) {
        t.frames(1);
        float step = w.angle() - last;
        // Passing 360 makes the reading jump down: from 359 to 1 is -358, which becomes a step of
        // 2. A small negative step is left as it is, so real backward motion still fails the check
        // below.
        if (step < -180.0f) step += 360.0f;
        EXPECT_GE(step, 0.0f) << "never backwards";
        turned += step;
        last = w.angle();
    }
    EXPECT_NEAR(turned, 180.0f, 0.01f);
    EXPECT_EQ(w.angle(), 30.0f);
}

TEST_F(SpinWheelTest, ASpinTakesItsCurvePlusTwoSeconds) {
    for (int randomTime : {1, 2, 3}) {
        SpinWheel& w = open();
        e().random().script({randomTime, 0, 0, 2});
        press("Go");
        const double took = runToPayout(w) + 1.0 / 60;  // the press's own frame
        // The clock moves in whole frames, hence a tolerance of one and a half frames around 5 s
        // per random time plus the 2 s wait.
        EXPECT_NEAR(took, 5.0 * randomTime + 2.0, 1.5 / 60) << randomTime;
    }
}

TEST_F(SpinWheelTest, UnderReducedMotionASpinIsShortAndLandsOnTheSameSegment) {
    for (int randomTime : {1, 3}) {
        SCOPED_TRACE(randomTime);
        store().setString("reduceMotion", "1");
        store().commitGroup();
        SpinWheel& w = open();
        e().random().script({randomTime, 0, 0, 2});
        press("Go");
        const double took = runToPayout(w) + 1.0 / 60;
        EXPECT_NEAR(took, 1.5 + 2.0, 1.5 / 60) << "the same draws, a short spin";
        EXPECT_NEAR(w.angle(), std::fmod(wheel::targetAngle(randomTime, 0, w.anglePerItem), 360.0f), 1e-3f)
            << "the segment the draws chose";
        EXPECT_EQ(store().getString("gems", ""), randomTime == 1 ? "2" : "4") << "paid as ever";
    }
}

TEST_F(SpinWheelTest, APressDuringASpinDrawsNothing) {
    SpinWheel& w = open();
    e().random().script({1, 0, 0, 2});
    press("Go");
    t.frames(60);
    const auto before = draws;
    const float angle = w.angle();
    // Called directly because Go is hidden during a spin. The script holds values for a single
    // spin, so a second one would have nothing left to draw.
    w.Play();
    w.Play();
    EXPECT_EQ(draws, before);
    t.frames(1);
    EXPECT_GT(w.angle(), angle) << "the first spin goes on";
    runToPayout(w);
    EXPECT_EQ(t.log.count("Animation Curve No. : 0"), 1u);
    EXPECT_EQ(store().getString("gems", ""), "2") << "paid once";
}

TEST_F(SpinWheelTest, AnUnknownCodePaysNothingButLandsAndLogsIt) {
    SpinWheel& w = openBare({10, 20, 999}, {engine::Curve::cubicOut()});
    auto before = entries();
    e().random().script({1, 2, 0});  // no amount: the script would run dry
    w.Play();
    runToPayout(w);
    EXPECT_FALSE(w.spinning);
    EXPECT_EQ(w.angle(), 240.0f);
    EXPECT_TRUE(t.log.contains("Prize: 999"));
    auto after = entries();
    // Still a spin: it earns the first spin's trophy, and nothing else changes.
    EXPECT_EQ(after["trophy"], "1");
    after.erase("trophy");
    before.erase("trophy");
    EXPECT_EQ(after, before);
    for (const char* o : {"Ganaste", "Coins", "Gemas", "Tickets"}) EXPECT_FALSE(shown(o)) << o;
    EXPECT_EQ(textOf("Cantidad"), "");
    EXPECT_TRUE(shown("Continuar")) << "the way out, even with nothing won";
    const auto rows = game::history::entries(store());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, "wheel");
    EXPECT_EQ(rows[0].prizeCode, 999);
    EXPECT_EQ(rows[0].prize, "");
}

// A stored balance that cannot take the prize: nothing is shown as won, the way out appears.
TEST_F(SpinWheelTest, APrizeThatCannotBeCreditedIsNotShown) {
    // Two balances that are no number, and one that is too large: 2147483600 + 57 passes
    // 2147483647, the most a signed 32-bit integer holds.
    for (const char* stored : {"abc", "", "2147483600"}) {
        SCOPED_TRACE(stored);
        store().setString("coins", stored);
        store().commitGroup();
        SpinWheel& w = open();
        e().random().script({1, segmentOf(30), 0, 57});
        t.log.clearCaptured();
        press("Go");
        // A fixed 8 s, because the spinning flag stays set after a failed payout and runToPayout
        // would go on to its limit. The spin itself takes 7 s.
        for (int i = 0; i < 8 * 60; ++i) t.frames(1);
        // The default differs from the three stored texts, so a missing key can't pass for the
        // empty one.
        EXPECT_EQ(store().getString("coins", "-"), stored);
        for (const char* o : {"Ganaste", "Coins", "Gemas", "Tickets"}) EXPECT_FALSE(shown(o)) << o;
        EXPECT_EQ(textOf("Cantidad"), "");
        EXPECT_TRUE(shown("Continuar"));
        EXPECT_TRUE(w.spinning) << "Play stays ignored";
        EXPECT_EQ(t.log.captured().size(), 2u) << "the curve line and one failure line";
        EXPECT_FALSE(t.log.contains("Prize: 30"));
        EXPECT_TRUE(game::history::entries(store()).empty()) << "no row for a prize not paid";
        press("Continuar");
        EXPECT_EQ(e().currentScreen(), "Scene3");
    }
}

TEST_F(SpinWheelTest, NoWayOutUntilThePayout) {
    SpinWheel& w = open();
    // Every control shown on entering, pressed: none leaves, and only Go spins.
    for (engine::Object* o : e().allObjects()) {
        auto* b = o->get<engine::Button>();
        if (!b || !o->shown() || o->name() == "Go") continue;
        e().press(*b);
        t.frames(1);
        EXPECT_EQ(e().currentScreen(), "Wheel") << o->name();
    }
    EXPECT_FALSE(w.spinning);
    the("OddsWheelPanel").setActive(false);
    e().random().script({1, 0, 0, 2});
    press("Go");
    for (int second = 0; second < 6; ++second) {
        e().scriptedInput().key(engine::Key::Escape);
        t.frames(60);
        EXPECT_EQ(e().currentScreen(), "Wheel") << second;
    }
    runToPayout(w);
    t.log.clearCaptured();
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene3") << "Escape presses Continuar once it is shown";
    EXPECT_TRUE(t.log.contains("Cambiando Scena"));
}

TEST_F(SpinWheelTest, ATickForEachSegmentPassingThePointerAndAChimeAtPayout) {
    SpinWheel& w = openBare(std::vector<std::int32_t>(12, 10), {engine::Curve::linear()});
    // Empty clips are enough, since the test only counts how often something is played.
    w.tickClip = std::make_shared<engine::AudioClip>();
    w.winClip = std::make_shared<engine::AudioClip>();
    auto& played = t.backend.audioDev.played;
    e().random().script({1, 3, 0, 2});
    w.Play();
    // Ten frames past the 5 s curve: the wheel has stopped, but the payout at 7 s and its chime
    // are still to come.
    t.frames(5 * 60 + 10);
    // One turn and three segments, from rest at the middle of segment 0.
    EXPECT_EQ(played, 15);
    runToPayout(w);
    EXPECT_EQ(played, 16) << "the chime";
}

TEST_F(SpinWheelTest, TheDesignsCurvesRiseFromZeroToOneAndHoldThere) {
    SpinWheel& w = open();
    ASSERT_GE(w.animationCurves.size(), 3u);
    for (const engine::Curve& c : w.animationCurves) {
        EXPECT_FLOAT_EQ(c.evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(c.evaluate(1.0f), 1.0f);
        // The spin goes on for 2 s after the curve ends, so the curve is read beyond 1: up to 7 /
        // 5 = 1.4 for the shortest spin, 12 / 10 = 1.2 for the middle one and 17 / 15, about 1.13,
        // for the longest. A curve that didn't hold at 1 would move the wheel off its segment
        // during the wait.
        for (float past : {1.13f, 1.2f, 1.4f}) EXPECT_FLOAT_EQ(c.evaluate(past), 1.0f);
        EXPECT_GT(c.evaluate(0.5f), 0.5f) << "they ease out";
    }
    // The second is an ease-out of the fifth power.
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
        EXPECT_NEAR(w.animationCurves[1].evaluate(t), 1.0f - std::pow(1.0f - t, 5.0f), 0.01f) << t;
}

// A tap while the disc turns: it rests at once on the segment drawn at the press, and the prize
// follows as after a stop of its own, once.
TEST_F(SpinWheelTest, ATapStopsTheDiscOnItsSegmentAndThePrizeFollowsOnce) {
    enum class Tap { OnTheDisc, Return, Space, Driver };
    struct Case {
        int randomTime;
        std::int32_t code;
        int curve;
        int amount;
        const char* key;
        int afterFrames;  // from the press to the tap
        Tap tap;
    };
    const Case cases[] = {
        {1, 30, 0, 57, "coins", 1, Tap::OnTheDisc},   {3, 110, 1, 1, "tickets", 1, Tap::Return},
        {2, 100, 2, 13, "gems", 200, Tap::Space},     {3, 120, 2, 10, "coins", 60 * 14, Tap::Driver},
        {1, 50, 1, 4, "tickets", 60 * 5 - 2, Tap::OnTheDisc}, {2, 70, 0, 9, "gems", 60 * 5, Tap::Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ", a tap after " + std::to_string(c.afterFrames) + " frames");
        store().setString(c.key, "5");
        store().commitGroup();
        SpinWheel& w = open();
        const int item = segmentOf(c.code);
        const float rest = 30.0f * static_cast<float>(item);
        e().random().script({c.randomTime, item, c.curve, c.amount});
        draws.clear();
        const std::size_t rowsBefore = game::history::entries(store()).size();
        press("Go");
        t.frames(c.afterFrames - 1);
        ASSERT_TRUE(w.spinning);
        switch (c.tap) {
            case Tap::OnTheDisc:
                t.backend.next.pointerWentDown = true;
                t.backend.next.pointer = {540, 770};
                break;
            case Tap::Return: e().scriptedInput().key(engine::Key::Return); break;
            case Tap::Space: e().scriptedInput().key(engine::Key::Space); break;
            case Tap::Driver: e().scriptedInput().pointerDown(); break;
        }
        t.frames(1);
        EXPECT_NEAR(w.angle(), rest, 0.01f) << "at rest at once";
        EXPECT_TRUE(w.spinning) << "the prize is still to come";
        for (const char* o : {"Ganaste", "Continuar"}) EXPECT_FALSE(shown(o)) << o;
        EXPECT_EQ(store().getString(c.key, ""), "5");
        t.frames(1);
        EXPECT_NEAR(w.angle(), rest, 0.01f) << "and it stays there";

        // As after any stop: two still seconds, then the prize, well within 2.5 s of the tap.
        int frames = 2;
        while (w.spinning && frames < 60 * 3) {
            t.frames(1);
            ++frames;
        }
        EXPECT_FALSE(w.spinning);
        EXPECT_GE(frames, 2 * 60 - 1);
        EXPECT_LE(frames, 2 * 60 + 30);
        EXPECT_TRUE(shown("Ganaste"));
        EXPECT_TRUE(shown("Continuar"));
        EXPECT_EQ(textOf("Cantidad"), std::to_string(c.amount));
        EXPECT_EQ(w.angle(), rest);
        EXPECT_EQ(store().getString(c.key, ""), std::to_string(5 + c.amount));
        EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{1, 4}, {0, 12}, {0, 3}, std::pair{wheel::findPayout(c.code)->amount.lo, wheel::findPayout(c.code)->amount.hi}}))
            << "the segment was drawn at the press; the tap draws nothing";
        EXPECT_EQ(game::history::entries(store()).size(), rowsBefore + 1) << "one spin, one row";

        // Taps after the prize change nothing.
        for (int i = 0; i < 3; ++i) {
            e().scriptedInput().pointerDown();
            t.frames(30);
        }
        EXPECT_EQ(store().getString(c.key, ""), std::to_string(5 + c.amount)) << "paid once";
        EXPECT_EQ(game::history::entries(store()).size(), rowsBefore + 1);
        EXPECT_FALSE(shown("Go")) << "still one spin a visit";
        EXPECT_EQ(e().currentScreen(), "Wheel") << "a tap is no way out";
    }
}

TEST_F(SpinWheelTest, ATapInTheStillSecondsOrUnderTheOddsPanelChangesNothing) {
    // Tapped once the curve has ended: the prize comes when it would have.
    SpinWheel& w = open();
    e().random().script({1, 0, 0, 2});
    press("Go");
    t.frames(5 * 60 + 30);
    e().scriptedInput().pointerDown();
    const double took = runToPayout(w) + (5 * 60 + 31) / 60.0;
    EXPECT_NEAR(took, 7.0, 1.5 / 60);

    // The odds panel over the disc takes the taps; the disc turns on.
    SpinWheel& again = open();
    e().random().script({2, 3, 0, 2});
    press("Go");
    t.frames(30);
    press("OddsWheel");
    ASSERT_TRUE(shown("OddsWheelPanel"));
    for (int i = 0; i < 3; ++i) {
        e().scriptedInput().pointerDown();
        t.frames(1);
        t.backend.next.pointerWentDown = true;
        t.backend.next.pointer = {540, 770};
        t.frames(1);
    }
    const float a = again.angle();
    t.frames(1);
    EXPECT_NE(again.angle(), a) << "still turning";
    EXPECT_TRUE(again.spinning);
    press("CloseOddsButton");
    e().scriptedInput().pointerDown();
    t.frames(1);
    EXPECT_NEAR(again.angle(), 90.0f, 0.01f) << "a tap stops it once the panel is closed";
}

}  // namespace
