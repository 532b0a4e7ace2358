#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHost.h"
#include "engine/core/Geometry.h"

namespace engine {

class Engine;
class SceneTree;

// An object's components in order. Most objects have one: it is kept in place, and only a
// second one makes an array (a screen builds hundreds of objects).
class ComponentList {
public:
    using Ptr = std::unique_ptr<Component>;

    ComponentList() = default;
    ~ComponentList() { clear(); }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    const Ptr* begin() const { return data(); }
    const Ptr* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Ptr& operator[](std::size_t i) const { return data()[i]; }

    void push_back(Ptr c);
    // Destroys them first to last, as a vector does.
    void clear();

private:
    const Ptr* data() const { return many_ ? many_.get() : &one_; }
    Ptr* data() { return many_ ? many_.get() : &one_; }

    Ptr one_;
    std::unique_ptr<Ptr[]> many_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 1;
};

// A node of the screen's tree: a name, an active flag, ordered children and components.
// It is shown when it and every object containing it are active. It owns its children and
// components; a screen owns its root.
class Object {
public:
    explicit Object(std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    bool activeSelf() const { return active_; }
    // Showing or hiding a child asks its container to place its children again.
    void setActive(bool on) {
        if (active_ == on) return;
        active_ = on;
        if (parent_) parent_->queueLayout();
    }
    // It and every object containing it are active.
    bool shown() const;

    Object* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // The first direct child with that name.
    Object* childNamed(std::string_view n) const;
    // The first object of the subtree (depth first, this one excluded) with that name.
    Object* findDescendant(std::string_view n) const;
    // The names from the root down to this object, joined with '/'. An object without a name only
    // groups (a layout row, say): paths, look-ups and the driver's tree go through it as if its
    // children were its parent's, so grouping never changes the name a script uses.
    std::string path() const;
    bool groupsOnly() const { return name_.empty(); }

    // Takes ownership; returns the child. A child added to a live tree is created at once.
    Object& addChild(std::unique_ptr<Object> child);
    Object& createChild(std::string name);
    // Detaches a child, giving its ownership back.
    std::unique_ptr<Object> detachChild(Object& child);
    // The template this object was made from; empty when it was built by hand.
    const std::string& templateName() const { return template_; }
    // Copies the template registered under that name into a new child; null when unknown.
    Object* instantiateChild(std::string_view templateName);

    template <class T, class... A>
    T& add(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attachComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getInChildren<T>()) return t;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }

    // Position and size in the parent's space (logical canvas units). Children are placed
    // from this rectangle's top-left corner.
    Rect rect;
    // Turn (degrees, counter-clockwise as the player sees it) and scale of the whole subtree,
    // about the centre of rect.
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    // How a container that holds it sizes and places it.
    LayoutHints layout;
    // Something this object holds changed what it needs (a text, a child shown or hidden, a
    // size set by code): the containers around it place their children again once, before the
    // next frame is drawn, never every frame.
    void queueLayout();
    bool layoutQueued() const { return layoutQueued_; }
    void clearLayoutQueued() { layoutQueued_ = false; }

    // A shown object with this flag takes pointer presses over its rectangle, so controls drawn
    // under it (behind a modal panel) are not pressed.
    bool blocksPointer = false;
    // Its children are drawn, and take the pointer, only inside its rectangle.
    bool clipsChildren = false;

    // From this object's own space (its rect's top-left corner at 0,0, before its turn and
    // scale) to the parent's space, and to the canvas.
    Transform localTransform() const;
    Transform worldTransform() const;
    // The canvas rectangle it covers: exact without turns, else the rectangle around it.
    Rect worldRect() const;
    // The canvas point lies on this object's rectangle, turned and scaled as it is drawn.
    bool covers(Vec2 canvasPoint) const;

    // Destroyed at the end of the frame.
    void destroy();
    bool destroyPending() const { return destroyPending_; }
    // Moved out of the screen before it goes, so it lives across screen changes.
    void keepAcrossScreens();

    // The tree it lives in, null until it is added to a live screen or kept root (defined with
    // the tree, engine/scene/SceneTree.h); its host is the same tree as its objects see it.
    inline SceneTree* tree() const;
    ObjectHost* host() const { return host_; }
    // The same tree as the frame loop, for the game (defined with the loop, engine/runtime).
    inline Engine* engine() const;
    bool live() const { return live_; }

    template <class F>
    void forEach(F&& f) {
        f(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEach(f);
    }

private:
    friend class SceneTree;
    void attachComponent(std::unique_ptr<Component> c);
    void setHost(ObjectHost* h);
    void makeLive();  // runs creation steps of everything below that has not had one
    void createComponents();  // this object's, in order
    void destroyComponents();

    std::string name_;
    std::string template_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool live_ = false;
    bool keep_ = false;
    bool layoutQueued_ = false;
    Object* parent_ = nullptr;
    ObjectHost* host_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    ComponentList components_;
};

}  // namespace engine
