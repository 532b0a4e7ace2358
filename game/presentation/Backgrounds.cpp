/*
 * Keeps the stored reduced-motion choice and the moving backdrops in step: a change is stored,
 * then pushed to the backdrops among the engine's objects, while a backdrop that starts later
 * reads the store itself. The animation classes copy their design fields into the engine base
 * class before handing over to it, so the base runs on the design's values.
 */
#include "game/presentation/Backgrounds.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Keys.h"
#include "game/profile/Motion.h"

namespace game {


void setMotionReduced(engine::Engine& e, bool reduced) {
    e.store().setString(keys::kReduceMotion, reduced ? "1" : "0");
    for (engine::Object* o : e.allObjects()) {
        if (auto* m = o->get<MovimientoFondo>()) m->still = reduced;
        if (auto* r = o->get<RotarFondo>()) r->still = reduced;
    }
}

void MotionToggle::onStart() {
    show(motionReduced(engine().store()));
    if (auto* b = object().get<engine::Button>()) b->addPressHandler([this] { toggle(); });
}

void MotionToggle::toggle() {
    const bool reduced = !motionReduced(engine().store());
    setMotionReduced(engine(), reduced);
    show(reduced);
}

void MotionToggle::show(bool reduced) {
    if (auto* b = object().get<engine::Button>()) b->label = reduced ? "On" : "Off";
}

void GIFS::apply() {
    framesPerSecond = static_cast<float>(fps);
    clock = Clock::Application;
}

std::size_t GIFS::frameAt(double t) const { return FrameAnimation::frameAt(t, static_cast<float>(fps), frames.size(), loop); }

double GIFS::nextFrameAt(double t) const {
    return FrameAnimation::nextFrameAt(t, static_cast<float>(fps), frames.size(), loop);
}

void GIFS::onStart() {
    apply();
    FrameAnimation::onStart();
}

void GIFS::onUpdate() {
    apply();
    FrameAnimation::onUpdate();
}

void MovimientoFondo::onStart() {
    image = scrollableImage;
    speed = {scrollDirection.x * scrollSpeed, scrollDirection.y * scrollSpeed};
    // A hold set beforehand survives a stored "off"; it lasts until setMotionReduced assigns the
    // flag.
    still = still || motionReduced(engine().store());
    // Without an image the base start is skipped, though speed and still are already set.
    if (scrollableImage) UvScroll::onStart();
}

void RotarFondo::onStart() {
    degreesPerSecond = RotationSpeed;
    from = 0.0f;
    worldSpace = true;
    still = still || motionReduced(engine().store());
    Spin::onStart();
}

void RotarFondo::onUpdate() {
    Spin::onUpdate();
    // Read after the base update, so it is this frame's angle.
    rotZ = angle();
}

}  // namespace game
