#include "engine/backend/SdlAudio.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/backend/SdlLibraries.h"
#include "engine/backend/SdlRuntime.h"

namespace engine::sdl {

namespace {

constexpr int kMusicChannel = 0;
constexpr int kEffectsGroup = 1;
constexpr std::size_t kMaxWaiting = 16;  // one-shots kept while the mixer opens

// A clip made ready for the mixer, kept in AudioClip::backendCache. Until the mixer is open it
// holds a copy of the samples, so a sound asked for meanwhile can still be converted.
struct ClipChunk {
    std::weak_ptr<int> owner;
    Mix_Chunk* chunk = nullptr;
    bool converted = false;
    std::vector<std::int16_t> samples;

    ClipChunk() = default;
    ClipChunk(const ClipChunk&) = delete;
    ClipChunk& operator=(const ClipChunk&) = delete;
    // Stops the channels that play it and frees it. The library stays loaded for the process.
    ~ClipChunk() {
        if (chunk) mixerLibrary()->freeChunk(chunk);
    }
};

// The samples converted to whatever the device opened with.
Mix_Chunk* makeChunk(const MixerLibrary& mix, const std::vector<std::int16_t>& samples, int rate,
                     Uint16 format, int channels) {
    if (samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, kAudioRate, format, static_cast<Uint8>(channels),
                          rate) < 0)
        return nullptr;
    const int inBytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
    cvt.len = inBytes;
    auto* buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(inBytes) * cvt.len_mult));
    if (!buf) return nullptr;
    std::memcpy(buf, samples.data(), static_cast<std::size_t>(inBytes));
    cvt.buf = buf;
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(buf);
        return nullptr;
    }
    const Uint32 outBytes = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : inBytes);
    Mix_Chunk* chunk = mix.quickLoadRaw(buf, outBytes);
    if (!chunk) {
        SDL_free(buf);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees buf with it
    return chunk;
}

using State = MixerAudioDevice::State;

// The process's mixer, never freed: it may still be opening on its worker when the process ends.
struct Session {
    std::mutex mutex;
    std::condition_variable settled;
    State state = State::Closed;
    const MixerLibrary* mix = nullptr;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);  // owner of the cached chunks
    std::vector<std::shared_ptr<ClipChunk>> waiting;      // one-shots asked for while opening
    AudioClipRef music;
    int musicLevel = MIX_MAX_VOLUME;
    int effectsLevel = MIX_MAX_VOLUME;

    // All below with the mutex held.
    // A lazy clip's samples are made here if nothing made them before.
    std::shared_ptr<ClipChunk> chunkFor(const AudioClip& clip) {
        auto cached = std::static_pointer_cast<ClipChunk>(clip.backendCache);
        if (!cached || cached->owner.lock() != life) {
            cached = std::make_shared<ClipChunk>();
            cached->owner = life;
            if (state != State::Open) cached->samples = clip.samples();
            clip.backendCache = cached;
        }
        if (state == State::Open && !cached->converted)
            convert(*cached, cached->samples.empty() ? clip.samples() : cached->samples);
        return cached;
    }

    void convert(ClipChunk& c) {
        if (state == State::Open && !c.converted) convert(c, c.samples);
    }
    void convert(ClipChunk& c, const std::vector<std::int16_t>& samples) {
        c.chunk = makeChunk(*mix, samples, rate, format, channels);
        c.converted = true;
        c.samples = {};
    }

    void playEffect(ClipChunk& c) {
        if (!c.chunk) return;
        if (mix->playChannelTimed(-1, c.chunk, 0, -1) < 0) {
            // Every channel busy: the sound that started longest ago gives way.
            const int oldest = mix->groupOldest(kEffectsGroup);
            if (oldest >= 0) {
                mix->haltChannel(oldest);
                mix->playChannelTimed(oldest, c.chunk, 0, -1);
            }
        }
    }

    void startMusic() {
        if (!music) return;
        std::shared_ptr<ClipChunk> c = chunkFor(*music);
        if (c->chunk) mix->playChannelTimed(kMusicChannel, c->chunk, -1, -1);
    }

    void applyLevels() {
        mix->volume(-1, effectsLevel);
        mix->volume(kMusicChannel, musicLevel);
    }

    void beginOpening() {
        state = State::Opening;
#ifdef __EMSCRIPTEN__
        // No threads in the page: it opens right after the frame that asked, on the main thread.
        emscripten_async_call([](void* s) { static_cast<Session*>(s)->open(); }, this, 0);
        return;
#endif
        try {
            std::thread([this] { open(); }).detach();
        } catch (const std::system_error&) {
            state = State::Failed;  // no thread to spare: stay silent rather than stall
            diagnose("no thread to open audio on; sounds are off");
        }
    }

    // On the worker.
    void open() {
        const MixerLibrary* lib = mixerLibrary();
        std::string failure;
        if (!lib) {
            failure = "no SDL_mixer";
        } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("no audio (") + SDL_GetError() + ")";
        } else if (lib->openAudio(kAudioRate, AUDIO_S16SYS, 2, 1024) != 0) {
            // SDL's audio stays up: shutting it down costs as much as a close.
            failure = std::string("no audio device (") + SDL_GetError() + ")";
        } else {
            lib->allocateChannels(MixerAudioDevice::kChannels);
            lib->reserveChannels(1);  // channel 0 only when asked for by number: the music's
            lib->groupChannels(1, MixerAudioDevice::kChannels - 1, kEffectsGroup);
            // A lazy tune is made here, on this worker and outside the lock, so that neither
            // the frame nor a sound asked for meanwhile waits for it.
            AudioClipRef tune;
            {
                std::lock_guard<std::mutex> lock(mutex);
                tune = music;
            }
            if (tune) tune->samples();
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure.empty()) {
            state = State::Failed;
            waiting.clear();
            diagnose(failure + "; sounds are off");
        } else {
            mix = lib;
            mix->querySpec(&rate, &format, &channels);
            state = State::Open;
            applyLevels();
            startMusic();
            for (auto& c : waiting) {
                convert(*c);
                playEffect(*c);
            }
            waiting.clear();
        }
        settled.notify_all();
    }
};

