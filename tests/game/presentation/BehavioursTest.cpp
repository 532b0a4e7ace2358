/*
 * Builds small screens and checks the behaviours attached to their objects: sounds, the scene
 * button, a key toggle, a greeting and the grid that copies template buttons. Tests drive them
 * with direct presses or scripted keys, step frames, then read the objects, the captured log or
 * the audio device's count. Screen changes and the grid's wiring happen as frames run, so a step
 * between an action and its check is often needed.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/content/Sounds.h"
#include "game/presentation/ClickSound.h"
#include "game/links/Links.h"
#include "game/presentation/PopulateGrid.h"
#include "game/profile/Keys.h"
#include "tests/support/TestGame.h"

namespace {

using testing_support::TestEngine;

// One screen holding whatever the test builds into it.
struct StageBase {
    // Kept apart from the test class so that a stage can also be created as a plain local object,
    // once per case; a ::testing::Test has a pure virtual body and cannot be.
    TestEngine t;
    engine::Engine& e() { return *t.engine; }
    void show(std::function<void(engine::Object&)> build) {
        e().registerScreen("Stage", [build](engine::Object& root) { build(root); });
        e().start("Stage");
        // One frame runs so that the components have started before the test looks at them.
        t.frames(1);
    }
};

struct Stage : StageBase, ::testing::Test {};

TEST_F(Stage, TwoQuickPressesOfAClickButtonPlayTwoOverlappingClicks) {
    engine::Button* b = nullptr;
    int designHandler = 0;
    show([&](engine::Object& root) {
        auto& o = root.createChild("B");
        b = &o.add<engine::Button>();
        b->addPressHandler([&] { ++designHandler; });
        o.add<game::ClickSound>().sound = game::clickSound();
    });
    e().press(*b);
    // No frame runs between the two presses, so the second click must not wait for the first or
    // replace it.
    e().press(*b);
    EXPECT_EQ(t.backend.audioDev.played, 2);
    EXPECT_EQ(designHandler, 2);  // the design's own handler still runs
}

TEST_F(Stage, AnEarlierPlayerOnTheObjectCarriesTheClickAndTheAddedOneStaysIdle) {
    engine::Object* o = nullptr;
    show([&](engine::Object& root) {
        o = &root.createChild("B");
        o->add<engine::Button>();
        auto& earlier = o->add<engine::AudioSource>();
        earlier.playOnEnable = false;
        // Sonido brings an audio player of its own, which makes two on this object.
        o->add<game::Sonido>().sound = game::clickSound();
    });
    std::vector<engine::AudioSource*> players;
    for (auto& c : o->components())
        if (auto* s = dynamic_cast<engine::AudioSource*>(c.get())) players.push_back(s);
    ASSERT_EQ(players.size(), 2u);
    // Components are listed in the order they were added, so index 0 is the player that was there
    // first. It gets the clip and keeps its setting not to play by itself.
    EXPECT_EQ(players[0]->clip, game::clickSound());
    EXPECT_FALSE(players[0]->playOnEnable);
    EXPECT_EQ(players[1]->clip, nullptr);
}

TEST_F(Stage, TheSoundHolderKeepsThePlayerOfTheLastToStartAndForgetsItWithItsScreen) {
    engine::Object* second = nullptr;
    show([&](engine::Object& root) {
        for (const char* n : {"A1", "A2"}) {
            auto& o = root.createChild(n);
            o.add<engine::AudioSource>().playOnEnable = false;
            o.add<game::Audio>();
            // Overwritten on each pass, so it ends on A2, the last to start.
            second = &o;
        }
    });
    EXPECT_EQ(game::Audio::audioSrcOf(e()), second->get<engine::AudioSource>());
    ASSERT_NE(game::Audio::soundOf(e()), nullptr);
    EXPECT_EQ(game::Audio::soundOf(e()), game::packagedSound("sound"));
    e().registerScreen("Empty", [](engine::Object&) {});
    e().loadScreen("Empty");
    t.frames(1);
    // The player went away with its screen; a holder that still pointed at it would dangle.
    EXPECT_EQ(game::Audio::audioSrcOf(e()), nullptr);
}

TEST_F(Stage, TheSceneButtonLogsBeforeTheScreenChanges) {
    game::ChangeScene* cs = nullptr;
    show([&](engine::Object& root) { cs = &root.add<game::ChangeScene>(); });
    e().registerScreen("Scene3", [](engine::Object&) {});
    // Clears what the start wrote, so the line found below can only come from the button.
    t.log.clearCaptured();
    cs->btn_change_scene("Scene3");
    EXPECT_TRUE(t.log.contains("Cambiando Scena"));
    EXPECT_EQ(e().currentScreen(), "Stage");  // the load waits for the end of the frame
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "Scene3");
}

TEST_F(Stage, ETogglesTheTestObjectAndUnderAHiddenParentOnlyMarksItShown) {
    engine::Object* parent = nullptr;
    engine::Object* target = nullptr;
    show([&](engine::Object& root) {
        parent = &root.createChild("Parent");
        target = &parent->createChild("Tip");
        target->setActive(false);
        // The component sits on the root, which stays active, so it goes on reading the key while
        // the parent is hidden.
        root.add<game::Prueba>().Object = target;
    });
    EXPECT_TRUE(target->activeSelf());  // shown at start
    e().scriptedInput().key(engine::Key::E);
    t.frames(1);
    EXPECT_FALSE(target->activeSelf());
    e().scriptedInput().key(engine::Key::E);
    t.frames(1);
    EXPECT_TRUE(target->activeSelf());
    t.frames(3);  // no new press, no toggle
    EXPECT_TRUE(target->activeSelf());

    // The toggle goes by what is really visible. Under a hidden parent the target is never shown,
    // so every press marks it active again and none switches it off.
    parent->setActive(false);
    for (int i = 0; i < 3; ++i) {
        e().scriptedInput().key(engine::Key::E);
        t.frames(1);
        EXPECT_TRUE(target->activeSelf());
        EXPECT_FALSE(target->shown());
    }
}

TEST_F(Stage, TheFirstScreenSaysHello) {
    show([](engine::Object& root) { root.add<game::hola_mundo>(); });
    EXPECT_EQ(t.log.count("Hello"), 1u);
}

// The grid filler copies template buttons registered by name.
struct FillerStage : StageBase {
    game::PopulateGrid* grid = nullptr;
    engine::Object* container = nullptr;
    // Flags must be stored before this call, since the grid has sorted its templates by the time
    // it returns. The order of the names counts: the first flag belongs to ShortcutA, the second
    // to ShortcutB.
    void fill() {
        for (const char* n : {"ShortcutA", "ShortcutB"})
            e().registerTemplate(n, [n] {
                auto o = std::make_unique<engine::Object>(std::string(n));
                o->add<engine::Button>().label = n;
                return o;
            });
        show([this](engine::Object& root) {
            auto& templates = root.createChild("Templates");
            // Hidden, so the templates themselves are not on show beside their copies.
            templates.setActive(false);
            container = &root.createChild("Row");
            grid = &container->add<game::PopulateGrid>();
            for (const char* n : {"ShortcutA", "ShortcutB"})
                grid->plantillas.push_back(templates.instantiateChild(n)->get<engine::Button>());
        });
    }
    // Names of the copies in the row, in child order.
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < container->childCount(); ++i) names.push_back(container->child(i)->name());
        return names;
    }
};

struct Filler : FillerStage, ::testing::Test {};

// A template is copied into the row when its flag is absent or "0"; with another text it goes to
// ListaActivos instead. With "0" and "7", A is copied and B counts as active.
TEST(FillerFlags, SortsTheTemplatesByTheirStoredFlags) {
    struct Case {
        const char* first;   // null: absent
        const char* second;
        std::vector<std::string> copies;
        std::size_t active;
    };
    const Case cases[] = {
        {nullptr, nullptr, {"ShortcutA", "ShortcutB"}, 0},
        {"1", nullptr, {"ShortcutB"}, 1},
        {"", "0", {"ShortcutB"}, 1},  // an empty text is not "0"
        {"0", "7", {"ShortcutA"}, 1},
    };
    for (const Case& c : cases) {
        FillerStage f;
        if (c.first) f.t.store->setString(game::keys::kGridFlagFirst, c.first);
        if (c.second) f.t.store->setString(game::keys::kGridFlagSecond, c.second);
        f.fill();
        EXPECT_EQ(f.copies(), c.copies) << (c.first ? c.first : "absent");
        EXPECT_EQ(f.grid->ListaActivos.size(), c.active);
        EXPECT_EQ(f.grid->Lista.size(), c.copies.size());
    }
}

TEST_F(Filler, ThePressCounterWritesZeroToTenOnceWithAFixedNumberOfHandlers) {
    // No flag is stored, so both templates are copied and Lista holds two buttons.
    fill();
    ASSERT_EQ(grid->Lista.size(), 2u);
    t.frames(30);  // the wiring is renewed every frame; it must not pile up
    const std::size_t handlers = grid->Lista[0]->handlerCount();
    t.frames(30);
    EXPECT_EQ(grid->Lista[0]->handlerCount(), handlers);

    t.log.clearCaptured();
    for (int i = 0; i < 15; ++i) {
        // The presses alternate between the two buttons, and the single run of numbers expected
        // below shows that they share one counter.
        e().press(*grid->Lista[static_cast<std::size_t>(i % 2)]);
        t.frames(1);
    }
    std::vector<std::string> numbers;
    for (const auto& line : t.log.captured())
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) numbers.push_back(line);
    std::vector<std::string> expected;
    // 0 to 10 are eleven lines, so the last four of the fifteen presses must write nothing.
    for (int i = 0; i <= 10; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(numbers, expected);
}

}  // namespace
