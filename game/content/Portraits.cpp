/*
 * Paints a character's portrait from its roster entry and shares the finished pictures. Nothing is
 * stored per character: lookFor and faceFor turn the key, class label and draw group into a Look
 * (background, emblem, colours) and a Face (features, skin, outfit), so one entry gives the same
 * picture on each run. paintPortrait then lays these down back to front in fixed 256-box
 * coordinates, ending with the frame and the rounded corners. makePortrait wraps that painter in a
 * Picture holding its own copy of the entry, and portrait keeps one Picture per key and painted
 * size, which the list functions reuse.
 */
#include "game/content/Portraits.h"

#include "game/content/Icons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Raster.h"

namespace game {

namespace {

using engine::Color;
using engine::PixelBuffer;
using engine::Rect;
using engine::Vec2;
using engine::raster::Paint;
using engine::raster::Path;

// Side of the design square as a float. Many coordinates below are plain numbers for a 256 box, so
// changing the portrait size alone would not rescale the drawing.
constexpr float kS = static_cast<float>(kPortraitSize);
// The point emblemPath designs its shapes around. It is not where an emblem ends up, since the
// last step there moves it.
constexpr Vec2 kEmblemCentre{128.0f, 104.0f};

// What a class is drawn as. The value picks the shape in emblemPath, the accessory in
// paintAccessory and the list of taken hues in hueSlot.
enum class Emblem { Crosshair, Burst, Block, Arc, Cross, Blade, Shield, Bat, Bomb, Gem };
// Derived from the last enumerator, so Gem has to stay last. A value added after it would index
// past the array in hueSlot.
constexpr std::size_t kEmblemCount = static_cast<std::size_t>(Emblem::Gem) + 1;

// lookFor casts a number from 0 to 3 to this type, so a fifth pattern would go unused until that
// modulus is raised too.
enum class Pattern { Rays, Dots, Stripes, Rings };

// Stable across runs and platforms, unlike std::hash.
std::uint64_t hashKey(std::string_view key) {
    // The start value and the multiplier decide each character's hue, pattern and face, so
    // changing either repaints the whole set.
    std::uint64_t h = 1469598103934665603ull;
    // Bytes are read as unsigned, so a non-ASCII character hashes alike whether char is signed or
    // not. The multiply wraps modulo 2^64, which is well defined for unsigned integers.
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Spreads each input bit over the whole word. Callers cut small ranges out of the result with
// shifts and remainders, so keys that differ in one letter should still land far apart.
std::uint64_t mixBits(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// Ignores case in the label only: word is compared as given, so it must be passed in lower case.
bool containsWord(std::string_view label, std::string_view word) {
    std::string lower(label);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// Class labels are stored as entered, in mixed case and with extra words.
Emblem emblemFor(std::string_view classLabel) {
    struct Rule {
        std::string_view word;
        Emblem emblem;
    };
    // Order decides when a label holds several of these words, because the first match wins. "Tank
    // Support" gives Cross, as "support" is listed before "tank".
    static constexpr std::array<Rule, 9> kRules = {{{"sharpshooter", Emblem::Crosshair},
                                                    {"fighter", Emblem::Burst},
                                                    {"heavyweight", Emblem::Block},
                                                    {"thrower", Emblem::Arc},
                                                    {"support", Emblem::Cross},
                                                    {"assassin", Emblem::Blade},
                                                    {"tank", Emblem::Shield},
                                                    {"batter", Emblem::Bat},
                                                    {"damage", Emblem::Bomb}}};
    for (const Rule& r : kRules)
        if (containsWord(classLabel, r.word)) return r.emblem;
    // A label with none of the words, an empty one included, still gets a drawable emblem.
    return Emblem::Gem;
}

// Background and emblem choices for one character, worked out once by lookFor and then only read
// by the painters.
struct Look {
    Emblem emblem;
    Pattern pattern;
    int variant;       // 0..3, small changes of the emblem within a class
    float hue;         // degrees
    Color bgCentre, bgEdge, patternInk, emblemTop, emblemBottom, rim, letterShade;
};

// The hue of a colour in degrees, from 0 up to but not including 360. Which channel is largest
// picks a 120 degree sector, and the other two place the hue within it.
float hueOf(Color c) {
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    // A grey has no hue and would divide by zero below, so it counts as 0, the same as pure red.
    if (d <= 0.0f) return 0.0f;
    float h = 0.0f;
    // Between magenta and red this is negative: 255, 0, 128 gives about -30, which the return line
    // turns into 330.
    if (mx == r) h = std::fmod((g - b) / d, 6.0f);
    else if (mx == g) h = (b - r) / d + 2.0f;
    else h = (r - g) / d + 4.0f;
    h *= 60.0f;
    return h < 0.0f ? h + 360.0f : h;
}

// Background hues, spread by eye rather than evenly round the wheel.
constexpr std::array<float, 14> kHues = {0,   22,  40,  56,  80,  110, 145,
                                         172, 195, 215, 238, 262, 290, 320};
// Steps between two slots of kHues going the shorter way round, not degrees. With 14 slots, 1 and
// 13 are 12 apart one way and 2 the other, so the gap is 2; the largest possible is 7.
std::size_t hueGap(std::size_t a, std::size_t b) {
    const std::size_t d = a > b ? a - b : b - a;
    return std::min(d, kHues.size() - d);
}

// The key's hash picks a hue. Roster characters sharing an emblem are then kept as far apart
// round the wheel as their number allows: each takes the free hue farthest from those already
// taken, the hashed one when it is among the farthest, so no two of a class look alike.
std::size_t hueSlot(const RosterEntry& e, std::uint64_t h) {
    // Worked out for the whole roster on the first call and kept. Slots are handed out in roster
    // order, so inserting or moving an entry can change the hue of later ones with the same
    // emblem.
    static const std::array<std::size_t, kRosterSize> kSlots = [] {
        std::array<std::size_t, kRosterSize> slots{};
        std::array<std::vector<std::size_t>, kEmblemCount> taken;
        for (std::size_t i = 0; i < kRosterSize; ++i) {
            const RosterEntry& r = roster()[i];
            // Grouped by emblem rather than by label text, so two labels that lead to the same
            // emblem compete for the same hues.
            auto& used = taken[static_cast<std::size_t>(emblemFor(r.classLabel))];
            const std::size_t wanted = mixBits(hashKey(r.key)) % kHues.size();
            // Distance from a slot to the nearest one already taken. With nothing taken it is 14
            // for each slot, a tie that leaves the first of a class on its hashed hue.
            auto room = [&](std::size_t slot) {
                std::size_t m = kHues.size();
                for (std::size_t u : used) m = std::min(m, hueGap(slot, u));
                return m;
            };
            std::size_t best = wanted;
            for (std::size_t s = 0; s < kHues.size(); ++s) {
                const std::size_t rs = room(s), rb = room(best);
                // More room wins, and among equals the slot nearest the hashed one. With slot 3
                // taken and 5 wanted, 5 has room 2 but 10 has room 7, so 10 is chosen. Once all 14
                // are taken, room is 0 everywhere and the hashed hue is used again.
                if (rs > rb || (rs == rb && hueGap(s, wanted) < hueGap(best, wanted))) best = s;
            }
            used.push_back(best);
            slots[i] = best;
        }
        return slots;
    }();
    // The table holds only for an entry whose key and label both match the roster. One with
    // another label would carry a slot chosen among the wrong class, so it falls back to its plain
    // hash.
    if (auto i = rosterIndex(e.key); i && roster()[*i].classLabel == e.classLabel) return kSlots[*i];
    return h % kHues.size();
}

// Derives the Look from the entry alone, with no random source. Hue, pattern and variant each come
// from the one hash, the last two from separate bits so that they vary independently.
Look lookFor(const RosterEntry& e) {
    using engine::raster::hsv;
    const std::uint64_t h = mixBits(hashKey(e.key));
    Look k{};
    k.emblem = emblemFor(e.classLabel);
    k.pattern = static_cast<Pattern>((h >> 12) % 4);
    k.variant = static_cast<int>((h >> 20) % 4);
    // The group pulls the hue a little towards its own colour and makes rarer characters richer.
    float hue = kHues[hueSlot(e, h)];
    // A grey group colour reads as hue 0 here and so pulls towards red.
    const float toward = hueOf(rarityColor(e.group));
    // The signed shorter turn from the hue to the group's colour, from -180 up to 180. From 350 to
    // 10 it is 200 - 180 = 20, not -340; the clamp then allows 8 of it and the hue becomes 358.
    const float delta = std::fmod(toward - hue + 540.0f, 360.0f) - 180.0f;
    hue = std::fmod(hue + std::clamp(delta, -8.0f, 8.0f) + 360.0f, 360.0f);
    k.hue = hue;
    // Tiers count from 1, so the lowest gives 0 and a tier equal to kDrawGroupCount gives 1. That
    // moves the saturation from 0.50 to 0.75.
    const float tier = static_cast<float>(rarityTier(e.group) - 1) / (kDrawGroupCount - 1);
    const float sat = 0.50f + 0.25f * tier;
    // Yellows turn olive when darkened, so they keep more light at the edge.
    const float yellow = std::max(0.0f, 1.0f - std::abs(hue - 55.0f) / 40.0f);
    // The offsets here and below can leave 0 to 360, for example -8 for hue 0, so hsv is relied on
    // to wrap them.
    k.bgCentre = hsv(hue - 8.0f, sat * 0.55f, 1.0f);
    k.bgEdge = hsv(hue + 10.0f, std::min(1.0f, sat + 0.2f), 0.64f + 0.08f * tier + 0.2f * yellow);
    k.patternInk = Color{255, 255, 255, 40};
    // Silhouettes are one deep ink, tinted by the hue.
    const Color ink = Color::rgb(0x1C1642);
    k.emblemTop = engine::raster::mix(hsv(hue + 20.0f, 0.75f, 0.45f), ink, 0.45f);
    k.emblemBottom = engine::raster::mix(hsv(hue + 30.0f, 0.8f, 0.3f), ink, 0.65f);
    k.rim = hsv(hue, 0.15f, 1.0f, 235);
    k.letterShade = engine::raster::mix(hsv(hue + 30.0f, 0.85f, 0.25f), ink, 0.6f);
    return k;
}

// Collects the whole pattern in one path and fills it once with the faint ink. Shapes run past the
// edges on purpose, so that no side or corner of the panel is left bare.
void paintPattern(PixelBuffer& px, const Look& k) {
    Path p;
    const Vec2 c{128.0f, 112.0f};
    switch (k.pattern) {
        case Pattern::Rays: {
            // 14, 16, 18 or 20 rays by variant. Each fills 45% of its step, leaving slightly wider
            // gaps between them.
            const int n = 14 + 2 * k.variant;
            for (int i = 0; i < n; ++i) {
                const float a0 = (static_cast<float>(i) + 0.0f) * 6.2831853f / n;
                const float a1 = (static_cast<float>(i) + 0.45f) * 6.2831853f / n;
                // A length of 260 passes the corner farthest from the centre, which is about 193
                // away, so the rays' outer ends are not seen.
                p.addPolygon({c,
                              {c.x + std::cos(a0) * 260.0f, c.y + std::sin(a0) * 260.0f},
                              {c.x + std::cos(a1) * 260.0f, c.y + std::sin(a1) * 260.0f}});
            }
            break;
        }
        case Pattern::Dots:
            for (int row = 0; row < 11; ++row)
                for (int col = 0; col < 11; ++col) {
                    // Odd rows move half a step of 25 to the right, which gives a staggered grid
                    // instead of columns.
                    const float x = 4.0f + col * 25.0f + (row % 2) * 12.5f;
                    const float y = 4.0f + row * 25.0f;
                    p.addCircle({x, y}, 4.5f);
                }
            break;
        case Pattern::Stripes:
            // Stripes lean by the full side from top to bottom, so they must start far to the
            // left: the one at x = -252 reaches the bottom edge at 4 and fills the lower left
            // corner.
            for (int i = -10; i < 12; ++i) {
                const float x = static_cast<float>(i) * 28.0f;
                p.addPolygon({{x, 0.0f}, {x + 12.0f, 0.0f}, {x + 12.0f + kS, kS}, {x + kS, kS}});
            }
            break;
        case Pattern::Rings:
            for (int i = 1; i < 9; ++i) {
                const float r = static_cast<float>(i) * 24.0f;
                // The second circle, passed with true, cuts the hole, leaving a ring 5 wide. The
                // same pairing makes the other rings, bands and halos here.
                p.addCircle(c, r + 5.0f).addCircle(c, r, true);
            }
            break;
    }
    engine::raster::fillPath(px, p, k.patternInk);
}

// Emblems are drawn in the 256 box round kEmblemCentre, inside about 180 x 170.
Path emblemPath(const Look& k, bool roomForLetters) {
    const Vec2 c = kEmblemCentre;
    Path p;
    switch (k.emblem) {
        case Emblem::Crosshair: {
            p.addCircle(c, 74.0f).addCircle(c, 58.0f, true);
            p.addCircle(c, 14.0f);
            if (k.variant % 2) p.addCircle(c, 38.0f).addCircle(c, 30.0f, true);
            // Bars start 92 out and run inwards. The long ones end at 38, touching the extra ring
            // of variant 1; the short ones end at 52, so variant 3 leaves a gap before that ring.
            const float len = k.variant >= 2 ? 40.0f : 54.0f;
            p.addRoundRect({c.x - 8.0f, c.y - 92.0f, 16.0f, len}, 6.0f)
                .addRoundRect({c.x - 8.0f, c.y + 92.0f - len, 16.0f, len}, 6.0f)
                .addRoundRect({c.x - 92.0f, c.y - 8.0f, len, 16.0f}, 6.0f)
                .addRoundRect({c.x + 92.0f - len, c.y - 8.0f, len, 16.0f}, 6.0f);
            break;
        }
        case Emblem::Burst: {
            // An impact burst; the point count tells fighters apart.
            const int points = 9 + k.variant;
            p.addStar(c, points, 90.0f, 64.0f, -90.0f + 7.0f * k.variant);
            break;
        }
        case Emblem::Block: {
            // An anvil: wide face, narrow waist, broad foot.
            p.addRoundRect({c.x - 88.0f, c.y - 58.0f, 176.0f, 50.0f}, 12.0f);
            p.addPolygon({{c.x - 88.0f, c.y - 50.0f},
                          {c.x - 112.0f, c.y - 50.0f},
                          {c.x - 88.0f, c.y - 16.0f}});
            // The waist overlaps the face above and the foot below by 6 units each, so no seam
            // shows between the parts.
            p.addRect({c.x - 40.0f, c.y - 14.0f, 80.0f, 50.0f});
            p.addRoundRect({c.x - 72.0f, c.y + 30.0f, 144.0f, 40.0f}, 10.0f);
            break;
        }
        case Emblem::Arc: {
            // A throw: dots growing along an arc into the thrown ball.
            const Vec2 o{c.x, c.y + 70.0f};
            const float r = 100.0f;
            for (int i = 0; i < 5; ++i) {
                const float a = (200.0f + i * 26.0f) * 3.14159265f / 180.0f;
                // Five dots at 200, 226, 252, 278 and 304 degrees, with radii growing from 7 to
                // 17.
                p.addCircle({o.x + std::cos(a) * r, o.y + std::sin(a) * r}, 7.0f + i * 2.5f);
            }
            const float a = 332.0f * 3.14159265f / 180.0f;
            const Vec2 ball{o.x + std::cos(a) * r, o.y + std::sin(a) * r};
            p.addCircle(ball, 34.0f);
            p.addArcBand(o, r + 4.0f, r - 4.0f, 196.0f, 306.0f);
            break;
        }
        case Emblem::Cross: {
            // An even-armed plus under a halo.
            const Vec2 m{c.x, c.y + 6.0f};
            p.addRoundRect({m.x - 22.0f, m.y - 56.0f, 44.0f, 112.0f}, 12.0f);
            p.addRoundRect({m.x - 56.0f, m.y - 22.0f, 112.0f, 44.0f}, 12.0f);
            const Vec2 halo{c.x, c.y - 74.0f};
            p.addEllipse(halo, 56.0f, 16.0f).addEllipse(halo, 44.0f, 8.0f, true);
            break;
        }
        case Emblem::Blade: {
            p.addPolygon({{c.x, c.y - 96.0f},
                          {c.x + 26.0f, c.y - 56.0f},
                          {c.x + 20.0f, c.y + 28.0f},
                          {c.x - 20.0f, c.y + 28.0f},
                          {c.x - 26.0f, c.y - 56.0f}});
            p.addRoundRect({c.x - 58.0f, c.y + 24.0f, 116.0f, 20.0f}, 10.0f);
            p.addRect({c.x - 11.0f, c.y + 40.0f, 22.0f, 36.0f});
            p.addCircle({c.x, c.y + 80.0f}, 14.0f);
            // Turns round the emblem's centre, so the tilted blade keeps its place in the badge.
            if (k.variant % 2) p = p.rotated(-28.0f, c);
            break;
        }
        case Emblem::Shield: {
            // Flat-topped heater shield; the sides curve in to a point.
            const float top = c.y - 76.0f, height = 172.0f, half = 78.0f;
            // Half the width at step i, and its height. Squaring t keeps the sides nearly upright
            // at first: of 78, about 72 is left halfway down and 0 at the point.
            auto side = [&](int i) {
                const float t = static_cast<float>(i) / 12.0f;
                return Vec2{half * std::cos(t * t * 1.5707963f), top + t * height};
            };
            std::vector<Vec2> pts{{c.x - half, top}, {c.x, top - 14.0f}};
            for (int i = 0; i <= 12; ++i) pts.push_back({c.x + side(i).x, side(i).y});
            // Runs back up the left side, leaving out 12, the shared point, and 0, the corner that
            // began the list. The outline thus goes round once with no repeated points.
            for (int i = 11; i >= 1; --i) pts.push_back({c.x - side(i).x, side(i).y});
            p.addPolygon(pts);
            break;
        }
        case Emblem::Bat: {
            Path bat;
            bat.addPolygon({{c.x - 7.0f, c.y + 84.0f},
                            {c.x + 7.0f, c.y + 84.0f},
                            {c.x + 22.0f, c.y - 70.0f},
                            {c.x - 22.0f, c.y - 70.0f}});
            bat.addCircle({c.x, c.y - 70.0f}, 22.0f);
            bat.addEllipse({c.x, c.y + 88.0f}, 14.0f, 7.0f);
            // The bat is built upright and turned before the ball is added, so the ball stays at
            // the upper left as its numbers say.
            p = bat.rotated(38.0f, {c.x, c.y});
            p.addCircle({c.x - 62.0f, c.y - 54.0f}, 24.0f);
            break;
        }
        case Emblem::Bomb: {
            const Vec2 b{c.x - 10.0f, c.y + 16.0f};
            p.addCircle(b, 66.0f);
            Path cap;
            cap.addRoundRect({b.x - 18.0f, b.y - 84.0f, 36.0f, 28.0f}, 5.0f);
            // Turning round the ball's own centre keeps the cap's distance from it. Its foot stays
            // 56 out, inside the radius of 66, so no gap opens.
            p.add(cap.rotated(40.0f, b));
            p.addArcBand({b.x + 70.0f, b.y - 58.0f}, 34.0f, 27.0f, 180.0f, 265.0f);
            p.addStar({b.x + 72.0f, b.y - 92.0f}, 8, 22.0f, 9.0f);
            break;
        }
        case Emblem::Gem:
            p.addPolygon({{c.x, c.y - 84.0f},
                          {c.x + 74.0f, c.y - 42.0f},
                          {c.x + 74.0f, c.y + 42.0f},
                          {c.x, c.y + 84.0f},
                          {c.x - 74.0f, c.y + 42.0f},
                          {c.x - 74.0f, c.y - 42.0f}});
            break;
    }
    // Designed at full size round kEmblemCentre; drawn smaller and higher when the initials need
    // room below.
    const float scale = roomForLetters ? 0.78f : 0.95f;
    const Vec2 at = roomForLetters ? Vec2{128.0f, 94.0f} : Vec2{128.0f, 124.0f};
    // Scales first and then shifts, so the design centre lands exactly on at. For y at 0.95 that
    // is 104 * 0.95 = 98.8, plus a shift of 25.2, giving 124. paintClassBadge counts on that spot.
    return p.transformed(scale, {at.x - c.x * scale, at.y - c.y * scale});
}

// The frame: a bevelled band in the rarity's colour; chromatic runs round the rainbow.
void paintFrame(PixelBuffer& px, DrawGroup group) {
    using namespace engine::raster;
    const RarityStyle& st = rarityStyle(group);
    const Rect outer{0.0f, 0.0f, kS, kS};
    const Rect inner = outer.inset(12.0f);
    Path band;
    band.addRoundRect(outer, 36.0f).addRoundRect(inner, 26.0f, true);
    Paint paint = Paint::linear({0.0f, 0.0f}, {kS, kS},
                                {{0.0f, st.light}, {0.42f, st.color}, {0.58f, st.dark},
                                 {1.0f, st.color}});
    if (group == DrawGroup::Chromatic) {
        std::vector<Paint::Stop> stops;
        // Seven stops for six colours: the last is a full 360 degrees after the first, so the ring
        // closes without a visible seam.
        for (int i = 0; i <= 6; ++i)
            stops.push_back({i / 6.0f, hsv(static_cast<float>(i) * 60.0f + 300.0f, 0.68f, 1.0f)});
        paint = Paint::conic({kS * 0.5f, kS * 0.5f}, -90.0f, std::move(stops));
    }
    fillPath(px, band, paint);
    // Inner lip so the panel sits in the frame, and a fine light edge outside.
    Path lip;
    // A negative inset grows the rectangle, so this dark line covers the innermost 2 units of the
    // band and has to be filled after it.
    lip.addRoundRect(inner.inset(-2.0f), 28.0f).addRoundRect(inner, 26.0f, true);
    fillPath(px, lip, Color{0, 0, 0, 110});
    Path edge;
    edge.addRoundRect(outer.inset(1.0f), 35.0f).addRoundRect(outer.inset(3.0f), 33.0f, true);
    fillPath(px, edge, Color{255, 255, 255, 90});
    // One pip a tier along the bottom band.
    const int tier = rarityTier(group);
    const float gap = 13.0f;
    // Centres the row whatever its length: one pip sits in the middle, and three sit at -13, 0 and
    // +13 from it.
    const float x0 = kS * 0.5f - gap * static_cast<float>(tier - 1) * 0.5f;
    for (int i = 0; i < tier; ++i) {
        const Vec2 at{x0 + gap * static_cast<float>(i), kS - 6.0f};
        fillCircle(px, at, 4.4f, Color{0, 0, 0, 120});
        fillCircle(px, at, 3.2f, Color{255, 255, 255, 235});
    }
}

// ---- the character: a face of its own ---------------------------------------------------------

// Features picked per character. Each list is walked with a different stride through the roster,
// so neighbours in the roster never share a whole face.
struct Face {
    int head;     // shape of the head
    int hair;     // hair or headgear
    int eyes;
    int mouth;
    int ears;
    Color skin, skinShade, hairColor, outfit, outfitShade, eyeGlow;
};

constexpr std::array<std::uint32_t, 12> kSkins = {0xF2C9A0, 0xD9A577, 0xA86B43, 0x6E4127, 0xF7DCC8, 0xC9B07A,
                                                  0x7FBF6A, 0x6FA8DC, 0xA98BD8, 0xB8BEC8, 0xF0A05A, 0xF2A7B8};
constexpr std::array<std::uint32_t, 10> kHairs = {0x2B1B12, 0x6B3A1E, 0xE8C35A, 0xC8452F, 0xF2F2F2,
                                                  0x3B57C4, 0x2E9E6B, 0xD94FA0, 0x191922, 0x8A5BD1};

Face faceFor(const RosterEntry& e, const Look& k) {
    using engine::raster::darken;
    using engine::raster::hsv;
    // Features follow the position in the roster, so inserting an entry changes the faces of those
    // after it. A key that is not in the roster gets a steady position from its hash.
    const std::size_t i = rosterIndex(e.key).value_or(mixBits(hashKey(e.key)) % kRosterSize);
    // The constant makes this a different hash from the one in lookFor, so the face does not go
    // hand in hand with pattern and variant.
    const std::uint64_t h = mixBits(hashKey(e.key) ^ 0x9E3779B97F4A7C15ull);
    Face f{};
    f.head = static_cast<int>((i * 5 + (h & 1)) % 6);
    f.hair = static_cast<int>((i * 3 + ((h >> 3) & 1)) % 8);
    // Eyes and mouth take no hash bits, so two neighbours differ in both: entry 0 gets eyes 2 and
    // mouth 1, entry 1 gets eyes 3 and mouth 0. The pair comes round again after six entries.
    f.eyes = static_cast<int>((i * 7 + 2) % 6);
    f.mouth = static_cast<int>((i * 11 + 1) % 6);
    f.ears = static_cast<int>((h >> 9) % 3);
    // The stride of 5 shares no factor with the 12 skins, so twelve entries in a row use each skin
    // once. Strides and list lengths should stay free of common factors.
    f.skin = Color::rgb(kSkins[(i * 5 + 3) % kSkins.size()]);
    f.skinShade = darken(f.skin, 0.22f);
    f.hairColor = Color::rgb(kHairs[(i * 7 + (h >> 13) % 3) % kHairs.size()]);
    // The outfit takes the background's opposite hue, so the figure stands out from it.
    f.outfit = hsv(std::fmod(k.hue + 180.0f + static_cast<float>((h >> 17) % 60) - 30.0f, 360.0f), 0.65f, 0.78f);
    f.outfitShade = darken(f.outfit, 0.35f);
    // Besides the eyes, this colours the antenna's tip and the brow stone, so that they match.
    f.eyeGlow = hsv(std::fmod(k.hue + 120.0f, 360.0f), 0.8f, 1.0f);
    return f;
}

// Centre that the face, hair and most accessories are measured from. The body, collar and some
// accessories use fixed coordinates and would stay behind if it moved.
constexpr Vec2 kHead{128.0f, 116.0f};

// The outline of the head; the face is drawn inside it.
Path headPath(int shape) {
    Path p;
    switch (shape) {
        case 0: p.addCircle(kHead, 66.0f); break;
        case 1: p.addEllipse(kHead, 56.0f, 74.0f); break;
        case 2: p.addEllipse(kHead, 76.0f, 60.0f); break;
        case 3: p.addRoundRect({kHead.x - 62.0f, kHead.y - 66.0f, 124.0f, 134.0f}, 34.0f); break;
        case 4:  // a broad jaw under a rounder crown
            p.addEllipse({kHead.x, kHead.y - 12.0f}, 58.0f, 56.0f);
            p.addRoundRect({kHead.x - 66.0f, kHead.y - 6.0f, 132.0f, 72.0f}, 30.0f);
            break;
        default:  // egg: wide above, narrow chin
            p.addEllipse({kHead.x, kHead.y - 10.0f}, 66.0f, 58.0f);
            p.addPolygon({{kHead.x - 60.0f, kHead.y}, {kHead.x + 60.0f, kHead.y}, {kHead.x + 22.0f, kHead.y + 70.0f},
                          {kHead.x - 22.0f, kHead.y + 70.0f}});
            break;
    }
    return p;
}

void paintBody(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    // The neck starts at y = 166. The shallowest head reaches down to 176 and is painted later, so
    // the neck's top edge stays hidden.
    fillRect(px, {kHead.x - 20.0f, kHead.y + 50.0f, 40.0f, 50.0f}, f.skinShade);
    Path body;
    // Only the top of a large ellipse is used: it begins at y = 188 and runs off the bottom, and
    // the frame later covers the cut.
    body.addEllipse({128.0f, 292.0f}, 112.0f, 104.0f);
    fillPath(px, body, Paint::vertical(196.0f, 256.0f, f.outfit, f.outfitShade));
    Path collar;
    collar.addPolygon({{100.0f, 192.0f}, {156.0f, 192.0f}, {128.0f, 226.0f}});
    fillPath(px, collar, f.skinShade);
}

void paintHairBehind(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    // The second half of style 6 is the fringe in paintHair, so the two numbers must change
    // together.
    if (f.hair != 6) return;  // long hair falls behind the head to the shoulders
    Path p;
    p.addRoundRect({kHead.x - 80.0f, kHead.y - 70.0f, 160.0f, 160.0f}, 60.0f);
    fillPath(px, p, darken(f.hairColor, 0.1f));
}

// One position serves each head shape. The ears are painted before the head, which hides their
// inner part: round ears reach 79 out, so they still show beside the widest head at 76.
void paintEars(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    Path p;
    if (f.ears == 0) {
        p.addEllipse({kHead.x - 66.0f, kHead.y + 6.0f}, 13.0f, 18.0f);
        p.addEllipse({kHead.x + 66.0f, kHead.y + 6.0f}, 13.0f, 18.0f);
    } else if (f.ears == 1) {  // pointed
        p.addPolygon({{kHead.x - 56.0f, kHead.y - 8.0f}, {kHead.x - 96.0f, kHead.y - 34.0f}, {kHead.x - 58.0f, kHead.y + 22.0f}});
        p.addPolygon({{kHead.x + 56.0f, kHead.y - 8.0f}, {kHead.x + 96.0f, kHead.y - 34.0f}, {kHead.x + 58.0f, kHead.y + 22.0f}});
    } else {
        return;
    }
    fillPath(px, p, f.skinShade);
}

void paintHead(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    StampStyle st;
    // The light spot sits up and to the left of the centre, and the skin falls off to its shade
    // from there.
    st.paint = Paint::radial({kHead.x - 18.0f, kHead.y - 26.0f}, 110.0f, {{0.0f, lighten(f.skin, 0.12f)}, {1.0f, f.skinShade}});
    st.outline = 3;
    st.outlineColor = darken(f.skin, 0.55f);
    st.shadowColor = Color{0, 0, 0, 80};
    st.shadowOffset = {0.0f, 5.0f};
    st.shadowBlur = 3;
    fillPathStyled(px, headPath(f.head), st);
}

// Styles that break share the shaded, outlined fill at the end. Horns, the bald shine and the
// antenna need colours of their own, so they fill their path and return early.
void paintHair(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    const Color c = f.hairColor;
    const Color shade = darken(c, 0.3f);
    Path p;
    const float top = kHead.y - 64.0f;
    switch (f.hair) {
        case 0:  // spikes
            for (int s = 0; s < 5; ++s) {
                const float x = kHead.x - 56.0f + 28.0f * static_cast<float>(s);
                // Tips alternate between 26 and 32 above the hairline. The ellipse added
                // afterwards joins the feet of the five spikes into one mass.
                p.addPolygon({{x - 20.0f, top + 30.0f}, {x + 4.0f, top - 26.0f - 6.0f * static_cast<float>(s % 2)}, {x + 22.0f, top + 30.0f}});
            }
            p.addEllipse({kHead.x, top + 26.0f}, 62.0f, 24.0f);
            break;
        case 1:  // bowl
            p.addArcBand({kHead.x, kHead.y - 4.0f}, 72.0f, 0.0f, 180.0f, 360.0f);
            p.addRect({kHead.x - 72.0f, kHead.y - 8.0f, 144.0f, 10.0f});
            break;
        case 2:  // a crest down the middle
            p.addRoundRect({kHead.x - 14.0f, top - 34.0f, 28.0f, 76.0f}, 12.0f);
            break;
        case 3:  // a bun on top
            p.addCircle({kHead.x, top - 16.0f}, 24.0f);
            p.addArcBand({kHead.x, kHead.y - 10.0f}, 68.0f, 0.0f, 200.0f, 340.0f);
            break;
        case 4:  // horns
            p.addPolygon({{kHead.x - 40.0f, top + 20.0f}, {kHead.x - 78.0f, top - 40.0f}, {kHead.x - 18.0f, top + 8.0f}});
            p.addPolygon({{kHead.x + 40.0f, top + 20.0f}, {kHead.x + 78.0f, top - 40.0f}, {kHead.x + 18.0f, top + 8.0f}});
            fillPath(px, p, Color::rgb(0xF3E9D2));
            return;
        case 5: {  // bald, with a shine
            fillPath(px, Path().addEllipse({kHead.x - 22.0f, top + 22.0f}, 18.0f, 9.0f), Color{255, 255, 255, 110});
            return;
        }
        case 6:  // long hair: a fringe over the brow
            p.addArcBand({kHead.x, kHead.y - 2.0f}, 70.0f, 0.0f, 190.0f, 350.0f);
            break;
        default:  // antenna
            p.addLine({kHead.x + 10.0f, top + 8.0f}, {kHead.x + 34.0f, top - 34.0f}, 6.0f);
            p.addCircle({kHead.x + 36.0f, top - 38.0f}, 11.0f);
            fillPath(px, p, shade);
            fillPath(px, Path().addCircle({kHead.x + 36.0f, top - 38.0f}, 6.0f), f.eyeGlow);
            return;
    }
    StampStyle st;
    st.paint = Paint::vertical(top - 40.0f, kHead.y, lighten(c, 0.15f), shade);
    st.outline = 2;
    st.outlineColor = darken(c, 0.6f);
    fillPathStyled(px, p, st);
}

// Paired eyes use s as -1 and +1 to mirror offsets from the middle of the face. Within each eye
// the order is white or ink first, then iris or pupil, then the highlight.
void paintEyes(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    const float y = kHead.y - 6.0f;
    const float dx = 26.0f;
    const Color ink = Color::rgb(0x1A1426);
    switch (f.eyes) {
        case 0:  // round, looking ahead
            for (float s : {-1.0f, 1.0f}) {
                fillCircle(px, {kHead.x + s * dx, y}, 13.0f, Color{255, 255, 255, 255});
                // The shift of 2 is not multiplied by s, so both pupils look the same way instead
                // of squinting.
                fillCircle(px, {kHead.x + s * dx + 2.0f, y + 1.0f}, 7.0f, ink);
            }
            break;
        case 1:  // big and bright
            for (float s : {-1.0f, 1.0f}) {
                fillEllipse(px, {kHead.x + s * dx, y}, 14.0f, 19.0f, ink);
                fillEllipse(px, {kHead.x + s * dx, y + 4.0f}, 9.0f, 11.0f, f.eyeGlow);
                fillCircle(px, {kHead.x + s * dx - 4.0f, y - 7.0f}, 4.5f, Color{255, 255, 255, 255});
            }
            break;
        case 2: {  // narrow, under frowning brows
            Path p;
            for (float s : {-1.0f, 1.0f}) {
                p.addLine({kHead.x + s * (dx - 12.0f), y + 2.0f}, {kHead.x + s * (dx + 12.0f), y + 2.0f}, 5.0f);
                // The inner end of each brow is 8 lower than the outer one, which makes the frown.
                // Mirroring by s keeps that for both sides.
                p.addLine({kHead.x + s * (dx - 14.0f), y - 10.0f}, {kHead.x + s * (dx + 14.0f), y - 18.0f}, 6.0f);
            }
            fillPath(px, p, ink);
            break;
        }
        case 3:  // a visor across both
            fillRoundRect(px, {kHead.x - 50.0f, y - 12.0f, 100.0f, 24.0f}, 12.0f, ink);
            fillRoundRect(px, {kHead.x - 44.0f, y - 6.0f, 88.0f, 10.0f}, 5.0f, f.eyeGlow);
            break;
        case 4:  // one great eye
            fillCircle(px, {kHead.x, y}, 22.0f, Color{255, 255, 255, 255});
            fillCircle(px, {kHead.x, y}, 13.0f, f.eyeGlow);
            fillCircle(px, {kHead.x, y}, 6.0f, ink);
            break;
        default:  // small dots and rosy cheeks
            for (float s : {-1.0f, 1.0f}) {
                fillCircle(px, {kHead.x + s * dx, y}, 6.5f, ink);
                fillEllipse(px, {kHead.x + s * (dx + 12.0f), y + 24.0f}, 11.0f, 6.0f, Color{240, 90, 110, 110});
            }
            break;
    }
}

// One-colour mouths only build a path for the fill at the end. The grin and the fangs need white
// on top of the ink, so they paint in that order and return.
void paintMouth(PixelBuffer& px, const Face& f) {
    using namespace engine::raster;
    const float y = kHead.y + 34.0f;
    const Color ink = Color::rgb(0x3A1420);
    Path p;
    switch (f.mouth) {
        // Angles from 20 to 160 are the lower part of the circle, as y grows downwards, so the
        // ends turn up.
        case 0: p.addArcBand({kHead.x, y - 12.0f}, 22.0f, 16.0f, 20.0f, 160.0f); break;  // smile
        case 1: p.addLine({kHead.x - 16.0f, y}, {kHead.x + 16.0f, y}, 5.0f); break;      // set
        case 2: p.addEllipse({kHead.x, y}, 9.0f, 12.0f); break;                            // "oh"
        case 3:  // a wide grin
            fillRoundRect(px, {kHead.x - 24.0f, y - 8.0f, 48.0f, 18.0f}, 8.0f, ink);
            fillRect(px, {kHead.x - 20.0f, y - 6.0f, 40.0f, 6.0f}, Color{255, 255, 255, 255});
            return;
        case 4:  // fangs
            p.addArcBand({kHead.x, y - 10.0f}, 20.0f, 15.0f, 20.0f, 160.0f);
            fillPath(px, p, ink);
            fillPath(px, Path().addPolygon({{kHead.x - 12.0f, y + 4.0f}, {kHead.x - 6.0f, y + 4.0f}, {kHead.x - 9.0f, y + 13.0f}})
                              .addPolygon({{kHead.x + 6.0f, y + 4.0f}, {kHead.x + 12.0f, y + 4.0f}, {kHead.x + 9.0f, y + 13.0f}}),
                     Color{255, 255, 255, 255});
            return;
        default: p.addLine({kHead.x - 14.0f, y + 3.0f}, {kHead.x + 16.0f, y - 5.0f}, 5.0f); break;  // smirk
    }
    fillPath(px, p, ink);
}

// What the class carries: the same accessory for every member of a class.
void paintAccessory(PixelBuffer& px, const Look& k, const Face& f) {
    using namespace engine::raster;
    const Color metal = Color::rgb(0xC9CED8);
    const Color dark = Color::rgb(0x2A2733);
    // The same height as in paintEyes, and the 26 used for scope and goggles is its dx. Moving the
    // eyes means changing these as well.
    const float eyeY = kHead.y - 6.0f;
    switch (k.emblem) {
        case Emblem::Crosshair: {  // a scope over one eye
            const Vec2 c{kHead.x + 26.0f, eyeY};
            fillPath(px, Path().addCircle(c, 22.0f).addCircle(c, 16.0f, true), metal);
            fillPath(px, Path().addLine({c.x - 16.0f, c.y}, {c.x + 16.0f, c.y}, 2.0f).addLine({c.x, c.y - 16.0f}, {c.x, c.y + 16.0f}, 2.0f),
                     Color{220, 40, 40, 230});
            fillPath(px, Path().addLine({c.x + 20.0f, c.y + 6.0f}, {kHead.x + 66.0f, kHead.y + 10.0f}, 4.0f), dark);
            break;
        }
        case Emblem::Burst: {  // a headband with its knot
            fillRect(px, {kHead.x - 64.0f, eyeY - 38.0f, 128.0f, 14.0f}, Color::rgb(0xE0313C));
            fillPath(px, Path().addPolygon({{kHead.x + 58.0f, eyeY - 34.0f}, {kHead.x + 92.0f, eyeY - 48.0f}, {kHead.x + 88.0f, eyeY - 26.0f}})
                              .addPolygon({{kHead.x + 58.0f, eyeY - 30.0f}, {kHead.x + 90.0f, eyeY - 14.0f}, {kHead.x + 80.0f, eyeY - 4.0f}}),
                     Color::rgb(0xB81F2A));
            break;
        }
        case Emblem::Block: {  // a heavy helmet
            Path p;
            p.addArcBand({kHead.x, kHead.y - 14.0f}, 74.0f, 0.0f, 180.0f, 360.0f);
            p.addRect({kHead.x - 76.0f, kHead.y - 18.0f, 152.0f, 12.0f});
            fillPath(px, p, Paint::vertical(kHead.y - 90.0f, kHead.y, lighten(metal, 0.2f), darken(metal, 0.35f)));
            fillPath(px, Path().addRect({kHead.x - 4.0f, kHead.y - 88.0f, 8.0f, 70.0f}), darken(metal, 0.45f));
            break;
        }
        case Emblem::Arc: {  // the ball ready to throw
            const Vec2 b{206.0f, 206.0f};
            fillCircle(px, b, 26.0f, Color::rgb(0xF4F1E8));
            // Two arcs centred outside the ball, bending towards each other, make its stitching.
            // They pass 6 to 10 units from the middle.
            fillPath(px, Path().addArcBand({b.x - 30.0f, b.y}, 24.0f, 20.0f, -50.0f, 50.0f)
                              .addArcBand({b.x + 30.0f, b.y}, 24.0f, 20.0f, 130.0f, 230.0f),
                     Color::rgb(0xD0343A));
            // A patch of the character's skin over the ball's lower left edge stands for the hand,
            // so it has to come after the ball.
            fillEllipse(px, {b.x - 18.0f, b.y + 18.0f}, 16.0f, 12.0f, f.skin);
            break;
        }
        case Emblem::Cross: {  // a halo and a badge
            fillPath(px, Path().addEllipse({kHead.x, kHead.y - 86.0f}, 48.0f, 13.0f).addEllipse({kHead.x, kHead.y - 86.0f}, 38.0f, 7.0f, true),
                     Color::rgb(0xFFD94A));
            fillPath(px, Path().addRect({160.0f, 220.0f, 8.0f, 24.0f}).addRect({152.0f, 228.0f, 24.0f, 8.0f}), Color::rgb(0xFFFFFF));
            break;
        }
        case Emblem::Blade: {  // a mask over the lower face
            Path p;
            // Covers from 10 to 62 below the head's centre and so hides the mouth, which
            // paintMouth has already drawn at 34.
            p.addRoundRect({kHead.x - 62.0f, kHead.y + 10.0f, 124.0f, 52.0f}, 22.0f);
            fillPath(px, p, Paint::vertical(kHead.y + 10.0f, kHead.y + 62.0f, Color::rgb(0x3A3550), Color::rgb(0x1E1A2E)));
            break;
        }
        case Emblem::Shield: {  // shoulder plates
            for (float s : {-1.0f, 1.0f})
                fillPath(px, Path().addEllipse({128.0f + s * 78.0f, 214.0f}, 44.0f, 26.0f),
                         Paint::vertical(190.0f, 240.0f, lighten(metal, 0.15f), darken(metal, 0.4f)));
            break;
        }
        case Emblem::Bat: {  // a cap with its brim
            Path p;
            p.addArcBand({kHead.x, kHead.y - 20.0f}, 68.0f, 0.0f, 180.0f, 360.0f);
            p.addRoundRect({kHead.x - 10.0f, kHead.y - 28.0f, 96.0f, 16.0f}, 8.0f);
            fillPath(px, p, Paint::vertical(kHead.y - 90.0f, kHead.y - 12.0f, lighten(f.outfit, 0.1f), f.outfitShade));
            break;
        }
        case Emblem::Bomb: {  // goggles pushed up
            fillRect(px, {kHead.x - 66.0f, eyeY - 42.0f, 132.0f, 10.0f}, dark);
            for (float s : {-1.0f, 1.0f}) {
                fillCircle(px, {kHead.x + s * 26.0f, eyeY - 38.0f}, 17.0f, dark);
                fillCircle(px, {kHead.x + s * 26.0f, eyeY - 38.0f}, 11.0f, Color::rgb(0xFF9A3C));
            }
            break;
        }
        case Emblem::Gem:  // a stone on the brow
            fillPath(px, Path().addPolygon({{kHead.x, eyeY - 46.0f}, {kHead.x + 12.0f, eyeY - 34.0f}, {kHead.x, eyeY - 22.0f}, {kHead.x - 12.0f, eyeY - 34.0f}}),
                     f.eyeGlow);
            break;
    }
}

// The class emblem, small, in a corner badge.
void paintClassBadge(PixelBuffer& px, const Look& k) {
    using namespace engine::raster;
    const Vec2 c{50.0f, 50.0f};
    fillCircle(px, c, 27.0f, Color{0, 0, 0, 90});
    fillCircle(px, c, 24.0f, k.rim);
    const Path emblem = emblemPath(k, false);
    // emblemPath centres the emblem at (128, 124) at 0.95 of its design size.
    const float s = 0.19f;
    // Brings (128, 124) to the badge's centre: 128 * 0.19 = 24.32, plus a shift of 25.68, is 50.
    // If emblemPath places its shape elsewhere, these two numbers must follow.
    fillPath(px, emblem.transformed(s, {c.x - 128.0f * s, c.y - 124.0f * s}), k.emblemBottom);
}

// Later layers cover earlier ones, so the order of calls is part of the drawing: hair behind, body
// and ears go before the head, and features, hair and accessory after it. The buffer is expected
// at design size; paintedAt does any shrinking.
void paintPortrait(PixelBuffer& px, const RosterEntry& e) {
    using namespace engine::raster;
    const Look k = lookFor(e);
    fillRect(px, {0.0f, 0.0f, kS, kS},
             Paint::radial({128.0f, 96.0f}, 190.0f, {{0.0f, k.bgCentre}, {1.0f, k.bgEdge}}));
    paintPattern(px, k);

    const Face f = faceFor(e, k);
    paintHairBehind(px, f);
    paintBody(px, f);
    paintEars(px, f);
    paintHead(px, f);
    paintEyes(px, f);
    paintMouth(px, f);
    paintHair(px, f);
    paintAccessory(px, k, f);
    paintClassBadge(px, k);

    // The two rarest groups sparkle.
    if (rarityTier(e.group) >= rarityTier(DrawGroup::Legendario)) {
        fillPath(px, Path().addStar({214.0f, 44.0f}, 4, 13.0f, 3.0f), Color{255, 255, 255, 235});
        fillPath(px, Path().addStar({192.0f, 26.0f}, 4, 7.0f, 1.8f), Color{255, 255, 255, 200});
    }
    // Comes after the figure, because the shoulders run over the lower edge and have to disappear
    // under the band.
    paintFrame(px, e.group);
    // Round the corners off.
    Path outer;
    outer.addRoundRect({0.0f, 0.0f, kS, kS}, 36.0f);
    // Must be last, since anything painted afterwards would fill the corners again. The radius of
    // 36 equals the frame's outer one, so the cut follows the band.
    clipToMask(px, pathMask(outer, px.width, px.height), 0, 0);
}

}  // namespace

// Builds a new picture on each call without touching the shared cache. Painting waits for the
// painter to be run, which may be long after the caller's entry is gone.
engine::PictureRef makePortrait(const RosterEntry& entry, int shown) {
    // Own copies, so the picture does not depend on where the entry came from.
    struct Owned {
        std::string key, name, classLabel;
        RosterEntry entry;
    };
    // Held through a shared pointer so that the strings stay at one address. The entry's fields
    // refer to them, and moving a short string would move its characters too.
    auto owned = std::make_shared<Owned>();
    owned->key = std::string(entry.key);
    owned->name = std::string(entry.displayName);
    owned->classLabel = std::string(entry.classLabel);
    owned->entry = entry;
    // These three must follow the whole-entry copy above, which would otherwise put back
    // references to the caller's text.
    owned->entry.key = owned->key;
    owned->entry.displayName = owned->name;
    owned->entry.classLabel = owned->classLabel;
    // Emptied instead of copied, because painting reads only the key, the class label and the
    // group.
    owned->entry.superMove = {};
    owned->entry.description = {};
    // With canGrow false, a request above the design size still gives the design size.
    const PictureSize size = shownSize(kPortraitSize, kPortraitSize, shown, false);
    auto pic = std::make_shared<engine::Picture>(
        owned->name, size.width, size.height,
        paintedAt(kPortraitSize, kPortraitSize, [owned](PixelBuffer& px) { paintPortrait(px, owned->entry); }));
    pic->cacheKey = "portrait-" + owned->key;
    return pic;
}

// Returns null for a key not in the roster and stores nothing for it. The cache has no lock, so
// calls must not overlap between threads.
engine::PictureRef portrait(std::string_view key, int shown) {
    // Never destroyed: a picture may hold a texture, which must not be freed after the backend
    // has shut down at exit.
    static auto* cache = new std::unordered_map<std::string, engine::PictureRef>();
    const RosterEntry* e = findRosterEntry(key);
    if (!e) return nullptr;
    // One per painted size: every size at or above the design shares the design's picture.
    const PictureSize size = shownSize(kPortraitSize, kPortraitSize, shown, false);
    // Keyed by the painted width, not by shown: a key "x" painted 128 wide is stored as "x@128".
    // The width is enough, since portraits are square.
    auto [it, added] = cache->try_emplace(std::string(e->key) + "@" + std::to_string(size.width));
    if (added) it->second = makePortrait(*e, shown);
    return it->second;
}

// Keeps the order and length of keys, so results can be matched by index. An unknown key leaves a
// null in its place, and a repeated key gives the same picture twice.
std::vector<engine::PictureRef> portraits(std::span<const std::string_view> keys, int shown) {
    std::vector<engine::PictureRef> out;
    out.reserve(keys.size());
    for (std::string_view k : keys) out.push_back(portrait(k, shown));
    return out;
}

// In roster order, and taken through the shared cache, so calling it again returns the same
// pictures instead of new ones.
std::vector<engine::PictureRef> allPortraits() {
    std::vector<engine::PictureRef> out;
    out.reserve(kRosterSize);
    for (const RosterEntry& e : roster()) out.push_back(portrait(e.key));
    return out;
}

}  // namespace game
