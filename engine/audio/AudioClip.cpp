/*
 * Runs a lazy clip's generator to completion at most once and shares the result with its copies
 * through Pending; a clip given its samples bypasses all of this.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <mutex>

namespace engine {

struct AudioClip::Pending {
    std::once_flag once;
    Generator make;
    std::vector<std::int16_t> samples;
    std::atomic<bool> done{false};
};

std::shared_ptr<AudioClip> AudioClip::lazy(std::string name, Generator make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->pending_ = std::make_shared<Pending>();
    clip->pending_->make = std::move(make);
    return clip;
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (!pending_) return samples_;
    Pending& p = *pending_;
    // A generator that throws leaves the flag unset and make in place, so the next caller tries
    // again.
    std::call_once(p.once, [&p] {
        if (p.make) p.samples = p.make();
        p.make = nullptr;  // what it captured goes
        p.done.store(true, std::memory_order_release);
    });
    return p.samples;
}

bool AudioClip::made() const { return !pending_ || pending_->done.load(std::memory_order_acquire); }

}  // namespace engine
