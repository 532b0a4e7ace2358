#include "game/presentation/Links.h"

#include "engine/core/Engine.h"
#include "engine/net/AddressOpener.h"

namespace game {

void AbrirUrl::AbrirPagina() {
    // An empty address opens nothing (the opener refuses it).
    if (auto* opener = engine().service<engine::AddressOpener>()) opener->open(URL);
}

void ChangeScene::btn_change_scene(const std::string& scene_name) {
    engine().log().write("Cambiando Scena");
    engine().loadScreen(scene_name);
}

void Prueba::onStart() {
    if (Object) Object->setActive(true);
}

void Prueba::onUpdate() {
    if (!Object || !engine().input().keyWentDown(engine::Key::E)) return;
    // Visibility counts the parents: under a hidden parent every press marks it shown again.
    Object->setActive(!Object->shown());
}

void hola_mundo::onStart() { engine().log().write("Hello"); }

}  // namespace game
