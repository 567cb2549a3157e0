#pragma once

#include <string>

namespace engine {
class AudioEngine;
class UserDefault;
}  // namespace engine

// The one front for music and sound effects, under three saved switches and two saved volumes.
//
// Pauses are counted apart: pauseBgm/resumeBgm are the game's own (the battle's pause menu),
// pauseAll/resumeAll the application's (going to the background). Coming back from the
// background therefore resumes only what going away paused.
class AudioManager {
public:
    static AudioManager* getInstance();
    // The next getInstance builds a new one, reading the saved switches again.
    static void destroyInstance();

    void setAudio(bool on);
    bool getAudio() const { return audioOn; }
    void setBgm(bool on);
    bool getBgm() const { return bgmOn; }
    void setSfx(bool on);
    bool getSfx() const { return sfxOn; }

    void playBgm(const std::string& path);
    void stopBgm();
    void pauseBgm();
    void resumeBgm();
    void preloadBgm(const std::string& path);

    void playSfx(const std::string& path);
    void stopSfx();
    void pauseSfx();
    void resumeSfx();
    void preloadSfx(const std::string& path);
    void unloadSfx(const std::string& path);

    void stopAll();
    void pauseAll();
    void resumeAll();

    void setBgmVolume(float v);
    void setSfxVolume(float v);
    void setVolume(float v);
    float getBgmVolume() const { return bgmVolume; }
    float getSfxVolume() const { return sfxVolume; }

    void saveSettings();

    const std::string& getCurrentBgm() const { return currentBgm; }
    bool isBgmPausedByGame() const { return bgmPausedByGame; }

private:
    AudioManager();
    ~AudioManager();

    static AudioManager* _audioManger;

    engine::UserDefault* settingsStore;
    engine::AudioEngine* audioPlayer;
    bool audioOn;
    bool bgmOn;
    bool sfxOn;
    float bgmVolume;
    float sfxVolume;
    std::string currentBgm;
    bool bgmPausedByGame = false;
    bool pausedForBackground = false;
};
