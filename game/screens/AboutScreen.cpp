#include "engine/runtime/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "game/content/Icons.h"
#include "game/presentation/Backgrounds.h"
#include "game/presentation/ClickSound.h"
#include "game/links/Links.h"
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
    "SDL2, SDL2_image and SDL2_mixer: zlib licence. "
    "SQLite: public domain. libcurl: curl licence (MIT style). "
    "nlohmann/json: MIT licence. fontconfig and FreeType: MIT style and FreeType licence. "
    "DejaVu Sans: Bitstream Vera and public-domain changes. "
    "Fallback fonts for Chinese, Japanese and emoji: SIL Open Font Licence or Apache 2.0, "
    "as their Debian packages state.";

// Wrapped at size 36 into a box 920 wide and 150 high, so a much longer text needs a taller box
// and card.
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
    // The handler keeps the screen pointer, not a copy of the text, so the name passed in must
    // outlive the button.
    b.addPressHandler([&scene, screen] { scene.btn_change_scene(screen); });
    return o;
}

// A volume row: its name, a step down, the bar, a step up and the value, in a row of the card.
void volumeRow(engine::Object& parent, const std::string& name, const char* caption, SoundChannel channel) {
    auto& ctl = ui::node(parent, name, {0, 0, 1000, 90}).add<VolumeControl>();
    ctl.channel = channel;
    engine::Object& row = ctl.object();
    auto& stack = row.add<engine::StackLayout>();
    stack.direction = engine::StackLayout::Direction::Horizontal;
    stack.padding = {40, 5, 25, 5};
    stack.spacing = 20;
    stack.align = engine::StackAlign::Center;
    ui::fittedLabel(row, "Caption", caption, 42, theme::kInk, HAlign::Left).object().rect = {0, 0, 170, 80};
    auto step = [&](const char* n, const char* text, std::int32_t delta) {
        auto& b = ui::button(row, n, {0, 0, 90, 80}, text, theme::kQuiet, [&ctl, delta] { ctl.step(delta); });
        b.labelSize = 52;
        b.cornerRadius = 40;
    };
    step("Down", "-", -1);
    auto& bar = row.createChild("Bar");
    bar.rect = {0, 0, 300, 30};
    bar.layout.expand = 1;
    ctl.bar = &bar.add<engine::Slider>();
    ctl.bar->fill = theme::kGold;
    ctl.bar->cornerRadius = 15;
    step("Up", "+", +1);
    ctl.value = &ui::fittedLabel(row, "Value", "", 38, theme::kMutedInk, HAlign::Right);
    ctl.value->object().rect = {0, 0, 110, 80};
}

// A card: its panel under a column of its lines, with a title on top.
engine::Object& card(engine::Object& parent, const char* panelName, const char* titleName, const char* title,
                     float height) {
    engine::Object& c = ui::layers(parent, {0, 0, 1000, height});
    ui::panel(c, panelName, {}, theme::kCard, 36);
    engine::Object& lines = ui::column(c, {}, 6, {40, 16, 40, 16});
    if (titleName)
        ui::fittedLabel(lines, titleName, title, 46, theme::kInk, HAlign::Left, true).object().rect = {0, 0, 0, 60};
    return lines;
}

}  // namespace

void registerAboutTemplates(engine::Engine& engine) {
    engine.registerTemplate(kShortcutShopTemplate, [] { return shortcut("ShortcutShop", "Box Shop", kShopScreen); });
    engine.registerTemplate(kShortcutCollectionTemplate,
                            [] { return shortcut("ShortcutCollection", "Collection", kCollectionScreen); });
}

