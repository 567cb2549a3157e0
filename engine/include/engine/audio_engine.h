#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Plays what the game asks for; the AudioEngine in front keeps the call log and resolves paths.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool preloadMusic(const std::string& fullPath) = 0;
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool preloadEffect(const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& fullPath) = 0;
    virtual bool playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// One music channel and any number of effects. Paths go through FileUtils; a missing file is
// logged once and otherwise ignored.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    ~AudioEngine();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    // Backends. The first use opens the SDL mixer (honouring SDL_AUDIODRIVER); when the device
    // cannot be opened it falls back to the silent, recording backend.
    void useSilentBackend();
    bool useMixerBackend();
    bool isSilent() const { return silent_; }

    // Every call, in order, with its arguments: "playEffect sounds/SFX/a.mp3 loop=0 pitch=1
    // pan=0 gain=1", "stopBackgroundMusic release=1", ... Kept while recording is on (always
    // with the silent backend).
    struct Call {
        std::string op;
        std::string path;   // as the game gave it ("" when none)
        bool flag = false;  // loop, or release for stopBackgroundMusic
        float pitch = 0, pan = 0, gain = 0, volume = 0;
    };
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void setRecording(bool on) { recording_ = on; }
    // How many calls are kept (the oldest half goes when full). Desktop runs keep a short list.
    void setCallLogLimit(size_t limit) { callLogLimit_ = limit < 2 ? 2 : limit; }

    // Shutdown: stops the sounds and closes the audio device (its thread ends); later calls go to
    // the silent backend.
    void end();
    const std::string& currentMusic() const { return currentMusic_; }

private:
    AudioEngine() = default;
    AudioBackend& backend();
    std::string resolve(const std::string& path);
    void record(Call call);

    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = false;
    bool recording_ = false;
    std::vector<Call> calls_;
    size_t callLogLimit_ = 100000;
    std::set<std::string> reportedMissing_;
    std::string currentMusic_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned int nextEffectId_ = 1;
};

}  // namespace engine
