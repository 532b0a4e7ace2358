/*
 * Runs the current screen and the kept roots that outlast it. A load is first only noted;
 * applyPendingLoad then takes down the old screen, builds the new one, makes it live and starts
 * its components, going round again if they asked for another load. For a frame, runComponents
 * collects the shown components, starts those that are new, updates the processing group and works
 * out how long the window may rest. Destroy requests wait for flushDestroyed, and whatever goes is
 * taken out of the tree's queues through objectGone and componentGone.
 */
#include "engine/scene/SceneTree.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kMaxChainedLoads = 32;

// Gives at least one segment: "a//b" makes "a", "" and "b", and an empty text one empty segment.
// The segments are views into the caller's text, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view p) {
    std::vector<std::string_view> out;
    while (true) {
        auto s = p.find('/');
        out.push_back(p.substr(0, s));
        if (s == std::string_view::npos) break;
        p = p.substr(s + 1);
    }
    return out;
}
}  // namespace

SceneTree::SceneTree(Platform& platform, ProfileStore& store, Log& log)
    : platform_(platform), store_(store), log_(log) {}

SceneTree::~SceneTree() { tearDown(); }

void SceneTree::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    // The screen goes first because its kept objects move into kept_, which the loop below then
    // empties from the newest back.
    tearDownScreen();
    while (!kept_.empty()) {
        std::unique_ptr<Object> o = std::move(kept_.back());
        kept_.pop_back();
        o.reset();
    }
    scheduler_.endAll();
    // Saves what the destruction steps above left in the store.
    guard_.commit();
}

// ---- screens -------------------------------------------------------------------------------

void SceneTree::registerScreen(std::string name, ScreenBuilder builder) {
    screens_[std::move(name)] = std::move(builder);
}

bool SceneTree::hasScreen(std::string_view name) const { return screens_.find(name) != screens_.end(); }

void SceneTree::loadScreen(std::string name) { pendingLoad_ = std::move(name); }

void SceneTree::registerTemplate(std::string name, TemplateBuilder builder) {
    templates_[std::move(name)] = std::move(builder);
}

std::unique_ptr<Object> SceneTree::instantiate(std::string_view templateName) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        log_.write("No template is named \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    std::unique_ptr<Object> made;
    // If the builder throws, made stays null and the caller gets null, as for an unknown name.
    guard("making " + std::string(templateName), [&] { made = it->second(); });
    if (made) made->template_ = std::string(templateName);
    return made;
}

void SceneTree::start(std::string firstScreen) {
    pendingLoad_ = std::move(firstScreen);
    applyPendingLoad();
}

void SceneTree::tearDownScreen() {
    if (!screen_) return;
    // Objects that live across screens leave the screen before it goes.
    std::vector<Object*> keep;
    screen_->forEach([&](Object& o) {
        if (o.keep_ && &o != screen_.get()) keep.push_back(&o);
    });
    // Only the outermost kept object is detached; a kept one inside it moves along, still attached
    // to its parent.
    for (Object* o : keep) {
        bool nested = false;
        for (Object* p = o->parent_; p; p = p->parent_)
            if (std::find(keep.begin(), keep.end(), p) != keep.end()) nested = true;
        if (nested) continue;
        kept_.push_back(o->parent_->detachChild(*o));
    }
    // screen_ is already null while the old screen's destruction steps run.
    std::unique_ptr<Object> old = std::move(screen_);
    old.reset();
}

// The name must be registered, since the iterator is used unchecked; applyPendingLoad tests it
// first.
void SceneTree::buildScreen(const std::string& name) {
    auto it = screens_.find(name);
    activity_ = true;
    tearDownScreen();
    screen_ = std::make_unique<Object>(name);
    // Set before the builder runs, so that each object it adds gets the host. The root is not live
    // until the builder is done, so creation steps find the whole screen in place.
    screen_->setHost(this);
    currentName_ = name;
    building_ = true;
    guard("building screen " + name, [&] { it->second(*screen_); });
    screen_->makeLive();
    building_ = false;
    screenBuilt();
}

