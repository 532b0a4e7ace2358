#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "engine/ui/HitTest.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
constexpr int kMaxChainedLoads = 32;

std::string oneLine(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return out;
}

// Gives one segment more than there are slashes: "a/b" gives a and b, "a/" gives a and an empty
// one. The segments are views, so the text behind p must outlive them.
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

Engine::Engine(Backend& backend, ProfileStore& store, Log& log)
    : platform_(backend), display_(backend), audio_(backend.audio()), store_(store), log_(log) {}

Engine::~Engine() {
    tearDownScreen();
    while (!kept_.empty()) {
        std::unique_ptr<Object> o = std::move(kept_.back());
        kept_.pop_back();
        o.reset();
    }
    scheduler_.endAll();
    commitStore();
}

void Engine::reportFailure(std::string_view what, std::string_view message) {
    log_.write(oneLine("Failure in " + std::string(what) + ": " + std::string(message)));
}

// loadBefore is the screen load that was pending before the step being saved; when the commit
// fails with CommitFailed, it is put back. Without it pendingLoad_ stays as it is.
bool Engine::commitStore(std::optional<std::string>* loadBefore) {
    try {
        store_.commitGroup();
    } catch (const CommitFailed& e) {
        saveFailed(e, loadBefore ? std::move(*loadBefore) : pendingLoad_);
        return false;
    } catch (const std::exception& e) {
        reportFailure("saving the profile", e.what());
        return false;
    }
    return true;
}

void Engine::saveFailed(const CommitFailed& e, std::optional<std::string> loadBefore) {
    // Rolled back first, so the handler called below already sees the store without the failed
    // step.
    store_.rollbackGroup();
    reportFailure("saving the profile", e.what());
    // The screen the step moved to would show progress that is not there.
    pendingLoad_ = std::move(loadBefore);
    if (saveFailedHandler_) saveFailedHandler_(e.cause);
}

// ---- screens -------------------------------------------------------------------------------

void Engine::registerScreen(std::string name, ScreenBuilder builder) {
    screens_[std::move(name)] = std::move(builder);
}

bool Engine::hasScreen(std::string_view name) const { return screens_.find(name) != screens_.end(); }

void Engine::loadScreen(std::string name) { pendingLoad_ = std::move(name); }

void Engine::registerTemplate(std::string name, TemplateBuilder builder) {
    templates_[std::move(name)] = std::move(builder);
}

std::unique_ptr<Object> Engine::instantiate(std::string_view templateName) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        log_.write("No template is named \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    std::unique_ptr<Object> made;
    guard("making " + std::string(templateName), [&] { made = it->second(); });
    if (made) made->template_ = std::string(templateName);
    return made;
}

void Engine::start(std::string firstScreen) {
    pendingLoad_ = std::move(firstScreen);
    applyPendingLoad();
}

void Engine::tearDownScreen() {
    if (!screen_) return;
    // Objects that live across screens leave the screen before it goes.
    std::vector<Object*> keep;
    screen_->forEach([&](Object& o) {
        if (o.keep_ && &o != screen_.get()) keep.push_back(&o);
    });
    // Collected first and moved afterwards, because detaching changes the child lists forEach
    // walks. A kept object below another kept one stays in place and travels with it. The screen
    // root is not in the list, so each entry has a parent_.
    for (Object* o : keep) {
        bool nested = false;
        for (Object* p = o->parent_; p; p = p->parent_)
            if (std::find(keep.begin(), keep.end(), p) != keep.end()) nested = true;
        if (nested) continue;
        kept_.push_back(o->parent_->detachChild(*o));
    }
    // screen_ is already null while the old tree is destroyed, so code run from destructors cannot
    // reach a half-destroyed screen through it.
    std::unique_ptr<Object> old = std::move(screen_);
    old.reset();
}

void Engine::buildScreen(const std::string& name) {
    auto it = screens_.find(name);
    activity_ = true;
    tearDownScreen();
    screen_ = std::make_unique<Object>(name);
    screen_->setEngine(this);
    currentName_ = name;
    building_ = true;
    guard("building screen " + name, [&] { it->second(*screen_); });
    screen_->makeLive();
    building_ = false;
    display_.screenChanged();
    newPictures_ = true;
}

