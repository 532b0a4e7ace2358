#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "game/boxes/BoxDraw.h"
#include "game/boxes/BoxReceipt.h"
#include "game/boxes/BoxTables.h"
#include "game/profile/Roster.h"
#include "game/profile/ScreenNames.h"

namespace engine {
class AudioSource;
class Object;
class Text;
}  // namespace engine

namespace game {

// The two objects the draw may show for one character.
struct VantorObjects {
    engine::Object* character = nullptr;  // portrait and name: an owned character gets points
    engine::Object* clip = nullptr;       // reveal animation: the character is new
};

// What may stand between a tap and the reveal: the box still opening, an advert over the screen.
class RevealGate {
public:
    virtual ~RevealGate() = default;
    // Sees each tap first; true when it took the tap, which then moves no reward on.
    virtual bool takeTap() = 0;

protected:
    RevealGate() = default;
    RevealGate(const RevealGate&) = default;
    RevealGate& operator=(const RevealGate&) = default;
};

// The box-opening screen: rolls a rarity for the stored box type, draws a character of it
// (unlocking it or crediting points) and records it while the screen is set up; then each tap
// shows the next reward and credits it: character, coins, gems (and perhaps tickets), hub.
class LootSystem : public engine::PerFrameComponent {
public:
    // Screen design.
    std::array<engine::Object*, kDrawGroupCount> groupObjects{};  // VantorsTrophy .. VantorsChromatic
    std::array<VantorObjects, kRosterSize> vantors{};             // by seeding position
    engine::AudioClipRef myclip;
    engine::Object* img_coins = nullptr;
    engine::Object* img_gems = nullptr;
    engine::Object* img_power_points = nullptr;
    engine::Object* img_tickets = nullptr;
    engine::Text* cant_coins = nullptr;
    engine::Text* cant_gems = nullptr;
    engine::Text* cant_power_points = nullptr;
    engine::Text* cant_tickets = nullptr;
    engine::Object* problem = nullptr;  // says a stage could not credit, offers the hub
    engine::Text* problemText = nullptr;
    RevealGate* gate = nullptr;  // optional

    static constexpr const char* kReturnScreen = kHubScreen;

    void onStart() override;
    void onUpdate() override;
    void btn_change_scene(const std::string& scene_name);

    // What the draw showed (null before it, or when the box type was not recognised).
    engine::Object* drawn() const { return PJ; }
    bool drewNewVantor() const { return nuevoVantor != 0; }
    // What the draw gave (and, after the last tap, what the box credited).
    const BoxCredit& credit() const { return credit_; }

private:
    // The rarity roll for this screen's box type, logged; none when the type is not recognised.
    std::optional<DrawGroup> rollGroup();
    void Spawnner();
    // Draws a character of the group, shows it and records it.
    engine::Object* drawFrom(DrawGroup g);

    std::int32_t GenerarMonedas();
    std::int32_t GenerarGems();
    // The box type of this screen ("Chest", read once); null when unrecognised.
    const boxes::BoxInfo* chestBox();

    void toCoins();
    void toGems();
    void toHub();
    void clickSound();
    // Writes the drawn character's record and commits; throws, leaving the stage, on failure.
    void savePoints();
    // Shows that a damaged count stopped the stage; the failure then goes on to the log.
    [[noreturn]] void stageFailed(const std::exception& e);
    engine::AudioSource& source();

    engine::Object* PJ = nullptr;
    BoxCredit credit_;  // handed to the hub with the last tap
    std::int32_t nuevoVantor = 0;
    std::int32_t Gmon = 0;
    std::int32_t Ggem = 0;
    std::int32_t Gtickets = 0;
    std::int64_t historyRow = 0;  // this box's row of the history, once drawn
    // The character's record as the draw decided it, written until a commit holds it.
    std::vector<std::pair<std::string, std::string>> pointsWrites_;
    bool pointsSaved_ = true;
    // The last stage's ticket draw, kept so that a retry after a failed save draws nothing new.
    std::optional<boxes::TicketDraw> ticketDraw_;
    // The draw as the history records it, written with the character's record.
    BoxType drawnType_{};
    std::string drawnKey_;
    DrawGroup drawnGroup_{};
};

}  // namespace game
