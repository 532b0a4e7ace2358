#include "engine/ui/Dispatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/HitTest.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
// How far the pointer moves before a press becomes a drag, in canvas units.
constexpr float kDragSlop = 18.0f;

// Strict: the search starts at o's parent, so an object does not count as its own ancestor.
bool isAncestor(const Object& maybe, const Object& o) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p == &maybe) return true;
    return false;
}

template <class F>
void forRoots(SceneTree& e, F&& f) {
    if (Object* s = e.screenRoot()) f(*s);
    for (std::size_t i = 0; i < e.keptObjects().size(); ++i) f(*e.keptObjects()[i]);
}

// Only enabled is tested, not interactable: a button that is enabled but not interactable still
// takes the pointer in topAt, while hitAt reports no button for it.
Button* buttonOf(Object& o) {
    auto* b = o.get<Button>();
    return b && b->enabled() ? b : nullptr;
}
TextInput* fieldOf(Object& o) {
    auto* t = o.get<TextInput>();
    return t && t->enabled() ? t : nullptr;
}
}  // namespace

Object* Dispatcher::topAt(Vec2 p, bool clips) const {
    Object* top = nullptr;
    // Walk in drawing order; the last thing under the pointer is on top.
    auto visit = [&](Object& o) {
        if (o.blocksPointer || buttonOf(o) || fieldOf(o)) top = &o;
    };
    forRoots(tree_, [&](Object& root) { forEachUnder(root, p, visit, clips); });
    return top;
}

Dispatcher::Hit Dispatcher::hitAt(Vec2 p) const {
    Hit hit;
    // A negative x means the pointer is off the window; pointer() applies the same test.
    if (p.x < 0.0f) return hit;
    if (Object* top = topAt(p, true)) {
        hit.onControl = true;
        if (Button* b = buttonOf(*top); b && b->interactable) hit.button = b;
    }
    return hit;
}

const Object* Dispatcher::coverOf(const Object& o) const {
    // Clips do not count: what a scroll view has scrolled away is hidden, not covered.
    const Object* top = topAt(o.worldTransform().apply({o.rect.w / 2, o.rect.h / 2}), false);
    // Something inside o does not cover it, such as a button on the panel being asked about.
    if (!top || top == &o || isAncestor(o, *top)) return nullptr;
    // Name the panel a covering control belongs to (the dialog, not its button).
    for (const Object* p = top; p; p = p->parent())
        if (p->blocksPointer) return p;
    return top;
}

TextInput* Dispatcher::typingInto() const { return dynamic_cast<TextInput*>(focus_); }

void Dispatcher::focus(Component* c, bool showRing) {
    resume_ = nullptr;  // keys() notes it again after a move into a panel
    focus_ = c;
    ring_ = showRing && c;
    platform_.setTextInputActive(typingInto() != nullptr);
}

void Dispatcher::forget(const Component* c) {
    if (resume_ == c) resume_ = nullptr;
    // A panel's control that took the focus from under the panel gives it back as it goes.
    if (focus_ == c) restoreFocus();
    if (armed_ == c) armed_ = nullptr;
    if (hover_ == c) hover_ = nullptr;
    if (dragView_ == c) {
        dragView_ = nullptr;
        dragging_ = false;
    }
}

void Dispatcher::restoreFocus() {
    Component* const back = resume_ && resume_->enabled() && resume_->object().shown() ? resume_ : nullptr;
    const bool ring = ring_;
    focus(back, ring && back);
}

std::vector<Component*> Dispatcher::focusables() const {
    std::vector<Component*> out;
    auto visit = [&](auto& self, Object& o) -> void {
        if (!o.activeSelf() || o.destroyPending()) return;
        Component* c = nullptr;
        if (Button* b = buttonOf(o); b && b->interactable) c = b;
        if (TextInput* t = fieldOf(o)) c = t;
        // Reachable: nothing else covers its centre (a modal panel over the screen hides what
        // is under it). A scroll view's clip does not count: focus scrolls it into view.
        if (c && !coverOf(o)) out.push_back(c);
        for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
    };
    forRoots(tree_, [&](Object& root) { visit(visit, root); });
    return out;
}

void Dispatcher::focusedIntoView() {
    if (!focus_) return;
    // Goes on to the root, so nested scroll views each bring the control into view, the innermost
    // first.
    for (Object* p = focus_->object().parent(); p; p = p->parent())
        if (auto* sv = p->get<ScrollView>(); sv && sv->content && (sv->content == &focus_->object() ||
                                                                    isAncestor(*sv->content, focus_->object())))
            sv->scrollIntoView(focus_->object());
}

