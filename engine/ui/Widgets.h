#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"

namespace engine {

// A component that draws itself in its object's rectangle.
class Widget : public Component {
public:
    virtual void draw(Canvas& canvas, const Rect& world) = 0;
    // Drawn after its object's children, for the objects the dispatcher marks (a control
    // wearing a controller glyph).
    virtual void drawOver(Canvas&, const Rect&) {}
    // The least room it needs to show what it holds, and what it would take with room to
    // spare; measured with canvas (null: text needs no width). Containers place by them.
    virtual Vec2 minimumSize(Canvas* canvas) const {
        (void)canvas;
        return {};
    }
    virtual Vec2 preferredSize(Canvas* canvas) const { return minimumSize(canvas); }
};

// A picture with a colour and a texture-coordinate rectangle; with no picture, a plain panel
// of the colour (rounded when cornerRadius is set).
class Image : public Widget {
public:
    PictureRef picture;
    Color color{};
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    float cornerRadius = 0.0f;
    bool preserveAspect = false;

    void draw(Canvas& canvas, const Rect& world) override;
};

// What a text looks like fitted to a width under style.fit: maybe smaller, maybe cut short at
// a character boundary with an ellipsis. Measured with the canvas it will be drawn on.
struct FittedText {
    std::string text;
    TextStyle style;
};
FittedText fitText(Canvas& canvas, std::string_view utf8, float width, const TextStyle& style);
// The lines a wrapped text takes at width, broken as the canvas breaks them: after the last
// space that fits, or between characters where a line has none.
std::vector<std::string> wrapLines(Canvas& canvas, std::string_view utf8, float width, float size, bool bold);

// A label. Its text stays whole (scripts read it); style.fit changes only what is drawn.
class Text : public Widget {
public:
    std::string text;
    TextStyle style;

    // A new text asks the containers around it to place it again.
    void setText(std::string t);
    void draw(Canvas& canvas, const Rect& world) override;
    // One line: its whole width, or what its fit lets it shrink to; wrapped: the lines it
    // takes at its object's width.
    Vec2 minimumSize(Canvas* canvas) const override;
    Vec2 preferredSize(Canvas* canvas) const override;
    // What is drawn in the box world: the text as fitted (maybe smaller, maybe cut short).
    FittedText fitted(Canvas& canvas, const Rect& world);

private:
    // The last fit, kept while the text, style and width stay: fitting measures several times.
    struct LastFit {
        std::string text;
        TextStyle style;
        float width = -1.0f;
        float measured = 0.0f;
        FittedText result;
    };
    LastFit last_;
};

// A one-line input: UTF-8 editing at a caret (a byte offset at a character's start), with a
// selection from an anchor to the caret, a blinking caret while focused, a placeholder while
// empty and what an input method is composing shown at the caret, underlined, until it is
// typed. Enter emits submitted; every edit emits changed.
class TextInput : public Widget {
public:
    std::string text;
    std::string placeholder;
    TextStyle style;
    Color background = Color::rgb(0xFFFFFF, 235);
    Color placeholderColor = Color::rgb(0x8A8A99);
    Color focusColor = Color::rgb(0xFFC24A);
    Color selectionColor = Color::rgb(0x7FA6FF, 150);
    Event<> submitted;
    Event<> changed;

    enum class Move { Left, Right, Home, End };

    // Replaces the text; the caret goes to its end.
    void setText(std::string t);
    // Typing: replaces the selection, or goes in at the caret.
    void type(std::string_view utf8);
    // The selection, or the whole character before (Backspace) or after (Delete) the caret.
    void backspace();
    void deleteForward();
    // Moves the caret a character or to an end; extend keeps the anchor (Shift).
    void moveCaret(Move m, bool extend = false);
    void selectAll();
    std::size_t caret() const;
    std::size_t anchor() const;
    bool hasSelection() const { return caret() != anchor(); }
    std::string selectedText() const;
    // The caret goes to the character boundary nearest x (canvas units from the object's left),
    // as the text is drawn now; extend keeps the anchor.
    void placeCaretAt(float localX, Canvas& canvas, bool extend = false);
    // What an input method composes, shown at the caret; empty when it ended.
    void setComposition(std::string utf8);
    const std::string& composition() const { return composition_; }

