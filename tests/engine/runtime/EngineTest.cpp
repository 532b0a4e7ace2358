#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestGame.h"

using engine::Object;
using testing_support::TestEngine;

namespace {

using Journal = std::vector<std::string>;

// Records its lifecycle calls under its own tag.
class Recorder : public engine::PerFrameComponent {
public:
    Journal* journal = nullptr;
    std::string tag;
    void onCreate() override { journal->push_back("create " + tag); }
    void onStart() override { journal->push_back("start " + tag); }
    void onUpdate() override { journal->push_back("update " + tag); }
    void onDestroy() override { journal->push_back("destroy " + tag); }
};

// Draws by writing to the journal.
class DrawRecorder : public engine::Widget {
public:
    Journal* journal = nullptr;
    void draw(engine::Canvas&, const engine::Rect&) override { journal->push_back("draw"); }
};

Recorder& addRecorder(Object& o, Journal& j, std::string tag) {
    auto& r = o.add<Recorder>();
    r.journal = &j;
    r.tag = std::move(tag);
    return r;
}

struct EngineTest : ::testing::Test {
    Journal journal;  // outlives the engine, whose teardown still records
    TestEngine t;
    engine::Engine& e() { return *t.engine; }
};

TEST_F(EngineTest, OneFrameRunsItsStepsInOrder) {
    t.backend.drawEveryFrame = true;
    engine::Button* button = nullptr;
    e().registerScreen("A", [&](Object& root) {
        addRecorder(root, journal, "A");
        root.add<DrawRecorder>().journal = &journal;
        Object& b = root.createChild("B");
        b.rect = {0, 0, 100, 100};
        button = &b.add<engine::Button>();
        button->addPressHandler([&] {
            journal.push_back("press");
            e().loadScreen("Next");
            journal.push_back("rest of handler");
        });
        auto& rec = root.get<Recorder>()->object();
        struct Starter : engine::Component {
            Journal* j;
            void onStart() override {
                startRoutine([](Journal* jj) -> engine::Routine {
                    jj->push_back("routine begins");
                    co_await engine::NextFrame{};
                    jj->push_back("routine resumes");
                }(j));
            }
        };
        rec.add<Starter>().j = &journal;
    });
    e().registerScreen("Next", [&](Object& root) {
        addRecorder(root, journal, "Next");
        root.add<DrawRecorder>().journal = &journal;
    });
    e().start("A");
    journal.clear();

    // Pointer down and up over the button within one frame, a completion posted meanwhile.
    t.backend.next.pointerWentDown = true;
    t.backend.next.pointerWentUp = true;
    t.backend.next.pointer = {50, 50};
    e().post([&] { journal.push_back("completion"); });
    t.frames(1);

    // A, about to be replaced, is not drawn; Next is, once it stands.
    Journal expected = {"press",      "rest of handler", "update A",   "routine resumes",
                        "completion", "destroy A",       "create Next", "start Next",
                        "draw"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(e().currentScreen(), "Next");
}

TEST_F(EngineTest, CreationSeesDesignFieldsAndStartRunsOnceWhenShown) {
    Recorder* hidden = nullptr;
    e().registerScreen("A", [&](Object& root) {
        addRecorder(root, journal, "root");
        Object& off = root.createChild("Off");
        off.setActive(false);
        hidden = &addRecorder(off.createChild("Inner"), journal, "inner");
    });
    e().start("A");
    // A new screen's shown components start as soon as it is built, before its first frame.
    EXPECT_EQ(journal, (Journal{"create root", "create inner", "start root"}));
    journal.clear();
    t.frames(2);
    EXPECT_EQ(journal, (Journal{"update root", "update root"}));
    journal.clear();
    hidden->object().parent()->setActive(true);
    t.frames(1);
    EXPECT_EQ(journal, (Journal{"start inner", "update root", "update inner"}));
}

namespace {
// Builds a laid-out row when first shown, as contents built on show do.
class RowOnShow : public engine::Component {
public:
    void onStart() override {
        Object& row = object().createChild("Row");
        row.add<engine::StackLayout>().spacing = 5;
        for (const char* n : {"A", "B"}) row.createChild(n).rect = {0, 0, 10, 20};
    }
};
}  // namespace

TEST_F(EngineTest, WhatAStartStepMakesIsStartedBeforeTheFrameDrawsIt) {
    Object* holder = nullptr;
    e().registerScreen("A", [&](Object& root) {
        holder = &root.createChild("Holder");
        holder->setActive(false);
        holder->add<RowOnShow>();
    });
    e().start("A");
    t.frames(1);
    holder->setActive(true);
    t.frames(1);
    ASSERT_EQ(e().findAll("Row/B").size(), 1u);
    EXPECT_EQ(e().findAll("Row/B")[0]->rect.y, 25.0f) << "placed in the frame it was made";
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Object* doomed = nullptr;
    e().registerScreen("A", [&](Object& root) {
        doomed = &root.createChild("Doomed");
        addRecorder(*doomed, journal, "doomed");
        struct Killer : engine::PerFrameComponent {
            Object** target;
            Journal* j;
            void onUpdate() override {
                if (*target) {
                    (*target)->destroy();
                    j->push_back("asked");
                    *target = nullptr;
                }
            }
        };
        auto& k = root.add<Killer>();
        k.target = &doomed;
        k.j = &journal;
    });
    e().start("A");
    t.frames(1);
    EXPECT_EQ(journal, (Journal{"create doomed", "start doomed", "asked", "update doomed", "destroy doomed"}));
    EXPECT_EQ(e().screenRoot()->childNamed("Doomed"), nullptr);
}

TEST_F(EngineTest, LoadAskedWhileBuildingReplacesTheScreenBeforeItIsDrawn) {
    t.backend.drawEveryFrame = true;
    e().registerScreen("Forwarding", [&](Object& root) {
        root.add<DrawRecorder>().journal = &journal;
        struct Forward : engine::Component {
            void onCreate() override { engine().loadScreen("Target"); }
        };
        root.add<Forward>();
    });
    e().registerScreen("Target", [&](Object& root) { addRecorder(root, journal, "target"); });
    e().start("Forwarding");
    EXPECT_EQ(e().currentScreen(), "Target");
    t.frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "draw"), 0);
}