void SceneTree::afterScreenChange(std::function<void()> fn) {
    if (changingScreen_)
        afterChange_.push_back(std::move(fn));
    else
        guard("after the screen change", fn);
}

void SceneTree::applyPendingLoad() {
    if (!pendingLoad_) return;
    changingScreen_ = true;
    for (int hops = 0; pendingLoad_ && hops < kMaxChainedLoads; ++hops) {
        std::string name = std::move(*pendingLoad_);
        // Cleared before building, so that a load asked for by the new screen's own steps is seen
        // as a new request by the loop.
        pendingLoad_.reset();
        if (!hasScreen(name)) {
            log_.write("No screen is named \"" + name + "\"; staying on \"" + currentName_ + "\"");
            // An unknown name leaves the current screen as it is, but still counts as one of the
            // allowed hops.
            continue;
        }
        buildScreen(name);
        startComponents(*screen_);
    }
    if (pendingLoad_) {
        log_.write("Too many screen loads in a row; stopping at \"" + currentName_ + "\"");
        pendingLoad_.reset();
    }
    changingScreen_ = false;
    // The list is emptied and changingScreen_ cleared first, so a function that calls
    // afterScreenChange again has its own run at once and does not grow the list being walked.
    for (auto& fn : std::exchange(afterChange_, {})) guard("after the screen change", fn);
}

Object& SceneTree::addKeptRoot(std::unique_ptr<Object> root) {
    Object& ref = *root;
    ref.keep_ = true;
    ref.setHost(this);
    // Put in kept_ before makeLive, so creation steps already find it among the tree's roots.
    kept_.push_back(std::move(root));
    ref.makeLive();
    rootAdded();
    return ref;
}

void SceneTree::raiseKeptRoot(Object& o) {
    Object* root = &o;
    while (root->parent_) root = root->parent_;
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const std::unique_ptr<Object>& k) { return k.get() == root; });
    // Nothing to do when the root is the last already, or when the object belongs to the screen.
    if (it == kept_.end() || it + 1 == kept_.end()) return;
    std::unique_ptr<Object> moved = std::move(*it);
    kept_.erase(it);
    kept_.push_back(std::move(moved));
}

// ---- objects -------------------------------------------------------------------------------

std::vector<Object*> SceneTree::allObjects() const {
    std::vector<Object*> out;
    forEachObject([&](Object& o) { out.push_back(&o); });
    return out;
}

std::vector<Object*> SceneTree::findAll(std::string_view nameOrPath) const {
    auto segs = splitPath(nameOrPath);
    std::vector<Object*> out;
    forEachObject([&](Object& o) {
        const Object* cur = &o;
        // Matched from the last segment upwards, so a path may begin at any depth: "row/ok" finds
        // "menu/row/ok" too, even with nameless objects between. A nameless object or an empty
        // segment matches nothing.
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
            if (!cur || cur->groupsOnly() || cur->name() != *it) return;
            do cur = cur->parent();
            while (cur && cur->groupsOnly());
        }
        out.push_back(&o);
    });
    return out;
}

void SceneTree::queueDestroy(Object* o) {
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), o) == destroyQueue_.end())
        destroyQueue_.push_back(o);
}

void SceneTree::objectGone(Object* o) {
    std::erase(destroyQueue_, o);
    std::erase(layoutQueue_, o);
}

void SceneTree::componentGone(Component* c) {
    cancelRoutines(c);
    forgetComponent(c);
}