Session& session() {
    static Session* s = new Session;
    return *s;
}

}  // namespace

MixerAudioDevice::State MixerAudioDevice::state() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.state;
}

MixerAudioDevice::State MixerAudioDevice::waitWhileOpening(double seconds) {
    Session& s = session();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.settled.wait_for(lock, std::chrono::duration<double>(seconds),
                       [&] { return s.state != State::Opening; });
    return s.state;
}

bool MixerAudioDevice::started() { return state() != State::Closed; }

MixerAudioDevice::~MixerAudioDevice() { stopAll(); }

void MixerAudioDevice::playOneShot(const AudioClip& clip) {
    if (effectsGain() <= 0.0f || state() == State::Failed) return;  // muted or silent: nothing to mix
    if (clip.samples().empty()) return;  // a lazy clip is made here, outside the lock
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    switch (s.state) {
        case State::Failed: return;
        case State::Closed: s.beginOpening(); [[fallthrough]];
        case State::Opening:
            if (s.state == State::Opening && s.waiting.size() < kMaxWaiting) s.waiting.push_back(s.chunkFor(clip));
            return;
        case State::Open: s.playEffect(*s.chunkFor(clip)); return;
    }
}

void MixerAudioDevice::playMusic(const AudioClipRef& clip) {
    if (!clip) return stopMusic();
    // Into an open mixer it starts at once: a lazy tune is made first, outside the lock.
    if (state() == State::Open) clip->samples();
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.music == clip && (s.state != State::Open || s.mix->playing(kMusicChannel))) return;
    s.music = clip;
    if (s.state == State::Closed) s.beginOpening();
    // Opening, it starts when the mixer is open.
    if (s.state == State::Open) s.startMusic();
}

void MixerAudioDevice::stopMusic() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.music.reset();
    if (s.state == State::Open) s.mix->haltChannel(kMusicChannel);
}

AudioClipRef MixerAudioDevice::music() const {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.music;
}

void MixerAudioDevice::stopAll() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.waiting.clear();
    s.music.reset();
    if (s.state == State::Open) s.mix->haltChannel(-1);
}

void MixerAudioDevice::volumesChanged() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.musicLevel = static_cast<int>(std::lround(musicGain() * MIX_MAX_VOLUME));
    s.effectsLevel = static_cast<int>(std::lround(effectsGain() * MIX_MAX_VOLUME));
    if (s.state == State::Open) s.applyLevels();
}

int MixerAudioDevice::effectsPlaying() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.state != State::Open) return 0;
    int n = 0;
    for (int ch = 1; ch < kChannels; ++ch) n += s.mix->playing(ch) ? 1 : 0;
    return n;
}

bool MixerAudioDevice::musicPlaying() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.state == State::Open && s.mix->playing(kMusicChannel);
}

int MixerAudioDevice::musicLevel() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.state == State::Open ? s.mix->volume(kMusicChannel, -1) : s.musicLevel;
}

int MixerAudioDevice::effectsLevel() {
    Session& s = session();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.state == State::Open ? s.mix->volume(1, -1) : s.effectsLevel;
}

}  // namespace engine::sdl