void Dispatcher::moveFocus(int step) {
    const auto all = focusables();
    if (all.empty()) return;
    auto it = std::find(all.begin(), all.end(), focus_);
    const int n = static_cast<int>(all.size());
    // With no usable focus, Tab starts at the first control and Shift+Tab at the last.
    int i = step > 0 ? 0 : n - 1;
    // Wraps at both ends. With 4 controls, step -1 from index 0 gives (-1 % 4 + 4) % 4 = 3; the
    // added n is needed because % keeps the minus sign.
    if (it != all.end()) i = ((static_cast<int>(it - all.begin()) + step) % n + n) % n;
    focus(all[static_cast<std::size_t>(i)], true);
    focusedIntoView();
}

// Returns whether the focus moved; on false, keyPresses scrolls instead. With nothing focused, the
// first arrow takes the first control, whatever its direction.
bool Dispatcher::moveFocusToward(Vec2 dir) {
    const auto all = focusables();
    if (all.empty()) return false;
    if (!focus_ || std::find(all.begin(), all.end(), focus_) == all.end()) {
        focus(all.front(), true);
        focusedIntoView();
        return true;
    }
    auto centre = [](const Component* c) {
        const Object& o = c->object();
        return o.worldTransform().apply({o.rect.w / 2, o.rect.h / 2});
    };
    const Vec2 from = centre(focus_);
    Component* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Component* c : all) {
        if (c == focus_) continue;
        const Vec2 to = centre(c);
        const float along = (to.x - from.x) * dir.x + (to.y - from.y) * dir.y;
        // Leaves out controls behind the focused one or level with it.
        if (along <= 1.0f) continue;
        const float across = std::fabs((to.x - from.x) * dir.y - (to.y - from.y) * dir.x);
        // The nearest in that direction, preferring what is in line over what is beside it.
        const float score = along + 3.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (!best) return false;
    focus(best, true);
    focusedIntoView();
    return true;
}

ScrollView* Dispatcher::scrollViewAt(Vec2 p) const {
    ScrollView* found = nullptr;
    if (p.x < 0.0f) return found;
    auto visit = [&](Object& o) {
        if (auto* sv = o.get<ScrollView>(); sv && sv->enabled()) found = sv;
    };
    forRoots(tree_, [&](Object& root) { forEachUnder(root, p, visit, true); });
    // A panel drawn over the view (a dialog) takes the pointer instead.
    if (found) {
        Object* top = topAt(p, true);
        if (top && top != &found->object() && !isAncestor(found->object(), *top)) return nullptr;
    }
    return found;
}

ScrollView* Dispatcher::activeScrollView(const Input& in) const {
    if (focus_)
        for (Object* p = focus_->object().parent(); p; p = p->parent())
            if (auto* sv = p->get<ScrollView>(); sv && sv->enabled()) return sv;
    if (in.hovering())
        if (ScrollView* sv = scrollViewAt(in.pointer())) return sv;
    // Otherwise the topmost one a player can see.
    ScrollView* last = nullptr;
    forRoots(tree_, [&](Object& root) {
        root.forEach([&](Object& o) {
            if (auto* sv = o.get<ScrollView>(); sv && sv->enabled() && o.shown() && !o.destroyPending()) {
                const Vec2 c = o.worldTransform().apply({o.rect.w / 2, o.rect.h / 2});
                if (scrollViewAt(c) == sv) last = sv;
            }
        });
    });
    return last;
}

void Dispatcher::run(Input& in) {
    // Which the player uses now: a controller, or the pointer and the keys.
    if (!in.pads_.empty() || !in.padRepeats_.empty()) {
        padInUse_ = true;
        if (focus_) ring_ = true;  // the ring shows at once, wherever the focus is
    } else if (in.down_ || !in.keys_.empty()) {
        padInUse_ = false;
    }
    keys(in);
    pointer(in);
}

template <class F>
Button* Dispatcher::topmostReachable(F&& wanted) const {
    Button* found = nullptr;
    forRoots(tree_, [&](Object& root) {
        root.forEach([&](Object& o) {
            Button* b = buttonOf(o);
            if (b && b->interactable && wanted(*b) && o.shown() && !o.destroyPending() && !coverOf(o)) found = b;
        });
    });
    return found;
}

Button* Dispatcher::backTarget() const {
    return topmostReachable([](const Button& b) { return b.backControl; });
}

Button* Dispatcher::shortcutTarget(PadButton p) const {
    return topmostReachable([p](const Button& b) { return b.padShortcut == p; });
}