// In the window, the frame that asks for a screen draws the new one and never the old one, once;
// headless, a frame draws nothing and drawing on demand gives the whole screen that stands.
TEST(EngineLoadFrame, TheScreenAboutToGoIsNotDrawn) {
    struct Case {
        const char* name;
        bool window;
        const char* asked;   // the screen the press asks for
        const char* stands;  // the screen after the frame
    };
    const Case cases[] = {
        {"window, a screen that exists", true, "B", "B"},
        {"window, no such screen", true, "Nowhere", "A"},
        {"headless, a screen that exists", false, "B", "B"},
        {"headless, no such screen", false, "Nowhere", "A"},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.backend.drawEveryFrame = c.window;
        engine::Button* button = nullptr;
        const auto screen = [&](const char* name) {
            return [&, name](Object& root) {
                Object& label = root.createChild("Label");
                label.rect = {0, 0, 500, 100};
                label.add<engine::Text>().text = name;
                Object& b = root.createChild("Go");
                b.rect = {0, 200, 100, 100};
                button = &b.add<engine::Button>();
                button->drawBackground = false;
                button->addPressHandler([&] { t.engine->loadScreen(c.asked); });
            };
        };
        t.engine->registerScreen("A", screen("A"));
        t.engine->registerScreen("B", screen("B"));
        t.engine->start("A");
        t.frames(1);
        const int before = t.backend.frames;
        t.engine->press(*button);
        t.frames(1);
        EXPECT_EQ(t.engine->currentScreen(), c.stands) << c.name;
        const std::vector<std::string> shows = {"text " + std::string(c.stands)};
        if (c.window) {
            EXPECT_EQ(t.backend.frames - before, 1) << c.name;
            EXPECT_EQ(t.backend.canvasRec.calls, shows) << c.name;
        } else {
            EXPECT_EQ(t.backend.frames - before, 0) << c.name;
            t.engine->drawNow();
            EXPECT_EQ(t.backend.canvasRec.calls, shows) << c.name;
            t.backend.canvasRec.calls.clear();
            EXPECT_TRUE(t.engine->screenshot("unused.png")) << c.name;
            EXPECT_EQ(t.backend.canvasRec.calls, shows) << c.name;
        }
    }
}

