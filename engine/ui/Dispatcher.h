#pragma once
#include <optional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Display.h"
#include "engine/ui/InputView.h"

namespace engine {

class Button;
class TextInput;
class ScrollView;
class Component;

// Turns a frame's input into presses, typing, focus, hover and scrolling: step 2 of the frame.
//
// Pointer: a press goes to the control on top under the pointer, through turns, scales and
// the clips of scroll views. A drag that starts inside a scroll view scrolls it and presses
// nothing. Keys: Tab (Shift+Tab back) and the arrows move a visible focus ring between the
// controls a player could reach; Enter or Space presses the focused one, or, with nothing
// focused, counts as a tap on the screen. Enter in a text field submits it; Escape presses
// the topmost back control that nothing covers. A held arrow repeats its move.
//
// A game controller takes the same path: its D-pad and stick are the arrows, A is Enter, B is
// Escape, and its other buttons press the controls that carry them as a shortcut. While it was
// the last thing used, the controls it reaches show its glyphs; a pointer press or a key ends
// that.
class Dispatcher final : public InputView {
public:
    Dispatcher(SceneTree& tree, Platform& platform, Display& display)
        : tree_(tree), platform_(platform), display_(display) {}

    void run(Input& in);
    // Presses a button as a player would (its handlers, in order).
    void press(Button& b);

    struct Hit {
        bool onControl = false;    // a control, a field or a panel that takes the pointer
        Button* button = nullptr;  // the pressable control on top, if that is one
    };
    Hit hitAt(Vec2 p) const;

    // Keyboard focus: a button or a text field. A field takes the typing; the ring shows when
    // the focus was moved by keys.
    void focus(Component* c, bool showRing = false);
    Component* focused() const { return focus_; }
    TextInput* typingInto() const override;
    bool ringOn(const Component* c) const override { return ring_ && focus_ == c; }
    bool hovered(const Button* b) const override { return hover_ == b; }

    // A controller was used last, not the pointer or the keys.
    bool padInUse() const override { return padInUse_; }
    // The controller's button that presses b now, for its glyph: A in the focus ring, B on the
    // back control, or its shortcut. Nothing while the controller is not in use.
    std::optional<PadButton> padGlyphOn(const Button* b) const override;
    // What Escape or B presses: the topmost shown back control that nothing covers, or null.
    Button* backTarget() const;
    // What a shortcut presses: the topmost shown control carrying it that nothing covers.
    Button* shortcutTarget(PadButton p) const;
    // The objects of the controls wearing a glyph now, none while the controller is not in use.
    std::vector<const Object*> padGlyphHolders() const;

    // What is drawn over the object's centre and takes the pointer there (a dialog, an advert,
    // another control), or null when nothing is.
    const Object* coverOf(const Object& o) const;

    // The controls Tab and the arrows move between, in drawing order.
    std::vector<Component*> focusables() const;
    // A component is going: forget every reference to it.
    void forget(const Component* c);

private:
    // An editing key in a focused field: true when the field took it.
    bool fieldKey(TextInput& t, Key k, const Input& in);
    void keys(Input& in);
    void keyPresses(Input& in);
    void key(Key k, Input& in);
    void repeated(Key k, Input& in);
    template <class F>
    Button* topmostReachable(F&& wanted) const;
    void pointer(Input& in);
    void moveFocus(int step);
    bool moveFocusToward(Vec2 dir);
    ScrollView* scrollViewAt(Vec2 p) const;
    ScrollView* activeScrollView(const Input& in) const;
    void focusedIntoView();
    Object* topAt(Vec2 p, bool clips) const;

    SceneTree& tree_;
    Platform& platform_;
    Display& display_;
    Component* focus_ = nullptr;
    // What had the focus when keys took it into a panel that covered it (a dialog over the
    // screen's field): the focus goes back there when the panel goes.
    Component* resume_ = nullptr;
    // The focus goes to resume_ if it can take it, else nowhere.
    void restoreFocus();
    bool ring_ = false;
    bool padInUse_ = false;
    Button* armed_ = nullptr;  // the button the pointer went down on
    Button* hover_ = nullptr;
    ScrollView* dragView_ = nullptr;  // the scroll view the pointer went down in
    bool dragging_ = false;
    Vec2 dragFrom_{};
    Vec2 dragLast_{};
    float dragSpeed_ = 0.0f;
};

}  // namespace engine