void Engine::afterScreenChange(std::function<void()> fn) {
    if (changingScreen_)
        afterChange_.push_back(std::move(fn));
    else
        guard("after the screen change", fn);
}

// The request is taken out of pendingLoad_ before the build, so a builder or onStart that calls
// loadScreen sets a fresh one and the loop goes round again. An unknown name uses up a hop as well
// and leaves the current screen standing.
void Engine::applyPendingLoad() {
    if (!pendingLoad_) return;
    changingScreen_ = true;
    for (int hops = 0; pendingLoad_ && hops < kMaxChainedLoads; ++hops) {
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        if (!hasScreen(name)) {
            log_.write("No screen is named \"" + name + "\"; staying on \"" + currentName_ + "\"");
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
    // changingScreen_ is already false and the list already emptied, so a callback that calls
    // afterScreenChange has its function run directly instead of growing the list in mid-walk.
    for (auto& fn : std::exchange(afterChange_, {})) guard("after the screen change", fn);
}

Object& Engine::addKeptRoot(std::unique_ptr<Object> root) {
    Object& ref = *root;
    ref.keep_ = true;
    ref.setEngine(this);
    kept_.push_back(std::move(root));
    ref.makeLive();
    newPictures_ = true;
    return ref;
}

// Roots are drawn in vector order, so the last one lands on top. o may be any object inside the
// root; one that belongs to the screen, or to the root already on top, changes nothing.
void Engine::raiseKeptRoot(Object& o) {
    Object* root = &o;
    while (root->parent_) root = root->parent_;
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const std::unique_ptr<Object>& k) { return k.get() == root; });
    if (it == kept_.end() || it + 1 == kept_.end()) return;
    std::unique_ptr<Object> moved = std::move(*it);
    kept_.erase(it);
    kept_.push_back(std::move(moved));
}

// ---- objects -------------------------------------------------------------------------------

template <class F>
void Engine::forEachObject(F&& f) const {
    if (screen_) screen_->forEach(f);
    // By index, with the size read anew each time, since f may add kept roots and a reallocation
    // would break iterators.
    for (std::size_t i = 0; i < kept_.size(); ++i) kept_[i]->forEach(f);
}

std::vector<Object*> Engine::allObjects() const {
    std::vector<Object*> out;
    forEachObject([&](Object& o) { out.push_back(&o); });
    return out;
}

// Matches from the right end of the path, so it may start anywhere in the tree: "Menu/Play" finds
// each object named Play whose nearest ancestor that is not groupsOnly is named Menu. groupsOnly
// objects never match themselves.
std::vector<Object*> Engine::findAll(std::string_view nameOrPath) const {
    auto segs = splitPath(nameOrPath);
    std::vector<Object*> out;
    forEachObject([&](Object& o) {
        const Object* cur = &o;
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
            if (!cur || cur->groupsOnly() || cur->name() != *it) return;
            do cur = cur->parent();
            while (cur && cur->groupsOnly());
        }
        out.push_back(&o);
    });
    return out;
}

void Engine::queueDestroy(Object* o) {
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), o) == destroyQueue_.end())
        destroyQueue_.push_back(o);
}

void Engine::objectGone(Object* o) {
    std::erase(destroyQueue_, o);
    std::erase(layoutQueue_, o);
}

void Engine::flushLayouts() {
    if (layoutQueue_.empty()) return;
    std::vector<Object*> queued = std::exchange(layoutQueue_, {});
    guard("layout", [&] { sortQueued(queued); });
}

void Engine::componentGone(Component* c) {
    cancelRoutines(c);
    dispatcher_.forget(c);
}

// Reads the front of the queue afresh on each turn, because destroying one object can take others
// out of the queue or add more.
void Engine::flushDestroyed() {
    if (!destroyQueue_.empty()) activity_ = true;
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
                // No parent and not a root: nothing here owns the object, so only the request is
                // dropped.
                destroyQueue_.erase(destroyQueue_.begin());
            }
        }
    }
}

// ---- the frame -----------------------------------------------------------------------------

