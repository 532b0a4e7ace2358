/*
 * Pins down when a clip's samples come into being: at once if given, otherwise on the first
 * samples() call, which runs the maker. Counters inside the makers show how often that happens
 * across repeated calls, copies, competing threads and a maker that throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// Each value equals its index, which fits 16 bits up to 32767; the longest ramp used here has 5000
// samples.
std::vector<std::int16_t> ramp(std::size_t n) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(i);
    return v;
}

TEST(AudioClip, GivenSamplesAreThereAtOnce) {
    const AudioClip clip{"tune", {0, 1, 2}, {}};
    EXPECT_TRUE(clip.made());
    EXPECT_EQ(clip.samples(), (std::vector<std::int16_t>{0, 1, 2}));
    EXPECT_EQ(clip.name, "tune");
}

TEST(AudioClip, ALazyClipIsMadeOnlyWhenItsSamplesAreFirstAskedFor) {
    int makes = 0;
    const AudioClipRef clip = AudioClip::lazy("music", [&] {
        ++makes;
        return ramp(100);
    });
    EXPECT_EQ(clip->name, "music");
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(makes, 0) << "naming and holding it makes nothing";
    EXPECT_EQ(clip->samples().size(), 100u);
    EXPECT_TRUE(clip->made());
    EXPECT_EQ(&clip->samples(), &clip->samples()) << "the same samples every time";
    EXPECT_EQ(makes, 1);

    // A copy shares what the clip made, and what it makes later.
    const AudioClipRef later = AudioClip::lazy("later", [&] {
        ++makes;
        return ramp(7);
    });
    const AudioClip copy = *later;
    EXPECT_EQ(copy.samples().size(), 7u);
    EXPECT_TRUE(later->made());
    EXPECT_EQ(later->samples().size(), 7u);
    // The counter carries on from the first clip's 1, so 2 means the copy and its original needed
    // one making between them.
    EXPECT_EQ(makes, 2);
}

TEST(AudioClip, ManyThreadsAskingAtOnceGetOneMaking) {
    std::atomic<int> makes{0};
    const AudioClipRef clip = AudioClip::lazy("music", [&] {
        ++makes;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the others arrive meanwhile
        return ramp(5000);
    });
    constexpr int kThreads = 8;
    // A starting gate: each thread spins until all eight have arrived, so their samples() calls
    // compete instead of running one after another.
    std::atomic<int> ready{0};
    std::vector<const std::vector<std::int16_t>*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < kThreads) std::this_thread::yield();
            // Each thread writes only its own preallocated slot, and the slots are read after the
            // joins, so no lock is needed.
            seen[static_cast<std::size_t>(i)] = &clip->samples();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(makes, 1);
    for (const auto* s : seen) {
        ASSERT_EQ(s, &clip->samples());
        EXPECT_EQ(s->size(), 5000u);
    }
}

TEST(AudioClip, AMakingThatFailsIsTriedAgainNextTime) {
    int tries = 0;
    const AudioClipRef clip = AudioClip::lazy("flaky", [&] {
        if (++tries == 1) throw std::runtime_error("out of memory");
        return ramp(3);
    });
    // The maker's exception reaches the caller and the clip stays unmade, which lets the next call
    // run the maker again.
    EXPECT_THROW(clip->samples(), std::runtime_error);
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(clip->samples().size(), 3u);
    EXPECT_EQ(tries, 2);
}

}  // namespace
}  // namespace engine