TEST_F(EngineTest, UnknownScreenIsLoggedAndTheScreenStays) {
    e().registerScreen("A", [&](Object&) {});
    e().start("A");
    e().loadScreen("Nowhere");
    t.frames(1);
    EXPECT_EQ(e().currentScreen(), "A");
    EXPECT_TRUE(t.log.contains("No screen is named \"Nowhere\"; staying on \"A\""));
}

TEST(LogTest, AnEmptyLineIsALineEvenWithoutABuffer) {
    engine::Log log;
    log.setCapture(true);
    log.write(std::string_view());  // echoed to standard error as an empty line
    log.write("");
    EXPECT_EQ(log.captured(), (std::vector<std::string>{"", ""}));
}

TEST_F(EngineTest, FailureEndsOnlyThatStepAndKeepsEarlierWrites) {
    e().registerScreen("A", [&](Object& root) {
        struct Faulty : engine::PerFrameComponent {
            void onUpdate() override {
                engine().store().setString("before", "kept");
                throw std::runtime_error("bad count");
            }
        };
        root.add<Faulty>();
        addRecorder(root.createChild("Other"), journal, "other");
    });
    e().start("A");
    t.frames(2);
    EXPECT_EQ(t.log.count("Failure in update of A: bad count"), 2u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update other"), 2);
    EXPECT_FALSE(t.store->inGroup());
    EXPECT_EQ(t.store->getString("before", ""), "kept");
}

struct Flag {
    bool* alive;
    ~Flag() { *alive = false; }
};

TEST_F(EngineTest, RoutinesWaitFramesAndGameSecondsAndEndWithTheirOwner) {
    std::vector<unsigned long long> resumedAt;
    bool frameAlive = true;
    Object* holder = nullptr;
    e().registerScreen("A", [&](Object& root) {
        holder = &root.createChild("Holder");
        struct Waiter : engine::Component {
            std::vector<unsigned long long>* at;
            bool* alive;
            void onStart() override {
                startRoutine([](engine::Engine& en, std::vector<unsigned long long>* out, bool* a) -> engine::Routine {
                    Flag f{a};
                    co_await engine::WaitSeconds{1.0};
                    out->push_back(en.time().frameCount());
                    co_await engine::NextFrame{};
                    out->push_back(en.time().frameCount());
                    co_await engine::WaitSeconds{1000.0};
                    out->push_back(0);
                }(engine(), at, alive));
            }
        };
        auto& w = holder->add<Waiter>();
        w.at = &resumedAt;
        w.alive = &frameAlive;
    });
    e().start("A");
    t.frames(70);
    // Started as the screen was built (time 0); one second of 1/60 s steps later is frame 60.
    EXPECT_EQ(resumedAt, (std::vector<unsigned long long>{60, 61}));
    EXPECT_TRUE(frameAlive);
    holder->destroy();
    t.frames(1);
    EXPECT_FALSE(frameAlive) << "the routine's frame goes with its owner";
}

TEST_F(EngineTest, RoutineFailureIsLogged) {
    e().registerScreen("A", [&](Object& root) {
        struct Bad : engine::Component {
            void onStart() override {
                startRoutine([]() -> engine::Routine {
                    co_await engine::NextFrame{};
                    throw std::runtime_error("routine broke");
                }());
            }
        };
        root.add<Bad>();
    });
    e().start("A");
    t.frames(3);
    EXPECT_TRUE(t.log.contains("Failure in routine: routine broke"));
}

TEST_F(EngineTest, ConnectionsAreCutWhenTheSubscriberGoes) {
    engine::Event<int> longLived;
    int received = 0;
    e().registerScreen("A", [&](Object& root) {
        struct Sub : engine::Component {
            engine::Event<int>* ev;
            int* got;
            void onCreate() override { keep(ev->connect([this](int v) { *got += v; })); }
        };
        auto& s = root.add<Sub>();
        s.ev = &longLived;
        s.got = &received;
    });
    e().registerScreen("B", [](Object&) {});
    e().start("A");
    longLived.emit(2);
    e().loadScreen("B");
    t.frames(1);
    longLived.emit(5);
    EXPECT_EQ(received, 2);
    EXPECT_EQ(longLived.handlerCount(), 0u);
}

TEST_F(EngineTest, KeptObjectsSurviveScreenChanges) {
    e().registerScreen("A", [&](Object& root) {
        Object& k = root.createChild("Kept");
        addRecorder(k, journal, "kept");
        k.keepAcrossScreens();
    });
    e().registerScreen("B", [](Object&) {});
    e().start("A");
    t.frames(1);
    e().loadScreen("B");
    t.frames(2);
    ASSERT_EQ(e().findAll("Kept").size(), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "destroy kept"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update kept"), 3);
}

TEST_F(EngineTest, PointerPressesTheTopButtonOnceAndModalsBlock) {
    int presses = 0;
    Object* modal = nullptr;
    e().registerScreen("A", [&](Object& root) {
        Object& b = root.createChild("B");
        b.rect = {100, 100, 200, 100};
        b.add<engine::Button>().addPressHandler([&] { ++presses; });
        modal = &root.createChild("Modal");
        modal->rect = {0, 0, 1080, 1920};
        modal->blocksPointer = true;
        modal->setActive(false);
    });
    e().start("A");
    auto click = [&](engine::Vec2 p) {
        t.backend.next.pointerWentDown = true;
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = p;
        t.frames(1);
        t.backend.next.pointerHeld = true;
        t.backend.next.pointer = p;
        t.frames(1);  // held: no second press
        t.backend.next.pointerWentUp = true;
        t.backend.next.pointer = p;
        t.frames(1);
    };
    click({150, 150});
    EXPECT_EQ(presses, 1);
    click({50, 50});
    EXPECT_EQ(presses, 1);
    modal->setActive(true);
    click({150, 150});
    EXPECT_EQ(presses, 1);
}

TEST_F(EngineTest, EscapePressesTheTopmostBackControl) {
    std::vector<std::string> pressed;
    Object* panel = nullptr;
    e().registerScreen("A", [&](Object& root) {
        auto& back = root.createChild("Back").add<engine::Button>();
        back.backControl = true;
        back.addPressHandler([&] { pressed.push_back("back"); });
        panel = &root.createChild("Panel");
        auto& cancel = panel->createChild("Cancel").add<engine::Button>();
        cancel.backControl = true;
        cancel.addPressHandler([&] { pressed.push_back("cancel"); });
    });
    e().start("A");
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(1);
    panel->setActive(false);
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(1);
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel", "back"}));
}

TEST_F(EngineTest, TypingGoesToTheFocusedInputAndEnterSubmits) {
    engine::TextInput* input = nullptr;
    int submits = 0;
    e().registerScreen("A", [&](Object& root) {
        input = &root.createChild("In").add<engine::TextInput>();
        struct Sub : engine::Component {
            engine::TextInput* in;
            int* n;
            void onCreate() override { keep(in->submitted.connect([this] { ++*n; })); }
        };
        auto& s = root.add<Sub>();
        s.in = input;
        s.n = &submits;
    });
    e().start("A");
    e().focus(input);
    e().scriptedInput().text("Zoë🙂");
    t.frames(1);
    EXPECT_EQ(input->text, "Zoë🙂");
    e().scriptedInput().key(engine::Key::Backspace);
    t.frames(1);
    EXPECT_EQ(input->text, "Zoë");
    e().scriptedInput().key(engine::Key::Backspace);
    t.frames(1);
    EXPECT_EQ(input->text, "Zo");
    // A character made of several code points goes whole.
    e().scriptedInput().text("e\u0301🇯🇵👨‍👩‍👧");
    t.frames(1);
    for (const char* left : {"Zoe\u0301🇯🇵", "Zoe\u0301", "Zo"}) {
        e().scriptedInput().key(engine::Key::Backspace);
        t.frames(1);
        EXPECT_EQ(input->text, left);
    }
    e().scriptedInput().key(engine::Key::Return);
    t.frames(1);
    EXPECT_EQ(submits, 1);
}

TEST_F(EngineTest, TemplatesAreCopiedAsChildrenAndMadeLive) {
    int made = 0;
    e().registerTemplate("Cell", [&] {
        ++made;
        auto cell = std::make_unique<Object>("Cell");
        cell->createChild("Label");
        addRecorder(*cell, journal, "cell");
        return cell;
    });
    Object* grid = nullptr;
    e().registerScreen("A", [&](Object& root) { grid = &root.createChild("Grid"); });
    e().start("A");
    for (int i = 0; i < 3; ++i) ASSERT_NE(grid->instantiateChild("Cell"), nullptr);
    EXPECT_EQ(grid->instantiateChild("Nope"), nullptr);
    EXPECT_TRUE(t.log.contains("No template is named \"Nope\""));
    EXPECT_EQ(made, 3);
    ASSERT_EQ(grid->childCount(), 3u);
    EXPECT_NE(grid->child(2)->childNamed("Label"), nullptr) << "each copy is whole";
    EXPECT_NE(grid->child(0), grid->child(1));
    // Created at once on a live screen, started in the next frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "create cell"), 3);
    t.frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "start cell"), 3);
    EXPECT_EQ(e().findAll("Grid/Cell/Label").size(), 3u);
}

