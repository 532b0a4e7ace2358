#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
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
// The strip at the foot kept free for the advert banner, and the hint's line above it.
constexpr float kFootRoom = 174.0f;
constexpr float kHintHeight = 70.0f;

using engine::around;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A label over a soft copy of itself, so light text holds on any colour behind it. Both are
// layers of one group of least size r, the copy a little lower, and both shrink alike, then end
// in an ellipsis, before they leave it.
engine::Text& shadowedFit(Object& parent, const std::string& name, Rect r, const std::string& text, float size,
                          Color c) {
    const float drop = size * 0.06f;
    Object& both = ui::layers(parent, r);
    Object& under = ui::layers(both, {}, {0, drop, 0, 0});
    ui::fittedLabel(under, name + "Shadow", text, size, Color{0, 0, 0, 120}, HAlign::Center, true)
        .object()
        .layout.decoration = true;
    Object& over = ui::layers(both, {}, {0, 0, 0, drop});
    return ui::fittedLabel(over, name, text, size, c, HAlign::Center, true);
}

// A stage's words in one column down the canvas, clear of the art at its centre: top is where
// the first line starts.
Object& stageColumn(Object& layer, float top, float spacing = 0.0f) {
    return ui::column(layer, kFull, spacing, {40, top, 40, 0});
}

Object& layer(Object& parent, std::string name) {
    Object& o = ui::node(parent, std::move(name), kFull);
    o.setActive(false);
    return o;
}

// A rounded pill with the rarity's name on it, in its colour, centred in its column.
void rarityTag(Object& column, DrawGroup g, engine::Vec2 size) {
    const RarityStyle& st = rarityStyle(g);
    Object& tag = ui::layers(column, {0, 0, size.x, size.y});
    tag.layout.x = engine::Place::Center;
    ui::panel(tag, "RarityTag", {}, st.dark, size.y / 2);
    Object& face = ui::layers(tag, {}, {5, 5, 5, 5});
    ui::panel(face, "RarityTagFace", {}, st.color, (size.y - 10) / 2);
    shadowedFit(tag, "RarityName", {}, upper(rarityName(g)), size.y * 0.5f, theme::kInk);
}

Object& groupBanner(Object& root, const boxes::GroupTable& t) {
    Object& banner = layer(root, std::string(t.groupObject));
    ui::buildOnShow(banner, [&t](Object& b) {
        ui::picture(b, "Ribbon", {90, 150, 900, 225}, art::rarityRibbon(t.group), false).object().layout.decoration =
            true;  // the banner the rarity's name is written on
        // The band is the upper part of the ribbon; the tails hang below it.
        Object& words = ui::column(b, kFull, 0, {160, 165, 160, 0});
        shadowedFit(words, "RarityName", {0, 0, 0, 160}, upper(rarityName(t.group)), 88, theme::kInk);
    });
    return banner;
}

const RosterEntry& entryOf(const boxes::GroupMember& m) { return roster()[*rosterIndex(m.rosterKey)]; }

void fillUnlockClip(Object& clip, const boxes::GroupMember& m, DrawGroup g) {
    const RosterEntry& e = entryOf(m);
    auto& burst = ui::picture(clip, "Burst", around(kStage, 980, 980), art::revealBurst(g), false);
    burst.object().layout.decoration = true;
    auto& pic = ui::picture(clip, "Portrait", around(kStage, 560, 560), portrait(e.key));
    // Under the portrait: the name, then the tag.
    Object& caption = ui::node(clip, "Caption", kFull);
    Object& lines = stageColumn(caption, kStage.y + 300, 6);
    shadowedFit(lines, "Name", {0, 0, 0, 110}, std::string(e.displayName), 96, theme::kInk);
    Object& tag = ui::layers(lines, {0, 0, 420, 80});
    tag.layout.x = engine::Place::Center;
    ui::panel(tag, "NewTag", {}, theme::kGold, 40);
    ui::fittedLabel(tag, "NewText", "NEW VANTOR!", 44, Color::rgb(0x3A2100), HAlign::Center, true);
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
    // The heading, the room the portrait stands in, then its name and rarity.
    Object& lines = stageColumn(card, 230);
    ui::fittedLabel(lines, "Heading", "POWER UP!", 84, theme::kGold, HAlign::Center, true).object().layout.minSize.y =
        110;
    ui::node(lines, "", {0, 0, 0, kStage.y + 300 - 340});
    auto& glow = ui::picture(card, "Glow", around(kStage, 760, 760), art::softGlow(), false);
    glow.color = rarityColor(g).withAlpha(170);
    glow.object().layout.decoration = true;
    ui::picture(card, "Portrait", around(kStage, 540, 540), portrait(e.key));
    shadowedFit(lines, "Name", {0, 0, 0, 110}, std::string(e.displayName), 92, theme::kInk);
    ui::node(lines, "", {0, 0, 0, 2});
    rarityTag(lines, g, {320, 66});
}

Object& characterCard(Object& parent, const boxes::GroupMember& m, DrawGroup g) {
    Object& card = layer(parent, boxes::characterObject(m));
    ui::buildOnShow(card, [&m, g](Object& o) { fillCharacterCard(o, m, g); });
    return card;
}

