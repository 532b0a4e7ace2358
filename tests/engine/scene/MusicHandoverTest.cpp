#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Object;

// Checks what happens to looping music when the engine changes screens, by reading the clip and
// the start count that the test audio device records. Each test starts on screen A, then changes
// screen or destroys the source, and steps a frame before it looks. Screens A and B loop the same
// clip object, C loops another and Quiet has none.
struct MusicHandover : ::testing::Test {
    testing_support::TestEngine t;
    engine::AudioClipRef tune = std::make_shared<engine::AudioClip>(engine::AudioClip{"tune", {0, 1, 2}, {}});
    engine::AudioClipRef other = std::make_shared<engine::AudioClip>(engine::AudioClip{"other", {0, 1}, {}});

    void SetUp() override {
        auto withMusic = [](engine::AudioClipRef clip) {
            // Captured by value, so each builder keeps its own reference to the clip that A and B
            // share.
            return [clip](Object& root) {
                auto& s = root.createChild("Music").add<engine::AudioSource>();
                s.clip = clip;
                s.loop = true;
            };
        };
        t.engine->registerScreen("A", withMusic(tune));
        t.engine->registerScreen("B", withMusic(tune));
        t.engine->registerScreen("C", withMusic(other));
        t.engine->registerScreen("Quiet", [](Object&) {});
    }
    void go(const char* screen) {
        t.engine->loadScreen(screen);
        t.frames(1);
        ASSERT_EQ(t.engine->currentScreen(), screen);
    }
    testing_support::NullAudio& audio() { return t.backend.audioDev; }
};

TEST_F(MusicHandover, TheSameTunePlaysOnAcrossScreensThatLoopIt) {
    t.engine->start("A");
    EXPECT_EQ(audio().playingMusic, tune);
    go("B");
    EXPECT_EQ(audio().playingMusic, tune);
    EXPECT_EQ(audio().musicStarts, 1) << "handed over, not restarted";
    go("C");
    EXPECT_EQ(audio().playingMusic, other);
    EXPECT_EQ(audio().musicStarts, 2);
}

TEST_F(MusicHandover, ItStopsOnAScreenWithoutMusicAndStartsAgainAfter) {
    t.engine->start("A");
    go("Quiet");
    EXPECT_EQ(audio().playingMusic, nullptr);
    go("B");
    EXPECT_EQ(audio().playingMusic, tune);
    // One start for A and a second for B: with Quiet in between there is nothing left to hand
    // over, even though the clip is the same.
    EXPECT_EQ(audio().musicStarts, 2);
}

TEST_F(MusicHandover, ASourceDestroyedOutsideAScreenChangeStopsItsMusicAtOnce) {
    t.engine->start("A");
    t.engine->screenRoot()->childNamed("Music")->destroy();
    t.frames(1);
    EXPECT_EQ(audio().playingMusic, nullptr);
}

}  // namespace
