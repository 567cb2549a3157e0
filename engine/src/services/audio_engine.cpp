/*
 * Plays music and effects through a replaceable backend and can keep a log of the calls made. A
 * public call is recorded first, then any path is resolved to a full file name, and the backend
 * gets only files that were found. The backend is created on first use: SDL_mixer if a device
 * opens, otherwise a silent one that leaves the recording to tell what was asked for. Volumes live
 * in the engine as well as in the backend, so a newly opened mixer can be given them. After end()
 * a silent backend takes over, so later calls do not reopen the device.
 */
#include "engine/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr const char* kTag = "AudioEngine";

// Reports success for each load and play, so the engine's own state, such as whether music is
// playing, moves on as it would with sound.
class SilentBackend : public AudioBackend {
public:
    bool preloadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool) override { return true; }
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    bool preloadEffect(const std::string&) override { return true; }
    void unloadEffect(const std::string&) override {}
    bool playEffect(const std::string&, bool, float, float, float) override { return true; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
};

// Fills the fields many calls share. What flag means depends on the call: loop for the plays,
// releaseData for stopping music.
AudioEngine::Call named(const char* op, const std::string& path = "", bool flag = false) {
    AudioEngine::Call call;
    call.op = op;
    call.path = path;
    call.flag = flag;
    return call;
}

int toMixerVolume(float v) {
    // Adding 0.5 before the cast rounds to the nearest step. With a maximum of 128, 0.5 gives 64,
    // and 0.3 gives 38.4, which becomes 38.
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// SDL_mixer: one music stream, effects on mixing channels. Pitch is not supported by the mixer
// and is ignored.
class MixerBackend : public AudioBackend {
public:
    // Acquires the SDL audio subsystem, the decoders and the device in that order. A failure
    // undoes the steps already taken and returns null, so a MixerBackend exists only with an open
    // device.
    static std::unique_ptr<MixerBackend> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            platformLog(LogLevel::Warn, kTag, "No audio: %s", SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            platformLog(LogLevel::Warn, kTag, "No audio device: %s", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // At most 32 effects sound at once; a further one finds no free channel.
        Mix_AllocateChannels(32);
        // The constructor is private, so std::make_unique could not reach it.
        return std::unique_ptr<MixerBackend>(new MixerBackend());
    }

    // Playback halts before the data is freed, and the data is freed before the mixer closes. The
    // last three calls undo open() in reverse order.
    ~MixerBackend() override {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [path, music] : music_) Mix_FreeMusic(music);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool preloadMusic(const std::string& path) override { return loadMusic(path) != nullptr; }

    bool playMusic(const std::string& path, bool loop) override {
        Mix_Music* music = loadMusic(path);
        if (!music) return false;
        Mix_VolumeMusic(toMixerVolume(musicVolume_));
        // The two mixer calls count differently: here 1 means play once, while for a channel 0
        // means no repeats. -1 loops without end in both.
        return Mix_PlayMusic(music, loop ? -1 : 1) == 0;
    }

    void stopMusic(bool releaseData) override {
        Mix_HaltMusic();
        // Without releaseData the loaded music stays cached, and playing it again needs no file
        // access.
        if (!releaseData) return;
        for (auto& [path, music] : music_) Mix_FreeMusic(music);
        // Clears the freed pointers, which loadMusic would otherwise hand out again.
        music_.clear();
    }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        Mix_VolumeMusic(toMixerVolume(volume));
    }

    bool preloadEffect(const std::string& path) override { return loadChunk(path) != nullptr; }

    void unloadEffect(const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) return;
        // A chunk must not be freed while a channel plays it.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second);
        // Erased together with the free, so the next play of this path loads the file afresh.
        chunks_.erase(it);
    }

    bool playEffect(const std::string& path, bool loop, float, float pan, float gain) override {
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return false;
        // -1 asks for the first free channel; the result is negative when none is free.
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return false;
        // A channel keeps its volume from the sound before, so it is set for each play.
        Mix_Volume(channel, toMixerVolume(gain * effectsVolume_));
        float p = std::clamp(pan, -1.0f, 1.0f);
        // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives 127 on the left
        // and 255 on the right.
        auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - p));
        auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + p));
        Mix_SetPanning(channel, left, right);
        return true;
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }
    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        // -1 applies the volume to all channels at once, including those playing now.
        Mix_Volume(-1, toMixerVolume(volume));
    }

