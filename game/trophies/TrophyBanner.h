#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"

namespace engine {
class Engine;
class Object;
class Text;
}  // namespace engine

namespace game::trophies {

struct Trophy;

// The short banner that says which trophies were just earned, over whatever screen the player is
// on, but for the box screen: what a box earns shows on the screen after its reveal, so the card
// never covers a stage. It lives on an object kept across screens (made from the template
// kTemplate), so a banner earned by a press that also loads a screen (an upgrade reloads the
// sheet) is seen on the next. It never takes a press or a tap from the screen under it.
class TrophyBanner : public engine::PerFrameComponent {
public:
    static constexpr const char* kTemplate = "TrophyBanner";

    // Screen design.
    engine::Object* card = nullptr;  // slides in from above the canvas
    engine::Text* heading = nullptr;
    engine::Text* names = nullptr;
    engine::Vec2 home{};             // where the card rests
    double seconds = 3.5;            // how long it rests there

    // Shows these once the step's writes are saved; without the template, nothing is shown.
    static void announce(engine::Engine& engine, const std::vector<const Trophy*>& earned);
    // The banner, if one was made.
    static TrophyBanner* find(engine::Engine& engine);

    void onUpdate() override;
    // The trophy ids on the card now.
    const std::vector<std::string>& shownIds() const { return shown_; }

private:
    void queue(std::vector<std::string> ids);
    engine::Routine showFor();
    void refreshText();

    std::vector<std::string> pending_;  // announced, not yet known to be saved
    std::vector<std::string> shown_;
    engine::RoutineHandle showing_;
    double restUntil_ = 0.0;
};

}  // namespace game::trophies