void Engine::injectPointerDown(std::optional<Vec2> at, bool hold) {
    injectedPointer_ = true;
    injectedAt_ = at.value_or(Vec2{-1.0f, -1.0f});
    injectedHold_ = hold;
}

void Engine::injectPointerUp() {
    injectedUp_ = true;
    injectedHold_ = false;
}

void Engine::injectKey(Key key, bool shift, bool ctrl) {
    injected_.keysDown.push_back(key);
    injected_.shiftHeld = injected_.shiftHeld || shift;
    injected_.ctrlHeld = injected_.ctrlHeld || ctrl;
}

void Engine::injectComposition(std::string utf8) {
    injected_.compositionChanged = true;
    injected_.composition = std::move(utf8);
}

void Engine::injectText(std::string utf8) { injected_.textTyped += utf8; }

void Engine::frame() {
    activity_ = false;
    scheduler_.clearActivity();
    // 1. Input.
    InputFrame in;
    platform_.poll(in);
    // Closing wins over everything else the frame would do: the window goes at once.
    if (in.quitRequested) {
        quit_ = true;
        return;
    }
    if (injectedPointer_) {
        in.pointerWentDown = true;
        in.pointerHeld = true;
        in.pointer = injectedAt_;
    } else if (injectedHold_) {
        in.pointerHeld = true;
        in.pointer = injectedAt_;
    } else if (injectedUp_) {
        in.pointerWentUp = true;
        in.pointer = injectedAt_;
    }
    injectedUp_ = false;
    for (Key k : injected_.keysDown) in.keysDown.push_back(k);
    in.shiftHeld = in.shiftHeld || injected_.shiftHeld;
    in.ctrlHeld = in.ctrlHeld || injected_.ctrlHeld;
    if (injected_.compositionChanged) {
        in.compositionChanged = true;
        in.composition = injected_.composition;
    }
    in.textTyped += injected_.textTyped;
    injected_ = InputFrame{};
    injectedPointer_ = false;
    input_.down_ = in.pointerWentDown;
    input_.up_ = in.pointerWentUp;
    input_.held_ = in.pointerHeld;
    input_.pos_ = in.pointer;
    input_.onControl_ = false;  // the dispatcher tells
    input_.keyTap_ = false;
    input_.hover_ = in.pointerHovers;
    input_.wheel_ = in.wheel;
    input_.shift_ = in.shiftHeld;
    input_.ctrl_ = in.ctrlHeld;
    input_.composing_ = in.compositionChanged;
    input_.composition_ = std::move(in.composition);
    input_.keys_ = std::move(in.keysDown);
    input_.repeats_ = std::move(in.keysRepeated);
    input_.pads_ = std::move(in.padDown);
    input_.padRepeats_ = std::move(in.padRepeated);
    input_.text_ = std::move(in.textTyped);

    if (platform_.fixedTimeStep()) {
        time_.advance(Time::kFixedStep);
    } else {
        double now = platform_.realSeconds();
        time_.advance(lastReal_ < 0 ? Time::kFixedStep : now - lastReal_);
        lastReal_ = now;
    }

    runPresses();      // 2
    runComponents();   // 3
    scheduler_.runRoutines();  // 4
    scheduler_.runPosted();    // 5
    flushLayouts();    // what changed is placed once, before it is drawn
    // 6. A frame whose screen is about to be replaced is not drawn: the new screen is drawn
    // instead, as soon as it stands, rather than a frame later.
    const bool drawing = display_.drawsEveryFrame();
    const bool drawAfterLoad = drawing && pendingLoad_.has_value();
    if (drawing && !drawAfterLoad) guard("drawing", [&] { draw(); });
    flushDestroyed();  // 7
    applyPendingLoad();
    flushLayouts();
    if (drawAfterLoad) guard("drawing", [&] { draw(); });
}

void Engine::run() {
    using clock = std::chrono::steady_clock;
    platform_.runLoop([this](double slept) {
        // Nothing waited on the time slept, so it passes whole rather than as one capped step.
        if (slept > 0.0) {
            time_.pass(slept);
            lastReal_ += slept;
        }
        auto begin = clock::now();
        frame();
        if (quit_) return -1.0;
        if (const double idle = idleSeconds(); idle > 0.0) return idle;
        // A renderer without vsync would spin; keep to about 60 frames a second.
        auto spent = clock::now() - begin;
        auto budget = std::chrono::microseconds(16000);
        if (spent < budget) platform_.pace(std::chrono::duration<double>(budget - spent).count());
        return 0.0;
    });
}

