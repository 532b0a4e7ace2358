#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The base of a controller that exists once for the whole run and outlives every screen
// change. T derives from Singleton<T> and names its object with
// `static constexpr std::string_view kObjectName`.
//
// A copy brought by a later screen removes itself when it is created; the first one serves.
template <class T>
class Singleton : public engine::Component {
public:
    // The one T: the one that claimed the slot, else an active one of the loaded screens, else a
    // new one on a new object named after the type, kept across screens.
    static T& instance(engine::Engine& engine) {
        if (!_instance) {
            for (engine::Object* o : engine.allObjects()) {
                if (!o->shown() || o->destroyPending()) continue;
                if (T* t = o->get<T>(); t && t->enabled() && t->created()) {
                    _instance = t;
                    o->keepAcrossScreens();
                    break;
                }
            }
        }
        if (!_instance) {
            auto& o = engine.addKeptRoot(std::make_unique<engine::Object>(std::string(T::kObjectName)));
            T& made = o.template add<T>();  // its creation step claims the slot
            _instance = &made;
        }
        return *_instance;
    }
    // The instance if there is one, without making one.
    static T* existing() { return _instance; }

    void onCreate() override {
        if (_instance) {
            if (_instance != this) object().destroy();
            return;
        }
        _instance = static_cast<T*>(this);
        object().keepAcrossScreens();
    }

    // The slot is emptied when its instance goes (with its engine), so it never points at a
    // freed controller. Derived types that override this call it.
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

protected:
    bool isInstance() const { return _instance == this; }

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
    static inline T* _instance = nullptr;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace game
