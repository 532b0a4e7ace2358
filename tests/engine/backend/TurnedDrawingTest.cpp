/*
 * Draws shapes, text, a picture and small object trees on a headless backend, upright and turned,
 * and judges them by the pixels of a PNG saved and read back. The canvas tests begin a frame, set
 * the turn, draw, save and end the frame; the engine tests build a screen, change an object's
 * scale or rotation and take a screenshot. Sizes and places are compared through the bounds of the
 * lit pixels, and the disc test sets pixel colours against hit testing. The target is 1080x1920,
 * so one pixel is one canvas unit and expected values are plain canvas coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/PngFile.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/backend/TempPng.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr Color kClear = Color::rgb(0x000000);

// The prefix keeps these files apart from those of other tests in the same process, which share
// its id.
std::string tempPng(const std::string& name) { return test::tempPng("turned-" + name); }

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
// after a failure the caller goes on with whatever the buffer holds.
PixelBuffer saved(Backend& b, const std::string& name) {
    const std::string path = tempPng(name);
    EXPECT_TRUE(b.saveFrame(path));
    PixelBuffer img;
    EXPECT_TRUE(readPng(path, img));
    fs::remove(path);
    return img;
}

// The channels are summed as ints, so a grey of 50 (150) is dark and one of 51 (153) is lit; faint
// smoothed edges stay out of the bounds.
bool lit(const PixelBuffer& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return p[0] + p[1] + p[2] > 150;
}

// The smallest rectangle holding every lit pixel.
Rect litBounds(const PixelBuffer& img) {
    // The starting bounds are inside out, so the first lit pixel sets all four; x1 still at -1
    // afterwards means nothing was lit.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (lit(img, x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // Both ends are inclusive, hence the + 1: columns 500 to 579 are 80 wide.
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

PictureRef white() {
    return std::make_shared<Picture>("white", 8, 8, [](PixelBuffer& px) {
        std::fill(px.rgba.begin(), px.rgba.end(), std::uint8_t{255});
    });
}

TEST(TurnedDrawing, TallShapesTurnedAQuarterLieAcross) {
    // Each draws something tall around (540, 960) on a 1:1 canvas.
    const Color ink = Color::rgb(0xFFFFFF);
    // The lambdas below capture this and the ink by reference, so both have to outlive the loop
    // that calls them.
    const PictureRef pic = white();
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
    };
    const Case cases[] = {
        {"rect", [&](Canvas& c) { c.fillRect({500, 700, 80, 520}, ink); }},
        {"round rect", [&](Canvas& c) { c.fillRoundRect({500, 700, 80, 520}, 30, ink); }},
        {"outline", [&](Canvas& c) { c.outlineRect({500, 700, 80, 520}, 12, ink); }},
        {"picture", [&](Canvas& c) { c.drawPicture(*pic, {500, 700, 80, 520}, {0, 0, 1, 1}, ink, 0); }},
        {"text", [&](Canvas& c) {  // wide letters: turned, they stand in a column
             c.drawText("WWWWWW", {240, 900, 600, 120}, TextStyle{100, ink});
         }},
    };
    auto b = makeHeadlessBackend(1080, 1920);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->beginFrame(kClear);
        c.draw(b->canvas());
        const Rect upright = litBounds(saved(*b, "upright"));
        b->endFrame();

        b->beginFrame(kClear);
        // The turn applies to what is drawn after it, so it is set before the shape. The 80x520
        // bar around the pivot should come out 520 wide and 80 high.
        b->canvas().setTurn(90, {540, 960});
        c.draw(b->canvas());
        b->canvas().setTurn(0, {});
        const Rect turned = litBounds(saved(*b, "turned"));
        b->endFrame();

        // If neither frame showed anything, the size checks below would pass as 0 against 0.
        ASSERT_GT(upright.w * upright.h, 0.0f);
        EXPECT_NEAR(turned.w, upright.h, 4.0f);
        EXPECT_NEAR(turned.h, upright.w, 4.0f);
        EXPECT_NEAR(turned.center().x, 540.0f, 30.0f);
        EXPECT_NEAR(turned.center().y, 960.0f, 30.0f);
    }
}

TEST(TurnedDrawing, TurnsClockwiseAboutThePivotAndAFullTurnIsUpright) {
    auto b = makeHeadlessBackend(1080, 1920);
    const auto scene = [](Canvas& c) {
        c.fillRect({540, 940, 300, 40}, Color::rgb(0xFFFFFF));  // a hand from the pivot to the right
        c.fillRoundRect({100, 100, 300, 200}, 40, Color::rgb(0x3050F0, 150));
        c.drawText("Wheel", {100, 400, 600, 120}, TextStyle{80, Color::rgb(0xFFE080)});
    };
    b->beginFrame(kClear);
    // Seen from the pivot the hand covers x 0 to 300 and y -20 to 20. A clockwise quarter turn
    // with y pointing down sends (x, y) to (-y, x), giving x 520 to 560 and y 960 to 1260.
    b->canvas().setTurn(90, {540, 960});
    b->canvas().fillRect({540, 940, 300, 40}, Color::rgb(0xFFFFFF));
    const Rect hand = litBounds(saved(*b, "hand"));
    b->endFrame();
    // Clockwise on screen: the hand that pointed right now hangs down from the pivot.
    EXPECT_NEAR(hand.x, 520.0f, 3.0f);
    EXPECT_NEAR(hand.y, 960.0f, 3.0f);
    EXPECT_NEAR(hand.h, 300.0f, 3.0f);

    // The frame before ended with its turn still at 90, so this one also relies on a new frame
    // starting upright.
    b->beginFrame(kClear);
    scene(b->canvas());
    const PixelBuffer upright = saved(*b, "plain");
    b->endFrame();
    b->beginFrame(kClear);
    b->canvas().setTurn(360, {540, 960});
    // A whole turn has to read back as exactly 0, not 360; the frames are then compared byte for
    // byte, with no tolerance.
    EXPECT_EQ(b->canvas().turn(), 0.0f);
    scene(b->canvas());
    const PixelBuffer full = saved(*b, "full");
    b->endFrame();
    EXPECT_TRUE(upright.rgba == full.rgba) << "a whole turn draws exactly the upright frame";
}

// A scaled object's text grows with it, about the same centre, upright or turned.
TEST(TurnedDrawing, TextGrowsWithItsObjectsScale) {
    Log log;
    log.setEcho(false);
    auto backend = makeHeadlessBackend(1080, 1920);
    ProfileStore store(":memory:", &log);
    Engine e(*backend, store, log);
    // Filled in by the screen's builder, so it is used only after the screen has been started.
    Object* label = nullptr;
    e.registerScreen("Label", [&](Object& root) {
        label = &root.createChild("Label");
        label->rect = {240, 900, 600, 120};
        label->add<Text>().text = "Vantor";
        label->get<Text>()->style = TextStyle{60, Color::rgb(0xFFFFFF)};
    });
    e.start("Label");
    e.frame();
    const auto shotPath = tempPng("scale");
    // No frame runs between the changes below and the next shot, so the comparisons rely on the
    // screenshot drawing the objects as they stand now.
    const auto bounds = [&] {
        EXPECT_TRUE(e.screenshot(shotPath));
        PixelBuffer img;
        EXPECT_TRUE(readPng(shotPath, img));
        fs::remove(shotPath);
        return litBounds(img);
    };
    const Rect plain = bounds();
    label->scale = {2.0f, 2.0f};
    const Rect twice = bounds();
    // The scale of 2 stays on, so the turned bounds are compared with the doubled ones, sides
    // swapped.
    label->rotation = 90.0f;
    const Rect turned = bounds();
    ASSERT_GT(plain.w, 100.0f);
    EXPECT_NEAR(twice.w, 2 * plain.w, 6.0f);
    EXPECT_NEAR(twice.h, 2 * plain.h, 6.0f);
    EXPECT_NEAR(twice.center().x, plain.center().x, 3.0f);
    EXPECT_NEAR(turned.h, twice.w, 6.0f);
    EXPECT_NEAR(turned.w, twice.h, 6.0f);
}

// A disc with four coloured segments, turned as a whole; each segment carries a white label that
// runs along its length, turned a quarter within it. What the frame shows at a point is what a
// press there would hit, and no letter strays off its segment.
TEST(TurnedDrawing, ATurnedDiscIsHitWhereItIsDrawn) {
    Log log;
    log.setEcho(false);
    auto backend = makeHeadlessBackend(1080, 1920);
    ProfileStore store(":memory:", &log);
    Engine e(*backend, store, log);
    Object* disc = nullptr;
    const Color colours[4] = {Color::rgb(0xFF0000), Color::rgb(0x00FF00), Color::rgb(0x0000FF),
                              Color::rgb(0xFFFF00)};
    e.registerScreen("Disc", [&](Object& root) {
        disc = &root.createChild("Disc");
        disc->rect = {340, 760, 400, 400};  // centre 540, 960
        // In the disc's coordinates: top, right, bottom, left, in the order of the colours. They
        // do not overlap, so a point lies on at most one segment.
        const Rect at[4] = {{150, 0, 100, 160}, {260, 150, 140, 100}, {150, 260, 100, 140}, {0, 150, 140, 100}};
        for (int i = 0; i < 4; ++i) {
            Object& seg = disc->createChild("Seg" + std::to_string(i));
            seg.rect = at[i];
            seg.add<Image>().color = colours[i];
            auto& button = seg.add<Button>();
            // The segment's colour then comes from the image alone, and the button only makes it
            // something to hit.
            button.drawBackground = false;
            Object& label = seg.createChild("Label");
            const bool tall = at[i].h > at[i].w;
            const float len = tall ? at[i].h : at[i].w, across = 50;
            // Centred on the segment, as long as the segment; the tall ones turn it upright.
            label.rect = {(at[i].w - len) / 2, (at[i].h - across) / 2, len, across};
            // For the 100x160 top segment the label is 160x50 at (-30, 55), sticking out on both
            // sides until the quarter turn makes it cover x 25 to 75 and y 0 to 160. The 140x100
            // right one needs no turn: 140x50 at (0, 25).
            label.rotation = tall ? 90.0f : 0.0f;
            label.add<Text>().text = "WWW";
            label.get<Text>()->style = TextStyle{40, Color::rgb(0xFFFFFF)};
        }
    });
    e.start("Disc");
    e.frame();

    const auto shotPath = tempPng("disc");
    for (float angle : {0.0f, 30.0f, 90.0f, -65.0f, 180.0f}) {
        SCOPED_TRACE(angle);
        // An object's rotation runs the other way from the canvas's setTurn, where positive is
        // clockwise.
        disc->rotation = angle;
        ASSERT_TRUE(e.screenshot(shotPath));
        PixelBuffer img;
        ASSERT_TRUE(readPng(shotPath, img));
        // The disc's corners are about 283 from its centre, so this pixel is background at every
        // angle.
        const std::uint8_t* background = img.at(5, 5);
        int checked = 0, letters = 0;
        float topX = 0.0f;
        int topCount = 0;
        // Samples every eighth pixel within 260 of the centre. The segments' far corners are about
        // 206 away, so they stay inside this square however the disc is turned.
        for (int y = 700; y < 1220; y += 8)
            for (int x = 280; x < 800; x += 8) {
                // The middle of the pixel, so that the point tested for a hit is the one whose
                // colour is read.
                const Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                int drawn = -1, hit = -1;
                bool nearEdge = false;
                for (int i = 0; i < 4; ++i) {
                    const Object& seg = *disc->child(static_cast<std::size_t>(i));
                    // Back in the segment's own coordinates its rectangle is upright again, from
                    // (0, 0) to its width and height, whatever the disc's angle.
                    const Vec2 local = seg.worldTransform().inverse().apply(p);
                    const float edge = std::min({std::fabs(local.x), std::fabs(seg.rect.w - local.x),
                                                 std::fabs(local.y), std::fabs(seg.rect.h - local.y)});
                    // Within 2 units of an edge line the colour may be blended, so the point is
                    // skipped. The lines count beyond the corners too, which only costs a few
                    // samples.
                    nearEdge = nearEdge || edge < 2.0f;
                    const std::uint8_t* px = img.at(x, y);
                    if (std::abs(px[0] - colours[i].r) < 8 && std::abs(px[1] - colours[i].g) < 8 &&
                        std::abs(px[2] - colours[i].b) < 8)
                        drawn = i;
                }
                if (nearEdge) continue;
                // A hit names a button; comparing its object's address with the disc's children
                // gives the segment's index, and -1 stays for no hit.
                if (const Button* b = e.dispatcher().hitAt(p).button)
                    for (int i = 0; i < 4; ++i)
                        if (&b->object() == disc->child(static_cast<std::size_t>(i))) hit = i;
                const std::uint8_t* px = img.at(x, y);
                // No segment colour is high in all three channels, so this is a letter. Its pixel
                // hides the colour beneath, so it can only be checked for lying on some segment.
                if (px[0] > 200 && px[1] > 200 && px[2] > 200) {
                    ++letters;
                    EXPECT_NE(hit, -1) << "a letter off its segment at " << x << "," << y;
                    continue;
                }
                const bool empty = std::abs(px[0] - background[0]) < 8 && std::abs(px[1] - background[1]) < 8 &&
                                   std::abs(px[2] - background[2]) < 8;
                if (drawn == -1 && !empty) continue;  // a letter's soft edge
                // Background points count as well: there both are -1, so a press beside the
                // segments must hit nothing.
                EXPECT_EQ(drawn, hit) << "at " << x << "," << y;
                checked += drawn >= 0;
                if (drawn == 0) {
                    topX += float(x);
                    ++topCount;
                }
            }
        // These floors keep the loop from passing on a picture with no disc or no labels.
        EXPECT_GT(checked, 200);
        EXPECT_GT(letters, 10);
        // Positive angles turn counter-clockwise as seen: the top segment is drawn to the left.
        ASSERT_GT(topCount, 0);
        // The top segment's middle is 120 above the disc's centre: at 30 degrees its x is 540 -
        // 120 * sin 30 = 480, at -65 about 649. At 0 and 180 it stays at 540, so neither side is
        // checked.
        if (angle > 0.0f && angle < 180.0f) {
            EXPECT_LT(topX / float(topCount), 530.0f);
        }
        if (angle < 0.0f) {
            EXPECT_GT(topX / float(topCount), 550.0f);
        }
    }
    fs::remove(shotPath);
}

}  // namespace
}  // namespace engine
