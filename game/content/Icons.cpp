/*
 * Draws the game's icons, boxes and backdrops from shapes and serves them as shared pictures. The
 * kIcons table ties each name to a design size and a paint function. icon looks in its cache and
 * otherwise has makeIcon find the entry, settle the size through shownSize and build a picture
 * around a painter. Painters that measure the buffer are used directly; the rest go through
 * paintedAt, which paints at design size and scales the result. Within a painter, order is depth:
 * later shapes cover earlier ones.
 */
#include "game/content/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Raster.h"

namespace game {

namespace {

using engine::Color;
using engine::PixelBuffer;
using engine::Rect;
using engine::Vec2;
using engine::raster::Paint;
using engine::raster::Path;
using engine::raster::StampStyle;

// For std::cos and std::sin, which take radians; the angles given to the path calls here are in
// degrees.
constexpr float kDeg = 3.14159265f / 180.0f;

// Points are given around a local origin, then scaled and moved to `at`. A gem corner at x -50
// with scale 1.12 and centre 64 lands at 64 - 56 = 8.
Path polygon(std::initializer_list<Vec2> pts, float scale = 1.0f, Vec2 at = {}) {
    Path p;
    p.addPolygon(pts);
    return p.transformed(scale, at);
}

// Sets only the paint and the outline; a caller that wants a shadow adds it to the returned style,
// as paintPowerPoints does.
StampStyle outlined(Paint paint, Color outline, int width) {
    StampStyle s;
    s.paint = std::move(paint);
    s.outline = width;
    s.outlineColor = outline;
    return s;
}

// ---- Shared pieces

struct GemColors {
    // paintGem uses all six tones, one or more facets to each; paintShard needs only light, mid
    // and outline.
    Color lightest, light, mid, dark, darkest, outline;
};

constexpr GemColors kGreenGem{Color::rgb(0xC8FFEE), Color::rgb(0x62F2C4), Color::rgb(0x22C89C),
                              Color::rgb(0x0F8E72), Color::rgb(0x08604E), Color::rgb(0x05443A)};
constexpr GemColors kVioletGem{Color::rgb(0xF2D8FF), Color::rgb(0xCF8CFF), Color::rgb(0xA052F0),
                               Color::rgb(0x6E2CC0), Color::rgb(0x4A1A8A), Color::rgb(0x2E0F5A)};

// A cut gem about 100 x 90 at scale 1, centred on `at`: crown facets above, pavilion below.
void paintGem(PixelBuffer& px, Vec2 at, float s, const GemColors& c, int outline) {
    using namespace engine::raster;
    // A to E are the outer corners; M1 and M2 lie on the line between A and D, where crown and
    // pavilion meet. Neighbouring facets share these points, so moving one reshapes each facet
    // that uses it.
    const Vec2 A{-50, -19}, B{-22, -45}, C{22, -45}, D{50, -19}, M1{-18, -19}, M2{18, -19},
        E{0, 46};
    auto facet = [&](std::initializer_list<Vec2> pts, Color col) {
        fillPath(px, polygon(pts, s, at), col);
    };
    // The whole silhouette goes down first, with the outline. The facets then cover its fill
    // without outlines of their own, so no dark lines run between them.
    fillPathStyled(px, polygon({A, B, C, D, E}, s, at), outlined(c.mid, c.outline, outline));
    facet({A, B, M1}, c.light);
    facet({B, C, M2, M1}, c.lightest);
    facet({C, D, M2}, c.mid);
    facet({A, M1, E}, c.mid);
    facet({M1, M2, E}, c.dark);
    facet({M2, D, E}, c.darkest);
    // A glint on the table.
    fillPath(px, Path().addStar({at.x - 8 * s, at.y - 33 * s}, 4, 13 * s, 3 * s, -90.0f),
             Color{255, 255, 255, 230});
}

void paintCoin(PixelBuffer& px, Vec2 c, float r) {
    using namespace engine::raster;
    // The details were measured on a coin of radius 56, and k carries them to other sizes. The
    // dark edge reaches r + 4k, so the icon's radius of 54 extends to about 57.9, inside the 64
    // available.
    const float k = r / 56.0f;
    fillCircle(px, c, r + 4 * k, Color::rgb(0x8A5A00));
    fillCircle(px, c, r,
               Paint::linear({c.x - r, c.y - r}, {c.x + r, c.y + r},
                             {{0.0f, Color::rgb(0xFFF0A0)}, {0.45f, Color::rgb(0xFFCC2E)},
                              {1.0f, Color::rgb(0xD98E00)}}));
    fillRing(px, c, r * 0.80f, r * 0.72f, Color{150, 95, 0, 150});
    Path star;
    star.addStar(c, 5, r * 0.50f, r * 0.22f);
    // The same star, shifted down and right and painted first, shows past the bright one as its
    // shadow.
    fillPath(px, star.transformed(1.0f, {2.5f * k, 3.0f * k}), Color{150, 95, 0, 170});
    fillPath(px, star, Paint::vertical(c.y - r * 0.5f, c.y + r * 0.5f, Color::rgb(0xFFF6C8),
                                       Color::rgb(0xFFD54A)));
    fillPath(px, Path().addArcBand(c, r * 0.93f, r * 0.84f, 195.0f, 265.0f),
             Color{255, 255, 255, 170});
}

// A crystal shard standing on `base`, leaning by `lean` degrees; two-tone like a prism.
void paintShard(PixelBuffer& px, Vec2 base, float w, float h, float lean, const GemColors& c) {
    using namespace engine::raster;
    // `lit` is the left half of `whole`, up to the same tip. The tip stands 1.3 w above the
    // shoulders: with w 20 and h 100 it is 126 above the base.
    Path whole, lit;
    whole.addPolygon({{base.x - w, base.y}, {base.x - w, base.y - h}, {base.x, base.y - h - w * 1.3f},
                      {base.x + w, base.y - h}, {base.x + w, base.y}});
    lit.addPolygon({{base.x - w, base.y}, {base.x - w, base.y - h}, {base.x, base.y - h - w * 1.3f},
                    {base.x, base.y}});
    // The body, its lit half and the glint are all turned about `base` by the same angle, so they
    // stay aligned and the foot doesn't move.
    fillPathStyled(px, whole.rotated(lean, base), outlined(c.mid, c.outline, 4));
    fillPath(px, lit.rotated(lean, base), c.light);
    fillPath(px, Path().addLine({base.x - w * 0.45f, base.y - 4}, {base.x - w * 0.45f, base.y - h},
                                w * 0.25f)
                     .rotated(lean, base),
             Color{255, 255, 255, 150});
}

// ---- Small icons, 128 x 128

void paintCoinIcon(PixelBuffer& px) { paintCoin(px, {64, 64}, 54); }

// The gem alone: a sparkle beside it read as a "+", a buy control, next to a balance.
void paintGemIcon(PixelBuffer& px) { paintGem(px, {64, 64}, 1.12f, kGreenGem, 4); }

void paintTicket(PixelBuffer& px) {
    using namespace engine::raster;
    const Vec2 c{64, 64};
    Path body;
    body.addRoundRect({6, 34, 116, 60}, 8);
    // The true flag makes a shape a hole: here a notch in each end, and below a column of six
    // perforations from y 40 to 88. Being part of the path, the holes turn with the ticket and get
    // its outline.
    body.addCircle({6, 64}, 11, true).addCircle({122, 64}, 11, true);
    for (int i = 0; i < 6; ++i) body.addCircle({42, 40.0f + i * 9.6f}, 2.6f, true);
    const float turn = -14.0f;
    fillPathStyled(px, body.rotated(turn, c),
                   outlined(Paint::vertical(24, 104, Color::rgb(0xFFA24A), Color::rgb(0xE8453C)),
                            Color::rgb(0x7A1E14), 4));
    Path inner;
    // The second rectangle is cut out of the first and lies 3 pixels inside it on each side, which
    // leaves a thin frame.
    inner.addRoundRect({50, 41, 64, 46}, 6).addRoundRect({53, 44, 58, 40}, 4, true);
    fillPath(px, inner.rotated(turn, c), Color{255, 240, 200, 150});
    fillPath(px, Path().addStar({82, 64}, 5, 17, 7.5f).rotated(turn, c), Color::rgb(0xFFF2B0));
    fillPath(px, Path().addStar({24, 64}, 5, 9, 4).rotated(turn, c), Color{255, 240, 200, 210});
}

void paintTrophy(PixelBuffer& px) {
    using namespace engine::raster;
    // Starts with the two top corners, left then right, because the loop carries on from the right
    // side. It walks half an ellipse in steps of 10 degrees, from (100, 38) through the lowest
    // point (64, 82) to (28, 38), and the polygon closes up the left side. Another order would
    // make the edge cross itself.
    std::vector<Vec2> bowl{{28, 16}, {100, 16}};
    for (int i = 0; i <= 18; ++i) {
        const float a = static_cast<float>(i) * 10.0f * kDeg;
        bowl.push_back({64 + 36 * std::cos(a), 38 + 44 * std::sin(a)});
    }
    Path cup;
    cup.addPolygon(bowl);
    // The handles, stem and foot join the bowl in one path, so a single gradient and outline style
    // covers the whole cup.
    cup.addArcBand({30, 42}, 22, 14, 90, 270).addArcBand({98, 42}, 22, 14, -90, 90);
    cup.addRect({57, 76, 14, 20});
    cup.addEllipse({64, 94}, 14, 5);
    cup.addRoundRect({38, 98, 52, 12}, 4).addRoundRect({30, 108, 68, 14}, 5);
    const Paint gold = Paint::linear({20, 0}, {108, 0},
                                     {{0.0f, Color::rgb(0xFFE27A)},
                                      {0.35f, Color::rgb(0xFFF4C4)},
                                      {0.55f, Color::rgb(0xFFC21F)},
                                      {1.0f, Color::rgb(0xC98600)}});
    fillPathStyled(px, cup, outlined(gold, Color::rgb(0x7A4E00), 4));
    // A darker ellipse over the top edge reads as the cup's opening.
    fillEllipse(px, {64, 18}, 34, 5, Color::rgb(0xB57A00));
    fillPath(px, Path().addStar({64, 46}, 5, 17, 7.5f), Color::rgb(0xFFFBE6));
    fillRect(px, {32, 111, 64, 3}, Color{255, 255, 255, 110});
}

void paintPowerPoints(PixelBuffer& px) {
    using namespace engine::raster;
    const Vec2 c{64, 64};
    Path hex, rim;
    hex.addStar(c, 3, 58, 58, -90);  // six corners at one radius: a hexagon
    // The smaller hexagon is cut out of the larger, leaving a band 5 pixels deep at the corners.
    rim.addStar(c, 3, 49, 49, -90).addStar(c, 3, 44, 44, -90, true);
    fillPathStyled(px, hex,
                   outlined(Paint::vertical(6, 122, Color::rgb(0xC48CFF), Color::rgb(0x5A22C4)),
                            Color::rgb(0x2C0D6E), 4));
    fillPath(px, rim, Color{255, 255, 255, 70});
    const Path bolt = polygon({{74, 14}, {38, 70}, {60, 70}, {50, 114}, {92, 54}, {69, 54}, {84, 14}});
    StampStyle style = outlined(Paint::vertical(14, 114, Color::rgb(0xFFF7B0), Color::rgb(0xFFB000)),
                                Color::rgb(0x5A2A00), 4);
    style.shadowColor = Color{0, 0, 0, 90};
    style.shadowOffset = {2, 4};
    style.shadowBlur = 2;
    fillPathStyled(px, bolt, style);
}

// ---- Boxes, 384 x 384

enum class Front { Lock, Play, Coin, Gem };

// The measures are in the chest's own units, before scaling. The paintBox functions fill this
// struct by position, so moving or inserting a field means changing each of them too.
struct ChestLook {
    float scale;
    Color wood, woodDark, trim, trimDark, outline;
    Front front;
    int shards;       // crystals sticking up behind the lid
    float shardHeight;
    bool studded;     // small gems on the bands
    Color glow;       // alpha 0: none
    bool spill;       // coins lying in front
};

// Drawn for 384 x 384 and scaled to the picture, so a box is painted at the size it is shown.
void paintChest(PixelBuffer& px, const ChestLook& k) {
    using namespace engine::raster;
    // 1 for a picture 384 wide, 0.5 for one 192 wide. Multiplied by the look's own scale it gives
    // s, which turns chest units into pixels.
    const float fit = static_cast<float>(px.width) / 384.0f;
    const float s = k.scale * fit;
    // Centred in the picture, crystals included.
    const float middle = k.shards > 0 ? -40.0f : 6.0f;
    // The chest's local origin in the picture, with y growing downwards. A chest with crystals
    // moves down to make room for them: box_gems80 at full size has its origin at (192, 232). One
    // without moves up by 6 units times s.
    const Vec2 o{192.0f * fit, 192.0f * fit - middle * s};
    // P places a path given in chest units and `at` does the same for a single point. Radii, line
    // widths and gradient ends bypass both, so they have to be multiplied by s where they are
    // used.
    auto P = [&](const Path& local) { return local.transformed(s, o); };
    auto at = [&](float x, float y) { return Vec2{o.x + x * s, o.y + y * s}; };

    if (k.glow.a > 0) {
        // The glow fades out before the picture's edge: cut by the edge it would end in a line.
        const Vec2 g = at(0, -40);
        const float w = static_cast<float>(px.width), h = static_cast<float>(px.height);
        // The radius is cut to the nearest picture edge. For box_coins at 384 the centre is about
        // 148.3 from the top, so the 180.5 it asks for becomes 148.3.
        const float r = std::min({190 * s, g.x, g.y, w - g.x, h - g.y});
        fillCircle(px, g, r,
                   Paint::radial(g, r, {{0.0f, k.glow}, {0.55f, k.glow.withAlpha(static_cast<std::uint8_t>(k.glow.a / 3))},
                                        {1.0f, k.glow.withAlpha(0)}}));
    }
    {
        Path ground;
        ground.addEllipse(at(0, 124), 168 * s, 22 * s);
        // Follows the picture's size but never drops below 1: 5 at 384 pixels, 3 at 192.
        const int blur = std::max(1, static_cast<int>(std::lround(5.0f * fit)));
        stampMask(px, blurMask(pathMask(ground, px.width, px.height), blur), 0, 0, Color{0, 0, 0, 90});
    }

    // Violet crystals need both a gem front and studs; any other look gets green ones.
    const GemColors& gem = k.front == Front::Gem && k.studded ? kVioletGem : kGreenGem;
    // A lone crystal takes the middle, t = 0.5, which also keeps the division by shards - 1 away
    // from zero.
    for (int i = 0; i < k.shards; ++i) {
        // Spread across the lid, tallest in the middle.
        const float t = k.shards == 1 ? 0.5f : static_cast<float>(i) / (k.shards - 1);
        // Crystals stand 70 units apart until the row reaches 200. Three stand at -70, 0 and 70;
        // five would need 280, so they are squeezed to 50 apart, from -100 to 100.
        const float x = (t - 0.5f) * std::min(200.0f, 70.0f * (k.shards - 1));
        // The middle crystal has the full height and the outermost 0.65 of it, so 120 becomes 78
        // at the ends. paintShard works in pixels, hence the factor s.
        const float h = k.shardHeight * (0.65f + 0.35f * (1.0f - 2.0f * std::abs(t - 0.5f))) * s;
        // The base at -76 lies below the lid's top at -112, so the lid painted later hides the
        // crystals' feet. The lean runs from -22 to 22 degrees, fanning them outwards.
        paintShard(px, at(x, -76), 20 * s, h, (t - 0.5f) * 44.0f, gem);
    }

    Path lid, body, rim, bands;
    // The added rectangle squares off the lower corners, leaving only the top of the lid rounded.
    lid.addRoundRect({-148, -112, 296, 108}, 46).addRect({-148, -50, 296, 46});
    body.addRoundRect({-140, -12, 280, 132}, 14);
    rim.addRoundRect({-154, -18, 308, 28}, 9);
    for (float x : {-100.0f, 100.0f}) bands.addRoundRect({x - 17, -110, 34, 226}, 7);
    // All the parts together, painted first with the outline. The separate parts then go over it
    // without one, so the dark edge runs only round the outside of the chest.
    Path whole;
    whole.add(lid).add(body).add(rim).add(bands);
    fillPathStyled(px, P(whole), outlined(k.woodDark, k.outline, static_cast<int>(6 * s + 0.5f)));

    // The gradient's ends are worked out in picture coordinates, because P moves the path but not
    // the paint.
    fillPath(px, P(lid), Paint::vertical(o.y - 112 * s, o.y - 4 * s, lighten(k.wood, 0.18f), k.wood));
    fillPath(px, P(body), Paint::vertical(o.y - 12 * s, o.y + 120 * s, k.wood, k.woodDark));
    // The lid's shadow on the body.
    fillPath(px, P(Path().addRect({-138, 8, 276, 12})), Color{0, 0, 0, 70});
    // Planks, and the lid's curve catching the light.
    for (float y : {32.0f, 76.0f})
        fillPath(px, P(Path().addRect({-138, y, 276, 4})), darken(k.woodDark, 0.25f).withAlpha(150));
    fillPath(px, P(Path().addRect({-146, -62, 292, 4})), darken(k.woodDark, 0.25f).withAlpha(120));
    fillPath(px, P(Path().addRoundRect({-120, -104, 240, 14}, 7)), Color{255, 255, 255, 60});

    // One gradient over the chest's full height, used again for the plates on the front, so a
    // plate has the same shade as the bands at the same height.
    const Paint metal = Paint::vertical(o.y - 112 * s, o.y + 120 * s, lighten(k.trim, 0.35f), k.trimDark);
    fillPath(px, P(bands), metal);
    fillPath(px, P(rim), Paint::vertical(o.y - 18 * s, o.y + 10 * s, lighten(k.trim, 0.3f), k.trimDark));
    for (float x : {-100.0f, 100.0f})
        for (float y : {-86.0f, 46.0f, 96.0f}) {
            if (k.studded) {
                // At this small scale the outline could round to nothing, so it is held to at
                // least one pixel.
                paintGem(px, at(x, y), 0.17f * s, kGreenGem, std::max(1, static_cast<int>(std::lround(2.0f * fit))));
            } else {
                fillCircle(px, at(x, y), 6 * s, k.trimDark);
                fillCircle(px, at(x - 1.5f, y - 1.5f), 4 * s, lighten(k.trim, 0.5f));
            }
        }

    switch (k.front) {
        case Front::Lock: {
            fillPathStyled(px, P(Path().addRoundRect({-30, -32, 60, 74}, 12)),
                           outlined(metal, k.outline, static_cast<int>(4 * s + 0.5f)));
            Path hole;
            // A round hole and a tapering slot overlap in one path to form the keyhole.
            hole.addCircle({0, -2}, 9).addPolygon({{-6, 0}, {6, 0}, {3, 24}, {-3, 24}});
            fillPath(px, P(hole), darken(k.trimDark, 0.6f));
            break;
        }
        case Front::Play: {
            const Vec2 c = at(0, 30);
            // Three discs, each smaller than the one before: what stays visible is a dark ring 6
            // units wide, then a white one 7 wide, then the red button.
            fillCircle(px, c, 56 * s, k.outline);
            fillCircle(px, c, 50 * s, Color::rgb(0xFFFFFF));
            fillCircle(px, c, 43 * s,
                       Paint::vertical(c.y - 43 * s, c.y + 43 * s, Color::rgb(0xFF6A6A),
                                       Color::rgb(0xD81E3A)));
            // The triangle reaches from -14 to 26 rather than evenly to both sides, which puts its
            // centre of area close to the button's middle.
            fillPath(px, polygon({{-14, -24}, {26, 0}, {-14, 24}}, s, c), Color::rgb(0xFFFFFF));
            break;
        }
        case Front::Coin:
            fillPathStyled(px, P(Path().addRoundRect({-44, -34, 88, 92}, 16)),
                           outlined(metal, k.outline, static_cast<int>(4 * s + 0.5f)));
            paintCoin(px, at(0, 12), 34 * s);
            break;
        case Front::Gem:
            fillPathStyled(px, P(Path().addRoundRect({-48, -34, 96, 92}, 16)),
                           outlined(metal, k.outline, static_cast<int>(4 * s + 0.5f)));
            // The same choice of colour as for the crystals, so a studded gem box has both in
            // violet while its studs stay green.
            paintGem(px, at(0, 14), 0.74f * s, k.studded ? kVioletGem : kGreenGem,
                     std::max(1, static_cast<int>(std::lround(3.0f * fit))));
            break;
    }

    // Painted last, so the coins lie in front of the chest and its shadow.
    if (k.spill) {
        paintCoin(px, at(-150, 112), 26 * s);
        paintCoin(px, at(138, 116), 22 * s);
        paintCoin(px, at(166, 96), 18 * s);
    }
}

// With no crystals the height beside the 0 is never read, and a glow of alpha 0 skips the glow
// step.
void paintBoxFree(PixelBuffer& px) {
    paintChest(px, {0.86f, Color::rgb(0xC08850), Color::rgb(0x83542C), Color::rgb(0xA7B0BA),
                    Color::rgb(0x5C6570), Color::rgb(0x3A2412), Front::Lock, 0, 0, false,
                    Color{0, 0, 0, 0}, false});
}

void paintBoxAd(PixelBuffer& px) {
    paintChest(px, {0.9f, Color::rgb(0x36B9DA), Color::rgb(0x1C7898), Color::rgb(0xF2F7FA),
                    Color::rgb(0x93A9B8), Color::rgb(0x0E3A4E), Front::Play, 0, 0, false,
                    Color{120, 230, 255, 70}, false});
}

void paintBoxCoins(PixelBuffer& px) {
    paintChest(px, {0.95f, Color::rgb(0xC23A3F), Color::rgb(0x7E1D24), Color::rgb(0xFFCB35),
                    Color::rgb(0xA86E00), Color::rgb(0x3E0A0E), Front::Coin, 0, 0, false,
                    Color{255, 210, 80, 80}, true});
}

void paintBoxGems80(PixelBuffer& px) {
    paintChest(px, {1.0f, Color::rgb(0x6E44D8), Color::rgb(0x3A1E88), Color::rgb(0xFFCB35),
                    Color::rgb(0xA86E00), Color::rgb(0x1C0C45), Front::Gem, 5, 120, true,
                    Color{110, 255, 210, 120}, false});
}

void paintBoxGems40(PixelBuffer& px) {
    paintChest(px, {0.8f, Color::rgb(0x2F86DE), Color::rgb(0x1A4E92), Color::rgb(0xDCE6EE),
                    Color::rgb(0x7D8E9E), Color::rgb(0x0C2346), Front::Gem, 3, 84, false,
                    Color{110, 255, 210, 70}, false});
}

// ---- Sound toggle, 128 x 128: a speaker with waves, or struck through

void paintSpeaker(PixelBuffer& px, bool on) {
    using namespace engine::raster;
    Path speaker;
    speaker.addPolygon({{18, 48}, {42, 48}, {72, 20}, {72, 108}, {42, 80}, {18, 80}});
    fillPathStyled(px, speaker, outlined(Paint::vertical(20, 108, Color::rgb(0xFFFFFF), Color::rgb(0xCFCBEF)),
                                         Color::rgb(0x1B1838), 4));
    if (on) {
        Path waves;
        // Both waves share a centre at the speaker's mouth and span 100 degrees facing right. Each
        // is 8 pixels thick, with a gap of 10 between them.
        waves.addArcBand({70, 64}, 30, 22, -50, 50).addArcBand({70, 64}, 48, 40, -50, 50);
        fillPath(px, waves, Color::rgb(0xFFFFFF));
    } else {
        Path cross;
        cross.addLine({84, 46}, {118, 82}, 9).addLine({84, 82}, {118, 46}, 9);
        fillPath(px, cross, Color::rgb(0xFF7A7A));
    }
}

void paintSoundOn(PixelBuffer& px) { paintSpeaker(px, true); }
void paintSoundOff(PixelBuffer& px) { paintSpeaker(px, false); }

// ---- Background, 270 x 480

void paintBackground(PixelBuffer& px) {
    using namespace engine::raster;
    const float w = static_cast<float>(px.width), h = static_cast<float>(px.height);
    // makeIcon marks this picture opaque, so each pixel must end up fully covered; the soft light
    // below is only laid over that.
    fill(px, Color::rgb(0x2A1F6E));
    verticalGradient(px, {0, 0, w, h}, Color::rgb(0x3B2A8C), Color::rgb(0x1A6FA3));
    fillCircle(px, {w * 0.5f, h * 0.18f}, w * 0.9f,
               Paint::radial({w * 0.5f, h * 0.18f}, w * 0.9f,
                             {{0.0f, Color{255, 255, 255, 60}}, {1.0f, Color{255, 255, 255, 0}}}));
}

// A strip of the menus' backdrop: the gradient, brighter towards the top, with faint diamonds.
// It repeats seamlessly across, so one opaque picture drifts sideways for the whole screen.
void paintBackdropStrip(PixelBuffer& px) {
    using namespace engine::raster;
    const float w = static_cast<float>(px.width), h = static_cast<float>(px.height);
    verticalGradient(px, {0, 0, w, h}, Color::rgb(0x4A3A9C), Color::rgb(0x1A6FA3));
    fillRect(px, {0, 0, w, h * 0.45f}, Paint::vertical(0.0f, h * 0.45f, Color{255, 255, 255, 34}, Color{255, 255, 255, 0}));
    Path dots;
    // Three diamonds fit across, 30 pixels apart at the design width of 90, and odd rows shift by
    // half a step. In even rows the first sits at x 0 and the fourth at 90: each is cut in half by
    // its edge, and the halves meet when the strip repeats. Changing the step to something that
    // doesn't divide the width would break the seam.
    const float step = w / 3.0f;
    for (int row = 0; row * step < h + step; ++row)
        for (int col = 0; col < 4; ++col) {
            const float x = col * step + (row % 2) * step * 0.5f, y = row * step;
            dots.addPolygon({{x, y - 5}, {x + 5, y}, {x, y + 5}, {x - 5, y}});
        }
    fillPath(px, dots, Color{255, 255, 255, 18});
}

// Light rays from the centre, fading out, for turning behind a reveal or the wheel.
void paintRays(PixelBuffer& px) {
    using namespace engine::raster;
    const float s = static_cast<float>(px.width);
    const engine::Vec2 c{s / 2, s / 2};
    fill(px, Color{255, 255, 255, 0});
    Path rays;
    constexpr int kRays = 16;
    for (int i = 0; i < kRays; ++i) {
        // Sixteen rays begin 22.5 degrees apart and each fills 0.45 of that, about 10 degrees. The
        // inner radius of 0 makes them wedges that meet at the centre.
        const float a0 = 360.0f / kRays * static_cast<float>(i);
        rays.addArcBand(c, s * 0.5f, 0.0f, a0, a0 + 360.0f / kRays * 0.45f);
    }
    // The rays become one mask, so a single radial paint fades them all alike. It reaches alpha 0
    // at half the width, exactly where the wedges end.
    engine::AlphaMask m = pathMask(rays, px.width, px.height);
    stampMask(px, m, 0, 0,
              Paint::radial(c, s * 0.5f,
                            {{0.0f, Color{255, 255, 255, 150}}, {0.55f, Color{255, 255, 255, 60}}, {1.0f, Color{255, 255, 255, 0}}}));
}

// A four-pointed glint, growing and fading over four frames.
template <int Frame>
void paintSparkle(PixelBuffer& px) {
    using namespace engine::raster;
    const float s = static_cast<float>(px.width);
    // Indexed by Frame, which must therefore be 0 to 3. As a template argument it gives each frame
    // its own plain function, which is what the table's pointer needs. Sizes are shares of the
    // width: in a 64-pixel picture frame 1 reaches 32 pixels from the centre, right to the edge.
    constexpr float kSize[4] = {0.25f, 0.5f, 0.42f, 0.15f};
    constexpr std::uint8_t kAlpha[4] = {160, 255, 200, 90};
    fill(px, Color{255, 255, 255, 0});
    const engine::Vec2 c{s / 2, s / 2};
    fillCircle(px, c, s * kSize[Frame] * 0.6f,
               Paint::radial(c, s * kSize[Frame] * 0.6f, {{0.0f, Color{255, 255, 255, kAlpha[Frame]}}, {1.0f, Color{255, 255, 255, 0}}}));
    Path star;
    star.addStar(c, 4, s * kSize[Frame], s * kSize[Frame] * 0.18f, -90.0f);
    fillPath(px, star, Color{255, 255, 255, kAlpha[Frame]});
}

struct IconDef {
    std::string_view name;
    int width, height;
    void (*paint)(PixelBuffer&);
    bool scales = false;  // paints itself at any size; the others are averaged down from theirs
};

// Names must differ, because makeIcon takes the first match. The size has to follow the number of
// entries: too small fails to compile, while too large leaves a blank entry with no paint
// function.
constexpr std::array<IconDef, 19> kIcons = {{
    {"coin", 128, 128, paintCoinIcon},
    {"gem", 128, 128, paintGemIcon},
    {"ticket", 128, 128, paintTicket},
    {"trophy", 128, 128, paintTrophy},
    {"power_points", 128, 128, paintPowerPoints},
    {"sound_on", 128, 128, paintSoundOn},
    {"sound_off", 128, 128, paintSoundOff},
    {"box_free", 384, 384, paintBoxFree, true},
    {"box_ad", 384, 384, paintBoxAd, true},
    {"box_coins", 384, 384, paintBoxCoins, true},
    {"box_gems80", 384, 384, paintBoxGems80, true},
    {"box_gems40", 384, 384, paintBoxGems40, true},
    {"background", 270, 480, paintBackground},
    {"backdrop_strip", 90, 480, paintBackdropStrip},
    {"rays", 512, 512, paintRays},
    {"sparkle0", 64, 64, paintSparkle<0>},
    {"sparkle1", 64, 64, paintSparkle<1>},
    {"sparkle2", 64, 64, paintSparkle<2>},
    {"sparkle3", 64, 64, paintSparkle<3>},
}};

// Built from the table at compile time, so the names can't drift from it. It lives as long as the
// program, which keeps the span from iconNames valid.
constexpr std::array<std::string_view, kIcons.size()> kNames = [] {
    std::array<std::string_view, kIcons.size()> n{};
    for (std::size_t i = 0; i < kIcons.size(); ++i) n[i] = kIcons[i].name;
    return n;
}();

}  // namespace

std::span<const std::string_view> iconNames() { return kNames; }


// Fits the longer side to `shown` and keeps the proportions: 90 x 480 shown at 240 gives 45 x 240.
// Zero or less means the design size. Without canGrow a request above the design is held there, so
// a 128 icon asked for at 200 stays 128.
PictureSize shownSize(int designWidth, int designHeight, int shown, bool canGrow) {
    if (shown <= 0) return {designWidth, designHeight};
    const int longer = std::max(designWidth, designHeight);
    if (shown >= longer && !canGrow) return {designWidth, designHeight};
    const double k = static_cast<double>(shown) / longer;
    // The shorter side can round to 0: 90 x 480 shown at 2 gives 0.375. At least one pixel is
    // kept.
    return {std::max(1, static_cast<int>(std::lround(designWidth * k))),
            std::max(1, static_cast<int>(std::lround(designHeight * k)))};
}

engine::Picture::Painter paintedAt(int designWidth, int designHeight, std::function<void(PixelBuffer&)> paint) {
    // The sizes and the paint function are captured by value, because the painter is kept by the
    // picture and runs after this call has returned.
    return [designWidth, designHeight, paint = std::move(paint)](PixelBuffer& px) {
        if (px.width == designWidth && px.height == designHeight) {
            paint(px);
            return;
        }
        // These painters use fixed coordinates, such as a coin centred at (64, 64), so they need a
        // buffer of the design size. The result is then scaled to the size asked for.
        PixelBuffer full(designWidth, designHeight);
        paint(full);
        px = engine::raster::scalePixels(full, px.width, px.height);
    };
}

engine::PictureRef makeIcon(std::string_view name, int shown) {
    for (const IconDef& d : kIcons)
        if (d.name == name) {
            const PictureSize size = shownSize(d.width, d.height, shown, d.scales);
            // A painter that scales reads the buffer's width itself, so it is used as it is and
            // stays sharp at any size.
            engine::Picture::Painter painter =
                d.scales ? engine::Picture::Painter(d.paint) : paintedAt(d.width, d.height, d.paint);
            auto pic = std::make_shared<engine::Picture>(std::string(name), size.width, size.height, std::move(painter));
            // These names must match the table's entries; the other pictures leave parts
            // see-through.
            pic->opaque = d.name == "background" || d.name == "backdrop_strip";
            pic->cacheKey = "icon-" + std::string(name);
            return pic;
        }
    // An unknown name gives null, which icon passes on to its caller.
    return nullptr;
}

engine::PictureRef icon(std::string_view name, int shown) {
    // Never destroyed: a picture may hold a texture, which must not be freed after the backend
    // has shut down at exit.
    static auto* cache = new std::unordered_map<std::string, engine::PictureRef>();
    // Negative sizes count as 0, since both mean the design size: "coin" at -5 and at 0 share the
    // key "coin@0".
    const std::string key = std::string(name) + "@" + std::to_string(std::max(0, shown));
    if (auto it = cache->find(key); it != cache->end()) return it->second;
    engine::PictureRef made = makeIcon(name, shown);
    // Only a picture that was made is kept, so an unknown name is looked up again on each call.
    // Callers with the same key share one picture, and a change to it shows for all of them.
    if (made) cache->emplace(key, made);
    return made;
}

}  // namespace game