TEST_F(EngineTest, FindAllMatchesNamesAndPaths) {
    e().registerScreen("Shop", [&](Object& root) {
        root.createChild("Box2");
        root.createChild("Panel").createChild("Box2");
    });
    e().start("Shop");
    EXPECT_EQ(e().findAll("Box2").size(), 2u);
    EXPECT_EQ(e().findAll("Shop/Box2").size(), 1u);
    EXPECT_EQ(e().findAll("Panel/Box2").size(), 1u);
    EXPECT_EQ(e().findAll("Shop/Panel/Box2").size(), 1u);
    EXPECT_TRUE(e().findAll("Nope/Box2").empty());
}

TEST_F(EngineTest, UnnamedGroupsAreLeftOutOfPaths) {
    Object* deep = nullptr;
    e().registerScreen("Shop", [&](Object& root) {
        Object& row = root.createChild("").createChild("");
        deep = &row.createChild("Box3");
        row.createChild("Panel").createChild("").createChild("Price");
    });
    e().start("Shop");
    EXPECT_EQ(deep->path(), "Shop/Box3");
    const std::vector<Object*> direct = e().findAll("Shop/Box3");
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0], deep);
    EXPECT_EQ(e().findAll("Panel/Price").size(), 1u);
    EXPECT_EQ(e().findAll("Shop/Panel/Price").size(), 1u);
    EXPECT_TRUE(e().findAll("Box3/Price").empty()) << "a group joins a parent to its children, not siblings";
    EXPECT_TRUE(e().findAll("").empty()) << "a group is never found itself";
    EXPECT_TRUE(e().findAll("Shop//Box3").empty());
}

