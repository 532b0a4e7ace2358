#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/boxes/BoxTables.h"
#include "game/boxes/LootSystem.h"
#include "game/boxes/visibilidadCofre.h"
#include "game/content/Icons.h"
#include "game/content/Portraits.h"
#include "game/content/Rarity.h"
#include "game/content/Sounds.h"
#include "game/presentation/Backgrounds.h"
#include "game/presentation/RevealArt.h"
#include "game/presentation/RevealDirector.h"
#include "game/presentation/UnlockReveal.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

using engine::Color;
using engine::HAlign;
using engine::Object;
using engine::Rect;
namespace theme = ui::theme;

namespace {

// Every layer of the screen spans the whole canvas, so the rectangles below read as canvas
// positions. The reveal is centred on this point.
constexpr engine::Vec2 kStage{540.0f, 780.0f};
// The opening box is painted at the size it is shown.
constexpr int kBigBox = 440;
constexpr Rect kFull{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};

using engine::around;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A label over a soft copy of itself, so light text holds on any colour behind it.
engine::Text& shadowedLabel(Object& parent, const std::string& name, Rect r, const std::string& text,
                            float size, Color c) {
    ui::label(parent, name + "Shadow", {r.x, r.y + size * 0.06f, r.w, r.h}, text, size, Color{0, 0, 0, 120},
              HAlign::Center, true)
        .object()
        .layout.decoration = true;
    return ui::label(parent, name, r, text, size, c, HAlign::Center, true);
}

Object& layer(Object& parent, std::string name) {
    Object& o = ui::node(parent, std::move(name), kFull);
    o.setActive(false);
    return o;
}

// A rounded pill with the rarity's name on it, in its colour.
void rarityTag(Object& parent, DrawGroup g, Rect r) {
    const RarityStyle& st = rarityStyle(g);
    ui::panel(parent, "RarityTag", r, st.dark, r.h / 2);
    ui::panel(parent, "RarityTagFace", r.inset(5), st.color, (r.h - 10) / 2);
    shadowedLabel(parent, "RarityName", r, upper(rarityName(g)), r.h * 0.5f, theme::kInk);
}

Object& groupBanner(Object& root, const boxes::GroupTable& t) {
    Object& banner = layer(root, std::string(t.groupObject));
    ui::buildOnShow(banner, [&t](Object& b) {
        ui::picture(b, "Ribbon", {90, 150, 900, 225}, art::rarityRibbon(t.group), false).object().layout.decoration =
            true;  // the banner the rarity's name is written on
        // The band is the upper part of the ribbon; the tails hang below it.
        shadowedLabel(b, "RarityName", {160, 165, 760, 160}, upper(rarityName(t.group)), 88, theme::kInk);
    });
    return banner;
}

const RosterEntry& entryOf(const boxes::GroupMember& m) { return roster()[*rosterIndex(m.rosterKey)]; }

void fillUnlockClip(Object& clip, const boxes::GroupMember& m, DrawGroup g) {
    const RosterEntry& e = entryOf(m);
    auto& burst = ui::picture(clip, "Burst", around(kStage, 980, 980), art::revealBurst(g), false);
    burst.object().layout.decoration = true;
    auto& pic = ui::picture(clip, "Portrait", around(kStage, 560, 560), portrait(e.key));
    Object& caption = ui::node(clip, "Caption", kFull);
    shadowedLabel(caption, "Name", {40, 1080, 1000, 110}, std::string(e.displayName), 96, theme::kInk);
    ui::panel(caption, "NewTag", {330, 1196, 420, 80}, theme::kGold, 40);
    ui::label(caption, "NewText", {330, 1196, 420, 80}, "NEW VANTOR!", 44, Color::rgb(0x3A2100), HAlign::Center,
              true);
    if (auto* reveal = clip.get<UnlockReveal>()) {
        reveal->portrait = &pic.object();
        reveal->burst = &burst.object();
        reveal->caption = &caption;
    }
}

// The reveal builds its clip when the clip first shows, just before it starts: one component
// on each of the 53 hidden clips instead of a builder and the reveal.
class BuiltUnlockReveal final : public UnlockReveal {
public:
    const boxes::GroupMember* member = nullptr;
    DrawGroup group{};

