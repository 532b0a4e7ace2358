#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TextInput;
class Text;
}  // namespace engine

namespace game {

// The profile-creation screen: forwards a player who has a profile to the hub, otherwise
// takes a name and seeds a whole new profile.
class nombre_usuario : public engine::Component {
public:
    // Screen design.
    engine::TextInput* username = nullptr;
    engine::Text* Info = nullptr;

    static constexpr const char* kShortNameMessage = "Please enter a longer name ..!";

    void onCreate() override;
    void GuardarName();
    void btn_change_scene(const std::string& scene_name);
    void DeleteAll();
};

}  // namespace game
