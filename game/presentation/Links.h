#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Object;
}

namespace game {

// Opens its address with the system's handler; the game stays where it is.
class AbrirUrl : public engine::Component {
public:
    // Screen design.
    std::string URL;

    void AbrirPagina();
};

// The plain scene button.
class ChangeScene : public engine::Component {
public:
    void btn_change_scene(const std::string& scene_name);
};

// A designer's test toggle: E shows and hides an object.
class Prueba : public engine::Component {
public:
    // Screen design.
    engine::Object* Object = nullptr;

    void onStart() override;
    void onUpdate() override;
};

// A designer's test: says hello in the log.
class hola_mundo : public engine::Component {
public:
    void onStart() override;
};

}  // namespace game