    void onStart() override {
        if (member) {
            const boxes::GroupMember& m = *std::exchange(member, nullptr);
            fillUnlockClip(object(), m, group);
        }
        UnlockReveal::onStart();
    }
};

Object& unlockClip(Object& parent, const boxes::GroupMember& m, DrawGroup g) {
    Object& clip = layer(parent, boxes::clipObject(m));
    // Here from the start, so that the director can time it.
    auto& reveal = clip.add<BuiltUnlockReveal>();
    reveal.member = &m;
    reveal.group = g;
    return clip;
}

void fillCharacterCard(Object& card, const boxes::GroupMember& m, DrawGroup g) {
    const RosterEntry& e = entryOf(m);
    ui::label(card, "Heading", {0, 230, 1080, 110}, "POWER UP!", 84, theme::kGold, HAlign::Center, true);
    auto& glow = ui::picture(card, "Glow", around(kStage, 760, 760), art::softGlow(), false);
    glow.color = rarityColor(g).withAlpha(170);
    glow.object().layout.decoration = true;
    ui::picture(card, "Portrait", around(kStage, 540, 540), portrait(e.key));
    shadowedLabel(card, "Name", {40, 1080, 1000, 110}, std::string(e.displayName), 92, theme::kInk);
    rarityTag(card, g, {380, 1192, 320, 66});
}

Object& characterCard(Object& parent, const boxes::GroupMember& m, DrawGroup g) {
    Object& card = layer(parent, boxes::characterObject(m));
    ui::buildOnShow(card, [&m, g](Object& o) { fillCharacterCard(o, m, g); });
    return card;
}

// A pill with an icon and an amount; returns the pill's object, its amount label through out.
Object& amountPill(Object& root, const std::string& name, Rect r, const char* iconName, engine::Text*& amount,
                   const std::string& amountName) {
    Object& pill = layer(root, name);
    ui::panel(pill, "Pill", r, theme::kPill, r.h / 2);
    ui::picture(pill, "Icon", {r.x + 16, r.y + 12, r.h - 24, r.h - 24}, icon(iconName, static_cast<int>(r.h - 24)));
    amount = &ui::label(pill, amountName, {r.x + r.h, r.y, r.w - r.h - 30, r.h}, "", r.h * 0.62f, theme::kGold,
                        HAlign::Center, true);
    return pill;
}

// A reward shown big in the middle: heading, glow, picture, amount.
Object& rewardStage(Object& root, const std::string& name, const char* heading, const char* iconName, Color glowColor,
                    engine::Text*& amount, const std::string& amountName) {
    Object& stage = layer(root, name);
    ui::label(stage, "Heading", {0, 250, 1080, 110}, heading, 84, theme::kGold, HAlign::Center, true);
    auto& glow = ui::picture(stage, "Glow", around(kStage, 720, 720), art::softGlow(), false);
    glow.color = glowColor;
    glow.object().layout.decoration = true;
    ui::picture(stage, "Icon", around(kStage, 480, 480), icon(iconName));
    ui::label(stage, amountName + "Shadow", {0, 1050, 1080, 170}, "", 150, Color{0, 0, 0, 120}, HAlign::Center,
              true)
        .object()
        .layout.decoration = true;
    amount = &ui::label(stage, amountName, {0, 1040, 1080, 170}, "", 150, theme::kInk, HAlign::Center, true);
    return stage;
}

}  // namespace

