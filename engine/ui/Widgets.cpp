#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Object.h"

namespace engine {

namespace {
Color darker(Color c, float f) {
    auto m = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}
Color lighter(Color c, float f) {
    auto m = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v + (255 - v) * f)); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}
}  // namespace

void Image::draw(Canvas& canvas, const Rect& world) {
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
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return withEllipsis(lo);
}

}  // namespace

FittedText fitText(Canvas& canvas, std::string_view utf8, float width, const TextStyle& style) {
    FittedText out{std::string(utf8), style};
    if (style.fit == TextFit::None || style.wrap || utf8.empty() || !(width > 0.0f) ||
        utf8.find('\n') != std::string_view::npos)
        return out;
    float w = canvas.measureText(utf8, style.size, style.bold).x;
    if (w <= width) return out;
    if (style.fit == TextFit::Shrink || style.fit == TextFit::ShrinkThenEllipsis) {
        const float floor = std::min(style.size, style.minSize > 0.0f ? style.minSize : style.size * 0.5f);
        // Widths do not scale quite in proportion with the size (whole pixels, hinting): aim by
        // proportion, then step down a little until it fits or reaches the floor.
        float next = style.size * width / w;
        for (int i = 0; i < 8 && w > width && out.style.size > floor; ++i) {
            out.style.size = std::max(floor, std::min(next, out.style.size * 0.99f));
            w = canvas.measureText(utf8, out.style.size, out.style.bold).x;
            next = out.style.size * width / w * 0.98f;
        }
        if (w <= width || style.fit == TextFit::Shrink) return out;
    }
    out.text = cutToWidth(canvas, utf8, width, out.style);
    return out;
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
    if (last_.width != width || last_.measured != measured || last_.text != text ||
        !(last_.style == style))
        last_ = {text, style, width, measured, fitText(canvas, text, width, style)};
    canvas.drawText(last_.result.text, world, last_.result.style);
}

void TextInput::setText(std::string t) {
    text = std::move(t);
    changed.emit();
}

void TextInput::type(std::string_view utf8) {
    text.append(utf8);
    changed.emit();
}

void TextInput::backspace() {
    if (text.empty()) return;
    // The whole last character: a letter with its accents, an emoji sequence, a flag.
    const std::vector<std::size_t> at = characterStarts(text);
    text.erase(at[at.size() - 2]);
    changed.emit();
}

bool TextInput::focused() const {
    Engine* e = object().engine();
    return e && e->focused() == this;
}

bool Button::hovered() const {
    Engine* e = object().engine();
    return e && e->dispatcher().hovered(this);
}

bool Button::focusRingShown() const {
    Engine* e = object().engine();
    return e && e->dispatcher().ringOn(this);
}

void TextInput::onDestroy() {
    Engine* e = object().engine();
    if (e && e->focused() == this) e->focus(nullptr);
}

void TextInput::draw(Canvas& canvas, const Rect& world) {
    bool f = focused();
    float ring = f ? 6.0f : 3.0f;
    canvas.fillRoundRect(world, 24.0f, f ? focusColor : placeholderColor);
    canvas.fillRoundRect(world.inset(ring), 24.0f - ring, background);
    Rect inner = world.inset(28.0f);
    TextStyle s = style;
    s.halign = HAlign::Left;
    canvas.pushClip(inner);
    float textW = 0.0f;
    if (text.empty()) {
        if (!placeholder.empty()) {
            TextStyle p = s;
            p.color = placeholderColor;
            canvas.drawText(placeholder, inner, p);
        }
    } else {
        textW = canvas.measureText(text, s.size, s.bold).x;
        // Keep the end of a long name in view.
        Rect box = inner;
        if (textW > inner.w) box.x -= textW - inner.w;
        box.w = std::max(inner.w, textW + 1.0f);
        canvas.drawText(text, box, s);
        textW = std::min(textW, inner.w);
    }
    if (f) {
        Engine& e = *object().engine();
        const double t = e.time().time(), phase = std::fmod(t, 1.0);
        e.requestFrameAt(t - phase + (phase < 0.6 ? 0.6 : 1.0));  // the caret's next blink
        if (phase < 0.6) {
            float caretH = s.size * 1.1f;
            canvas.fillRect({inner.x + textW + 4.0f, inner.y + (inner.h - caretH) / 2, 5.0f, caretH},
                            s.color);
        }
    }
    canvas.popClip();
}

void Button::draw(Canvas& canvas, const Rect& world) {
    Rect r = world;
    if (held_) r = r.inset(std::min(r.w, r.h) * 0.03f);
    Color c = interactable ? color : darker(color, 0.55f);
    if (held_) c = darker(c, 0.75f);
    else if (interactable && hovered()) c = lighter(c, 0.14f);
    if (focusRingShown()) {
        // A bright ring, set off from the button by a dark gap.
        constexpr float kRing = 14.0f, kGap = 5.0f;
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
    TextStyle s;
    s.size = labelSize;
    s.color = interactable ? labelColor : darker(labelColor, 0.7f);
    s.bold = true;
    if (icon) {
        float side = std::min(r.h * 0.7f, r.w * 0.8f);
        Rect iconRect = label.empty()
                            ? Rect{r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side}
                            : Rect{r.x + r.h * 0.2f, r.y + (r.h - side) / 2, side, side};
        canvas.drawPicture(*icon, iconRect, {0, 0, 1, 1}, Color{}, 0.0f);
        if (!label.empty()) {
            Rect lr{iconRect.x + side, r.y, r.x + r.w - iconRect.x - side, r.h};
            canvas.drawText(label, lr, s);
        }
    } else if (!label.empty()) {
        canvas.drawText(label, r, s);
    }
}

float Slider::fraction() const {
    if (maxValue <= minValue) return value >= maxValue ? 1.0f : 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::draw(Canvas& canvas, const Rect& world) {
    canvas.fillRoundRect(world, cornerRadius, track);
    float f = fraction();
    auto filled = [&](float width) { return f > 0.0f ? std::max(width * f, std::min(width, cornerRadius * 2)) : 0.0f; };
    if (fillRect) {
        // Children draw after their parent, so the fill drawn next already has this frame's size.
        const Object* area = fillRect->parent();
        float areaW = area && area != &object() ? area->rect.w : world.w;
        float areaH = area && area != &object() ? area->rect.h : world.h;
        fillRect->rect = {0.0f, 0.0f, filled(areaW), areaH};
        return;
    }
    if (f > 0.0f) canvas.fillRoundRect({world.x, world.y, filled(world.w), world.h}, cornerRadius, fill);
}

}  // namespace engine

namespace engine {

void Button::setPressHandler(const void* owner, std::function<void()> h) {
    for (auto& existing : handlers_)
        if (owner && existing.owner == owner) {
            existing.fn = std::move(h);
            return;
        }
    handlers_.push_back({owner, std::move(h)});
}

}  // namespace engine