std::vector<const Object*> Dispatcher::padGlyphHolders() const {
    std::vector<const Object*> out;
    if (!padInUse_) return out;
    auto add = [&](const Button* b) {
        if (b && std::find(out.begin(), out.end(), &b->object()) == out.end()) out.push_back(&b->object());
    };
    if (ring_) add(dynamic_cast<const Button*>(focus_));
    add(backTarget());
    for (PadButton p : {PadButton::Start, PadButton::LeftShoulder, PadButton::RightShoulder}) add(shortcutTarget(p));
    return out;
}

std::optional<PadButton> Dispatcher::padGlyphOn(const Button* b) const {
    if (!padInUse_ || !b) return std::nullopt;
    if (ringOn(b)) return PadButton::A;
    if (b->backControl && backTarget() == b) return PadButton::B;
    if (b->padShortcut && shortcutTarget(*b->padShortcut) == b) return b->padShortcut;
    return std::nullopt;
}

void Dispatcher::keys(Input& in) {
    const auto usable = [](const Component* c) { return c && c->enabled() && c->object().shown(); };
    // What was focused may have been hidden since (a press may have closed its dialog just now):
    // a dialog's control that took the focus from under the dialog gives it back.
    const auto settle = [&] {
        if (focus_ && !usable(focus_)) restoreFocus();
    };
    settle();
    // While a panel covers it (a dialog opened over the screen), it keeps the focus for later
    // but takes no keys or typing.
    Component* const kept = focus_;
    bool covered = false;
    if (focus_ && (!in.keys_.empty() || !in.repeats_.empty() || !in.text_.empty() || !in.pads_.empty() ||
                   !in.padRepeats_.empty())) {
        const auto reachable = focusables();
        covered = std::find(reachable.begin(), reachable.end(), focus_) == reachable.end();
        if (covered) focus_ = nullptr;
    }
    keyPresses(in);
    if (!focus_ && kept && kept->object().shown()) focus_ = kept;
    else if (covered && focus_ && focus_ != kept) resume_ = kept;
    settle();
}

bool Dispatcher::fieldKey(TextInput& t, Key k, const Input& in) {
    const bool shift = in.shift_;
    if (in.ctrl_) {
        switch (k) {
            case Key::A: t.selectAll(); return true;
            case Key::C:
                if (t.hasSelection()) platform_.setClipboardText(t.selectedText());
                return true;
            case Key::X:
                if (t.hasSelection()) {
                    platform_.setClipboardText(t.selectedText());
                    t.deleteForward();
                }
                return true;
            case Key::V: {
                // One line: a pasted line break would submit nothing and show as a box.
                std::string pasted = platform_.clipboardText();
                for (char& ch : pasted)
                    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
                t.type(pasted);
                return true;
            }
            default: break;
        }
    }
    switch (k) {
        case Key::Left: t.moveCaret(TextInput::Move::Left, shift); return true;
        case Key::Right: t.moveCaret(TextInput::Move::Right, shift); return true;
        case Key::Home: t.moveCaret(TextInput::Move::Home, shift); return true;
        case Key::End: t.moveCaret(TextInput::Move::End, shift); return true;
        case Key::Backspace: t.backspace(); return true;
        case Key::Delete: t.deleteForward(); return true;
        default: return false;
    }
}

namespace {
// The key a controller's button stands for, where it stands for one.
std::optional<Key> keyOfPad(PadButton p) {
    switch (p) {
        case PadButton::Up: return Key::Up;
        case PadButton::Down: return Key::Down;
        case PadButton::Left: return Key::Left;
        case PadButton::Right: return Key::Right;
        case PadButton::A: return Key::Return;
        case PadButton::B: return Key::Escape;
        default: return std::nullopt;
    }
}
}  // namespace

void Dispatcher::key(Key k, Input& in) {
    switch (k) {
        case Key::F11: platform_.toggleFullscreen(); break;
        case Key::Escape:
            if (Button* b = backTarget()) press(*b);
            break;
        case Key::Tab: moveFocus(in.shift_ ? -1 : 1); break;
        case Key::Return:
        case Key::KeypadEnter:
        case Key::Space:
            if (TextInput* t = typingInto()) {
                if (k != Key::Space) tree_.guard("submit of " + t->object().path(), [&] { t->submitted.emit(); });
            } else if (auto* b = dynamic_cast<Button*>(focus_)) {
                press(*b);
            } else {
                in.keyTap_ = true;
            }
            break;
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down: {
            const Vec2 dir = k == Key::Left ? Vec2{-1, 0} : k == Key::Right ? Vec2{1, 0}
                           : k == Key::Up   ? Vec2{0, -1} : Vec2{0, 1};
            if (moveFocusToward(dir)) break;
            if (ScrollView* sv = activeScrollView(in)) sv->handleKey(k);
            break;
        }
        case Key::PageUp:
        case Key::PageDown:
        case Key::Home:
        case Key::End:
            if (ScrollView* sv = activeScrollView(in)) sv->handleKey(k);
            break;
        default: break;
    }
}

