#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Object;
}

namespace game {

// Shows the graphic of the stored box type for the whole life of the screen.
class visibilidadCofre : public engine::Component {
public:
    // Screen design.
    engine::Object* cofreFree = nullptr;
    engine::Object* cofreAd = nullptr;
    engine::Object* cofre600 = nullptr;
    engine::Object* cofreMaster = nullptr;
    engine::Object* cofreCaja = nullptr;

    void onCreate() override;
};

}  // namespace game
