#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The base of a component that exists once for the whole run and outlives every screen change:
// the two long-lived controllers and the consent dialog. T derives from Singleton<T>; for the
// default accessor it names its object with `static constexpr std::string_view kObjectName`.
//
// A copy brought by a later screen removes itself when it is created; the first one serves.
// The slot is kept by the engine (as the service of type T), so two engines in one process
// each have their own instance.
template <class T>
class Singleton : public engine::Component {
public:
    // The one T: the one that claimed the slot, else an active one of the loaded screens, else a
    // new one on a new object named after the type, kept across screens.
    static T& instance(engine::Engine& engine) {
        if (!existing(engine)) {
            for (engine::Object* o : engine.allObjects()) {
                if (!o->shown() || o->destroyPending()) continue;
                if (T* t = o->get<T>(); t && t->enabled() && t->created()) {
                    setSlot(engine, t);
                    o->keepAcrossScreens();
                    break;
                }
            }
        }
        if (!existing(engine)) {
            auto& o = engine.addKeptRoot(std::make_unique<engine::Object>(std::string(T::kObjectName)));
            T& made = o.template add<T>();  // its creation step claims the slot
            setSlot(engine, &made);
        }
        return *existing(engine);
    }
    // The instance if there is one, without making one.
    static T* existing(const engine::Engine& engine) { return engine.service<T>(); }

    void onCreate() override { claimSlot(); }

    // The slot is emptied when its instance goes (with its engine), so it never points at a
    // freed component. Derived types that override this call it.
    void onDestroy() override {
        if (isInstance()) setSlot(engine(), nullptr);
    }

protected:
    // The creation step: an empty slot is claimed by this one, which is then kept across screens
    // (true); a newcomer beside an instance removes its object (false).
    bool claimSlot() {
        if (T* held = existing(engine())) {
            if (held != this) object().destroy();
            return false;
        }
        setSlot(engine(), static_cast<T*>(this));
        object().keepAcrossScreens();
        return true;
    }
    static void setSlot(engine::Engine& engine, T* t) { engine.provide<T>(t); }
    bool isInstance() const { return existing(engine()) == this; }

    // fn wrapped so that it does nothing once this component is gone: for callbacks held by
    // objects that may outlive it.
    template <class F>
    auto whileAlive(F fn) {
        std::weak_ptr<int> alive = life_;
        return [alive, fn = std::move(fn)](auto&&... args) mutable {
            if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace game