    bool focused() const;
    void draw(Canvas& canvas, const Rect& world) override;
    Vec2 minimumSize(Canvas* canvas) const override;

private:
    // Where the text starts inside the field's box, so that the caret stays in view.
    float textLeft(Canvas& canvas, float innerW) const;
    void edited();

    // Code may set text directly; the caret then goes to its end, as after setText.
    void sync() const;

    mutable std::size_t caret_ = 0;
    mutable std::size_t anchor_ = 0;
    mutable std::string known_;  // the text the caret was placed in
    std::string composition_;
    mutable float scroll_ = 0.0f;  // units of text scrolled out at the left
};

// A pressable control. Its handlers run in the order they were added. It draws a rounded
// panel with a label, darker and slightly sunk while held down.
class Button : public Widget {
public:
    bool interactable = true;
    // Escape presses the topmost shown back control of the screen.
    bool backControl = false;
    // A controller's button that presses it too, while it is shown and nothing covers it (the
    // shoulders step between a screen's pages, Start opens the About screen).
    std::optional<PadButton> padShortcut;
    Color color = Color::rgb(0x3A7BFF);
    Color labelColor = Color::rgb(0xFFFFFF);
    float cornerRadius = 28.0f;
    std::string label;
    float labelSize = 52.0f;
    PictureRef icon;  // drawn left of the label, or centred without one
    bool drawBackground = true;
    Color focusRing = Color::rgb(0xFFE27A);
    // A label too long for the button gets smaller, then ends in an ellipsis.
    TextFit labelFit = TextFit::ShrinkThenEllipsis;
    float labelMinSize = 0.0f;  // 0: two thirds of labelSize

    // The label and icon with room around them.
    Vec2 minimumSize(Canvas* canvas) const override;
    Vec2 preferredSize(Canvas* canvas) const override;
    // Where the label is drawn in the button's box world, and the label's style.
    Rect labelBox(const Rect& world) const;
    TextStyle labelStyle() const;

    void addPressHandler(std::function<void()> h) { handlers_.push_back({nullptr, std::move(h)}); }
    // Sets the one handler that owner keeps on this button: a second call replaces the first,
    // so wiring renewed every frame never piles up.
    void setPressHandler(const void* owner, std::function<void()> h);
    std::size_t handlerCount() const { return handlers_.size(); }
    bool held() const { return held_; }
    // The mouse is over it.
    bool hovered() const;
    // Keys moved the focus here: it shows a ring.
    bool focusRingShown() const;
    // The controller's button that presses it now, while a controller is in use: it shows that
    // button's glyph.
    std::optional<PadButton> padGlyph() const;
    void draw(Canvas& canvas, const Rect& world) override;
    // The glyph, over what its children draw (a grid cell's picture).
    void drawOver(Canvas& canvas, const Rect& world) override;

private:
    friend class Dispatcher;
    struct Handler {
        const void* owner;
        std::function<void()> fn;
    };
    std::vector<Handler> handlers_;
    bool held_ = false;
};

// A bar from minValue to maxValue filled up to value. For showing, not dragging.
class Slider : public Widget {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    Color track = Color::rgb(0x23233A);
    Color fill = Color::rgb(0x4ADE80);
    float cornerRadius = 10.0f;
    // When set, the filled part is this object, a child of a fill area inside the slider: the
    // slider sizes it to the value and its own widgets draw it, in their own colour.
    Object* fillRect = nullptr;

    float fraction() const;
    void draw(Canvas& canvas, const Rect& world) override;
};

}  // namespace engine