void Dispatcher::repeated(Key k, Input& in) {
    const bool arrow = k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right;
    // A held arrow walks the focus ring on; with nothing focused, it and the page keys scroll.
    if (arrow && focus_) {
        key(k, in);
    } else if (!focus_ && (k == Key::Up || k == Key::Down || k == Key::PageUp || k == Key::PageDown)) {
        if (ScrollView* sv = activeScrollView(in)) sv->handleKey(k);
    }
}

void Dispatcher::keyPresses(Input& in) {
    // A focused field takes its editing keys (and their repeats) before anything else sees them;
    // a controller's directions are arrows there too.
    auto fieldTakes = [&](Key k) {
        TextInput* t = typingInto();
        return t && t->object().shown() && fieldKey(*t, k, in);
    };
    for (Key k : in.keys_)
        if (!fieldTakes(k)) key(k, in);
    for (PadButton p : in.pads_) {
        if (auto k = keyOfPad(p)) {
            if (!fieldTakes(*k)) key(*k, in);
        } else if (Button* b = shortcutTarget(p)) {
            press(*b);
        }
    }
    for (Key k : in.repeats_)
        if (!fieldTakes(k)) repeated(k, in);
    for (PadButton p : in.padRepeats_)
        if (auto k = keyOfPad(p); k && !fieldTakes(*k)) repeated(*k, in);
    if (TextInput* t = typingInto(); t && t->object().shown()) {
        if (in.composing_) t->setComposition(in.composition_);
        // Control with a letter is a command, not typing.
        if (!in.text_.empty() && !in.ctrl_) t->type(in.text_);
    }
}

void Dispatcher::pointer(Input& in) {
    const Vec2 p = in.pos_;
    const bool onWindow = p.x >= 0.0f;
    in.onControl_ = in.down_ && onWindow && hitAt(p).onControl;

    if (in.down_ && onWindow) {
        ring_ = false;  // the mouse is in use: no ring until a key moves the focus
        Object* top = topAt(p, true);
        if (TextInput* t = top ? fieldOf(*top) : nullptr) {
            const bool already = typingInto() == t;
            focus(t);
            // The caret goes where the press landed (Shift: the selection grows to it).
            const Vec2 local = t->object().worldTransform().inverse().apply(p);
            t->placeCaretAt(local.x, display_.canvas(), already && in.shift_);
        }
        armed_ = hitAt(p).button;
        if (armed_) armed_->held_ = true;
        dragView_ = scrollViewAt(p);
        dragging_ = false;
        dragFrom_ = dragLast_ = p;
        dragSpeed_ = 0.0f;
        if (dragView_) dragView_->stop();  // a touch catches a moving list
    }

    if (dragView_ && in.held_ && !in.down_ && onWindow) {
        if (!dragging_ && std::hypot(p.x - dragFrom_.x, p.y - dragFrom_.y) > kDragSlop) {
            dragging_ = true;
            // A drag never presses what it started on.
            if (armed_) armed_->held_ = false;
            armed_ = nullptr;
        }
        if (dragging_) {
            const float dy = p.y - dragLast_.y;
            dragView_->scrollBy(-dy);
            const float dt = std::max(1e-3f, static_cast<float>(tree_.time().deltaTime()));
            dragSpeed_ = 0.5f * dragSpeed_ + 0.5f * (-dy / dt);
        }
        dragLast_ = p;
    }

    if (in.up_ || (!in.held_ && (armed_ || dragView_))) {
        Button* b = armed_;
        armed_ = nullptr;
        if (dragView_ && dragging_) dragView_->fling(dragSpeed_);
        dragView_ = nullptr;
        dragging_ = false;
        if (b) {
            b->held_ = false;
            if (in.up_ && hitAt(p).button == b) press(*b);
        }
    }

    if (in.wheel_ != 0.0f && onWindow)
        if (ScrollView* sv = scrollViewAt(p)) {
            sv->stop();
            sv->scrollBy(-in.wheel_ * sv->lineStep);
        }

    Button* hover = nullptr;
    if (in.hover_ && onWindow && !in.held_) hover = hitAt(p).button;
    hover_ = hover;
}

void Dispatcher::press(Button& b) {
    if (!b.interactable) return;
    tree_.noteActivity();
    auto handlers = b.handlers_;
    std::string what = "press of " + b.object().path();
    for (auto& h : handlers) tree_.guard(what, h.fn);
}

InputView* inputViewOf(const Object& o) {
    SceneTree* t = o.tree();
    return t ? t->service<InputView>() : nullptr;
}

}  // namespace engine
