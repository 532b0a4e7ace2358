#include "engine/core/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "game/content/Icons.h"
#include "game/presentation/Backgrounds.h"
#include "game/presentation/ClickSound.h"
#include "game/presentation/Links.h"
#include "game/presentation/PopulateGrid.h"
#include "game/presentation/SoundSettings.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using engine::HAlign;
namespace theme = ui::theme;

namespace {

// What the game ships with, and under which terms.
constexpr const char* kLicences =
    "Vantor Boxes: MIT licence. "
    "SDL2, SDL2_ttf, SDL2_image and SDL2_mixer: zlib licence. "
    "SQLite: public domain. libcurl: curl licence (MIT style). "
    "nlohmann/json: MIT licence. fontconfig and FreeType: MIT style and FreeType licence. "
    "DejaVu Sans: Bitstream Vera and public-domain changes. "
    "Fallback fonts for Chinese, Japanese and emoji: SIL Open Font Licence or Apache 2.0, "
    "as their Debian packages state.";

constexpr const char* kCredits =
    "Game, code, pictures, music and sounds: the Vantor Boxes team. "
    "Every picture and sound is made by the game's own code.";

// A shortcut of the grid filler's row: a button that goes to a screen.
std::unique_ptr<engine::Object> shortcut(const char* name, const char* label, const char* screen) {
    auto o = std::make_unique<engine::Object>(name);
    o->rect = {0, 0, 420, 120};
    auto& scene = o->add<ChangeScene>();
    auto& b = o->add<engine::Button>();
    b.label = label;
    b.color = theme::kSecondary;
    b.labelSize = 44;
    b.addPressHandler([&scene, screen] { scene.btn_change_scene(screen); });
    return o;
}

// A volume row: its name, a step down, the bar, a step up and the value.
void volumeRow(engine::Object& root, const std::string& name, const char* caption, float y, SoundChannel channel) {
    auto& ctl = ui::node(root, name, {40, y, 1000, 90}).add<VolumeControl>();
    ctl.channel = channel;
    engine::Object& row = ctl.object();
    ui::label(row, "Caption", {40, 0, 190, 90}, caption, 42, theme::kInk, HAlign::Left);
    auto step = [&](const char* n, const char* text, float x, std::int32_t delta) {
        auto& b = ui::button(row, n, {x, 5, 90, 80}, text, theme::kQuiet, [&ctl, delta] { ctl.step(delta); });
        b.labelSize = 52;
        b.cornerRadius = 40;
    };
    step("Down", "-", 230, -1);
    auto& bar = row.createChild("Bar");
    bar.rect = {345, 30, 380, 30};
    ctl.bar = &bar.add<engine::Slider>();
    ctl.bar->fill = theme::kGold;
    ctl.bar->cornerRadius = 15;
    step("Up", "+", 745, +1);
    ctl.value = &ui::label(row, "Value", {845, 0, 130, 90}, "", 38, theme::kMutedInk, HAlign::Right);
}

}  // namespace

void registerAboutTemplates(engine::Engine& engine) {
    engine.registerTemplate(kShortcutShopTemplate, [] { return shortcut("ShortcutShop", "Box Shop", kShopScreen); });
    engine.registerTemplate(kShortcutCollectionTemplate,
                            [] { return shortcut("ShortcutCollection", "Collection", kCollectionScreen); });
}

void buildAboutScreen(engine::Object& root) {
    ui::backdrop(root);
    addMusic(root);  // heard while its volume is set
    auto& scene = root.add<ChangeScene>();

    ui::label(root, "Title", {40, 60, 1000, 120}, "Vantor Boxes", 92, theme::kGold, HAlign::Center, true);
    ui::label(root, "Version", {40, 180, 1000, 60}, std::string("Version ") + kGameVersion, 40, theme::kMutedInk);

    ui::panel(root, "CreditsCard", {40, 270, 1000, 250}, theme::kCard, 36);
    ui::label(root, "CreditsTitle", {80, 290, 920, 60}, "Credits", 46, theme::kInk, HAlign::Left, true);
    ui::label(root, "Credits", {80, 355, 920, 150}, kCredits, 36, theme::kMutedInk, HAlign::Left).style.wrap = true;

    ui::panel(root, "LicencesCard", {40, 540, 1000, 440}, theme::kCard, 36);
    ui::label(root, "LicencesTitle", {80, 560, 920, 60}, "Licences", 46, theme::kInk, HAlign::Left, true);
    ui::label(root, "Licences", {80, 625, 920, 340}, kLicences, 32, theme::kMutedInk, HAlign::Left).style.wrap = true;

    // Links.
    auto link = [&](const char* name, const char* text, float x, const char* address) {
        auto& b = ui::button(root, name, {x, 1005, 490, 120}, text, theme::kQuiet, nullptr);
        b.labelSize = 42;
        auto& opener = b.object().add<AbrirUrl>();
        opener.URL = address;
        b.addPressHandler([&opener] { opener.AbrirPagina(); });
    };
    link("PrivacyLink", "Privacy policy", 40, kPrivacyPolicyAddress);
    link("WebsiteLink", "Website", 550, kWebsiteAddress);

    // Sound: on or off, and the two volumes, all kept in the profile.
    ui::panel(root, "SoundCard", {40, 1145, 1000, 310}, theme::kCard, 36);
    ui::label(root, "SoundTitle", {80, 1160, 600, 70}, "Sound", 46, theme::kInk, HAlign::Left, true);
    ui::muteButton(root, {920, 1155, 90, 90});
    volumeRow(root, "MusicVolume", "Music", 1250, SoundChannel::Music);
    volumeRow(root, "EffectsVolume", "Effects", 1350, SoundChannel::Effects);

    // The grid filler's row of shortcuts: copies of the two templates whose flags read "0".
    auto& holder = ui::node(root, "ShortcutTemplates", {});
    holder.setActive(false);
    // Room for both copies side by side; the stack places whichever the filler made.
    auto& row = ui::node(root, "Shortcuts", {100, 1475, 880, 120});
    auto& filler = row.add<PopulateGrid>();
    for (const char* t : {kShortcutShopTemplate, kShortcutCollectionTemplate})
        if (engine::Object* made = holder.instantiateChild(t)) filler.plantillas.push_back(made->get<engine::Button>());
    auto& stack = row.add<engine::StackLayout>();
    stack.direction = engine::StackLayout::Direction::Horizontal;
    stack.spacing = 40.0f;

    // Motion: backdrops and decoration still, the reveal and the wheel short.
    ui::panel(root, "MotionCard", {40, 1615, 620, 120}, theme::kCard, 36);
    ui::label(root, "MotionTitle", {70, 1615, 330, 120}, "Reduce motion", 38, theme::kInk, HAlign::Left, true);
    auto& motion = ui::button(root, "ReduceMotion", {420, 1630, 220, 90}, "Off", theme::kQuiet, nullptr);
    motion.labelSize = 44;
    motion.cornerRadius = 45;
    motion.object().add<MotionToggle>();

    // Beside it, clear of the banner's strip at the bottom, which would take its presses.
    auto& back = ui::button(root, "BackButton", {680, 1615, 360, 120}, "Back", theme::kPrimary,
                            [&scene] { scene.btn_change_scene(kHubScreen); });
    back.backControl = true;
    back.padShortcut = engine::PadButton::Start;
}

}  // namespace game
