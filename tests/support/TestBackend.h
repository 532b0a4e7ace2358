/*
 * Stands in for a window and a sound device so that engine code can run in a test and be inspected
 * afterwards. A test fills next, poll hands it over, and beginFrame empties the canvas's call
 * list, so that list describes the latest frame alone. Sounds played and music starts pile up
 * across frames instead. Plain fields such as pixels and frameChanged let a test choose what the
 * engine is told.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

namespace testing_support {

// Draws nowhere but remembers what was drawn; steps time by 1/60 s like the headless game.
class RecordingCanvas : public engine::Canvas {
public:
    std::vector<std::string> calls;
    void fillRect(const engine::Rect&, engine::Color) override { calls.push_back("rect"); }
    void fillRoundRect(const engine::Rect&, float, engine::Color) override { calls.push_back("round"); }
    void outlineRect(const engine::Rect&, float, engine::Color) override { calls.push_back("outline"); }
    void drawPicture(const engine::Picture& p, const engine::Rect&, const engine::Rect&, engine::Color,
                     float) override {
        calls.push_back("picture " + p.name());
    }
    void drawText(std::string_view t, const engine::Rect&, const engine::TextStyle&) override {
        calls.push_back("text " + std::string(t));
    }
    // Each byte counts as half the size wide, so "abcd" at size 20 measures 40 by 20, whatever
    // fonts the machine has.
    engine::Vec2 measureText(std::string_view t, float size, bool) override {
        return {static_cast<float>(t.size()) * size * 0.5f, size};
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    // Unlike calls, this is not emptied by beginFrame. Sizes are cut to whole numbers: 17.9 is
    // recorded as 17.
    std::vector<std::string> ahead;  // labels prepared ahead: "TEXT SIZE r|b"
    void prepareLabels(const std::vector<LabelAhead>& labels, float) override {
        for (const LabelAhead& l : labels)
            ahead.push_back(l.text + " " + std::to_string(static_cast<int>(l.size)) + (l.bold ? " b" : " r"));
    }
    float pixels = 1.0f;  // what pixelsPerUnit says
    float pixelsPerUnit() const override { return pixels; }
};

class NullAudio : public engine::AudioDevice {
public:
    int played = 0;
    std::vector<std::string> clips;  // names, in the order they played
    engine::AudioClipRef playingMusic;
    int musicStarts = 0;  // times a clip began on the music channel (one playing on is not counted)
    void playOneShot(const engine::AudioClip& c) override {
        // A muted device records nothing, so played and clips grow together.
        if (muted()) return;
        ++played;
        clips.push_back(c.name);
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : clips) n += c == name;
        return n;
    }
    void playMusic(const engine::AudioClipRef& clip) override {
        // Asking again for the clip already playing does not count, but after stopMusic the same
        // clip counts as a new start. A null clip counts nothing and leaves no music playing.
        if (clip && clip != playingMusic) ++musicStarts;
        playingMusic = clip;
    }
    void stopMusic() override { playingMusic.reset(); }
    engine::AudioClipRef music() const override { return playingMusic; }
    void stopAll() override { playingMusic.reset(); }
};

class TestBackend : public engine::Backend {
public:
    bool drawEveryFrame = false;
    bool frameChanged = true;  // what lastFrameChanged says
    int wakes = 0;
    engine::InputFrame next;  // handed out at the next poll
    RecordingCanvas canvasRec;
    NullAudio audioDev;
    int frames = 0;

    void poll(engine::InputFrame& into) override {
        into = std::move(next);
        // A moved-from frame may still hold values, so it is replaced to keep one input from
        // arriving at two polls.
        next = engine::InputFrame{};
    }
    bool drawsEveryFrame() const override { return drawEveryFrame; }
    void beginFrame(engine::Color) override {
        canvasRec.calls.clear();
        ++frames;
    }
    engine::Canvas& canvas() override { return canvasRec; }
    void endFrame() override {}
    bool saveFrame(const std::string&) override { return true; }
    bool lastFrameChanged() const override { return frameChanged; }
    void wake() override { ++wakes; }
    double realSeconds() const override { return 0.0; }
    bool fixedTimeStep() const override { return true; }
    engine::AudioDevice& audio() override { return audioDev; }
};

}  // namespace testing_support