// A pill with an icon and an amount, centred across the canvas from top down; returns the pill's
// layer, its amount label through out. The amount shrinks before it reaches the icon.
Object& amountPill(Object& root, const std::string& name, float top, engine::Vec2 size, const char* iconName,
                   engine::Text*& amount, const std::string& amountName) {
    Object& pill = layer(root, name);
    Object& lines = ui::column(pill, kFull, 0, {0, top, 0, 0}, engine::StackAlign::Center);
    Object& card = ui::layers(lines, {0, 0, size.x, size.y});
    ui::panel(card, "Pill", {}, theme::kPill, size.y / 2);
    const float side = size.y - 24;
    Object& inside = ui::row(card, {}, 14, {16, 12, 30, 12});
    ui::picture(inside, "Icon", {0, 0, side, side}, icon(iconName, static_cast<int>(side)));
    auto& text = ui::fittedLabel(inside, amountName, "", size.y * 0.62f, theme::kGold, HAlign::Center, true);
    text.object().layout.expand = 1;
    text.object().layout.y = engine::Place::Fill;
    amount = &text;
    return pill;
}

// A reward shown big in the middle: heading, glow, picture, amount.
Object& rewardStage(Object& root, const std::string& name, const char* heading, const char* iconName, Color glowColor,
                    engine::Text*& amount, const std::string& amountName) {
    Object& stage = layer(root, name);
    // The heading, the room the icon stands in, then the amount.
    Object& lines = stageColumn(stage, 250);
    ui::fittedLabel(lines, "Heading", heading, 84, theme::kGold, HAlign::Center, true).object().layout.minSize.y = 110;
    ui::node(lines, "", {0, 0, 0, kStage.y + 260 - 360});
    auto& glow = ui::picture(stage, "Glow", around(kStage, 720, 720), art::softGlow(), false);
    glow.color = glowColor;
    glow.object().layout.decoration = true;
    ui::picture(stage, "Icon", around(kStage, 480, 480), icon(iconName));
    amount = &shadowedFit(lines, amountName, {0, 0, 0, 180}, "", 150, theme::kInk);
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
        // The picture over the box's name, standing on the hint's line.
        Object& foot = ui::column(box, kFull, 0, {240, 0, 240, kFootRoom + kHintHeight});
        foot.get<engine::StackLayout>()->mainAlign = engine::StackAlign::End;
        auto& pic = ui::picture(foot, "Picture", {0, 0, 230, 230}, icon(info.picture, 230));
        pic.object().layout.x = engine::Place::Center;
        ui::fittedLabel(foot, "Title", std::string(info.title), 42, theme::kMutedInk, HAlign::Center, true)
            .object()
            .layout.minSize.y = 56;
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
        &amountPill(root, "img_power_points", 1272, {440, 110}, "power_points", loot.cant_power_points,
                    "cant_power_points");
    loot.img_coins = &rewardStage(root, "img_coins", "COINS", "coin", Color::rgb(0xFFC845, 190), loot.cant_coins,
                                  "cant_coins");
    loot.img_gems =
        &rewardStage(root, "img_gems", "GEMS", "gem", Color::rgb(0x62F2C4, 170), loot.cant_gems, "cant_gems");
    loot.img_tickets =
        &amountPill(root, "img_tickets", 1250, {440, 120}, "ticket", loot.cant_tickets, "cant_tickets");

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
    Object& progressLine = stageColumn(*loot.img_power_points, 360);
    director.progress = &ui::fittedLabel(progressLine, "PowerProgress", "", 58, theme::kInk, HAlign::Center, true);
    director.progress->object().layout.minSize.y = 90;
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

    Object& hintLine = ui::column(root, kFull, 0, {40, 0, 40, kFootRoom});
    hintLine.get<engine::StackLayout>()->mainAlign = engine::StackAlign::End;
    ui::inputHint(hintLine, "Hint", {0, 0, 0, kHintHeight}, "Tap to continue", "Press {a} to continue", 44,
                  theme::kMutedInk, HAlign::Center);

    // Shown when a stage cannot credit its reward: a damaged count must not hold the player here.
    // The card in the middle: what went wrong, then the way back under it.
    Object& problem = ui::modal(root, "RevealProblem");
    problem.add<engine::CenterBox>();
    Object& card = ui::layers(problem, {0, 0, 900, 0});
    ui::panel(card, "RevealProblemCard", {}, Color::rgb(0x1B1838), 40);
    Object& lines = ui::column(card, {}, 40, {50, 60, 50, 40});
    auto& text = ui::label(lines, "RevealProblemText", {0, 0, 0, 360}, "", 44, theme::kWarn);
    text.style.wrap = true;
    ui::button(lines, "RevealProblemBack", {0, 0, 600, 120}, "Back to the hub", theme::kPrimary,
               [&loot] { loot.btn_change_scene(LootSystem::kReturnScreen); })
        .object()
        .layout.x = engine::Place::Center;
    loot.problem = &problem;
    loot.problemText = &text;
}

}  // namespace game