TEST(RandomTest, RangesAreHalfOpenAndEqualBoundsGiveTheBound) {
    engine::Random r;
    r.seed(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        sawLow |= v == 1;
        sawHigh |= v == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.range(10, 10), 10);
    r.script({3, 10});
    EXPECT_EQ(r.range(1, 4), 3);
    EXPECT_EQ(r.range(10, 10), 10);
    EXPECT_THROW(r.range(0, 1), engine::ScriptExhausted);
    r.script({5});
    EXPECT_THROW(r.range(0, 5), engine::ScriptExhausted) << "a scripted value outside the range is a test error";
}

TEST(RandomTest, SameSeedSameDraws) {
    engine::Random a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace

namespace {

TEST_F(EngineTest, ARaisedKeptRootDrawsAndTakesPressesOnTop) {
    t.backend.drawEveryFrame = true;
    e().registerScreen("A", [](Object&) {});
    e().start("A");
    std::vector<std::string> pressed;
    auto make = [&](const char* name) -> Object& {
        auto o = std::make_unique<Object>(name);
        o->rect = {0, 0, 1080, 300};
        auto& b = o->add<engine::Button>();
        b.label = name;
        b.addPressHandler([&pressed, name] { pressed.push_back(name); });
        return e().addKeptRoot(std::move(o));
    };
    Object& dialog = make("Dialog");
    make("Banner");
    e().raiseKeptRoot(dialog.createChild("Inner"));  // raised through one of its objects
    t.backend.next.pointerWentDown = true;
    t.backend.next.pointerWentUp = true;
    t.backend.next.pointer = {100, 100};
    t.frames(1);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Dialog"}));
    EXPECT_EQ(e().keptObjects().back().get(), &dialog);
}

TEST_F(EngineTest, ATapOnAnOverlayOrControlIsNotATapOnTheScreen) {
    std::vector<bool> taps;
    e().registerScreen("A", [&](Object& root) {
        struct Tapper : engine::PerFrameComponent {
            std::vector<bool>* out;
            void onUpdate() override {
                if (engine().input().pointerWentDown()) out->push_back(engine().input().tappedScreen());
            }
        };
        root.add<Tapper>().out = &taps;
        Object& b = root.createChild("Button");
        b.rect = {0, 1700, 1080, 220};
        b.add<engine::Button>();
    });
    e().start("A");
    auto overlay = std::make_unique<Object>("Overlay");
    overlay->rect = {0, 0, 1080, 400};
    overlay->blocksPointer = true;
    e().addKeptRoot(std::move(overlay));
    for (engine::Vec2 p : {engine::Vec2{500, 200}, engine::Vec2{500, 900}, engine::Vec2{500, 1800}}) {
        t.backend.next.pointerWentDown = true;
        t.backend.next.pointer = p;
        t.frames(1);
    }
    e().scriptedInput().pointerDown();  // the driver's tap, at no position
    t.frames(1);
    EXPECT_EQ(taps, (std::vector<bool>{false, true, false, true}));
}

}  // namespace

namespace {

// Has a per-frame step of its own.
class Poller : public engine::PerFrameComponent {
public:
    void onUpdate() override {}
};

// A per-frame step that only answers a key.
class KeyWatcher : public engine::PerFrameComponent {
public:
    void onUpdate() override { restUntilInput(); }
};

// A per-frame step whose look changes only every half second.
class Rester : public engine::PerFrameComponent {
public:
    void onUpdate() override { restUntil(engine().time().time() + 0.5); }
};

// Has a step, but left the processing group before it started: it is not stepped.
class Outsider : public engine::PerFrameComponent {
public:
    Outsider() { setProcessing(false); }
    int* steps = nullptr;
    void onUpdate() override { ++*steps; }
};

// Stepped until it has had its n steps, then leaves the processing group.
class Countdown : public engine::PerFrameComponent {
public:
    int* steps = nullptr;
    int n = 0;
    void onUpdate() override {
        if (++*steps == n) setProcessing(false);
    }
};

// Waits in a routine, its way.
class Sleeper : public engine::Component {
public:
    bool frames = false;
    void onStart() override {
        startRoutine([](bool byFrames) -> engine::Routine {
            while (byFrames) co_await engine::NextFrame{};
            co_await engine::WaitSeconds{2.0};
        }(frames));
    }
};

}  // namespace

// After a frame that showed nothing new, the window's loop may sleep: until the next timed event,
// and not at all while something needs every frame.
TEST(EngineIdle, TheLoopSleepsOnlyUntilSomethingIsDue) {
    struct Case {
        const char* name;
        std::function<void(Object&, engine::Engine&)> build;
        bool frameChanged;
        double atLeast;
        double atMost;
    };
    const Case cases[] = {
        {"a still screen",
         [](Object& r, engine::Engine&) { r.createChild("Label").add<engine::Text>().text = "Hi"; },
         false, 5.0, 5.0},
        {"a frame that changed", [](Object&, engine::Engine&) {}, true, 0.0, 0.0},
        {"a per-frame step", [](Object& r, engine::Engine&) { r.createChild("P").add<Poller>(); },
         false, 0.0, 0.0},
        {"a step outside the processing group",
         [](Object& r, engine::Engine&) {
             static int steps = 0;
             r.createChild("O").add<Outsider>().steps = &steps;
         },
         false, 5.0, 5.0},
        {"a per-frame step that rests", [](Object& r, engine::Engine&) { r.createChild("R").add<Rester>(); },
         false, 0.49, 0.5},
        {"a per-frame step that answers input only",
         [](Object& r, engine::Engine&) { r.createChild("K").add<KeyWatcher>(); }, false, 5.0, 5.0},
        {"one that rests beside one that does not",
         [](Object& r, engine::Engine&) {
             r.createChild("R").add<Rester>();
             r.createChild("P").add<Poller>();
         },
         false, 0.0, 0.0},
        {"a routine waiting frames",
         [](Object& r, engine::Engine&) { r.createChild("S").add<Sleeper>().frames = true; }, false,
         0.0, 0.0},
        {"a routine waiting seconds",
         [](Object& r, engine::Engine&) { r.createChild("S").add<Sleeper>(); }, false, 1.9, 1.99},
        {"a laid-out row and an anchored label",
         [](Object& r, engine::Engine&) {
             Object& row = r.createChild("Row");
             row.add<engine::StackLayout>();
             row.createChild("A").add<engine::Anchor>().fill(4);
         },
         false, 5.0, 5.0},
        {"a focused input's caret",
         [](Object& r, engine::Engine& e) { e.focus(&r.createChild("In").add<engine::TextInput>()); },
         false, 0.01, 0.6},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.backend.drawEveryFrame = true;
        t.backend.frameChanged = c.frameChanged;
        t.engine->registerScreen("A", [&](Object& root) { c.build(root, *t.engine); });
        t.engine->start("A");
        t.frames(3);  // the starts and first steps are over
        const double idle = t.engine->idleSeconds();
        EXPECT_GE(idle, c.atLeast) << c.name;
        EXPECT_LE(idle, c.atMost) << c.name;
    }
    // A completion handed over from another thread wakes the loop and is due at once.
    TestEngine t;
    t.backend.drawEveryFrame = true;
    t.backend.frameChanged = false;
    t.engine->registerScreen("A", [](Object&) {});
    t.engine->start("A");
    t.frames(2);
    EXPECT_GT(t.engine->idleSeconds(), 0.0);
    t.engine->post([] {});
    EXPECT_EQ(t.backend.wakes, 1);
    EXPECT_EQ(t.engine->idleSeconds(), 0.0);
}

// Only what joined the processing group is stepped, every frame while it is in it; once the
// last one leaves, the loop may sleep.
TEST(EngineIdle, OnlyTheProcessingGroupIsSteppedEachFrame) {
    TestEngine t;
    t.backend.drawEveryFrame = true;
    t.backend.frameChanged = false;
    int outside = 0, inside = 0;
    t.engine->registerScreen("A", [&](Object& root) {
        root.createChild("O").add<Outsider>().steps = &outside;
        auto& c = root.createChild("C").add<Countdown>();
        c.steps = &inside;
        c.n = 3;
    });
    t.engine->start("A");
    t.frames(2);
    EXPECT_EQ(t.engine->idleSeconds(), 0.0);
    t.frames(4);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside, 3);
    EXPECT_GT(t.engine->idleSeconds(), 0.0);
}

