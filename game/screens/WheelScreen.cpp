#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Curve.h"
#include "engine/core/Engine.h"
#include "game/boxes/Odds.h"
#include "game/content/Icons.h"
#include "game/content/Sounds.h"
#include "game/content/WheelArt.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"
#include "game/wheel/PayoutTable.h"
#include "game/wheel/SpinWheel.h"

namespace game {

using engine::Color;
using engine::HAlign;
using engine::Object;
using engine::Rect;
using engine::Vec2;
using wheel::Currency;
namespace theme = ui::theme;

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// The disc and where it stands.
constexpr Rect kDisc{100, 330, 880, 880};
constexpr float kRim = 396.0f;  // the segments' outer radius, in the disc's space

// Each currency's segments share a colour its icon stands out on.
Color segmentColour(Currency c) {
    switch (c) {
        case Currency::Gems: return Color::rgb(0x5B3CC4);
        case Currency::Tickets: return Color::rgb(0x13857E);
        case Currency::Coins: return Color::rgb(0xB0264F);
    }
    return Color::rgb(0x3A3560);
}
constexpr Color kNoPrize = Color::rgb(0x3A3560);

// 1 - (1 - t)^5, as Hermite keys with its exact values and slopes: close enough to the eye.
engine::Curve quinticOut() {
    std::vector<engine::Curve::Key> keys;
    for (float t : {0.0f, 0.15f, 0.35f, 0.6f, 1.0f}) {
        const float u = 1.0f - t;
        const float slope = 5.0f * u * u * u * u;
        keys.push_back({t, 1.0f - u * u * u * u * u, slope, slope});
    }
    return engine::Curve(std::move(keys));
}

// The label of segment i turns with the disc: its currency's icon and amount range, upright
// when the segment stands under the pointer.
void segmentLabel(Object& disc, std::size_t i, float perItem, std::int32_t code) {
    const float turn = perItem * static_cast<float>(i);  // clockwise from the top
    constexpr float kW = 170, kH = 250, kAt = 250;
    const Vec2 c{kDisc.w / 2 + kAt * std::sin(turn * kDeg), kDisc.h / 2 - kAt * std::cos(turn * kDeg)};
    Object& seg = ui::node(disc, "Segment" + std::to_string(i), {c.x - kW / 2, c.y - kH / 2, kW, kH});
    seg.rotation = -turn;
    const wheel::Payout* p = wheel::findPayout(code);
    if (!p) {
        ui::label(seg, "Amount", {0, 10, kW, 60}, "-", 48, theme::kMutedInk, HAlign::Center, true);
        return;
    }
    // The widest range ("150-199") gets smaller rather than run past its segment.
    ui::label(seg, "Amount", {0, 8, kW, 60}, boxes::rangeText(p->amount), 46, theme::kInk, HAlign::Center, true)
        .style.fit = engine::TextFit::Shrink;
    ui::picture(seg, "Icon", {(kW - 96) / 2, 84, 96, 96}, icon(wheel::currencyInfo(p->currency).picture));
}

// "2–3 gems", "1 ticket".
std::string amountText(boxes::DrawRange r, const wheel::CurrencyInfo& c) {
    std::string unit(r.smallest() == 1 && r.largest() == 1 ? c.one : c.name);
    for (char& ch : unit) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return boxes::rangeText(r) + " " + unit;
}

// The smallest and largest amount the wheel's segments pay in c.
boxes::DrawRange currencyRange(std::span<const std::int32_t> prizes, Currency c) {
    int lo = 0, hi = 0;
    bool any = false;
    for (std::int32_t code : prizes)
        if (const wheel::Payout* p = wheel::findPayout(code); p && p->currency == c) {
            lo = any ? std::min(lo, p->amount.smallest()) : p->amount.smallest();
            hi = any ? std::max(hi, p->amount.largest() + 1) : p->amount.largest() + 1;
            any = true;
        }
    return {lo, hi};
}

std::string chanceText(boxes::Fraction f) {
    const boxes::Fraction r = f.reduced();
    return std::to_string(r.num) + " in " + std::to_string(r.den) + " (" + boxes::percentText(boxes::shownUnits(r)) +
           ")";
}

// The odds, worked out from the same table the wheel pays from.
Object& oddsPanel(Object& root, std::span<const std::int32_t> prizes) {
    Object& panel = ui::modal(root, "OddsWheelPanel");
    ui::panel(panel, "OddsCard", {40, 120, 1000, 1600}, Color::rgb(0x1B1838), 48);
    ui::label(panel, "OddsTitle", {90, 150, 700, 100}, "Wheel odds", 62, theme::kGold, HAlign::Left, true);
    auto& close = ui::button(panel, "CloseOddsButton", {820, 152, 180, 96}, "Close", theme::kQuiet,
                             [&panel] { panel.setActive(false); });
    close.labelSize = 42;
    close.cornerRadius = 48;
    close.backControl = true;
    ui::label(panel, "OddsNote", {90, 260, 900, 100},
              "Every segment is equally likely: " + chanceText(wheel::segmentChance(prizes)) +
                  ". The amount is drawn evenly from the segment's range.",
              34, theme::kMutedInk, HAlign::Left)
        .style.wrap = true;

    float y = 390;
    for (const wheel::CurrencyInfo& c : wheel::currencies()) {
        const std::string name(c.name);
        ui::panel(panel, "OddsBar" + name, {70, y, 940, 76}, segmentColour(c.currency), 38);
        ui::picture(panel, "OddsIcon" + name, {86, y + 6, 64, 64}, icon(c.picture));
        ui::label(panel, "OddsCurrency" + name, {166, y, 400, 76},
                  name + " " + boxes::rangeText(currencyRange(prizes, c.currency)), 42, theme::kInk, HAlign::Left,
                  true);
        ui::label(panel, "OddsChance" + name, {560, y, 430, 76}, chanceText(wheel::currencyChance(prizes, c.currency)),
                  40, theme::kInk, HAlign::Right, true);
        y += 90;
    }

    y += 20;
    ui::label(panel, "OddsSegmentsTitle", {90, y, 900, 60}, "Segments, clockwise from the pointer", 38,
              theme::kGold, HAlign::Left, true);
    y += 70;
    const std::string each = chanceText(wheel::segmentChance(prizes));
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        const std::string n = std::to_string(i);
        const wheel::Payout* p = wheel::findPayout(prizes[i]);
        const float rowY = y + 68.0f * static_cast<float>(i);
        if (p) {
            const wheel::CurrencyInfo& c = wheel::currencyInfo(p->currency);
            ui::picture(panel, "OddsSegmentIcon" + n, {110, rowY + 6, 52, 52}, icon(c.picture));
            ui::label(panel, "OddsSegment" + n, {180, rowY, 500, 64},
                      amountText(p->amount, c), 38, theme::kInk, HAlign::Left);
        } else {
            ui::label(panel, "OddsSegment" + n, {180, rowY, 500, 64}, "Nothing", 38, theme::kMutedInk, HAlign::Left);
        }
        ui::label(panel, "OddsSegmentChance" + n, {600, rowY, 390, 64}, each, 36, theme::kGold, HAlign::Right);
    }
    return panel;
}

}  // namespace

