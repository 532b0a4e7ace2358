/*
 * Plays generated tones through a window backend on SDL's dummy drivers and checks which channels
 * are busy, at what level, and when the mixer opens. The fixture makes a new window for each test;
 * the tests drive that window's audio device and read the outcome mostly through static queries on
 * Mixer. The mixer's state belongs to the process and outlasts a window, so a test may find it
 * already open from an earlier one. Opening takes time, so each test waits for it after its first
 * music before looking at the channels.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "engine/backend/Backend.h"
#include "engine/backend/SdlAudio.h"
#include "tests/engine/backend/EnvOverride.h"

namespace engine {
namespace {

using Mixer = sdl::MixerAudioDevice;
constexpr int kFullLevel = 128;  // the mixer's scale

// A sine of amplitude 8000, well inside the 16-bit range. The sample count is cut to a whole
// number, so 0.05 seconds gives a twentieth of kAudioRate.
AudioClipRef tone(const char* name, double seconds, double hz) {
    std::vector<std::int16_t> samples;
    const auto n = static_cast<std::size_t>(seconds * kAudioRate);
    for (std::size_t i = 0; i < n; ++i)
        samples.push_back(static_cast<std::int16_t>(8000 * std::sin(6.2831853 * hz * i / kAudioRate)));
    return std::make_shared<AudioClip>(name, std::move(samples));
}

// Real time passes on the dummy driver as on a sound card: poll, up to a limit.
bool within(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return done();
}

struct MixerAudioTest : ::testing::Test {
    // Declared before the window, so the drivers are chosen before SetUp makes it, and the window
    // is destroyed before these overrides are.
    test::EnvOverride audioDriver{"SDL_AUDIODRIVER", "dummy"};
    test::EnvOverride videoDriver{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<Backend> window;
    Mixer* mixer = nullptr;

    void SetUp() override {
        // Read before the window is made: once an earlier test has opened the mixer it stays open,
        // and the check below would not hold.
        const bool freshProcess = Mixer::state() == Mixer::State::Closed;
        try {
            window = makeWindowBackend(WindowOptions{});
        } catch (const std::exception& e) {
            // Skipping in SetUp also keeps the test body from running, so no test meets a null
            // mixer.
            GTEST_SKIP() << "no window here: " << e.what();
        }
        mixer = dynamic_cast<Mixer*>(&window->audio());
        ASSERT_NE(mixer, nullptr);
        if (freshProcess) {
            EXPECT_EQ(Mixer::state(), Mixer::State::Closed) << "a window alone opens no audio";
        }
    }
};

TEST_F(MixerAudioTest, MusicLoopsOnItsOwnChannelWhileOneShotsMixOverIt) {
    const AudioClipRef music = tone("music", 0.05, 220);
    const AudioClipRef shot = tone("shot", 0.1, 880);
    mixer->setMusicVolume(0.5f);
    mixer->setEffectsVolume(0.25f);
    mixer->playMusic(music);
    mixer->playOneShot(*shot);  // asked for while the mixer still opens: it plays once open
    ASSERT_EQ(Mixer::waitWhileOpening(5.0), Mixer::State::Open);
    EXPECT_EQ(mixer->music(), music);
    EXPECT_TRUE(Mixer::musicPlaying());
    EXPECT_EQ(Mixer::effectsPlaying(), 1);
    // Levels are the volume times 128: 0.5 gives 64 and 0.25 gives 32.
    EXPECT_EQ(Mixer::musicLevel(), 64);
    EXPECT_EQ(Mixer::effectsLevel(), 32);

    // The one-shot ends; the music, many times shorter, is still going round.
    ASSERT_TRUE(within(3.0, [] { return Mixer::effectsPlaying() == 0; }));
    EXPECT_TRUE(Mixer::musicPlaying());

    // More one-shots than channels: the oldest give way, the music's channel is never taken.
    for (int i = 0; i < Mixer::kChannels + 4; ++i) mixer->playOneShot(*shot);
    EXPECT_EQ(Mixer::effectsPlaying(), Mixer::kChannels - 1);
    EXPECT_TRUE(Mixer::musicPlaying());

    mixer->playMusic(music);  // the same music again plays on
    EXPECT_TRUE(Mixer::musicPlaying());
    mixer->stopMusic();
    EXPECT_FALSE(Mixer::musicPlaying());
    EXPECT_EQ(mixer->music(), nullptr);
    EXPECT_GT(Mixer::effectsPlaying(), 0) << "stopping the music leaves the one-shots";
    mixer->stopAll();
    EXPECT_EQ(Mixer::effectsPlaying(), 0);
}

TEST_F(MixerAudioTest, LazyMusicIsMadeOnceWhereTheMixerFirstNeedsIt) {
    const bool opensHere = Mixer::state() == Mixer::State::Closed;
    // Atomic because the maker below may run on another thread than the test's.
    std::atomic<int> makes{0};
    std::atomic<std::thread::id> madeOn{};
    const AudioClipRef music = AudioClip::lazy("music", [&] {
        ++makes;
        madeOn = std::this_thread::get_id();
        return tone("music", 0.5, 220)->samples();
    });
    mixer->playMusic(music);
    ASSERT_EQ(Mixer::waitWhileOpening(5.0), Mixer::State::Open);
    EXPECT_TRUE(Mixer::musicPlaying());
    EXPECT_EQ(makes, 1);
    if (opensHere) {
        EXPECT_NE(madeOn.load(), std::this_thread::get_id()) << "made on the worker that opened the mixer";
    }

    // Played again, on another screen or as a one-shot, it is not made again.
    mixer->stopMusic();
    mixer->playMusic(music);
    EXPECT_TRUE(Mixer::musicPlaying());
    mixer->playOneShot(*music);
    EXPECT_EQ(Mixer::effectsPlaying(), 1);
    EXPECT_EQ(makes, 1);

    // A lazy one-shot into the open mixer is made when it is played.
    int shotMakes = 0;
    const AudioClipRef shot = AudioClip::lazy("shot", [&] {
        ++shotMakes;
        return tone("shot", 0.1, 880)->samples();
    });
    mixer->setEffectsVolume(0.0f);
    mixer->playOneShot(*shot);
    EXPECT_EQ(shotMakes, 0) << "not heard, so not made";
    mixer->setEffectsVolume(1.0f);
    mixer->playOneShot(*shot);
    mixer->playOneShot(*shot);
    EXPECT_EQ(shotMakes, 1);
    // Two shots plus the music clip played as a one-shot above, which lasts 0.5 seconds and is
    // still sounding.
    EXPECT_EQ(Mixer::effectsPlaying(), 3);
    mixer->stopAll();
}

TEST_F(MixerAudioTest, MutedNothingIsHeardAndMusicGoesOnSilently) {
    const AudioClipRef music = tone("music", 0.05, 220);
    const AudioClipRef shot = tone("shot", 0.2, 880);
    mixer->setMusicVolume(1.0f);
    mixer->setMuted(true);
    mixer->playOneShot(*shot);
    // Either state is accepted, since an earlier test may have left the mixer open.
    EXPECT_EQ(Mixer::state() == Mixer::State::Closed || Mixer::state() == Mixer::State::Open, true)
        << "a muted one-shot does not even open the mixer";
    mixer->playMusic(music);
    ASSERT_EQ(Mixer::waitWhileOpening(5.0), Mixer::State::Open);
    EXPECT_TRUE(Mixer::musicPlaying());
    EXPECT_EQ(Mixer::musicLevel(), 0);
    EXPECT_EQ(Mixer::effectsLevel(), 0);
    // While muted a one-shot is dropped and takes no channel, whereas music holds its channel at
    // level 0.
    mixer->playOneShot(*shot);
    EXPECT_EQ(Mixer::effectsPlaying(), 0);

    mixer->setMuted(false);
    EXPECT_EQ(Mixer::musicLevel(), kFullLevel);
    EXPECT_EQ(Mixer::effectsLevel(), kFullLevel) << "the volumes were kept";
    mixer->playOneShot(*shot);
    // Exactly one: the two shots asked for while muted were not saved up for later.
    EXPECT_EQ(Mixer::effectsPlaying(), 1);

    // A window that goes stops what it played; the mixer stays open for the next one.
    window.reset();
    EXPECT_FALSE(Mixer::musicPlaying());
    EXPECT_EQ(Mixer::effectsPlaying(), 0);
    EXPECT_EQ(Mixer::state(), Mixer::State::Open);
    auto again = makeWindowBackend(WindowOptions{});
    // No wait is needed before counting, because the mixer is already open.
    again->audio().playOneShot(*shot);
    EXPECT_EQ(Mixer::effectsPlaying(), 1);
}

}  // namespace
}  // namespace engine