namespace {

TEST_F(EngineTest, AParentAndItsChildDestroyedInOneFrameGoOnceEach) {
    // Both orders of asking: child first, and parent first.
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst);
        journal.clear();
        Object* parent = nullptr;
        Object* child = nullptr;
        e().registerScreen("A", [&](Object& root) {
            parent = &root.createChild("Parent");
            addRecorder(*parent, journal, "parent");
            child = &parent->createChild("Child");
            addRecorder(*child, journal, "child");
        });
        e().start("A");
        journal.clear();
        if (childFirst) {
            child->destroy();
            parent->destroy();
        } else {
            parent->destroy();
            child->destroy();
        }
        t.frames(1);
        EXPECT_EQ(journal, (Journal{"destroy child", "destroy parent"}));
        EXPECT_EQ(e().screenRoot()->childNamed("Parent"), nullptr);
        t.frames(1);
        EXPECT_EQ(journal.size(), 2u);
    }
}

TEST_F(EngineTest, ADestroyedKeptRootGoesAndLaterScreensDoNotSeeIt) {
    e().registerScreen("A", [&](Object&) {});
    e().registerScreen("B", [&](Object&) {});
    e().start("A");
    auto made = std::make_unique<Object>("Dialog");
    addRecorder(*made, journal, "dialog");
    Object& dialog = e().addKeptRoot(std::move(made));
    t.frames(1);
    dialog.destroy();
    dialog.destroy();  // asking twice is the same as once
    t.frames(1);
    EXPECT_TRUE(e().keptObjects().empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "destroy dialog"), 1);
    e().loadScreen("B");
    t.frames(2);
    EXPECT_EQ(e().currentScreen(), "B");
    EXPECT_TRUE(e().findAll("Dialog").empty());
}

