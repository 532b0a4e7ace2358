/*
 * Measures and paints the basic widgets: pictures, labels, a one-line text field, buttons and
 * sliders. Layout code asks minimumSize and preferredSize for room, and the draw methods then fit
 * the text into the rectangle they are given through fitText, which labels and buttons share. Text
 * is measured in unscaled units while the rectangles passed to draw carry the canvas scale, so
 * widths are divided by the scale before fitting and measurements multiplied by it before placing.
 * The text field keeps its caret and anchor as byte offsets into text, and its methods call sync
 * before relying on them. Focus, hover and controller state come from the object's InputView, and
 * without one they read as off.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.h"
#include "engine/ui/InputView.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Object.h"
#include "engine/ui/PadGlyph.h"

namespace engine {

namespace {
// Scales the colour channels by f and keeps alpha: 200 at 0.55 becomes 110. f has to stay within
// 0..1, since a result above 255 would wrap in the cast.
Color darker(Color c, float f) {
    auto m = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}
// Moves each colour channel the fraction f of its way to 255, keeping alpha: 100 at 0.14 becomes
// 122. Unlike multiplying, this also brightens black.
Color lighter(Color c, float f) {
    auto m = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v + (255 - v) * f)); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}
}  // namespace

void Image::draw(Canvas& canvas, const Rect& world) {
    // Without a picture the widget is a plain coloured panel, and alpha 0 makes it draw nothing at
    // all.
    if (!picture) {
        if (color.a == 0) return;
        if (cornerRadius > 0)
            canvas.fillRoundRect(world, cornerRadius, color);
        else
            canvas.fillRect(world, color);
        return;
    }
    Rect dst = world;
    if (preserveAspect && picture->width() > 0 && picture->height() > 0) {
        // The proportions are those of the part uv selects, not of the whole picture. A 200 x 100
        // picture with uv.w 0.5 counts as 100 x 100; in a 300 x 100 rectangle the scale is min(3,
        // 1) = 1, and it lands 100 from the left.
        float pw = picture->width() * uv.w, ph = picture->height() * uv.h;
        float s = std::min(world.w / pw, world.h / ph);
        dst = {world.x + (world.w - pw * s) / 2, world.y + (world.h - ph * s) / 2, pw * s, ph * s};
    }
    // The canvas turns it with the object.
    canvas.drawPicture(*picture, dst, uv, color, 0.0f);
}

namespace {

constexpr std::string_view kEllipsis = "…";

// The longest start of the text that, ending in an ellipsis, is at most width wide; the
// ellipsis alone when not even one character fits.
std::string cutToWidth(Canvas& canvas, std::string_view s, float width, const TextStyle& st) {
    // The list ends with the text's own length, so at[n] is the byte length of the first n
    // characters. Text that is not empty therefore gives at least two entries, which the
    // subtraction of 2 below relies on; fitText returns early for empty text.
    const std::vector<std::size_t> at = characterStarts(s);
    auto withEllipsis = [&](std::size_t chars) {
        std::string t(s.substr(0, at[chars]));
        // No space left hanging before the ellipsis.
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t.append(kEllipsis);
    };
    auto fits = [&](std::size_t chars) {
        return canvas.measureText(withEllipsis(chars), st.size, st.bold).x <= width;
    };
    std::size_t lo = 0, hi = at.size() - 2;  // no character at all .. all but the last
    while (lo < hi) {
        // Rounded up so that lo = mid makes progress: with lo 3 and hi 4, rounding down would test
        // 3 again forever. Zero characters is never tested, it is what remains when everything
        // else is too wide.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return withEllipsis(lo);
}

}  // namespace

// Width is in the same unscaled units as style.size. The result is the text and style to draw
// with, both unchanged when nothing needs fitting.
FittedText fitText(Canvas& canvas, std::string_view utf8, float width, const TextStyle& style) {
    FittedText out{std::string(utf8), style};
    // Written as !(width > 0) so that NaN is turned away along with zero and negative widths. Text
    // with line breaks is left whole, because one measured width says nothing about its separate
    // lines.
    if (style.fit == TextFit::None || style.wrap || utf8.empty() || !(width > 0.0f) ||
        utf8.find('\n') != std::string_view::npos)
        return out;
    float w = canvas.measureText(utf8, style.size, style.bold).x;
    if (w <= width) return out;
    if (style.fit == TextFit::Shrink || style.fit == TextFit::ShrinkThenEllipsis) {
        // Without a minSize the text may shrink to half its size. The min keeps a minSize larger
        // than the size from enlarging it.
        const float floor = std::min(style.size, style.minSize > 0.0f ? style.minSize : style.size * 0.5f);
        // Widths do not scale quite in proportion with the size (whole pixels, hinting): aim by
        // proportion, then step down a little until it fits or reaches the floor.
        float next = style.size * width / w;
        // With size 40, a measured 500 and room for 400, the first try is 32. If that still
        // measures 405, the next aim is 32 * 400 / 405 * 0.98, about 31. The 0.99 factor forces
        // every step down until the floor, and eight steps bound the number of measurements.
        for (int i = 0; i < 8 && w > width && out.style.size > floor; ++i) {
            out.style.size = std::max(floor, std::min(next, out.style.size * 0.99f));
            w = canvas.measureText(utf8, out.style.size, out.style.bold).x;
            next = out.style.size * width / w * 0.98f;
        }
        // Shrink accepts text that is still too wide at the floor; ShrinkThenEllipsis goes on to
        // cut it at the size reached.
        if (w <= width || style.fit == TextFit::Shrink) return out;
    }
    out.text = cutToWidth(canvas, utf8, width, out.style);
    return out;
}

// A label's size depends on its text, so a change has to queue a layout. Equal text returns first,
// which lets callers set it every frame without causing one.
void Text::setText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    object().queueLayout();
}

// Splits at line breaks, then wraps each paragraph to the width. Empty paragraphs keep their line:
// "a\n" gives two lines and an empty string gives one, which is why the loop runs while start <=
// size.
std::vector<std::string> wrapLines(Canvas& canvas, std::string_view utf8, float width, float size, bool bold) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        const std::size_t nl = utf8.find('\n', start);
        const std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Greedy: as many characters as fit, broken after the last space among them when there
        // is one (scripts without spaces break between any two characters).
        std::string_view rest = para;
        while (!rest.empty()) {
            const std::vector<std::size_t> at = characterStarts(rest);
            // A line takes at least one character even when that is wider than the width;
            // otherwise nothing would be removed from rest and the loop would not end.
            std::size_t lo = 1, hi = at.size() - 1;
            if (canvas.measureText(rest, size, bold).x <= width) {
                lo = hi;
            } else {
                while (lo < hi) {
                    const std::size_t mid = (lo + hi + 1) / 2;
                    if (canvas.measureText(rest.substr(0, at[mid]), size, bold).x <= width)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
            }
            std::size_t cut = at[lo];
            if (cut < rest.size()) {
                // Looks one byte past the cut so that a space right after the last fitting word
                // counts: when exactly "hello" of "hello world" fits, the word stays whole. A
                // space at byte 0 is refused, as cutting there would take nothing.
                const std::size_t space = rest.substr(0, cut + 1).rfind(' ');
                if (space != std::string_view::npos && space > 0) cut = space;
            }
            // Spaces at a break belong to neither line: they are trimmed from the end here and
            // from the start of rest below. Spaces that open a paragraph are kept.
            std::string_view line = rest.substr(0, cut);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            lines.emplace_back(line);
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
        if (para.empty()) lines.emplace_back();
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

namespace {
// The same floor that fitText shrinks to. The two must agree, or layout would reserve a different
// width from the one drawing can reach.
float fitFloor(const TextStyle& s) { return std::min(s.size, s.minSize > 0.0f ? s.minSize : s.size * 0.5f); }
}  // namespace

// The width reported is the least the text can be squeezed to under its fit. Wrapped text asks for
// no width, and its height follows from the width the object has now, so that width must be set
// before the height means anything.
Vec2 Text::minimumSize(Canvas* canvas) const {
    // With no canvas to measure on, a line is estimated at 1.17 times the text size; empty text
    // takes no room.
    if (text.empty() || !canvas) return {0.0f, text.empty() ? 0.0f : style.size * 1.17f};
    const float lineH = canvas->measureText("Hg", style.size, style.bold).y;
    if (style.wrap) {
        const float w = object().rect.w;
        if (!(w > 0.0f)) return {0.0f, lineH};
        return {0.0f, lineH * static_cast<float>(wrapLines(*canvas, text, w, style.size, style.bold).size())};
    }
    const Vec2 whole = canvas->measureText(text, style.size, style.bold);
    switch (style.fit) {
        case TextFit::None: return whole;
        // Estimated by proportion instead of measured again: 300 wide at size 40 with a floor of
        // 20 gives 150.
        case TextFit::Shrink: return {whole.x * fitFloor(style) / style.size, lineH};
        case TextFit::Ellipsis: return {canvas->measureText(kEllipsis, style.size, style.bold).x, lineH};
        case TextFit::ShrinkThenEllipsis:
            return {canvas->measureText(kEllipsis, fitFloor(style), style.bold).x, lineH};
    }
    return whole;
}

// The width at which nothing has to be shrunk or cut. Wrapped text has no such width of its own
// and falls back to the minimum.
Vec2 Text::preferredSize(Canvas* canvas) const {
    if (!canvas || style.wrap) return minimumSize(canvas);
    return canvas->measureText(text, style.size, style.bold);
}

FittedText Text::fitted(Canvas& canvas, const Rect& world) {
    if (text.empty() || style.fit == TextFit::None || style.wrap) return {text, style};
    // A rectangle 200 wide at scale 2 has room for 100 units of text.
    const float scale = canvas.scale().x;
    const float width = scale > 0.0f ? world.w / scale : world.w;
    return fitText(canvas, text, width, style);
}

void Text::draw(Canvas& canvas, const Rect& world) {
    if (text.empty()) return;
    if (style.fit == TextFit::None || style.wrap) return canvas.drawText(text, world, style);
    // One measure a frame tells whether the kept fit still holds (the window's scale may have
    // changed what the same text measures).
    const float measured = canvas.measureText(text, style.size, style.bold).x;
    // A scaled object's text is drawn at its size, then scaled like its rectangle: it fits
    // the rectangle as it would unscaled.
    const float scale = canvas.scale().x;
    const float width = scale > 0.0f ? world.w / scale : world.w;
    if (measured <= width) return canvas.drawText(text, world, style);
    // Fitting can take many measurements, so its result is kept with the four inputs it came from
    // and worked out again when one of them differs.
    if (last_.width != width || last_.measured != measured || last_.text != text ||
        !(last_.style == style))
        last_ = {text, style, width, measured, fitText(canvas, text, width, style)};
    canvas.drawText(last_.result.text, world, last_.result.style);
}

Vec2 TextInput::minimumSize(Canvas* canvas) const {
    const float lineH = canvas ? canvas->measureText("Hg", style.size, style.bold).y : style.size * 1.17f;
    // The 56 is kFieldInset on both sides, so the two have to change together. The width leaves
    // room for four times the text size.
    return {style.size * 4.0f + 56.0f, lineH + 56.0f};
}

// Code outside may assign text directly, leaving the offsets pointing into the old string. known_
// is the text they were made for; on a mismatch the caret goes to the end and the selection is
// dropped.
void TextInput::sync() const {
    if (text == known_ && caret_ <= text.size() && anchor_ <= text.size()) return;
    known_ = text;
    caret_ = anchor_ = text.size();
}

// known_ is updated before the signal, so a handler that asks for the caret does not make sync
// move it to the end. For the same reason callers set caret_ and anchor_ before calling this.
void TextInput::edited() {
    known_ = text;
    changed.emit();
}

std::size_t TextInput::caret() const {
    sync();
    return caret_;
}

std::size_t TextInput::anchor() const {
    sync();
    return anchor_;
}

std::string TextInput::selectedText() const {
    sync();
    // The anchor is where a selection began and may lie on either side of the caret, so the two
    // are put in order before use.
    const std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    return text.substr(a, b - a);
}

// Emits changed even when the text is the same, unlike Text::setText.
void TextInput::setText(std::string t) {
    text = std::move(t);
    caret_ = anchor_ = text.size();
    edited();
}

namespace {
// Character starts of s around byte at: the one before and the one after.
std::size_t previousStart(std::string_view s, std::size_t at) {
    const std::vector<std::size_t> starts = characterStarts(s);
    std::size_t best = 0;
    for (std::size_t p : starts)
        if (p < at) best = p;
    return best;
}
// At the last character this gives the text's length, so moving right from the end stays there.
std::size_t nextStart(std::string_view s, std::size_t at) {
    for (std::size_t p : characterStarts(s))
        if (p > at) return p;
    return s.size();
}
}  // namespace

// Replaces the selection, or inserts at the caret when the range is empty: typing "X" over bytes 1
// to 3 of "abcd" gives "aXd" with the caret at 2. Empty input returns before it could erase a
// selection.
void TextInput::type(std::string_view utf8) {
    if (utf8.empty()) return;
    sync();
    const std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    text.replace(a, b - a, utf8);
    caret_ = anchor_ = a + utf8.size();
    edited();
}

void TextInput::backspace() {
    sync();
    if (hasSelection()) return deleteForward();  // either key takes a selection
    if (caret_ == 0) return;
    // The whole character before: a letter with its accents, an emoji sequence, a flag.
    const std::size_t from = previousStart(text, caret_);
    text.erase(from, caret_ - from);
    caret_ = anchor_ = from;
    edited();
}

void TextInput::deleteForward() {
    sync();
    if (hasSelection()) {
        const std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
        text.erase(a, b - a);
        caret_ = anchor_ = a;
        edited();
        return;
    }
    // Nothing follows the caret, so the text stays as it is and no change is signalled.
    if (caret_ >= text.size()) return;
    const std::size_t to = nextStart(text, caret_);
    text.erase(caret_, to - caret_);
    edited();
}

// The anchor stays put when extending, which is what grows or shrinks the selection; otherwise it
// follows the caret and the selection closes.
void TextInput::moveCaret(Move m, bool extend) {
    sync();
    if (!extend && hasSelection() && (m == Move::Left || m == Move::Right)) {
        // An arrow closes a selection at its side, as text fields do.
        caret_ = anchor_ = m == Move::Left ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
        return;
    }
    switch (m) {
        case Move::Left: caret_ = caret_ == 0 ? 0 : previousStart(text, caret_); break;
        case Move::Right: caret_ = nextStart(text, caret_); break;
        case Move::Home: caret_ = 0; break;
        case Move::End: caret_ = text.size(); break;
    }
    if (!extend) anchor_ = caret_;
}

void TextInput::selectAll() {
    sync();
    anchor_ = 0;
    caret_ = text.size();
}

// Kept out of text, so changed is not emitted for it; drawing splices it in at the caret.
void TextInput::setComposition(std::string utf8) { composition_ = std::move(utf8); }

namespace {
// Used both to draw the text and to turn a press into a caret position; if those differed, presses
// would land on the wrong character.
constexpr float kFieldInset = 28.0f;
}  // namespace

// Gives the text's left edge relative to the inner box, zero or negative, in unscaled units, and
// updates scroll_ on the way. With 200 of room and the caret at 250, scroll_ goes from 0 to 56,
// which leaves 6 units for the caret at the right edge.
float TextInput::textLeft(Canvas& canvas, float innerW) const {
    sync();
    const std::string shown = text.substr(0, caret_) + composition_ + text.substr(caret_);
    const float total = canvas.measureText(shown, style.size, style.bold).x;
    const float caretX = canvas.measureText(text.substr(0, caret_) + composition_, style.size, style.bold).x;
    // Scroll only as far as keeps the caret in view, and never past the text's end.
    if (caretX - scroll_ > innerW - 6.0f) scroll_ = caretX - innerW + 6.0f;
    if (caretX - scroll_ < 0.0f) scroll_ = caretX;
    // After deletions the old scroll may reach past the shorter text; this pulls it back, to 0
    // once everything fits.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, total + 6.0f - innerW));
    return -scroll_;
}

void TextInput::placeCaretAt(float localX, Canvas& canvas, bool extend) {
    sync();
    const float innerW = object().rect.w - 2 * kFieldInset;
    // Must run before caret_ changes, because textLeft scrolls to keep the present caret in view
    // and the press refers to the text as placed for that caret.
    const float x = localX - kFieldInset - textLeft(canvas, innerW);
    std::size_t best = 0;
    float bestD = 1e30f;
    // Picks the nearest character boundary: with boundaries at 0, 20 and 40, a press at 29 goes to
    // 20. A tie keeps the earlier one, and a press beyond the text finds its end.
    for (std::size_t at : characterStarts(text)) {
        const float d = std::fabs(canvas.measureText(text.substr(0, at), style.size, style.bold).x - x);
        if (d < bestD) {
            bestD = d;
            best = at;
        }
    }
    caret_ = best;
    if (!extend) anchor_ = caret_;
}

bool TextInput::focused() const {
    InputView* d = inputViewOf(object());
    return d && d->typingInto() == this;
}

bool Button::hovered() const {
    InputView* d = inputViewOf(object());
    return d && d->hovered(this);
}

bool Button::focusRingShown() const {
    InputView* d = inputViewOf(object());
    return d && d->ringOn(this);
}

std::optional<PadButton> Button::padGlyph() const {
    InputView* d = inputViewOf(object());
    return d ? d->padGlyphOn(this) : std::nullopt;
}

void TextInput::draw(Canvas& canvas, const Rect& world) {
    sync();
    bool f = focused();
    float ring = f ? 6.0f : 3.0f;
    // The border is a full rounded rectangle with a smaller one over it. Taking the ring's width
    // off the radius keeps the two outlines parallel round the corners.
    canvas.fillRoundRect(world, 24.0f, f ? focusColor : placeholderColor);
    canvas.fillRoundRect(world.inset(ring), 24.0f - ring, background);
    Rect inner = world.inset(kFieldInset);
    TextStyle s = style;
    s.halign = HAlign::Left;
    canvas.pushClip(inner);
    const float scale = canvas.scale().x > 0.0f ? canvas.scale().x : 1.0f;
    auto width = [&](std::string_view t) { return canvas.measureText(t, s.size, s.bold).x * scale; };
    float caretX = inner.x;
    if (text.empty() && composition_.empty()) {
        if (!placeholder.empty()) {
            TextStyle p = s;
            p.color = placeholderColor;
            canvas.drawText(placeholder, inner, p);
        }
    } else {
        // textLeft works unscaled, so the width is divided going in and the result multiplied
        // coming out.
        const float left = inner.x + textLeft(canvas, inner.w / scale) * scale;
        const std::string before = text.substr(0, caret_);
        const std::string shown = before + composition_ + text.substr(caret_);
        // Painted before the text so that the letters stay readable on top of it.
        if (hasSelection() && f) {
            const std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
            const float x0 = left + width(text.substr(0, a)), x1 = left + width(text.substr(0, b));
            const float h = s.size * 1.15f * scale;
            canvas.fillRect({x0, inner.y + (inner.h - h) / 2, x1 - x0, h}, selectionColor);
        }
        const float w = width(shown);
        // The box spans the whole text and may start left of the field when scrolled; the clip
        // pushed above hides what sticks out.
        canvas.drawText(shown, {left, inner.y, std::max(inner.w, w + 1.0f), inner.h}, s);
        caretX = left + width(before);
        if (!composition_.empty()) {
            // Composed but not typed yet: underlined, and the caret after it.
            const float cw = width(composition_);
            const float under = inner.y + inner.h / 2 + s.size * 0.55f * scale;
            canvas.fillRect({caretX, under, cw, 3.0f * scale}, s.color);
            caretX += cw;
        }
    }
    if (f) {
        SceneTree& e = tree();
        const double t = e.time().time(), phase = std::fmod(t, 1.0);
        // The caret shows for the first 0.6 of each second. At time 12.3 the next frame is asked
        // for at 12.6, where it goes out, and at 12.7 for 13.0, where it returns. Without the
        // request an idle loop might not draw the change.
        e.requestFrameAt(t - phase + (phase < 0.6 ? 0.6 : 1.0));  // the caret's next blink
        if (phase < 0.6 && !hasSelection()) {
            float caretH = s.size * 1.1f * scale;
            canvas.fillRect({caretX - 2.0f * scale, inner.y + (inner.h - caretH) / 2, 4.0f * scale, caretH}, s.color);
        }
    }
    canvas.popClip();
}

void Button::draw(Canvas& canvas, const Rect& world) {
    Rect r = world;
    // Held, the button shrinks by 3% of its shorter side on every edge, 3 units for 200 x 100.
    // Everything below is placed from r, so icon and label move with it.
    if (held_) r = r.inset(std::min(r.w, r.h) * 0.03f);
    Color c = interactable ? color : darker(color, 0.55f);
    // Being held wins over hovering, and a button that cannot be used does not brighten under the
    // pointer.
    if (held_) c = darker(c, 0.75f);
    else if (interactable && hovered()) c = lighter(c, 0.14f);
    if (focusRingShown()) {
        // A bright ring, set off from the button by a dark gap.
        constexpr float kRing = 14.0f, kGap = 5.0f;
        // A negative inset grows the rectangle, and the radius grows by the same amount to keep
        // the corners parallel. The dark one drawn over it leaves 9 units of ring visible.
        canvas.fillRoundRect(r.inset(-kRing), cornerRadius + kRing, focusRing);
        canvas.fillRoundRect(r.inset(-kGap), cornerRadius + kGap, Color{20, 16, 40, 255});
    }
    if (drawBackground) {
        // A soft shadow under the panel gives it depth.
        if (!held_) canvas.fillRoundRect({r.x, r.y + 8.0f, r.w, r.h}, cornerRadius, Color{0, 0, 0, 90});
        canvas.fillRoundRect(r, cornerRadius, c);
        canvas.fillRoundRect({r.x + 6, r.y + 4, r.w - 12, r.h * 0.45f}, cornerRadius * 0.8f,
                             Color{255, 255, 255, 28});
    }
    TextStyle s = labelStyle();
    s.color = interactable ? labelColor : darker(labelColor, 0.7f);
    if (icon) {
        // labelBox repeats these icon proportions to start the label after the icon, so a change
        // here is needed there too.
        float side = std::min(r.h * 0.7f, r.w * 0.8f);
        Rect iconRect = label.empty()
                            ? Rect{r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side}
                            : Rect{r.x + r.h * 0.2f, r.y + (r.h - side) / 2, side, side};
        canvas.drawPicture(*icon, iconRect, {0, 0, 1, 1}, Color{}, 0.0f);
    }
    if (!label.empty()) {
        const Rect lr = labelBox(r);
        const float scale = canvas.scale().x;
        const FittedText f = fitText(canvas, label, scale > 0.0f ? lr.w / scale : lr.w, s);
        canvas.drawText(f.text, lr, f.style);
    }
}

void Button::drawOver(Canvas& canvas, const Rect& r) {
    // The controller's button that presses it, on its top right corner (on the rim of a round
    // one), a little inside.
    if (const auto pad = padGlyph()) {
        // Half the shorter side, held between 34 and 60: a 200 x 80 button gets a glyph 40 high.
        const float h = std::clamp(std::min(r.w, r.h) * 0.5f, 34.0f, 60.0f);
        const float w = padGlyphWidth(canvas, *pad, h);
        // How far the middle of a rounded corner lies inside the square corner, along each axis:
        // radius * (1 - cos 45°), about 11.7 for a radius of 40. Capping the radius at half the
        // shorter side matches a fully round button.
        const float corner = std::min(cornerRadius, std::min(r.w, r.h) / 2) * (1.0f - 0.7071f);
        const Vec2 at{r.x + r.w - corner - w * 0.3f, r.y + corner + h * 0.1f};
        drawPadGlyph(canvas, *pad, around(at, w, h));
    }
}

TextStyle Button::labelStyle() const {
    TextStyle s;
    s.size = labelSize;
    s.color = labelColor;
    s.bold = true;
    s.fit = labelFit;
    // Set explicitly to two thirds, since a minSize of 0 would let fitText shrink the label to
    // half.
    s.minSize = labelMinSize > 0.0f ? labelMinSize : labelSize * 2.0f / 3.0f;
    return s;
}

namespace {
// Room kept between a label and the button's sides: the rounded ends would cut it.
float labelMargin(float labelSize, float cornerRadius, float h) {
    // Whichever is larger counts: at label size 40, radius 50 and height 100 the margin is max(14,
    // 22.5) = 22.5.
    return std::max(labelSize * 0.35f, std::min(cornerRadius, h / 2) * 0.45f);
}
}  // namespace

Rect Button::labelBox(const Rect& r) const {
    const float margin = labelMargin(labelSize, cornerRadius, r.h);
    if (icon) {
        const float side = std::min(r.h * 0.7f, r.w * 0.8f);
        const float left = r.x + r.h * 0.2f + side;
        return {left, r.y, std::max(0.0f, r.x + r.w - margin * 0.5f - left), r.h};
    }
    return {r.x + margin, r.y, std::max(0.0f, r.w - 2 * margin), r.h};
}

Vec2 Button::minimumSize(Canvas* canvas) const {
    const float h = labelSize * 1.6f;
    if (label.empty() || !canvas) return {icon ? h : 0.0f, icon || !label.empty() ? h : 0.0f};
    const TextStyle s = labelStyle();
    const float floor = s.fit == TextFit::None ? s.size : s.minSize;
    float w = canvas->measureText(s.fit == TextFit::ShrinkThenEllipsis || s.fit == TextFit::Ellipsis ? kEllipsis : label,
                                  floor, true).x;
    if (s.fit == TextFit::Shrink) w = canvas->measureText(label, floor, true).x;
    const float margin = labelMargin(labelSize, cornerRadius, h);
    // The 0.9 is the icon's share in labelBox, 0.2 of the height before it and 0.7 for the icon
    // itself.
    return {w + 2 * margin + (icon ? h * 0.9f : 0.0f), h};
}

Vec2 Button::preferredSize(Canvas* canvas) const {
    const Vec2 min = minimumSize(canvas);
    if (label.empty() || !canvas) return min;
    const float margin = labelMargin(labelSize, cornerRadius, min.y);
    return {canvas->measureText(label, labelSize, true).x + 2 * margin + (icon ? min.y * 0.9f : 0.0f), min.y};
}

float Slider::fraction() const {
    // An empty or reversed range would divide by zero or turn the sign, so it reads as full once
    // value reaches maxValue and as empty below that.
    if (maxValue <= minValue) return value >= maxValue ? 1.0f : 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::draw(Canvas& canvas, const Rect& world) {
    canvas.fillRoundRect(world, cornerRadius, track);
    float f = fraction();
    // A bar that is not empty is at least two corner radii wide so that its ends stay round: 5% of
    // 200 is 10, but radius 10 makes it 20. The inner min keeps it within a track narrower than
    // that.
    auto filled = [&](float width) { return f > 0.0f ? std::max(width * f, std::min(width, cornerRadius * 2)) : 0.0f; };
    if (fillRect) {
        // Children draw after their parent, so the fill drawn next already has this frame's size.
        const Object* area = fillRect->parent();
        // The fill may sit inside an area of its own within the slider; it is then sized to that
        // area, otherwise to the slider's rectangle.
        float areaW = area && area != &object() ? area->rect.w : world.w;
        float areaH = area && area != &object() ? area->rect.h : world.h;
        fillRect->rect = {0.0f, 0.0f, filled(areaW), areaH};
        return;
    }
    if (f > 0.0f) canvas.fillRoundRect({world.x, world.y, filled(world.w), world.h}, cornerRadius, fill);
}

}  // namespace engine

namespace engine {

// One handler per owner: setting it again replaces the function and keeps its place in the list. A
// null owner matches nothing, so such handlers add up.
void Button::setPressHandler(const void* owner, std::function<void()> h) {
    for (auto& existing : handlers_)
        if (owner && existing.owner == owner) {
            existing.fn = std::move(h);
            return;
        }
    handlers_.push_back({owner, std::move(h)});
}

}  // namespace engine