double Engine::idleSeconds() const {
    constexpr double kLongest = 5.0;
    if (activity_ || scheduler_.ranSomething() || updating_ || pendingLoad_ || !destroyQueue_.empty() ||
        display_.lastFrameChanged())
        return 0.0;
    double wake = scheduler_.secondsToWake(kLongest);
    if (restingUntil_ >= 0.0) wake = std::min(wake, restingUntil_ - time_.time());
    return std::max(wake, 0.0);
}

// The handler list and the name are copied out first, so a handler may change the button's own
// list, and b is not read again once the first handler has run.
void Engine::press(Button& b) {
    if (!b.interactable) return;
    activity_ = true;
    auto handlers = b.handlers_;
    std::string what = "press of " + b.object().path();
    for (auto& h : handlers) guard(what, h.fn);
}

void Engine::focus(TextInput* input) { dispatcher_.focus(input); }

const Object* Engine::coverOf(const Object& target) const { return dispatcher_.coverOf(target); }

// The walk goes on past the first match and the last one wins. Kept roots come after the screen,
// so a usable back button in one of them is chosen over the screen's.
Button* Engine::backControl() const {
    Button* found = nullptr;
    forEachObject([&](Object& o) {
        if (auto* b = o.get<Button>(); b && b->backControl && b->interactable && b->enabled() &&
                                       o.shown())
            found = b;
    });
    return found;
}

void Engine::runPresses() { dispatcher_.run(input_); }

namespace {
void collectShown(Object& o, std::vector<Component*>& out) {
    // An object on its way out takes no further part.
    if (!o.activeSelf() || o.destroyPending()) return;
    for (auto& c : o.components()) out.push_back(c.get());
    for (std::size_t i = 0; i < o.childCount(); ++i) collectShown(*o.child(i), out);
}
}  // namespace

// started_ is set before onStart, so a component is not started again even if that call fails. The
// result tells startMadeByStarts whether another look at the trees is worthwhile.
bool Engine::runStarts(const std::vector<Component*>& comps) {
    bool any = false;
    for (Component* c : comps) {
        if (c->created_ && !c->started_ && c->activeAndEnabled()) {
            c->started_ = true;
            activity_ = true;
            any = true;
            guard([c] { return "start of " + c->object().path(); }, [&] { c->onStart(); });
        }
    }
    return any;
}

void Engine::startMadeByStarts(bool startedSome) {
    // What a first-enabled step makes or shows (contents built when first shown, say) starts in
    // the same pass, so it too is complete before the frame draws it.
    constexpr int kMaxPasses = 8;
    // Each pass collects anew, and the loop ends with the first that starts nothing. What still
    // waits after 8 passes is picked up by runComponents in the next frame.
    for (int pass = 0; startedSome && pass < kMaxPasses; ++pass) {
        std::vector<Component*> more;
        if (screen_) collectShown(*screen_, more);
        for (std::size_t i = 0; i < kept_.size(); ++i) collectShown(*kept_[i], more);
        startedSome = runStarts(more);
    }
}

void Engine::startComponents(Object& root) {
    // A new screen starts as soon as it is built, so that it is complete when first drawn.
    std::vector<Component*> comps;
    collectShown(root, comps);
    startMadeByStarts(runStarts(comps));
}

void Engine::runComponents() {
    std::vector<Component*> comps;
    if (screen_) collectShown(*screen_, comps);
    for (std::size_t i = 0; i < kept_.size(); ++i) collectShown(*kept_[i], comps);
    startMadeByStarts(runStarts(comps));
    updating_ = false;
    restingUntil_ = -1.0;
    for (Component* c : comps) {
        if (c->started_ && c->activeAndEnabled()) {
            c->restUntil_ = -1.0;
            guard([c] { return "update of " + c->object().path(); }, [&] { c->onUpdate(); });
            if (c->restUntil_ >= 0.0) {
                if (restingUntil_ < 0.0 || c->restUntil_ < restingUntil_) restingUntil_ = c->restUntil_;
            } else {
                updating_ = updating_ || c->updatesEachFrame_;
            }
        }
    }
}

