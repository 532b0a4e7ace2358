#pragma once
#include <optional>

#include "engine/core/Input.h"

namespace engine {

class Button;
class Component;
class Object;
class TextInput;

// What the input dispatcher tells the controls about themselves, for their look: the hover, the
// focus ring, the controller's glyph a button wears, the field that takes the typing. Widgets
// ask it through their tree (inputViewOf) and never see the dispatcher itself.
class InputView {
public:
    virtual ~InputView() = default;
    virtual bool hovered(const Button* b) const = 0;
    virtual bool ringOn(const Component* c) const = 0;
    // A controller was used last, not the pointer or the keys.
    virtual bool padInUse() const = 0;
    virtual std::optional<PadButton> padGlyphOn(const Button* b) const = 0;
    virtual TextInput* typingInto() const = 0;
};

// The view of the loop that o lives in, or null outside a live tree.
InputView* inputViewOf(const Object& o);

}  // namespace engine
