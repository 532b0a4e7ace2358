#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class ProfileStore;
class Text;
}  // namespace engine

namespace game {

// "12/53": owned characters against the roster.
std::string collectedText(const engine::ProfileStore& store);

// Shows collectedText in a label when its screen starts.
class CollectedLabel : public engine::Component {
public:
    engine::Text* label = nullptr;
    void onStart() override;
};

}  // namespace game