void buildWheelScreen(Object& root) {
    // The turning wheel is the screen's motion; a still backdrop keeps each frame cheap.
    ui::backdrop(root, ui::Backdrop::Plain);
    ui::label(root, "Title", {90, 50, 900, 120}, "PRIZE WHEEL", 84, theme::kGold, HAlign::Center, true);
    ui::label(root, "Hint", {60, 185, 740, 80}, "One spin, one prize", 44, theme::kMutedInk, HAlign::Left);
    auto& oddsButton = ui::button(root, "OddsWheel", {830, 185, 200, 80}, "Odds", theme::kQuiet, nullptr);
    oddsButton.labelSize = 40;
    oddsButton.cornerRadius = 40;

    // The disc: its picture, its labels and its controller turn together.
    const std::span<const std::int32_t> prizes = wheel::wheelPrizes();
    ui::panel(root, "WheelShadow", {kDisc.x + 10, kDisc.y + 24, kDisc.w - 20, kDisc.h - 20},
              Color{0, 0, 0, 90}, (kDisc.w - 20) / 2);
    std::vector<Color> colours;
    for (std::int32_t code : prizes) {
        const wheel::Payout* p = wheel::findPayout(code);
        colours.push_back(p ? segmentColour(p->currency) : kNoPrize);
    }
    auto& disc = ui::picture(root, "WheelDisc", kDisc, makeWheelDisc(colours, static_cast<int>(kDisc.w)));
    // The disc is art placed by design: its labels turn with it, and the pointer sits on its rim.
    disc.object().layout.decoration = true;
    auto& ctrl = disc.object().add<SpinWheel>();
    ctrl.prize.assign(prizes.begin(), prizes.end());
    ctrl.animationCurves = {engine::Curve::cubicOut(), quinticOut(), engine::Curve::backOut(0.6f)};
    ctrl.tickClip = sound(Sfx::WheelTick);
    ctrl.winClip = sound(Sfx::WheelWin);
    const float perItem = wheel::anglePerItem(prizes.size());
    for (std::size_t i = 0; i < prizes.size(); ++i) segmentLabel(disc.object(), i, perItem, prizes[i]);
    ui::picture(root, "Pointer", {480, 255, 120, 150}, makeWheelPointer()).object().layout.decoration = true;

    // Before the spin: the spin control alone. There is no way out until the prize is paid.
    auto& go = ui::button(root, "Go", {290, 1290, 500, 180}, "SPIN", theme::kGo, [&ctrl] { ctrl.Play(); });
    go.labelSize = 84;
    go.cornerRadius = 90;
    ctrl.Go = &go.object();

    // The prize panel, shown at payout.
    Object& banner = ui::node(root, "Ganaste", {190, 1250, 700, 120});
    ui::panel(banner, "GanasteRibbon", {0, 0, 700, 120}, theme::kGold, 60);
    ui::label(banner, "GanasteText", {0, 0, 700, 120}, "YOU WON!", 76, Color::rgb(0x3A1E00), HAlign::Center, true);
    banner.setActive(false);
    ctrl.Ganaste = &banner;
    const Rect iconRect{300, 1390, 140, 140};
    for (const wheel::CurrencyInfo& c : wheel::currencies()) {
        Object& o = ui::picture(root, std::string(c.iconObject), iconRect, icon(c.picture)).object();
        o.setActive(false);
        (c.currency == Currency::Coins ? ctrl.Coins : c.currency == Currency::Gems ? ctrl.Gemas : ctrl.Tickets) = &o;
    }
    ctrl.Cantidad = &ui::label(root, "Cantidad", {460, 1390, 340, 140}, "", 110, theme::kInk, HAlign::Left, true);
    auto& cont = ui::button(root, "Continuar", {290, 1560, 500, 160}, "Continue", theme::kPrimary,
                            [&ctrl] { ctrl.btn_change_scene(kHubScreen); });
    cont.labelSize = 64;
    cont.cornerRadius = 80;
    cont.backControl = true;
    cont.object().setActive(false);
    ctrl.Continuar = &cont.object();

    Object& panel = oddsPanel(root, prizes);
    oddsButton.addPressHandler([&panel] { panel.setActive(true); });
}

}  // namespace game
