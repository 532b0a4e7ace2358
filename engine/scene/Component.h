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
// while enabled and shown, for a PerFrameComponent in the processing group), onDestroy (when it
// goes, with its object or screen).
class Component {
public:
    virtual ~Component();

    Object& object() const { return *object_; }
    // The tree its object lives in; throws outside a live screen (defined with the tree,
    // engine/scene/SceneTree.h).
    inline SceneTree& tree() const;
    // The same, as the frame loop, for the game (defined with the loop, engine/runtime).
    inline Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Enabled and its object shown.
    bool activeAndEnabled() const;

    virtual void onCreate() {}
    virtual void onStart() {}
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
    friend class PerFrameComponent;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    // In the processing group: its onUpdate runs every frame while it is enabled and shown, and
    // the window does not sleep after it unless it rests (restUntil, restUntilInput).
    bool processing_ = false;
    double restUntil_ = -1.0;       // set by its last per-frame step, or negative
    bool destroyed_ = false;
    std::vector<Connection> connections_;
};

// A component with a per-frame step. Per-frame work is opt-in: only these are in the processing
// group, from their making, so a still screen steps nothing; one may leave the group and come
// back (setProcessing).
class PerFrameComponent : public Component {
public:
    virtual void onUpdate() = 0;

protected:
    PerFrameComponent() { processing_ = true; }
    void setProcessing(bool on) { processing_ = on; }
};

}  // namespace engine
