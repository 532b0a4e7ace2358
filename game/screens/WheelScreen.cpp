#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Curve.h"
#include "engine/runtime/Engine.h"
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

// The wheel's angles are in degrees, while std::sin and std::cos take radians.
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
    // Reached only by a value outside the enum; it gets the same colour as a segment without a
    // prize.
    return Color::rgb(0x3A3560);
}
constexpr Color kNoPrize = Color::rgb(0x3A3560);

// 1 - (1 - t)^5, as Hermite keys with its exact values and slopes: close enough to the eye.
engine::Curve quinticOut() {
    // The slope is the derivative, 5(1 - t)^4. At t = 0.35, u is 0.65, so the key holds about
    // 0.884 with slope 0.89; the ends are exactly 0 and 1, with slopes 5 and 0. The curve
    // therefore starts fast and comes to rest without a jerk. Keys must stay in rising t, and both
    // slopes of a key are equal so that the pieces join smoothly.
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
    // The singular needs both ends of the range to be 1: a range of 1 to 2 still takes the plural.
    std::string unit(r.smallest() == 1 && r.largest() == 1 ? c.one : c.name);
    // std::tolower is undefined for negative values, which a plain char can hold, so the byte goes
    // through unsigned char first.
    for (char& ch : unit) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return boxes::rangeText(r) + " " + unit;
}

// The smallest and largest amount the wheel's segments pay in c.
boxes::DrawRange currencyRange(std::span<const std::int32_t> prizes, Currency c) {
    // Ranges here exclude their upper end, so hi is kept one past the largest amount. The gem
    // segments {2, 4}, {4, 8}, {8, 12} and {12, 16} merge into {2, 16}, which is 2 to 15 gems.
    // Without the any flag the starting lo of 0 would win each comparison; if no segment pays in
    // c, the result stays {0, 0}.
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
    // Reducing first makes 4 winning segments of 12 read "1 in 3" and not "4 in 12".
    const boxes::Fraction r = f.reduced();
    return std::to_string(r.num) + " in " + std::to_string(r.den) + " (" + boxes::percentText(boxes::shownUnits(r)) +
           ")";
}

// The odds, worked out from the same table the wheel pays from: a card of lines, the
// currencies' bars, then a line per segment.
Object& oddsPanel(Object& root, std::span<const std::int32_t> prizes) {
    using engine::StackAlign;
    Object& panel = ui::modal(root, "OddsWheelPanel");
    panel.add<engine::MarginBox>().padding = {40, 120, 40, 200};
    Object& card = ui::layers(panel, {});
    ui::panel(card, "OddsCard", {}, Color::rgb(0x1B1838), 48);
    // The bars span the card less 30 on either side; the words start 20 further in.
    Object& lines = ui::column(card, {}, 14, {30, 30, 30, 40});
    Object& head = ui::row(lines, {0, 0, 0, 100}, 20, {20, 0, 0, 0});
    ui::fittedLabel(head, "OddsTitle", "Wheel odds", 62, theme::kGold, HAlign::Left, true).object().layout.expand = 1;
    auto& close = ui::button(head, "CloseOddsButton", {0, 0, 180, 96}, "Close", theme::kQuiet,
                             [&panel] { panel.setActive(false); });
    close.labelSize = 42;
    close.cornerRadius = 48;
    close.backControl = true;
    Object& note = ui::row(lines, {0, 0, 0, 130}, 0, {20, 0, 0, 0}, StackAlign::Fill);
    ui::label(note, "OddsNote", {0, 0, 0, 130},
              "Every segment is equally likely: " + chanceText(wheel::segmentChance(prizes)) +
                  ". The amount is drawn evenly from the segment's range.",
              34, theme::kMutedInk, HAlign::Left);
    note.child(0)->get<engine::Text>()->style.wrap = true;
    note.child(0)->layout.expand = 1;

    for (const wheel::CurrencyInfo& c : wheel::currencies()) {
        const std::string name(c.name);
        Object& bar = ui::layers(lines, {0, 0, 0, 76});
        ui::panel(bar, "OddsBar" + name, {}, segmentColour(c.currency), 38);
        Object& barRow = ui::row(bar, {}, 16, {16, 6, 20, 6}, StackAlign::Fill);
        ui::picture(barRow, "OddsIcon" + name, {0, 0, 64, 64}, icon(c.picture));
        ui::fittedLabel(barRow, "OddsCurrency" + name, name + " " + boxes::rangeText(currencyRange(prizes, c.currency)),
                        42, theme::kInk, HAlign::Left, true)
            .object()
            .layout.expand = 1;
        ui::fittedLabel(barRow, "OddsChance" + name, chanceText(wheel::currencyChance(prizes, c.currency)), 40,
                        theme::kInk, HAlign::Right, true)
            .object()
            .layout.expand = 1;
    }

    Object& segmentsHead = ui::row(lines, {0, 0, 0, 60}, 0, {20, 0, 0, 0}, StackAlign::Fill);
    ui::fittedLabel(segmentsHead, "OddsSegmentsTitle", "Segments, clockwise from the pointer", 38, theme::kGold,
                    HAlign::Left, true)
        .object()
        .layout.expand = 1;
    Object& segments = ui::column(lines, {}, 4, {40, 0, 0, 0});
    const std::string each = chanceText(wheel::segmentChance(prizes));
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        const std::string n = std::to_string(i);
        const wheel::Payout* p = wheel::findPayout(prizes[i]);
        Object& line = ui::row(segments, {0, 0, 0, 64}, 18, {}, StackAlign::Fill);
        engine::Text* what = nullptr;
        if (p) {
            const wheel::CurrencyInfo& c = wheel::currencyInfo(p->currency);
            ui::picture(line, "OddsSegmentIcon" + n, {0, 0, 52, 52}, icon(c.picture)).object().layout.y =
                engine::Place::Center;
            what = &ui::fittedLabel(line, "OddsSegment" + n, amountText(p->amount, c), 38, theme::kInk, HAlign::Left);
        } else {
            ui::node(line, "", {0, 0, 52, 52});  // no icon, the words in line with the others
            what = &ui::fittedLabel(line, "OddsSegment" + n, "Nothing", 38, theme::kMutedInk, HAlign::Left);
        }
        what->object().layout.expand = 1;
        ui::fittedLabel(line, "OddsSegmentChance" + n, each, 36, theme::kGold, HAlign::Right).object().layout.expand = 1;
    }
    return panel;
}

}  // namespace

