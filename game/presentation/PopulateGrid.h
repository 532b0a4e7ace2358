#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace game {

// Fills its object with copies of the template buttons whose stored flag is "0"; a press on a
// copy counts 0 to 10 into the log, once each.
class PopulateGrid : public engine::PerFrameComponent {
public:
    // Screen design.
    std::vector<engine::Button*> plantillas;
    std::int32_t numberToCreate = 0;  // has no effect

    // Behaviour state.
    std::vector<engine::Button*> ListaActivos;
    std::vector<engine::Button*> ListaInactivos;
    std::vector<engine::Button*> Lista;
    engine::Button* newObj = nullptr;
    std::int32_t j = 0;

    void onStart() override;
    void onUpdate() override;

private:
    void Populate();
    void ejemplo();
};

}  // namespace game
