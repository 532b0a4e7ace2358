/*
 * Turns controller events into padDown entries as they arrive and, in finish, into padRepeated
 * entries. Holds are kept per source in pads_ and sticks_, but nextRepeat_ has one timer per
 * direction, shared by all sources. A second source holding the same direction therefore adds no
 * press, and the repeats go on until the last hold ends. Call finish after the poll's events, so a
 * direction just let go does not repeat.
 */
#include "engine/backend/PadState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::size_t slot(PadButton dir) { return static_cast<std::size_t>(dir); }
}  // namespace

bool PadState::held(PadButton dir) const {
    if (!isDirection(dir)) return false;
    for (const auto& [source, b] : pads_)
        if (b == dir) return true;
    for (const auto& [source, d] : sticks_)
        if (d == dir) return true;
    return false;
}

void PadState::take(PadButton dir, double now, InputFrame& f) {
    if (nextRepeat_[slot(dir)] >= 0.0) return;  // already held elsewhere: no second press
    f.padDown.push_back(dir);
    nextRepeat_[slot(dir)] = now + kRepeatDelay;
}

void PadState::letGo(PadButton dir) {
    if (!held(dir)) nextRepeat_[slot(dir)] = -1.0;
}

void PadState::press(std::int64_t source, PadButton b, double now, InputFrame& f) {
    if (!isDirection(b)) {
        f.padDown.push_back(b);
        return;
    }
    // Asked before the insert: afterwards held would count this very hold and the press would be
    // lost.
    const bool was = held(b);
    pads_.insert({source, b});
    if (!was) take(b, now, f);
}

void PadState::release(std::int64_t source, PadButton b) {
    if (!isDirection(b)) return;
    pads_.erase({source, b});
    letGo(b);
}

void PadState::stick(std::int64_t source, float x, float y, double now, InputFrame& f) {
    const auto it = sticks_.find(source);
    const std::optional<PadButton> before = it == sticks_.end() ? std::nullopt : std::optional(it->second);
    // The larger axis gives the direction; a held one keeps it until the stick is nearly back.
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float reach = std::max(ax, ay);
    std::optional<PadButton> now_;
    // At 0.4 a stick that holds a direction still has one, while a free stick takes none. The axis
    // is chosen afresh each time, so a held Right becomes Down once y outgrows x; a tie goes to
    // the horizontal.
    if (reach > (before ? kStickRelease : kStickPress))
        now_ = ax >= ay ? (x < 0 ? PadButton::Left : PadButton::Right) : (y < 0 ? PadButton::Up : PadButton::Down);
    if (now_ == before) return;
    if (before) {
        sticks_.erase(source);
        letGo(*before);
    }
    if (now_) {
        const bool was = held(*now_);
        sticks_[source] = *now_;
        if (!was) take(*now_, now, f);
    }
}

void PadState::removed(std::int64_t source) {
    for (auto it = pads_.begin(); it != pads_.end();) it = it->first == source ? pads_.erase(it) : std::next(it);
    sticks_.erase(source);
    // Trying all four is harmless: letGo keeps the timer of a direction another source still
    // holds.
    for (PadButton d : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right}) letGo(d);
}

void PadState::releaseAll() {
    pads_.clear();
    sticks_.clear();
    nextRepeat_.fill(-1.0);
}

void PadState::finish(double now, InputFrame& f) {
    for (PadButton d : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right}) {
        double& at = nextRepeat_[slot(d)];
        if (at < 0.0 || now < at) continue;
        f.padRepeated.push_back(d);
        // One a frame: a slow frame does not let a burst of moves through.
        at += kRepeatInterval;
        // Due at 1.00 but polled at 1.10, the step gives 1.04, already past, so the next repeat is
        // set to 1.14.
        if (at <= now) at = now + kRepeatInterval;
    }
}

std::optional<double> PadState::nextRepeatIn(double now) const {
    std::optional<double> soonest;
    for (double at : nextRepeat_)
        if (at >= 0.0) soonest = std::min(soonest.value_or(at - now), at - now);
    // An overdue repeat gives a wait of 0, not a negative one.
    if (soonest) *soonest = std::max(*soonest, 0.0);
    return soonest;
}

}  // namespace engine