TEST_F(EngineTest, AComponentThatDestroysItsObjectFromItsOwnRoutineStopsThere) {
    struct SelfDestruct : engine::Component {
        Journal* j = nullptr;
        void onStart() override {
            startRoutine([](SelfDestruct* self, Journal* jj) -> engine::Routine {
                co_await engine::NextFrame{};
                jj->push_back("destroying");
                self->object().destroy();
                jj->push_back("rest of the step");  // the object goes only at the frame's end
                co_await engine::NextFrame{};
                jj->push_back("resumed after going");
            }(this, j));
        }
        void onDestroy() override { j->push_back("destroyed"); }
    };
    e().registerScreen("A", [&](Object& root) { root.createChild("Bomb").add<SelfDestruct>().j = &journal; });
    e().start("A");
    t.frames(4);
    EXPECT_EQ(journal, (Journal{"destroying", "rest of the step", "destroyed"}));
    EXPECT_EQ(e().screenRoot()->childNamed("Bomb"), nullptr);
}

TEST_F(EngineTest, ScreensThatLoadEachOtherForeverStopAtTheCap) {
    int builds = 0;
    e().registerScreen("Ping", [&](Object&) {
        ++builds;
        e().loadScreen("Pong");
    });
    e().registerScreen("Pong", [&](Object&) {
        ++builds;
        e().loadScreen("Ping");
    });
    e().start("Ping");
    EXPECT_EQ(builds, 32);
    EXPECT_EQ(t.log.captured().back(), "Too many screen loads in a row; stopping at \"Pong\"");
    // The loop goes on with the last screen, and no load is left pending.
    t.frames(2);
    EXPECT_EQ(builds, 32);
    EXPECT_EQ(e().currentScreen(), "Pong");
}

