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
#include "engine/core/Geometry.h"
#include "game/boxes/LootSystem.h"
#include "game/profile/Roster.h"

namespace engine {
class AudioSource;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

// Where a box's reveal stands, as the player sees it.
enum class RevealStage {
    Waiting,  // something covers the screen; the box has not begun to open
    Opening,  // the box rattles and bursts
    Vantor,   // the character the box gave
    Coins,
    Gems,
    None,     // nothing to reveal (a box type the game does not know, or the reveal is over)
};
// "waiting", "opening", "vantor", "coins", "gems", "none".
std::string_view revealStageName(RevealStage s);

// The line of a power-up: what the box gave, then the character's points against what its next
// level asks, "+23 → 24/30 to level 2". Points and level as stored after the draw; at the top
// level, or with a level the costs do not know, the points alone.
std::string powerUpProgress(std::int32_t gained, std::string_view pointsText, std::string_view levelText);

// Stages the box reveal around the three taps: before the character shows, the box shakes,
// glows in the rarity's colour and bursts open, longer and brighter the rarer the pull (the two
// rarest get beams of light and a fanfare of their own); then coins pour in and gems sparkle.
// A tap while the box opens ends the opening on the character, never past it. While anything
// covers the screen (an advert, a dialog) the box waits unopened and the taps are not the
// reveal's; once it is gone the opening plays in full.
class RevealDirector : public engine::PerFrameComponent, public RevealGate {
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
    bool takeTap() override;

    bool opening_done() const { return done_; }
    RevealStage stage() const;
    // Something is drawn over the stage that takes the pointer there.
    bool covered() const;

private:
    void beginOpening();
    void finishOpening();
    engine::Routine open(DrawGroup g);
    engine::Routine pourCoins();
    engine::Routine sparkleGems();
    void lift();
    void showProgress();
    void play(const engine::AudioClip* clip);

    bool begun_ = false;     // the opening has started
    bool done_ = false;      // and is over
    bool burstHeard_ = false;
    bool coinsSeen_ = false;
    bool gemsSeen_ = false;
    engine::RoutineHandle opener_;
    engine::Rect boxRect_;
};

}  // namespace game
