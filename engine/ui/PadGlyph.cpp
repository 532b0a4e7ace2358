#include "engine/ui/PadGlyph.h"

#include <optional>
#include <vector>

#include "engine/ui/InputView.h"
#include "engine/scene/Object.h"

namespace engine {

namespace {

// The usual face colours of these buttons, each with its name on it.
Color faceOf(PadButton b) {
    switch (b) {
        case PadButton::A: return Color::rgb(0x3DBE5A);
        case PadButton::B: return Color::rgb(0xE5484D);
        default: return Color::rgb(0x34304F);
    }
}

bool isDisc(PadButton b) { return padButtonLabel(b).size() <= 3; }  // a letter or an arrow

TextStyle glyphStyle(float height) {
    TextStyle s;
    s.size = height * 0.6f;
    s.color = Color::rgb(0xFFFFFF);
    s.bold = true;
    return s;
}

// The text cut into plain runs and glyphs: "{a}" is the A button; braces around anything else
// stay text.
struct Piece {
    std::string text;
    std::optional<PadButton> glyph;
};
std::vector<Piece> pieces(std::string_view s) {
    std::vector<Piece> out;
    std::string run;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') {
            const std::size_t close = s.find('}', i);
            if (close != std::string_view::npos)
                if (auto b = padButtonFromName(s.substr(i + 1, close - i - 1))) {
                    if (!run.empty()) out.push_back({std::move(run), std::nullopt});
                    run.clear();
                    out.push_back({"", b});
                    i = close;
                    continue;
                }
        }
        run += s[i];
    }
    if (!run.empty()) out.push_back({std::move(run), std::nullopt});
    return out;
}

}  // namespace

float padGlyphWidth(Canvas& canvas, PadButton b, float height) {
    if (isDisc(b)) return height;
    const TextStyle s = glyphStyle(height);
    return canvas.measureText(padButtonLabel(b), s.size, s.bold).x + height * 0.7f;
}

void drawPadGlyph(Canvas& canvas, PadButton b, const Rect& r) {
    const float h = r.h;
    const Rect box{r.x, r.y, padGlyphWidth(canvas, b, h), h};
    // A dark rim keeps it readable over any colour under it.
    canvas.fillRoundRect(box, h / 2, Color::rgb(0x120E26));
    const float rim = h * 0.07f;
    canvas.fillRoundRect(box.inset(rim), h / 2 - rim, faceOf(b));
    canvas.drawText(padButtonLabel(b), box, glyphStyle(h));
}

bool InputHint::padShown() const {
    const InputView* d = inputViewOf(object());
    return d && d->padInUse() && !padText.empty();
}

std::string InputHint::shownText() const {
    if (!padShown()) return text;
    std::string out;
    for (const Piece& p : pieces(padText))
        out += p.glyph ? "[" + std::string(padButtonLabel(*p.glyph)) + "]" : p.text;
    return out;
}

void InputHint::draw(Canvas& canvas, const Rect& world) {
    if (!padShown()) {
        Text::draw(canvas, world);
        return;
    }
    // Laid out on one line: the runs and glyphs side by side, placed as a whole by the style.
    const auto parts = pieces(padText);
    const float glyphH = style.size * 1.05f;
    std::vector<float> widths;
    float total = 0.0f;
    for (const Piece& p : parts) {
        const float w = p.glyph ? padGlyphWidth(canvas, *p.glyph, glyphH)
                                : canvas.measureText(p.text, style.size, style.bold).x;
        widths.push_back(w);
        total += w;
    }
    float x = style.halign == HAlign::Left    ? world.x
              : style.halign == HAlign::Right ? world.x + world.w - total
                                              : world.x + (world.w - total) / 2;
    TextStyle run = style;
    run.halign = HAlign::Left;
    run.wrap = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].glyph)
            drawPadGlyph(canvas, *parts[i].glyph, {x, world.y + (world.h - glyphH) / 2, widths[i], glyphH});
        else
            canvas.drawText(parts[i].text, {x, world.y, widths[i] + 1.0f, world.h}, run);
        x += widths[i];
    }
}

}  // namespace engine