// A new screen's labels are made ahead of its first frame only where that frame draws them as
// they are given: shown, on one line, unscaled; and only once.
TEST_F(EngineTest, ANewScreensPlainLabelsArePreparedAheadOnce) {
    e().registerScreen("Labels", [&](Object& root) {
        auto text = [&](const char* name, std::string s, float size, bool bold) -> engine::Text& {
            auto& t = root.createChild(name).add<engine::Text>();
            t.text = std::move(s);
            t.style.size = size;
            t.style.bold = bold;
            return t;
        };
        text("Plain", "Coins", 40, false);
        text("Bold", "Trophies", 30, true);
        text("Wrapped", "A hint over two lines", 30, false).style.wrap = true;
        text("Broken", "One\nTwo", 30, false);
        text("Scaled", "Big", 30, false).object().scale = {2.0f, 2.0f};
        text("Hidden", "Later", 30, false).object().setActive(false);
        text("Empty", "", 30, false);
        auto& b = root.createChild("Go").add<engine::Button>();
        b.label = "Go";
        b.labelSize = 52;
    });
    e().start("Labels");
    const engine::Engine::Ahead ahead = e().prepareAhead();
    std::thread([&] { e().paintAhead(ahead); }).join();
    const std::vector<std::string> want{"Coins 40 r", "Trophies 30 b", "Go 52 b"};
    EXPECT_EQ(t.backend.canvasRec.ahead, want);
    // The first frame finds nothing new to make.
    t.frames(1);
    EXPECT_EQ(t.backend.canvasRec.ahead, want);
}

}  // namespace
