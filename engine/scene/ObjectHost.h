#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class Object;

// What the objects and components of a live tree tell their tree and ask of it. The scene tree
// is the one host (Object::tree() gives it whole to those above the scene).
class ObjectHost {
public:
    virtual RoutineHandle scheduleRoutine(Component* owner, Routine::Handle h) = 0;
    virtual void cancelRoutines(Component* owner) = 0;
    virtual void queueDestroy(Object* o) = 0;
    virtual void componentGone(Component* c) = 0;
    virtual void objectGone(Object* o) = 0;
    // A container above o has children to place again before the next draw.
    virtual void queueLayout(Object& o) = 0;
    virtual std::unique_ptr<Object> instantiate(std::string_view templateName) = 0;
    // Runs a component's creation or destruction step inside the tree's guard.
    virtual void guardStep(const std::function<std::string()>& what, const std::function<void()>& step) = 0;

protected:
    ~ObjectHost() = default;
};

}  // namespace engine
