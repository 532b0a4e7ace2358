#include "engine/runtime/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace engine {

Engine::Engine(Backend& backend, ProfileStore& store, Log& log)
    : SceneTree(backend, store, log),
      display_(backend),
      audio_(backend.audio()),
      dispatcher_(*this, backend, backend) {
    // What the pieces above the tree (widgets, audio sources) ask of the loop's parts.
    provide<Display>(&display_);
    provide<AudioDevice>(&audio_);
    provide<InputView>(&dispatcher_);
}

Engine::~Engine() {
    // The tree goes first, while the dispatcher its components tell of their going still stands.
    tearDown();
}

void Engine::screenBuilt() {
    display_.screenChanged();
    newPictures_ = true;
}

void Engine::flushLayouts() {
    std::vector<Object*> queued = takeLayoutQueue();
    if (queued.empty()) return;
    guard("layout", [&] { sortQueued(queued); });
}

// ---- the frame -----------------------------------------------------------------------------

bool Engine::readInput() {
    InputFrame in;
    platform().poll(in);
    // Closing wins over everything else the frame would do: the window goes at once.
    if (in.quitRequested) return false;
    scripted_.poll(in);
    input_.down_ = in.pointerWentDown;
    input_.up_ = in.pointerWentUp;
    input_.held_ = in.pointerHeld;
    input_.pos_ = in.pointer;
    input_.onControl_ = false;  // the dispatcher tells
    input_.keyTap_ = false;
    input_.hover_ = in.pointerHovers;
    input_.wheel_ = in.wheel;
    input_.shift_ = in.shiftHeld;
    input_.ctrl_ = in.ctrlHeld;
    input_.composing_ = in.compositionChanged;
    input_.composition_ = std::move(in.composition);
    input_.keys_ = std::move(in.keysDown);
    input_.repeats_ = std::move(in.keysRepeated);
    input_.pads_ = std::move(in.padDown);
    input_.padRepeats_ = std::move(in.padRepeated);
    input_.text_ = std::move(in.textTyped);
    return true;
}

void Engine::frame() {
    activity_ = false;
    scheduler().clearActivity();
    // 1. Input.
    if (!readInput()) {
        quit_ = true;
        return;
    }

    if (platform().fixedTimeStep()) {
        time().advance(Time::kFixedStep);
    } else {
        double now = platform().realSeconds();
        time().advance(lastReal_ < 0 ? Time::kFixedStep : now - lastReal_);
        lastReal_ = now;
    }

    dispatcher_.run(input_);      // 2
    runComponents();              // 3
    scheduler().runRoutines();    // 4
    scheduler().runPosted();      // 5
    flushLayouts();    // what changed is placed once, before it is drawn
    // 6. A frame whose screen is about to be replaced is not drawn: the new screen is drawn
    // instead, as soon as it stands, rather than a frame later.
    const bool drawing = display_.drawsEveryFrame();
    const bool drawAfterLoad = drawing && loadPending();
    if (drawing && !drawAfterLoad) guard("drawing", [&] { draw(); });
    flushDestroyed();  // 7
    applyPendingLoad();
    flushLayouts();
    if (drawAfterLoad) guard("drawing", [&] { draw(); });
}

void Engine::run() {
    using clock = std::chrono::steady_clock;
    platform().runLoop([this](double slept) {
        // Nothing waited on the time slept, so it passes whole rather than as one capped step.
        if (slept > 0.0) {
            time().pass(slept);
            lastReal_ += slept;
        }
        auto begin = clock::now();
        frame();
        if (quit_) return -1.0;
        if (const double idle = idleSeconds(); idle > 0.0) return idle;
        // A renderer without vsync would spin; keep to about 60 frames a second.
        auto spent = clock::now() - begin;
        auto budget = std::chrono::microseconds(16000);
        if (spent < budget) platform().pace(std::chrono::duration<double>(budget - spent).count());
        return 0.0;
    });
}

double Engine::idleSeconds() const {
    constexpr double kLongest = 5.0;
    if (activity_ || scheduler().ranSomething() || updating() || loadPending() || destroyPending() ||
        display_.lastFrameChanged())
        return 0.0;
    double wake = scheduler().secondsToWake(kLongest);
    if (restingUntil() >= 0.0) wake = std::min(wake, restingUntil() - time().time());
    return std::max(wake, 0.0);
}

void Engine::focus(TextInput* input) { dispatcher_.focus(input); }

Button* Engine::backControl() const {
    Button* found = nullptr;
    forEachObject([&](Object& o) {
        if (auto* b = o.get<Button>(); b && b->backControl && b->interactable && b->enabled() &&
                                       o.shown())
            found = b;
    });
    return found;
}

}  // namespace engine