private:
    MixerBackend() = default;

    // Returns the cached music for this path or loads it. The map owns the pointer, so callers
    // must not free it. A failed load is not cached and is tried again at the next call.
    Mix_Music* loadMusic(const std::string& path) {
        if (auto it = music_.find(path); it != music_.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            platformLog(LogLevel::Warn, kTag, "Cannot play %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        music_[path] = music;
        return music;
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        // The stream is closed here: the mixer leaks it when decoding fails.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        // The 0 tells the mixer not to close the stream, which leaves that to the next line on
        // success and failure alike.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            platformLog(LogLevel::Warn, kTag, "Cannot play %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = chunk;
        return chunk;
    }

    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::end() {
    // Does nothing when no backend was ever made or it is silent already, so a second call is
    // harmless.
    if (!backend_ || silent_) return;
    backend_->stopAllEffects();
    backend_->stopMusic(true);
    backend_.reset();  // closes the device; the mixer's thread ends here
    // Keeps backend_ non-null; an empty pointer would make backend() open the device again on the
    // next call.
    backend_ = std::make_unique<SilentBackend>();
    silent_ = true;
}

// Also turns recording on, since the call log is then the only trace of what was played.
void AudioEngine::useSilentBackend() {
    backend_ = std::make_unique<SilentBackend>();
    silent_ = true;
    recording_ = true;
}

bool AudioEngine::useMixerBackend() {
    auto mixer = MixerBackend::open();
    if (!mixer) {
        platformLog(LogLevel::Info, kTag, "Audio falls back to recording only");
        useSilentBackend();
        return false;
    }
    backend_ = std::move(mixer);
    silent_ = false;
    // A new mixer starts at full volume, so volumes set earlier are handed on.
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    return true;
}

AudioBackend& AudioEngine::backend() {
    // The first call that needs sound opens the device. Even when that fails backend_ is set, to
    // the silent one, so the dereference below holds.
    if (!backend_) useMixerBackend();
    return *backend_;
}

std::string AudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // insert reports whether the path is new, so a missing file is logged once and not at each
    // play.
    if (full.empty() && reportedMissing_.insert(path).second)
        platformLog(LogLevel::Warn, kTag, "Sound file missing: %s", path.c_str());
    return full;
}

void AudioEngine::record(Call call) {
    if (!recording_) return;
    // Drops the older half at once rather than one entry per call. With a limit of 100, the call
    // that finds 100 entries removes 50 and leaves 51.
    if (calls_.size() >= callLogLimit_)
        calls_.erase(calls_.begin(), calls_.begin() + callLogLimit_ / 2);
    calls_.push_back(std::move(call));
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record(named("preloadBackgroundMusic", path));
    std::string full = resolve(path);
    if (!full.empty()) backend().preloadMusic(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record(named("playBackgroundMusic", path, loop));
    // Set before the file is looked up, so it names the music asked for even when playing fails.
    currentMusic_ = path;
    musicPaused_ = false;
    std::string full = resolve(path);
    // A missing file stops at the first test, so the backend is not touched or created for it.
    musicPlaying_ = !full.empty() && backend().playMusic(full, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record(named("stopBackgroundMusic", "", releaseData));
    backend().stopMusic(releaseData);
    musicPlaying_ = false;
    musicPaused_ = false;
    currentMusic_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    record(named("pauseBackgroundMusic"));
    backend().pauseMusic();
    musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    record(named("resumeBackgroundMusic"));
    backend().resumeMusic();
    musicPaused_ = false;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    Call call = named("setBackgroundMusicVolume");
    // The log keeps the volume as passed; the clamped value is what is stored and played.
    call.volume = volume;
    record(call);
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend().setMusicVolume(musicVolume_);
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    Call call = named("playEffect", path, loop);
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    record(call);
    std::string full = resolve(path);
    if (!full.empty()) backend().playEffect(full, loop, pitch, pan, gain);
    // Each call uses up an id, whether or not a sound started.
    return nextEffectId_++;
}

void AudioEngine::stopAllEffects() {
    record(named("stopAllEffects"));
    backend().stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    record(named("pauseAllEffects"));
    backend().pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record(named("resumeAllEffects"));
    backend().resumeAllEffects();
}

void AudioEngine::preloadEffect(const std::string& path) {
    record(named("preloadEffect", path));
    std::string full = resolve(path);
    if (!full.empty()) backend().preloadEffect(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    record(named("unloadEffect", path));
    // Looked up directly rather than through resolve(), so unloading an absent file logs no
    // warning.
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty()) backend().unloadEffect(full);
}

void AudioEngine::setEffectsVolume(float volume) {
    Call call = named("setEffectsVolume");
    call.volume = volume;
    record(call);
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend().setEffectsVolume(effectsVolume_);
}

}  // namespace engine