void buildBoxScreen(Object& root) {
    ui::backdrop(root, ui::Backdrop::Rays);
    auto& loot = root.add<LootSystem>();
    auto& chest = root.add<visibilidadCofre>();
    loot.myclip = clickSound();

    // The box being opened sits near the foot of the screen for the whole reveal; the strip
    // below the hint stays free for the advert banner.
    struct BoxLook {
        const char* object;
        Object* visibilidadCofre::*field;
    };
    // In box type order.
    const std::array<BoxLook, boxes::kBoxTypeCount> looks = {{
        {"cofreFree", &visibilidadCofre::cofreFree},
        {"cofreAd", &visibilidadCofre::cofreAd},
        {"cofre600", &visibilidadCofre::cofre600},
        {"cofreMaster", &visibilidadCofre::cofreMaster},
        {"cofreCaja", &visibilidadCofre::cofreCaja},
    }};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const boxes::BoxInfo& info = boxes::boxTypes()[i];
        Object& box = layer(root, looks[i].object);
        ui::picture(box, "Picture", {425, 1395, 230, 230}, icon(info.picture, 230));
        ui::label(box, "Title", {240, 1618, 600, 56}, std::string(info.title), 42, theme::kMutedInk,
                  HAlign::Center, true);
        chest.*looks[i].field = &box;
    }

    // The seven rarity banners, then every character's two objects, group by group.
    Object& vantors = ui::node(root, "Vantors", kFull);
    for (const boxes::GroupTable& t : boxes::groupTables())
        loot.groupObjects[static_cast<std::size_t>(t.group)] = &groupBanner(root, t);
    for (const boxes::GroupTable& t : boxes::groupTables()) {
        for (const boxes::GroupMember& m : t.members) {
            const std::size_t i = *rosterIndex(m.rosterKey);
            loot.vantors[i].character = &characterCard(vantors, m, t.group);
            loot.vantors[i].clip = &unlockClip(vantors, m, t.group);
        }
    }

    loot.img_power_points =
        &amountPill(root, "img_power_points", {320, 1272, 440, 110}, "power_points", loot.cant_power_points,
                    "cant_power_points");
    loot.img_coins = &rewardStage(root, "img_coins", "COINS", "coin", Color::rgb(0xFFC845, 190), loot.cant_coins,
                                  "cant_coins");
    loot.img_gems =
        &rewardStage(root, "img_gems", "GEMS", "gem", Color::rgb(0x62F2C4, 170), loot.cant_gems, "cant_gems");
    loot.img_tickets =
        &amountPill(root, "img_tickets", {320, 1250, 440, 120}, "ticket", loot.cant_tickets, "cant_tickets");

    // Coins pour into the coin stage; glints play round the gem.
    auto& director = root.add<RevealDirector>();
    director.loot = &loot;
    loot.gate = &director;
    auto& voice = ui::node(root, "RevealVoice", {}).add<engine::AudioSource>();
    voice.playOnEnable = false;
    director.voice = &voice;
    director.stageCentre = kStage;
    director.coinStage = loot.img_coins;
    director.gemStage = loot.img_gems;
    // Under the heading of a power-up, shown and hidden with the points.
    director.progress =
        &ui::label(*loot.img_power_points, "PowerProgress", {40, 360, 1000, 90}, "", 58, theme::kInk, HAlign::Center, true);
    // Built when their stage first shows; the director waits a frame for them.
    Object& pourLayer = ui::node(*loot.img_coins, "Pour", kFull);
    pourLayer.layout.decoration = true;  // coins falling over the stage, on purpose
    ui::buildOnShow(pourLayer, [&director](Object& pour) {
        for (int i = 0; i < 12; ++i) {
            auto& c = ui::picture(pour, "Drop" + std::to_string(i), around(kStage, 90, 90), icon("coin", 90));
            c.object().setActive(false);
            director.coinDrops.push_back(&c);
        }
    });
    Object& glintLayer = ui::node(*loot.img_gems, "Glints", kFull);
    glintLayer.layout.decoration = true;  // sparkles over the gems, on purpose
    ui::buildOnShow(glintLayer, [&director](Object& glints) {
        const std::array<engine::Vec2, 6> glintAt = {{{-170, -150}, {190, -110}, {-200, 90}, {160, 170}, {20, -230}, {-40, 220}}};
        for (std::size_t i = 0; i < glintAt.size(); ++i) {
            auto& g = ui::picture(glints, "Glint" + std::to_string(i),
                                  around({kStage.x + glintAt[i].x, kStage.y + glintAt[i].y}, 120, 120), icon("sparkle1"), false);
            g.object().setActive(false);
            auto& frames = g.object().add<GIFS>();
            frames.frames = {icon("sparkle0"), icon("sparkle1"), icon("sparkle2"), icon("sparkle3")};
            frames.fps = static_cast<std::int32_t>(8 + i % 3);
            director.gemSparkles.push_back(&g.object());
        }
    });

    // The box opening, over everything drawn so far until it has burst.
    Object& opening = ui::node(root, "Opening", kFull);
    opening.layout.overlay = true;  // a layer over the whole stage while it plays
    opening.setActive(false);
    director.opening = &opening;
    director.curtain = &ui::picture(opening, "Curtain", kFull, icon("background"), false);
    director.curtain->color = Color{};
    director.curtain->object().layout.decoration = true;
    auto& beams = ui::picture(opening, "Beams", around(kStage, 1900, 1900), icon("rays"), false);
    beams.object().add<RotarFondo>().RotationSpeed = 45.0f;
    beams.object().layout.decoration = true;
    director.beams = &beams;
    director.glow = &ui::picture(opening, "BoxGlow", around(kStage, 820, 820), art::softGlow(), false);
    director.glow->object().layout.decoration = true;
    director.box = &ui::picture(opening, "BigBox", around(kStage, kBigBox, kBigBox), nullptr);
    for (int i = 0; i < 27; ++i) {
        auto& p = ui::picture(opening, "Spark" + std::to_string(i), around(kStage, 80, 80), icon("sparkle1"), false);
        p.object().layout.decoration = true;
        director.particles.push_back(&p);
    }
    director.flash = &ui::panel(opening, "Flash", kFull, Color{255, 255, 255, 0});
    for (std::size_t i = 0; i < looks.size(); ++i) {
        director.chestObjects.push_back(chest.*looks[i].field);
        director.bigBoxes.push_back(icon(boxes::boxTypes()[i].picture, kBigBox));
    }

    ui::inputHint(root, "Hint", {0, 1676, 1080, 70}, "Tap to continue", "Press {a} to continue", 44, theme::kMutedInk,
                  HAlign::Center);

    // Shown when a stage cannot credit its reward: a damaged count must not hold the player here.
    Object& problem = ui::modal(root, "RevealProblem");
    ui::panel(problem, "RevealProblemCard", {90, 640, 900, 640}, Color::rgb(0x1B1838), 40);
    auto& text = ui::label(problem, "RevealProblemText", {140, 700, 800, 360}, "", 44, theme::kWarn);
    text.style.wrap = true;
    ui::button(problem, "RevealProblemBack", {240, 1110, 600, 120}, "Back to the hub", theme::kPrimary,
               [&loot] { loot.btn_change_scene(LootSystem::kReturnScreen); });
    loot.problem = &problem;
    loot.problemText = &text;
}

}  // namespace game
