/*
 * Keeps a tree of objects that own their children and components, and ties it to a host. Adding a
 * child hands the host down its subtree and, under a live parent, runs the creation steps there.
 * Destruction takes the children first, then the object's own components, and reports each one to
 * the host so that it can drop its pointers. Shown state, paths and canvas positions are not
 * stored but worked out by walking up the parent links.
 */
#include "engine/scene/Object.h"

#include <stdexcept>


namespace engine {

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    // Children first, so a component's destruction step may still look at its parent.
    children_.clear();
    destroyComponents();
    if (host_) host_->objectGone(this);
}

// Capacity goes 1, 4, 8, 16: the second component moves the first out of one_ into an array of
// four, and the fifth makes an array of eight.
void ComponentList::push_back(Ptr c) {
    if (size_ == capacity_) {
        const std::size_t grown = capacity_ * 2 < 4 ? 4 : capacity_ * 2;
        auto bigger = std::make_unique<Ptr[]>(grown);
        // Taken while many_ still holds the old array, since data() gives the new one once many_
        // is replaced.
        Ptr* from = data();
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move(from[i]);
        many_ = std::move(bigger);
        capacity_ = grown;
    }
    data()[size_++] = std::move(c);
}

void ComponentList::clear() {
    Ptr* d = data();
    for (std::size_t i = 0; i < size_; ++i) d[i].reset();
    size_ = 0;
}

void Object::destroyComponents() {
    // Last to first, the reverse of creation. The components stay allocated until clear() below,
    // so a step can still reach its siblings. One that never had its creation step gets no
    // onDestroy.
    for (std::size_t i = components_.size(); i-- > 0;) {
        Component& c = *components_[i];
        if (c.created_ && !c.destroyed_) {
            c.destroyed_ = true;
            if (host_)
                host_->guardStep([this] { return "destroy of " + name_; }, [&] { c.onDestroy(); });
            else
                c.onDestroy();
        }
        if (host_) host_->componentGone(&c);
    }
    components_.clear();
}

void Object::queueLayout() {
    // The marks are set up to the root even before the tree is live; only the call to the host
    // needs a live object.
    for (Object* o = this; o; o = o->parent_) o->layoutQueued_ = true;
    if (host_ && live_) host_->queueLayout(*this);
}

bool Object::shown() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

Object* Object::childNamed(std::string_view n) const {
    for (auto& c : children_)
        if (c->name_ == n) return c.get();
    return nullptr;
}

Object* Object::findDescendant(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name_ == n) return c.get();
        if (Object* d = c->findDescendant(n)) return d;
    }
    return nullptr;
}

std::string Object::path() const {
    std::string p = name_;
    // Under a root "menu", a nameless row holding "ok" gives "menu/ok" for the button.
    for (const Object* o = parent_; o; o = o->parent_)
        if (!o->groupsOnly()) p = o->name_ + "/" + p;
    return p;
}

Object& Object::addChild(std::unique_ptr<Object> child) {
    if (!child) throw std::invalid_argument("addChild: null object");
    if (child->parent_) throw std::logic_error("addChild: object already has a parent");
    Object& ref = *child;
    ref.parent_ = this;
    // Room for three from the first: what malloc gives for one holds three anyway.
    if (children_.capacity() == 0) children_.reserve(3);
    children_.push_back(std::move(child));
    // Must come before makeLive: createComponents marks a component created even without a host,
    // and its onCreate would then not run later.
    ref.setHost(host_);
    if (live_) {
        ref.makeLive();
        queueLayout();
    }
    return ref;
}

Object& Object::createChild(std::string name) {
    return addChild(std::make_unique<Object>(std::move(name)));
}

// Gives null when child is not a direct child. The detached object keeps its host and live state,
// so destroying it still reports to the host.
std::unique_ptr<Object> Object::detachChild(Object& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            std::unique_ptr<Object> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            if (live_) queueLayout();
            return out;
        }
    }
    return nullptr;
}

Object* Object::instantiateChild(std::string_view templateName) {
    if (!host_) return nullptr;
    auto made = host_->instantiate(templateName);
    if (!made) return nullptr;
    return &addChild(std::move(made));
}

Transform Object::localTransform() const {
    Transform t = Transform::translate({rect.x, rect.y});
    if (rotation == 0.0f && scale.x == 1.0f && scale.y == 1.0f) return t;
    const Vec2 c{rect.w * 0.5f, rect.h * 0.5f};
    // Read from the right: centre to the origin, scale, turn, centre back, then place. With x 10,
    // w 20 and scale 2, the edges 0 and 20 land on 0 and 40, still centred on 20.
    return t * Transform::translate(c) * Transform::rotate(rotation) * Transform::scale(scale) *
           Transform::translate({-c.x, -c.y});
}

Transform Object::worldTransform() const {
    Transform t = localTransform();
    for (const Object* o = parent_; o; o = o->parent_) t = o->localTransform() * t;
    return t;
}

Rect Object::worldRect() const { return worldTransform().bounds({0.0f, 0.0f, rect.w, rect.h}); }

bool Object::covers(Vec2 canvasPoint) const {
    // The point is brought into the object's own space, so a turned rectangle is tested exactly
    // and not by its bounds.
    return Rect{0.0f, 0.0f, rect.w, rect.h}.contains(worldTransform().inverse().apply(canvasPoint));
}

void Object::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    if (host_) host_->queueDestroy(this);
}

void Object::keepAcrossScreens() { keep_ = true; }

void Object::attachComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (live_ && host_ && !ref.created_) {
        ref.created_ = true;
        host_->guardStep([this] { return "creation of " + name_; }, [&] { ref.onCreate(); });
    }
}

void Object::setHost(ObjectHost* h) {
    host_ = h;
    for (auto& c : children_) c->setHost(h);
}

void Object::makeLive() {
    if (children_.empty()) {
        // Most objects made live one by one (added to a shown screen) are leaves.
        live_ = true;
        createComponents();
        return;
    }
    // Collect first: creation steps may add objects, which are then made live by addChild.
    std::vector<Object*> objs;
    // All are marked live before the first creation step, so a component that a step adds to an
    // object further on is created at once.
    forEach([&](Object& o) {
        o.live_ = true;
        objs.push_back(&o);
    });
    for (Object* o : objs) o->createComponents();
}

void Object::createComponents() {
    // The size is read again each time because onCreate may add components to this list;
    // attachComponent has already created those, so they are skipped.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.created_) continue;
        c.created_ = true;
        if (host_) host_->guardStep([this] { return "creation of " + name_; }, [&] { c.onCreate(); });
    }
}

}  // namespace engine
