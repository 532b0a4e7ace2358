#include "game/trophies/TrophyBanner.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Motion.h"
#include "game/profile/ScreenNames.h"
#include "game/trophies/Trophies.h"

namespace game::trophies {

TrophyBanner* TrophyBanner::find(engine::Engine& engine) {
    for (const auto& root : engine.keptObjects())
        if (root->name() == kTemplate && !root->destroyPending())
            if (auto* b = root->get<TrophyBanner>()) return b;
    return nullptr;
}

void TrophyBanner::announce(engine::Engine& engine, const std::vector<const Trophy*>& earned) {
    std::vector<std::string> ids;
    for (const Trophy* t : earned) ids.emplace_back(t->id);
    if (TrophyBanner* banner = find(engine)) {
        banner->queue(std::move(ids));
        return;
    }
    // The first banner is made after the step that earned it: making objects live runs their
    // creation steps, each of which would commit the earning step's writes part-way.
    engine.post([&engine, ids = std::move(ids)]() mutable {
        TrophyBanner* banner = find(engine);
        if (!banner) {
            auto made = engine.instantiate(kTemplate);
            if (!made || !made->get<TrophyBanner>()) return;
            banner = made->get<TrophyBanner>();
            engine.addKeptRoot(std::move(made));
        }
        banner->queue(std::move(ids));
    });
}

void TrophyBanner::queue(std::vector<std::string> ids) {
    for (std::string& id : ids) pending_.push_back(std::move(id));
    object().setActive(true);
}

void TrophyBanner::onUpdate() {
    if (pending_.empty()) {
        if (showing_.done()) object().setActive(false);
        return;
    }
    // The box screen's stages are the pull itself: what a box earns waits for the screen after.
    if (engine().currentScreen() == kBoxScreen) {
        restUntilInput();  // the way off the box screen is a tap
        return;
    }
    // The step that earned them has returned by now: what it could not save is not announced.
    const auto saved = earned(engine().store());
    std::vector<std::string> fresh;
    for (std::string& id : pending_)
        if (saved.count(id) && std::find(shown_.begin(), shown_.end(), id) == shown_.end()) fresh.push_back(id);
    pending_.clear();
    if (fresh.empty()) return;
    if (showing_.done()) shown_.clear();
    for (std::string& id : fresh) shown_.push_back(std::move(id));
    refreshText();
    // More while it shows: the card stays a while longer and lists them too.
    restUntil_ = engine().time().time() + seconds;
    if (showing_.done()) showing_ = startRoutine(showFor());
}

void TrophyBanner::refreshText() {
    std::string list;
    for (const std::string& id : shown_) {
        const Trophy* t = trophies::find(id);
        if (!t) continue;
        if (!list.empty()) list += "  \u00B7  ";
        list += title(*t);
    }
    if (heading)
        heading->setText(shown_.size() == 1 ? std::string("Trophy earned!")
                                            : std::to_string(shown_.size()) + " trophies earned!");
    if (names) names->setText(list);
}

engine::Routine TrophyBanner::showFor() {
    if (!card) co_return;
    const engine::Vec2 above{home.x, -card->rect.h - 20.0f};
    while (engine().time().time() < restUntil_) {
        // With motion reduced the card simply shows and goes.
        const bool slide = !motionReduced(engine().store());
        card->rect.x = slide ? above.x : home.x;
        card->rect.y = slide ? above.y : home.y;
        card->setActive(true);
        if (slide) co_await engine::tweenPosition(*card, home, 0.35, engine::Curve::cubicOut());
        while (engine().time().time() < restUntil_) co_await engine::WaitSeconds{restUntil_ - engine().time().time()};
        if (slide) co_await engine::tweenPosition(*card, above, 0.3, engine::Curve::cubicIn());
        card->setActive(false);
    }
    shown_.clear();
}

}  // namespace game::trophies