void buildAboutScreen(engine::Object& root) {
    using engine::StackAlign;
    ui::backdrop(root);
    addMusic(root);  // heard while its volume is set
    auto& scene = root.add<ChangeScene>();

    // One column from the title down; the licences take what the rest leaves.
    engine::Object& page = ui::column(root, {40, 60, 1000, 1690}, 18);
    ui::fittedLabel(page, "Title", "Vantor Boxes", 92, theme::kGold, HAlign::Center, true).object().rect = {0, 0, 0, 110};
    ui::fittedLabel(page, "Version", std::string("Version ") + kGameVersion, 40, theme::kMutedInk).object().rect = {
        0, 0, 0, 56};

    engine::Object& credits = card(page, "CreditsCard", "CreditsTitle", "Credits", 250);
    ui::label(credits, "Credits", {0, 0, 0, 150}, kCredits, 36, theme::kMutedInk, HAlign::Left).style.wrap = true;

    engine::Object& licences = card(page, "LicencesCard", "LicencesTitle", "Licences", 440);
    licences.parent()->layout.expand = 1;
    auto& licenceText = ui::label(licences, "Licences", {0, 0, 0, 330}, kLicences, 32, theme::kMutedInk, HAlign::Left);
    licenceText.style.wrap = true;
    licenceText.style.valign = engine::VAlign::Top;
    licenceText.object().layout.expand = 1;

    // Links.
    engine::Object& links = ui::row(page, {0, 0, 1000, 120}, 20, {}, StackAlign::Fill);
    auto link = [&](const char* name, const char* text, const char* address) {
        auto& b = ui::button(links, name, {0, 0, 0, 120}, text, theme::kQuiet, nullptr);
        b.object().layout.expand = 1;
        b.labelSize = 42;
        auto& opener = b.object().add<AbrirUrl>();
        opener.URL = address;
        b.addPressHandler([&opener] { opener.AbrirPagina(); });
    };
    link("PrivacyLink", "Privacy policy", kPrivacyPolicyAddress);
    link("WebsiteLink", "Website", kWebsiteAddress);

    // Sound: on or off, and the two volumes, all kept in the profile.
    engine::Object& sound = card(page, "SoundCard", nullptr, nullptr, 310);
    sound.get<engine::StackLayout>()->padding = {0, 10, 0, 10};
    engine::Object& soundHead = ui::row(sound, {0, 0, 0, 90}, 20, {40, 0, 30, 0});
    ui::fittedLabel(soundHead, "SoundTitle", "Sound", 46, theme::kInk, HAlign::Left, true).object().layout.expand = 1;
    ui::muteButton(soundHead, {0, 0, 90, 90});
    volumeRow(sound, "MusicVolume", "Music", SoundChannel::Music);
    volumeRow(sound, "EffectsVolume", "Effects", SoundChannel::Effects);

    // The grid filler's row of shortcuts: copies of the two templates whose flags read "0".
    auto& holder = ui::node(root, "ShortcutTemplates", {});
    holder.setActive(false);
    // Room for both copies side by side; the stack places whichever the filler made.
    auto& row = ui::node(page, "Shortcuts", {0, 0, 880, 120});
    row.layout.x = engine::Place::Center;
    auto& filler = row.add<PopulateGrid>();
    for (const char* t : {kShortcutShopTemplate, kShortcutCollectionTemplate})
        if (engine::Object* made = holder.instantiateChild(t)) filler.plantillas.push_back(made->get<engine::Button>());
    auto& stack = row.add<engine::StackLayout>();
    stack.direction = engine::StackLayout::Direction::Horizontal;
    stack.spacing = 40.0f;

    // Motion: backdrops and decoration still, the reveal and the wheel short; beside it, clear
    // of the banner's strip at the bottom, which would take its presses, the way back.
    engine::Object& foot = ui::row(page, {0, 0, 1000, 120}, 20, {}, StackAlign::Fill);
    engine::Object& motionCard = ui::layers(foot, {0, 0, 620, 120});
    ui::panel(motionCard, "MotionCard", {}, theme::kCard, 36);
    engine::Object& motionRow = ui::row(motionCard, {}, 16, {30, 15, 20, 15});
    ui::fittedLabel(motionRow, "MotionTitle", "Reduce motion", 38, theme::kInk, HAlign::Left, true).object().layout.expand =
        1;
    auto& motion = ui::button(motionRow, "ReduceMotion", {0, 0, 220, 90}, "Off", theme::kQuiet, nullptr);
    motion.labelSize = 44;
    motion.cornerRadius = 45;
    motion.object().add<MotionToggle>();
    auto& back = ui::button(foot, "BackButton", {0, 0, 360, 120}, "Back", theme::kPrimary,
                            [&scene] { scene.btn_change_scene(kHubScreen); });
    back.object().layout.expand = 1;
    back.backControl = true;
    back.padShortcut = engine::PadButton::Start;
}

}  // namespace game
