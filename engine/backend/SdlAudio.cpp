#include "engine/backend/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/backend/SdlLibraries.h"

namespace engine::sdl {

namespace {

struct ClipChunk {
    std::weak_ptr<int> owner;
    Mix_Chunk* chunk = nullptr;

    ClipChunk() = default;
    ClipChunk(const ClipChunk&) = delete;
    ClipChunk& operator=(const ClipChunk&) = delete;
    // Safe after the device closed too: it only stops channels that play it and frees.
    // The library stays loaded for the process, so this can always be called.
    ~ClipChunk() {
        if (chunk) mixerLibrary()->freeChunk(chunk);
    }
};

// The clip converted to whatever the device opened with.
Mix_Chunk* makeChunk(const MixerLibrary& mix, const AudioClip& clip, int rate, Uint16 format,
                     int channels) {
    if (clip.samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, kAudioRate, format, static_cast<Uint8>(channels),
                          rate) < 0)
        return nullptr;
    const int inBytes = static_cast<int>(clip.samples.size() * sizeof(std::int16_t));
    cvt.len = inBytes;
    auto* buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(inBytes) * cvt.len_mult));
    if (!buf) return nullptr;
    std::memcpy(buf, clip.samples.data(), static_cast<std::size_t>(inBytes));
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

}  // namespace

MixerAudioDevice::MixerAudioDevice() : mix_(mixerLibrary()) {
    if (!mix_) {
        std::fprintf(stderr, "vantor: no SDL_mixer; sounds are off\n");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "vantor: no audio (%s); sounds are off\n", SDL_GetError());
        return;
    }
    if (mix_->openAudio(kAudioRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "vantor: no audio device (%s); sounds are off\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mix_->allocateChannels(kChannels);
    mix_->querySpec(&rate_, &format_, &channels_);
    life_ = std::make_shared<int>(0);
    open_ = true;
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!open_) return;
    mix_->haltChannel(-1);
    life_.reset();
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::playOneShot(const AudioClip& clip) {
    if (!open_) return;
    auto* cached = static_cast<ClipChunk*>(clip.backendCache.get());
    if (!cached || cached->owner.lock() != life_) {
        auto made = std::make_shared<ClipChunk>();
        made->owner = life_;
        made->chunk = makeChunk(*mix_, clip, rate_, format_, channels_);
        cached = made.get();
        clip.backendCache = std::move(made);
    }
    if (!cached->chunk) return;
    if (mix_->playChannelTimed(-1, cached->chunk, 0, -1) < 0) {
        // Every channel busy: the sound that started longest ago gives way.
        int oldest = mix_->groupOldest(-1);
        if (oldest >= 0) {
            mix_->haltChannel(oldest);
            mix_->playChannelTimed(oldest, cached->chunk, 0, -1);
        }
    }
}

void MixerAudioDevice::stopAll() {
    if (open_) mix_->haltChannel(-1);
}

}  // namespace engine::sdl
