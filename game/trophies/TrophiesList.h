#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game::trophies {

// The Trophies screen: every trophy of the table, the earned ones with their date, the others
// with what earns them. It checks them all first, so what it lists is what the store holds.
class TrophiesList : public engine::Component {
public:
    struct Row {
        engine::Text* title = nullptr;
        engine::Text* detail = nullptr;
        engine::Text* status = nullptr;  // a word and a mark, never the colour alone
        engine::Image* icon = nullptr;
        engine::Image* card = nullptr;
    };
    // Screen design: one row per trophy, in table order.
    std::vector<Row> rows;
    engine::Text* count = nullptr;
    engine::Color earnedCard{}, openCard{};
    engine::Color earnedIcon{}, openIcon{};
    engine::Color earnedInk{}, openInk{};

    void onStart() override;
    void btn_change_scene(const std::string& scene_name);
};

}  // namespace game::trophies