namespace {
// Widgets draw inside their rect or a little outside it (a focus ring, a shadow).
constexpr float kDrawOverhang = 32.0f;

struct Box {
    float x0, y0, x1, y1;
    void add(const Rect& r) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
};

// Where an object and its shown descendants draw, in canvas units (a clipping object's
// descendants stay in its rect).
void addReach(const Object& o, const Transform& world, Box& box) {
    box.add(world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h}));
    if (o.clipsChildren) return;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const Object& ch = *o.child(i);
        if (ch.activeSelf() && !ch.destroyPending()) addReach(ch, world * ch.localTransform(), box);
    }
}
}  // namespace

void Engine::drawTree(Object& o, Canvas& c, const Transform& parent, const Rect* cull) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const Transform world = parent * o.localTransform();
    if (cull) {
        // Under a clip (a scroll view's), what lies wholly outside it is not drawn at all. An
        // object that reaches the clip itself is drawn and its children are asked in turn; only
        // one outside it needs the walk over its subtree, in case a child hangs into view.
        const float cx1 = cull->x + cull->w, cy1 = cull->y + cull->h;
        auto misses = [&](Box b) {
            b = {b.x0 - kDrawOverhang, b.y0 - kDrawOverhang, b.x1 + kDrawOverhang, b.y1 + kDrawOverhang};
            return b.x1 <= cull->x || b.y1 <= cull->y || b.x0 >= cx1 || b.y0 >= cy1;
        };
        const Rect self = world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h});
        Box b{self.x, self.y, self.x + self.w, self.y + self.h};
        if (misses(b)) {
            addReach(o, world, b);
            if (misses(b)) return;
        }
    }
    Rect r;
    if (world.axisAligned()) {
        r = world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h});
    } else {
        // Turned: widgets get the rectangle before the turn, about the same centre.
        const Vec2 ctr = world.apply({o.rect.w * 0.5f, o.rect.h * 0.5f});
        const float w = o.rect.w * std::hypot(world.a, world.b);
        const float h = o.rect.h * std::hypot(world.c, world.d);
        r = around(ctr, w, h);
    }
    // Widgets draw their rectangle upright; the canvas turns it with the object and scales
    // their text and corners.
    const bool plain = world.a == 1.0f && world.b == 0.0f && world.c == 0.0f && world.d == 1.0f;
    if (!plain) {
        const bool upright = world.b == 0.0f && world.a > 0.0f;
        c.setTurn(upright ? 0.0f : -world.rotationDegrees(), r.center());
        c.setScale({std::hypot(world.a, world.b), std::hypot(world.c, world.d)});
    }
    for (auto& comp : o.components())
        if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->enabled()) w->draw(c, r);
    if (!plain) {
        c.setTurn(0.0f, {});
        c.setScale({1.0f, 1.0f});
    }
    if (!o.clipsChildren) {
        for (std::size_t i = 0; i < o.childCount(); ++i) drawTree(*o.child(i), c, world, cull);
        // What the dispatcher marks draws once more over its children (a controller's glyph).
        if (!drawnOver_.empty() && std::find(drawnOver_.begin(), drawnOver_.end(), &o) != drawnOver_.end()) {
            if (!plain) {
                c.setTurn(world.b == 0.0f && world.a > 0.0f ? 0.0f : -world.rotationDegrees(), r.center());
                c.setScale({std::hypot(world.a, world.b), std::hypot(world.c, world.d)});
            }
            for (auto& comp : o.components())
                if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->enabled()) w->drawOver(c, r);
            if (!plain) {
                c.setTurn(0.0f, {});
                c.setScale({1.0f, 1.0f});
            }
        }
        return;
    }
    const Rect own = world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h});
    Rect inner = own;
    if (cull) {
        const float x0 = std::max(own.x, cull->x), y0 = std::max(own.y, cull->y);
        const float x1 = std::min(own.x + own.w, cull->x + cull->w);
        const float y1 = std::min(own.y + own.h, cull->y + cull->h);
        inner = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    c.pushClip(own);
    for (std::size_t i = 0; i < o.childCount(); ++i) drawTree(*o.child(i), c, world, &inner);
    c.popClip();
}

