#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Engine;
class SceneTree;

// Behaviour attached to one object. The engine calls, in this order over its life:
// onCreate (when its screen is built, or at once when added to a live screen), onStart (once,
// before the first frame in which it is enabled and its object shown), onUpdate (every frame
// while enabled and shown), onDestroy (when it goes, with its object or screen).
class Component {
public:
    virtual ~Component();

    Object& object() const { return *object_; }
    // The tree its object lives in; throws outside a live screen.
    SceneTree& tree() const;
    // The same, as the frame loop, for the game (defined with the loop, engine/runtime).
    inline Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Enabled and its object shown.
    bool activeAndEnabled() const;

    virtual void onCreate() {}
    virtual void onStart() {}
    // The default step does nothing; a component that keeps it lets the window sleep.
    virtual void onUpdate() { updatesEachFrame_ = false; }
    virtual void onDestroy() {}

    // Runs the routine at once up to its first wait; it then belongs to this component.
    RoutineHandle startRoutine(Routine r);
    void stopAllRoutines();
    // Keeps an event connection for the component's life.
    void keep(Connection c) { connections_.push_back(std::move(c)); }

    bool created() const { return created_; }
    bool started() const { return started_; }

protected:
    // Called from a per-frame step whose look changes only at times it can tell (a drift by
    // whole pixels, the next picture of an animation): nothing it shows changes before
    // gameTime, so the window may sleep until then. It asks again each step it runs; a frame
    // that comes earlier for another reason runs it too.
    void restUntil(double gameTime) { restUntil_ = gameTime; }
    // A per-frame step that only answers input (a key, a tap): input wakes the loop anyway.
    void restUntilInput() { restUntil_ = 1e300; }

private:
    friend class Object;
    friend class SceneTree;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool updatesEachFrame_ = true;  // until its per-frame step turns out to be the default
    double restUntil_ = -1.0;       // set by its last per-frame step, or negative
    bool destroyed_ = false;
    std::vector<Connection> connections_;
};

}  // namespace engine