void buildWheelScreen(Object& root) {
    // The turning wheel is the screen's motion; a still backdrop keeps each frame cheap.
    ui::backdrop(root, ui::Backdrop::Plain);
    // One column down the page: the title, the hint with the odds, the disc's room, then what
    // the spin shows below it, above the advert's strip.
    Object& page = ui::column(root, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, 15, {0, 50, 0, 180});
    Object& titleRow = ui::row(page, {0, 0, 0, 120}, 0, {90, 0, 90, 0}, engine::StackAlign::Fill);
    ui::fittedLabel(titleRow, "Title", "PRIZE WHEEL", 84, theme::kGold, HAlign::Center, true).object().layout.expand = 1;
    Object& hintRow = ui::row(page, {0, 0, 0, 80}, 30, {60, 0, 50, 0}, engine::StackAlign::Fill);
    ui::fittedLabel(hintRow, "Hint", "One spin, one prize", 44, theme::kMutedInk, HAlign::Left).object().layout.expand = 1;
    auto& oddsButton = ui::button(hintRow, "OddsWheel", {0, 0, 200, 80}, "Odds", theme::kQuiet, nullptr);
    oddsButton.labelSize = 40;
    oddsButton.cornerRadius = 40;
    // Where the disc, its pointer and its shadow stand.
    ui::node(page, "", {0, 0, 0, kDisc.y + kDisc.h - 265.0f - 2 * 15.0f});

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

    // Under the disc, centred in what is left: before the spin the spin control alone (there is
    // no way out until the prize is paid), at payout the prize and the way out.
    Object& after = ui::column(page, {}, 20, {}, engine::StackAlign::Center);
    after.layout.expand = 1;
    after.get<engine::StackLayout>()->mainAlign = engine::StackAlign::Center;
    auto& go = ui::button(after, "Go", {0, 0, 500, 180}, "SPIN", theme::kGo, [&ctrl] { ctrl.Play(); });
    go.labelSize = 84;
    go.cornerRadius = 90;
    ctrl.Go = &go.object();

    // The prize panel, shown at payout: the ribbon, then the currency's icon beside the amount.
    Object& banner = ui::node(after, "Ganaste", {0, 0, 700, 0});
    auto& bannerLines = banner.add<engine::StackLayout>();
    bannerLines.spacing = 20;
    bannerLines.align = engine::StackAlign::Center;
    Object& ribbon = ui::layers(banner, {0, 0, 700, 120});
    ui::panel(ribbon, "GanasteRibbon", {}, theme::kGold, 60);
    ui::fittedLabel(ribbon, "GanasteText", "YOU WON!", 76, Color::rgb(0x3A1E00), HAlign::Center, true);
    banner.setActive(false);
    ctrl.Ganaste = &banner;
    Object& prizeRow = ui::row(banner, {0, 0, 0, 140}, 20);
    for (const wheel::CurrencyInfo& c : wheel::currencies()) {
        Object& o = ui::picture(prizeRow, std::string(c.iconObject), {0, 0, 140, 140}, icon(c.picture)).object();
        o.setActive(false);
        (c.currency == Currency::Coins ? ctrl.Coins : c.currency == Currency::Gems ? ctrl.Gemas : ctrl.Tickets) = &o;
    }
    // As wide as its amount (three digits at most), so the pair stands in the middle.
    ctrl.Cantidad = &ui::label(prizeRow, "Cantidad", {}, "", 110, theme::kInk, HAlign::Left, true);
    auto& cont = ui::button(after, "Continuar", {0, 0, 500, 160}, "Continue", theme::kPrimary,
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