Engine::Ahead Engine::prepareAhead() {
    // Pictures are painted on first use; a new screen brings many at once, so paint them side
    // by side instead of one after the other inside the draw, and its labels beside them. Only
    // then: what comes later is made when it is drawn, and ordinary frames need not walk the
    // tree for it.
    Ahead ahead;
    if (!newPictures_) return ahead;
    newPictures_ = false;
    auto want = [&](const PictureRef& p) {
        if (p && p->needsPainting() &&
            std::find(ahead.pictures.begin(), ahead.pictures.end(), p.get()) == ahead.pictures.end())
            ahead.pictures.push_back(p.get());
    };
    // Only what is sure to be drawn as given: one line, unscaled (a label that fits by
    // shrinking is mostly drawn at its size).
    auto label = [&](const std::string& text, float size, bool bold, Vec2 scale) {
        if (text.empty() || text.find('\n') != std::string::npos || scale.x != 1.0f || scale.y != 1.0f) return;
        ahead.labels.push_back({text, size, bold});
    };
    auto visit = [&](auto& self, Object& o) -> void {
        if (!o.activeSelf() || o.destroyPending()) return;
        for (auto& c : o.components()) {
            if (auto* img = dynamic_cast<Image*>(c.get()); img && img->enabled()) want(img->picture);
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled()) {
                want(b->icon);
                label(b->label, b->labelSize, true, o.scale);
            }
            if (auto* t = dynamic_cast<Text*>(c.get()); t && t->enabled() && !t->style.wrap)
                label(t->text, t->style.size, t->style.bold, o.scale);
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
    };
    if (screen_) visit(visit, *screen_);
    for (std::size_t i = 0; i < kept_.size(); ++i) visit(visit, *kept_[i]);
    ahead.pixelsPerUnit = display_.canvas().pixelsPerUnit();
    return ahead;
}

void Engine::paintNewPictures() {
    // Alone, a picture is painted as fast where it is drawn, and so are labels.
    if (const Ahead a = prepareAhead(); a.pictures.size() >= 2) makeAhead(a, false);
}

void Engine::makeAhead(const Ahead& a, bool labelsHere) {
    std::atomic<std::size_t> next{0};
    auto paint = [&] {
        for (std::size_t i; (i = next++) < a.pictures.size();) {
            try {
                a.pictures[i]->pixels();
            } catch (...) {
                // Painted again, and reported, when the frame draws it.
            }
        }
    };
    // Fonts take one user at a time: the labels go to one thread, which then paints too.
    auto labels = [&] {
        if (!a.labels.empty()) display_.canvas().prepareLabels(a.labels, a.pixelsPerUnit);
        paint();
    };
    const std::size_t workers =
        std::min<std::size_t>(a.pictures.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> done;
    if (!kWorkerThreads) labelsHere = true;
    if (kWorkerThreads && !labelsHere) done.push_back(std::async(std::launch::async, labels));
    for (std::size_t w = done.size() + 1; kWorkerThreads && w < workers; ++w)
        done.push_back(std::async(std::launch::async, paint));
    if (labelsHere)
        labels();
    else
        paint();
    for (auto& f : done) f.wait();
}

void Engine::draw() { drawFrame(nullptr); }

bool Engine::drawFrame(const std::string* pngPath) {
    scheduler_.frameDrawn();  // the widgets drawn now ask again
    flushLayouts();
    paintNewPictures();
    display_.beginFrame(clear_);
    Canvas& c = display_.canvas();
    drawnOver_ = dispatcher_.padGlyphHolders();
    if (screen_) drawTree(*screen_, c, Transform{});
    for (std::size_t i = 0; i < kept_.size(); ++i) drawTree(*kept_[i], c, Transform{});
    bool saved = pngPath && display_.saveFrame(*pngPath);
    display_.endFrame();
    return saved;
}

// Draws a frame of its own, without advancing time or running the other steps of frame.
bool Engine::screenshot(const std::string& pngPath) { return drawFrame(&pngPath); }

}  // namespace engine
