/*
 * Runs the box reveal as a small state machine on begun_ and done_: waiting while covered,
 * opening, then over. onStart sets the stage and beginOpening starts the coroutine open(), which
 * either runs to its end or is cut short by finishOpening (a tap) or lift (the coin stage
 * appearing). onUpdate starts a box that had to wait and sets off the coin and gem effects once
 * each. The text line of a power-up is built here too.
 */
#include "game/presentation/RevealDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/LootSystem.h"
#include "game/boxes/OpenedBox.h"
#include "game/content/Rarity.h"
#include "game/content/Sounds.h"
#include "game/profile/Motion.h"
#include "game/presentation/UnlockReveal.h"
#include "game/profile/Counts.h"
#include "game/profile/Keys.h"
#include "game/profile/Levels.h"

namespace game {

namespace {

using engine::Curve;
using engine::Rect;
using engine::Vec2;

constexpr double kShake = 0.14;   // one rattle of the box
constexpr double kPause = 0.1;    // between rattles
constexpr double kBurst = 0.32;   // the box bursting
constexpr double kLift = 0.28;    // the curtain fading off the stage

int shakesFor(int tier) { return 1 + tier; }

using engine::around;

// Fixed spread of the burst's particles (no game random: the draws of a box must not change).
Vec2 spread(std::size_t i, std::size_t n, float radius) {
    // Angles go round the circle in even steps, nudged by 0, 0.37 or 0.74 of a step. The radius
    // cycles through five values between 0.55 and 1 of the given one: i = 1 gives 7 % 5 = 2, so
    // 0.775.
    const float a = 6.2831853f * (static_cast<float>(i) + 0.37f * static_cast<float>(i % 3)) / static_cast<float>(n);
    const float r = radius * (0.55f + 0.45f * static_cast<float>((i * 7) % 5) / 4.0f);
    return {std::cos(a) * r, std::sin(a) * r};
}

}  // namespace

std::string powerUpProgress(std::int32_t gained, std::string_view pointsText, std::string_view levelText) {
    std::string line = "+" + std::to_string(gained);
    const std::optional<std::int32_t> points = parseCount(pointsText);
    // Points that do not parse leave the gain alone, such as "+23".
    if (!points) return line;
    line += " \u2192 " + std::to_string(*points);
    const std::optional<LevelCost> cost = upgradeCost(levelText);
    const std::optional<std::int32_t> level = parseCount(levelText);
    // Two cases meet here: the top level, which gets the extra words, and a level the costs do not
    // know, which does not.
    if (!cost || !level) {
        line += " points";
        if (level && *level >= kMaxLevel) line += ", max level";
        return line;
    }
    line += "/" + std::to_string(cost->points);
    const std::string next = std::to_string(*level + 1);
    // Reaching the cost exactly counts as ready: 30 of 30 at level 1 ends in ", level 2 ready".
    line += *points >= cost->points ? ", level " + next + " ready" : " to level " + next;
    return line;
}

// Must equal the waits in open() up to the curtain, because beginOpening delays the character's
// entrance by it. Tier 1 has 2 rattles: 2 * (0.14 + 0.1) + 0.32 = 0.8 seconds, and each further
// tier adds 0.24.
double RevealDirector::openingSeconds(int tier) {
    return shakesFor(tier) * (kShake + kPause) + kBurst;
}

void RevealDirector::play(const engine::AudioClip* clip) {
    // A missing clip or player is silence, so callers pass their lookups on unchecked.
    if (clip && voice) voice->playOneShot(*clip);
}

std::string_view revealStageName(RevealStage s) {
    switch (s) {
        case RevealStage::Waiting: return "waiting";
        case RevealStage::Opening: return "opening";
        case RevealStage::Vantor: return "vantor";
        case RevealStage::Coins: return "coins";
        case RevealStage::Gems: return "gems";
        case RevealStage::None: break;
    }
    return "none";
}

void RevealDirector::onStart() {
    if (!loot || !loot->drawn() || !opening) {
        // Nothing drawn (a box type the game does not know): nothing to stage.
        if (opening) opening->setActive(false);
        // With both flags set, neither onUpdate nor takeTap reaches beginOpening or finishOpening,
        // which follow loot->drawn() without a check.
        begun_ = done_ = true;
        return;
    }
    showProgress();
    // The box of this box type, big: painted at that size when the design gives it, else the
    // small graphic stands in.
    if (const auto type = OpenedBox::of(loot->object()).type(); type && box) {
        const auto i = static_cast<std::size_t>(*type);
        engine::Object* c = i < chestObjects.size() ? chestObjects[i] : nullptr;
        if (i < bigBoxes.size() && bigBoxes[i]) box->picture = bigBoxes[i];
        else if (auto* pic = c ? c->getInChildren<engine::Image>() : nullptr) box->picture = pic->picture;
    }
    opening->setActive(true);
    // The resting place of the box: the tweens compute from it and lift() puts the box back to it.
    if (box) boxRect_ = box->object().rect;
    const DrawGroup g = loot->credit().group;
    if (glow) glow->color = rarityColor(g).withAlpha(0);
    if (beams) {
        // For lower tiers the beams stay inactive, and open() leaves inactive beams alone.
        beams->object().setActive(rarityTier(g) >= rarityTier(DrawGroup::Legendario));
        beams->color = rarityStyle(g).light.withAlpha(0);
    }
    if (flash) flash->color = engine::Color{255, 255, 255, 0};
    for (engine::Image* p : particles) p->object().setActive(false);
    // A new character grows in once the box has opened, not behind the curtain.
    if (auto* reveal = loot->drawn()->get<UnlockReveal>()) reveal->hold();
    // An advert shown with the press that bought the box comes first; the box waits under it.
    if (!covered()) beginOpening();
}

bool RevealDirector::covered() const {
    // Without an opening layer nothing counts as covering the stage.
    return opening && engine().coverOf(*opening) != nullptr;
}

void RevealDirector::beginOpening() {
    begun_ = true;
    // Reduced motion: no build-up, the box opens on the character at once (its sounds still play).
    if (motionReduced(engine().store())) {
        finishOpening();
        return;
    }
    const DrawGroup g = loot->credit().group;
    if (auto* reveal = loot->drawn()->get<UnlockReveal>()) reveal->beginAfter(openingSeconds(rarityTier(g)));
    // The handle is kept so that lift() can cancel the opening midway.
    opener_ = startRoutine(open(g));
}

// The flags are asked before the stages, and the character before coins and gems, so the earliest
// stage wins if several are shown.
RevealStage RevealDirector::stage() const {
    if (!loot || !loot->drawn()) return RevealStage::None;
    if (!begun_) return RevealStage::Waiting;
    if (!done_) return RevealStage::Opening;
    if (loot->drawn()->shown()) return RevealStage::Vantor;
    if (coinStage && coinStage->shown()) return RevealStage::Coins;
    if (gemStage && gemStage->shown()) return RevealStage::Gems;
    return RevealStage::None;
}

// True means the tap was spent here. False comes only once the opening is over and nothing covers
// the stage, and leaves the tap to the caller.
bool RevealDirector::takeTap() {
    // Over the screen, the tap belongs to what covers it (Enter on an advert not yet closable).
    if (covered()) return true;
    if (!begun_) {
        // Uncovered in this very frame: the tap was the one that closed the advert.
        beginOpening();
        return true;
    }
    if (!done_) {
        finishOpening();
        return true;
    }
    return false;
}

// Awaited routines and waits set the pace; effects started without co_await run alongside. lift()
// can end this at any co_await, so cleanup that must happen is repeated there.
engine::Routine RevealDirector::open(DrawGroup g) {
    const engine::Time& time = engine().time();
    const int tier = rarityTier(g);
    const int shakes = shakesFor(tier);
    const engine::Color colour = rarityColor(g);
    for (int s = 0; s < shakes; ++s) {
        play(sound(Sfx::BoxShake).get());
        // Each rattle is wider and the glow brighter than the last.
        const float amplitude = 4.0f + 2.2f * static_cast<float>(tier) * static_cast<float>(s + 1) / static_cast<float>(shakes);
        // At tier 1 the two rattles swing by 5.1 and 6.2 and take the glow to 54 and 68. The cap
        // keeps high tiers within a byte.
        const auto glowAlpha = static_cast<std::uint8_t>(std::min(255, 40 + 28 * tier * (s + 1) / shakes));
        if (glow) engine::tweenAlpha(*glow, glow->color, glowAlpha, kShake);
        if (beams && beams->object().activeSelf())
            engine::tweenAlpha(*beams, beams->color, static_cast<std::uint8_t>(std::min(230, 60 + 40 * (s + 1))), kShake);
        if (box) {
            co_await startRoutine(engine::tween(time, kShake, Curve::linear(), [this, amplitude](float k) {
                // Two full swings, back at zero when k reaches 1, over a single hop that peaks at
                // 14. The rectangle is built from boxRect_ each time, so rattles do not add up to
                // a drift.
                box->object().rotation = amplitude * std::sin(k * 6.2831853f * 2.0f);
                const float lift = 14.0f * std::sin(k * 3.1415926f);
                box->object().rect = {boxRect_.x, boxRect_.y - lift, boxRect_.w, boxRect_.h};
            }));
            // The sine of a rounded angle need not end at exactly zero.
            box->object().rotation = 0.0f;
        }
        co_await engine::WaitSeconds{kPause};
    }

    // The burst.
    burstHeard_ = true;
    // burstHeard_ is set by now, so a tap from here on does not play these sounds again.
    play(sound(Sfx::BoxBurst).get());
    play(rarityStinger(g).get());
    if (box) {
        // backIn dips below zero before it rises, so the box shrinks slightly and then swells to
        // 1.5 times its size. The dip would push the alpha past 255 without the clamp: k = -0.1
        // gives 280.
        startRoutine(engine::tween(time, kBurst * 0.6, Curve::backIn(), [this](float k) {
            const float s = std::max(0.0f, 1.0f + 0.5f * k);
            const Vec2 c = boxRect_.center();
            box->object().rect = around(c, boxRect_.w * s, boxRect_.h * s);
            box->color.a = static_cast<std::uint8_t>(std::clamp(255.0f * (1.0f - k), 0.0f, 255.0f));
        }));
    }
    if (flash) {
        flash->color.a = static_cast<std::uint8_t>(std::min(255, 120 + 20 * tier));
        // The fade lasts 0.6 seconds, through the burst and the lifting of the curtain.
        engine::tweenAlpha(*flash, flash->color, 0, kBurst + kLift, Curve::quadOut());
    }
    // Tier 1 asks for 9 particles and each tier adds 3, up to as many as the design supplies.
    const std::size_t count = std::min(particles.size(), static_cast<std::size_t>(6 + 3 * tier));
    for (std::size_t i = 0; i < count; ++i) {
        engine::Image* p = particles[i];
        p->object().setActive(true);
        // From tier 6 every second particle takes the light shade.
        p->color = (i % 2 || tier < 6) ? colour : rarityStyle(g).light;
        const Rect r0 = around(stageCentre, 80, 80);
        p->object().rect = r0;
        const Vec2 d = spread(i, count, 260.0f + 40.0f * static_cast<float>(tier));
        // The captures are copies because the tween outlives this pass of the loop. It also
        // outlasts the burst's wait, 0.7 seconds against 0.32.
        startRoutine(engine::tween(time, 0.7, Curve::cubicOut(), [p, r0, d](float k) {
            p->object().rect = {r0.x + d.x * k, r0.y + d.y * k, r0.w, r0.h};
            p->color.a = static_cast<std::uint8_t>(std::clamp(255.0f * (1.0f - k * k), 0.0f, 255.0f));
        }));
    }
    co_await engine::WaitSeconds{kBurst};

    // The curtain lifts on the character.
    if (curtain) {
        co_await startRoutine(engine::tween(time, kLift, Curve::quadOut(), [this](float k) {
            const auto a = static_cast<std::uint8_t>(std::clamp(255.0f * (1.0f - k), 0.0f, 255.0f));
            curtain->color.a = a;
            // Taking the lower alpha keeps a dim glow from brightening as the fade begins: 68
            // stays 68 until the curtain falls below it.
            if (glow) glow->color.a = std::min(glow->color.a, a);
            if (beams) beams->color.a = std::min(beams->color.a, a);
        }));
    }
    // done_ is still false during this half second, so a tap still ends the opening instead of
    // moving past the character.
    co_await engine::WaitSeconds{0.5};
    done_ = true;
    opening->setActive(false);
}

void RevealDirector::showProgress() {
    if (!progress) return;
    const BoxCredit& credit = loot->credit();
    // A new character has no power-up to report, so the line is emptied.
    if (credit.isNew) {
        progress->setText("");
        return;
    }
    const auto& store = engine().store();
    progress->setText(powerUpProgress(credit.points,
                                      store.getString(keys::recordKey(credit.rosterKey, keys::Field::PowerPoints), ""),
                                      store.getString(keys::recordKey(credit.rosterKey, keys::Field::Level), "")));
}

void RevealDirector::finishOpening() {
    // A tap before the box had opened: it opens at once, on the character.
    if (!burstHeard_) {
        burstHeard_ = true;
        play(sound(Sfx::BoxBurst).get());
        play(rarityStinger(loot->credit().group).get());
    }
    lift();
    if (auto* reveal = loot->drawn()->get<UnlockReveal>()) reveal->finish();
}

// Ends the opening from any point; a second call does nothing. Routines are stopped before the box
// is put back, since a tween still running would move it again.
void RevealDirector::lift() {
    if (done_) return;
    opener_.cancel();
    stopAllRoutines();
    begun_ = done_ = true;
    if (box) {
        box->object().rotation = 0.0f;
        box->object().rect = boxRect_;
    }
    if (opening) opening->setActive(false);
}

void RevealDirector::onUpdate() {
    if (!loot) return;
    if (!begun_ && !covered()) beginOpening();
    if (coinStage && coinStage->shown() && !coinsSeen_) {
        coinsSeen_ = true;
        // Must come before pourCoins starts, because lift() stops all of this component's
        // routines, and the coins would be among them.
        lift();
        if (!motionReduced(engine().store())) startRoutine(pourCoins());
    }
    if (gemStage && gemStage->shown() && !gemsSeen_) {
        gemsSeen_ = true;
        if (!motionReduced(engine().store())) startRoutine(sparkleGems());
    }
}

engine::Routine RevealDirector::pourCoins() {
    play(sound(Sfx::Coins).get());
    co_await engine::NextFrame{};  // the drops are made with their stage
    const engine::Time& time = engine().time();
    for (std::size_t i = 0; i < coinDrops.size(); ++i) {
        engine::Image* c = coinDrops[i];
        c->object().setActive(true);
        // Scatters the left edges over a width of 520 in a fixed pattern: i = 1 gives 137, i = 4
        // gives 548 % 520 = 28. The start heights cycle from -120 to -300, all above the top edge.
        const float x = stageCentre.x - 260.0f + static_cast<float>((i * 137) % 520);
        const Rect from{x, -120.0f - 60.0f * static_cast<float>(i % 4), 90, 90};
        // Coins land within 60 either side of the stage's centre.
        const Rect to{stageCentre.x - 45.0f + static_cast<float>((i * 53) % 120) - 60.0f, stageCentre.y - 45.0f, 90, 90};
        c->object().rect = from;
        c->color.a = 255;
        startRoutine(engine::tween(time, 0.55 + 0.04 * static_cast<double>(i % 5), Curve::quadIn(), [c, from, to](float k) {
            c->object().rect = {engine::lerp(from.x, to.x, k), engine::lerp(from.y, to.y, k), from.w, from.h};
            if (k >= 1.0f) c->object().setActive(false);
        }));
        // A fall takes 0.55 to 0.71 seconds, so many coins are in the air at once.
        co_await engine::WaitSeconds{0.045};
    }
}

engine::Routine RevealDirector::sparkleGems() {
    play(sound(Sfx::Gems).get());
    co_await engine::NextFrame{};  // the glints are made with their stage
    for (std::size_t i = 0; i < gemSparkles.size(); ++i) {
        gemSparkles[i]->setActive(true);
        // The glints light up one after another, and this routine leaves them on.
        co_await engine::WaitSeconds{0.12};
    }
}

}  // namespace game
