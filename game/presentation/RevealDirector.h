#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/ui/Picture.h"
#include "engine/scene/Component.h"
#include "engine/ui/Geometry.h"
#include "game/profile/Roster.h"

namespace engine {
class AudioSource;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

class LootSystem;

// The line of a power-up: what the box gave, then the character's points against what its next
// level asks, "+23 → 24/30 to level 2". Points and level as stored after the draw; at the top
// level, or with a level the costs do not know, the points alone.
std::string powerUpProgress(std::int32_t gained, std::string_view pointsText, std::string_view levelText);

// Stages the box reveal around the three taps without changing them: before the character
// shows, the box shakes, glows in the rarity's colour and bursts open, longer and brighter the
// rarer the pull (the two rarest get beams of light and a fanfare of their own); then coins pour
// in and gems sparkle. A tap at any moment moves on exactly as it would without any of this.
class RevealDirector : public engine::Component {
public:
    // Screen design.
    LootSystem* loot = nullptr;
    engine::AudioSource* voice = nullptr;  // the stage's sounds
    engine::Object* opening = nullptr;   // the layer over the stage while the box opens
    engine::Image* curtain = nullptr;    // its opaque backdrop, hiding what is already drawn
    engine::Image* box = nullptr;        // the box, big, on the stage
    engine::Image* glow = nullptr;       // behind the box, in the rarity's colour
    engine::Image* beams = nullptr;      // the two rarest only
    engine::Image* flash = nullptr;      // full-screen white at the burst
    std::vector<engine::Image*> particles;
    std::vector<engine::Object*> chestObjects;  // the small box graphics, one per box type
    std::vector<engine::PictureRef> bigBoxes;   // the same boxes painted at the big size, in that order
    engine::Object* coinStage = nullptr;
    std::vector<engine::Image*> coinDrops;     // fall into the coin stage
    engine::Object* gemStage = nullptr;
    std::vector<engine::Object*> gemSparkles;  // glints round the gem
    engine::Text* progress = nullptr;          // with the power points: the way to the next level
    engine::Vec2 stageCentre{540.0f, 780.0f};

    // Seconds the box takes to open for a rarity tier (1 the commonest).
    static double openingSeconds(int tier);

    void onStart() override;
    void onUpdate() override;

    bool opening_done() const { return done_; }

private:
    engine::Routine open(DrawGroup g);
    engine::Routine pourCoins();
    engine::Routine sparkleGems();
    void lift();
    void showProgress();
    void play(const engine::AudioClip* clip);

    bool done_ = false;
    bool coinsSeen_ = false;
    bool gemsSeen_ = false;
    engine::RoutineHandle opener_;
    engine::Rect boxRect_;
};

}  // namespace game
