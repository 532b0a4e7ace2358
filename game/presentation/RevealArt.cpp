/*
 * Paints the reveal's burst, ribbon and glow in code, as layers laid over one another from back to
 * front. A public function looks up its static slot, and on the first request make() builds a
 * Picture that holds the painter; the pixels come later, when the picture is first drawn. The
 * colours come mainly from the group's RarityStyle, apart from the rainbow that Chromatic gets and
 * the plain white of the glow.
 */
#include "game/presentation/RevealArt.h"

#include <array>
#include <memory>
#include <string>

#include "engine/ui/Raster.h"
#include "game/content/Rarity.h"

namespace game::art {

namespace {

using engine::Color;
using engine::PixelBuffer;
using engine::Vec2;
using engine::raster::Paint;
using engine::raster::Path;

// Seven stops, 60 degrees of hue apart: stop 3 sits at 0.5 with hue 180. Hue 0 and hue 360 are the
// same red, so a conic sweep closes without a seam.
std::vector<Paint::Stop> rainbow(std::uint8_t alpha) {
    std::vector<Paint::Stop> stops;
    for (int i = 0; i <= 6; ++i)
        stops.push_back({static_cast<float>(i) / 6.0f, engine::raster::hsv(static_cast<float>(i) * 60.0f, 0.55f, 1.0f, alpha)});
    return stops;
}

void paintBurst(PixelBuffer& px, DrawGroup g) {
    using namespace engine::raster;
    const RarityStyle& st = rarityStyle(g);
    const Vec2 c{256.0f, 256.0f};
    // The outer glow in the group's colour, fading out before the edge.
    fillCircle(px, c, 256.0f,
               Paint::radial(c, 256.0f, {{0.0f, st.light.withAlpha(230)},
                                         {0.45f, st.color.withAlpha(150)},
                                         {1.0f, st.color.withAlpha(0)}}));
    // Rays, two rings of different length so the turn reads as shimmer, not a wheel.
    Path longRays, shortRays;
    longRays.addStar(c, 12, 250.0f, 34.0f, -90.0f);
    // Twelve rays stand 30 degrees apart, so starting 15 degrees after the long ones (-75 against
    // -90) puts each short ray midway between two long ones.
    shortRays.addStar(c, 12, 175.0f, 30.0f, -75.0f);
    if (g == DrawGroup::Chromatic) {
        fillPath(px, longRays, Paint::conic(c, 0.0f, rainbow(200)));
        // Starting half a turn on sets the short rays against the opposite hues.
        fillPath(px, shortRays, Paint::conic(c, 180.0f, rainbow(160)));
    } else {
        fillPath(px, longRays,
                 Paint::radial(c, 250.0f, {{0.0f, Color{255, 255, 255, 235}},
                                           {0.55f, st.light.withAlpha(175)},
                                           {1.0f, st.color.withAlpha(0)}}));
        fillPath(px, shortRays,
                 Paint::radial(c, 175.0f, {{0.0f, Color{255, 255, 255, 150}}, {1.0f, st.light.withAlpha(0)}}));
    }
    // A bright core so the portrait seems lit from behind.
    fillCircle(px, c, 150.0f,
               Paint::radial(c, 150.0f, {{0.0f, Color{255, 255, 255, 170}}, {1.0f, Color{255, 255, 255, 0}}}));
}

void paintRibbon(PixelBuffer& px, DrawGroup g) {
    using namespace engine::raster;
    const RarityStyle& st = rarityStyle(g);
    const bool chroma = g == DrawGroup::Chromatic;
    const Color edge = darken(st.dark, 0.45f);

    // The tails sit behind the band, folded down at each end.
    const Paint tail = Paint::vertical(40.0f, 170.0f, st.dark, darken(st.dark, 0.3f));
    // Each tail is a five-point shape whose last point cuts the notch, at y 114, halfway between
    // 60 and 168. The right tail mirrors the left about x 360, the middle of the 720 width: 10
    // becomes 710 and 52 becomes 668.
    Path left, right;
    left.addPolygon({{10.0f, 60.0f}, {130.0f, 60.0f}, {130.0f, 168.0f}, {10.0f, 168.0f}, {52.0f, 114.0f}});
    right.addPolygon({{710.0f, 60.0f}, {590.0f, 60.0f}, {590.0f, 168.0f}, {710.0f, 168.0f}, {668.0f, 114.0f}});
    StampStyle tailStyle;
    tailStyle.paint = tail;
    tailStyle.outline = 5;
    tailStyle.outlineColor = edge;
    fillPathStyled(px, left, tailStyle);
    fillPathStyled(px, right, tailStyle);
    // The fold, in shade.
    fillPolygon(px, std::array<Vec2, 3>{{{90.0f, 140.0f}, {130.0f, 140.0f}, {130.0f, 168.0f}}}, darken(st.dark, 0.5f));
    fillPolygon(px, std::array<Vec2, 3>{{{630.0f, 140.0f}, {590.0f, 140.0f}, {590.0f, 168.0f}}}, darken(st.dark, 0.5f));

    // The band ends at y 142 and is painted after the folds, so only their lower part shows
    // beneath it.
    Path band;
    band.addRoundRect({70.0f, 14.0f, 580.0f, 128.0f}, 26.0f);
    StampStyle bandStyle;
    // The rainbow runs across the band's 580 width; the other groups shade from top to bottom, y
    // 14 to 142.
    bandStyle.paint = chroma ? Paint::linear({70.0f, 0.0f}, {650.0f, 0.0f}, rainbow(255))
                             : Paint::linear({0.0f, 14.0f}, {0.0f, 142.0f},
                                             {{0.0f, st.light}, {0.5f, st.color}, {1.0f, st.dark}});
    bandStyle.outline = 6;
    bandStyle.outlineColor = edge;
    bandStyle.shadowOffset = {0.0f, 8.0f};
    bandStyle.shadowBlur = 8;
    bandStyle.shadowColor = Color{0, 0, 0, 110};
    fillPathStyled(px, band, bandStyle);
    // Shine along the top, and a darker seam near the bottom for the cloth's thickness.
    fillRoundRect(px, {92.0f, 24.0f, 536.0f, 34.0f}, 16.0f, Color{255, 255, 255, 70});
    fillRect(px, {80.0f, 122.0f, 560.0f, 6.0f}, Color{0, 0, 0, 45});
    if (chroma) fillRoundRect(px, {70.0f, 14.0f, 580.0f, 128.0f}, 26.0f, Color{80, 20, 110, 60});
}

void paintGlow(PixelBuffer& px) {
    const Vec2 c{128.0f, 128.0f};
    engine::raster::fillCircle(px, c, 128.0f,
                               Paint::radial(c, 128.0f, {{0.0f, Color{255, 255, 255, 230}},
                                                         {0.4f, Color{255, 255, 255, 120}},
                                                         {1.0f, Color{255, 255, 255, 0}}}));
}

template <class Painter>
engine::PictureRef make(std::string name, int w, int h, Painter paint) {
    auto pic = std::make_shared<engine::Picture>(name, w, h, std::move(paint));
    // The key follows the name, so two pictures with different sizes or painters need different
    // names.
    pic->cacheKey = "reveal-" + name;
    return pic;
}

}  // namespace

engine::PictureRef revealBurst(DrawGroup g) {
    static std::array<engine::PictureRef, kDrawGroupCount> made;
    auto& p = made[static_cast<std::size_t>(g)];
    // The painter runs after this call has returned, so it captures g by value.
    if (!p) p = make("burst_" + std::string(drawGroupLabel(g)), 512, 512, [g](PixelBuffer& px) { paintBurst(px, g); });
    return p;
}

engine::PictureRef rarityRibbon(DrawGroup g) {
    static std::array<engine::PictureRef, kDrawGroupCount> made;
    auto& p = made[static_cast<std::size_t>(g)];
    if (!p) p = make("ribbon_" + std::string(drawGroupLabel(g)), 720, 180, [g](PixelBuffer& px) { paintRibbon(px, g); });
    return p;
}

engine::PictureRef softGlow() {
    static engine::PictureRef made = make("glow", 256, 256, paintGlow);
    return made;
}

}  // namespace game::art