void SceneTree::flushDestroyed() {
    if (!destroyQueue_.empty()) activity_ = true;
    // Destruction steps may queue more, so the front is read afresh each time. Every branch has to
    // take o out of the queue, or the loop would not end.
    while (!destroyQueue_.empty()) {
        Object* o = destroyQueue_.front();
        // Skip an object whose ancestor also goes: it goes with it.
        bool nested = false;
        for (Object* p = o->parent_; p; p = p->parent_)
            if (std::find(destroyQueue_.begin(), destroyQueue_.end(), p) != destroyQueue_.end())
                nested = true;
        if (nested) {
            destroyQueue_.erase(destroyQueue_.begin());
            continue;
        }
        if (o->parent_) {
            o->parent_->detachChild(*o).reset();  // objectGone removes it from the queue
        } else if (o == screen_.get()) {
            destroyQueue_.erase(destroyQueue_.begin());  // a screen goes only by loading another
        } else {
            auto it = std::find_if(kept_.begin(), kept_.end(),
                                   [&](const std::unique_ptr<Object>& k) { return k.get() == o; });
            if (it != kept_.end()) {
                std::unique_ptr<Object> gone = std::move(*it);
                kept_.erase(it);
                gone.reset();
            } else {
                destroyQueue_.erase(destroyQueue_.begin());
            }
        }
    }
}

namespace {
void collectShown(Object& o, std::vector<Component*>& out) {
    // An object on its way out takes no further part.
    if (!o.activeSelf() || o.destroyPending()) return;
    // Parents come before their children, and this is the order in which starts and updates run.
    for (auto& c : o.components()) out.push_back(c.get());
    for (std::size_t i = 0; i < o.childCount(); ++i) collectShown(*o.child(i), out);
}
}  // namespace

bool SceneTree::runStarts(const std::vector<Component*>& comps) {
    bool any = false;
    for (Component* c : comps) {
        if (c->created_ && !c->started_ && c->activeAndEnabled()) {
            // Set before the step, so a start that throws is not tried again in the next frame.
            // The test above is made at each turn because an earlier start may have hidden or
            // disabled this component.
            c->started_ = true;
            activity_ = true;
            any = true;
            guard([c] { return "start of " + c->object().path(); }, [&] { c->onStart(); });
        }
    }
    return any;
}

void SceneTree::startMadeByStarts(bool startedSome) {
    // What a first-enabled step makes or shows (contents built when first shown, say) starts in
    // the same pass, so it too is complete before the frame draws it.
    constexpr int kMaxPasses = 8;
    // If a start shows a panel, the first pass starts the panel's components and the second finds
    // nothing new and ends the loop. What is left after the last pass waits for the next
    // runComponents.
    for (int pass = 0; startedSome && pass < kMaxPasses; ++pass) {
        std::vector<Component*> more;
        if (screen_) collectShown(*screen_, more);
        for (std::size_t i = 0; i < kept_.size(); ++i) collectShown(*kept_[i], more);
        startedSome = runStarts(more);
    }
}

void SceneTree::startComponents(Object& root) {
    // A new screen starts as soon as it is built, so that it is complete when first drawn.
    std::vector<Component*> comps;
    collectShown(root, comps);
    startMadeByStarts(runStarts(comps));
}

void SceneTree::runComponents() {
    std::vector<Component*> comps;
    if (screen_) collectShown(*screen_, comps);
    for (std::size_t i = 0; i < kept_.size(); ++i) collectShown(*kept_[i], comps);
    // Components added by these starts are not in comps, so their first update comes with the next
    // frame.
    startMadeByStarts(runStarts(comps));
    updating_ = false;
    restingUntil_ = -1.0;
    for (Component* c : comps) {
        if (c->processing_ && c->started_ && c->activeAndEnabled()) {
            c->restUntil_ = -1.0;
            // The cast holds only as long as processing_ is set by PerFrameComponent alone.
            guard([c] { return "update of " + c->object().path(); }, [&] { static_cast<PerFrameComponent*>(c)->onUpdate(); });
            if (c->restUntil_ >= 0.0) {
                // The earliest time wins: rests until 5.0 and 3.0 give 3.0, and a component
                // waiting for input, at 1e300, gives way to both.
                if (restingUntil_ < 0.0 || c->restUntil_ < restingUntil_) restingUntil_ = c->restUntil_;
            } else {
                // No rest was asked for, so the loop has to keep running whatever the others
                // asked.
                updating_ = true;
            }
        }
    }
}

}  // namespace engine
