/*
 * Plays one looping music track and any number of sound effects through the audio engine, gated by
 * a master switch and one switch for each kind. The switches and volumes are read from the
 * settings store once, at construction, and written back together by saveSettings. Two pause
 * flags, one for the game and one for the application, decide together whether music may sound.
 * currentBgm names the track last started and is emptied by stopBgm.
 */
#include "GameEngine/AudioManager.h"

#include "engine/audio_engine.h"
#include "engine/user_default.h"

AudioManager* AudioManager::_audioManger = nullptr;

AudioManager* AudioManager::getInstance() {
    if (!_audioManger) _audioManger = new AudioManager();
    return _audioManger;
}

// The destructor resets the static pointer, so a second call deletes null and does nothing.
void AudioManager::destroyInstance() { delete _audioManger; }

AudioManager::AudioManager()
    : settingsStore(engine::UserDefault::getInstance()),
      audioPlayer(engine::AudioEngine::getInstance()),
      audioOn(settingsStore->getBoolForKey("KEY_AUDIO", true)),
      bgmOn(settingsStore->getBoolForKey("KEY_AUDIO_BGM", true)),
      sfxOn(settingsStore->getBoolForKey("KEY_AUDIO_SFX", true)),
      bgmVolume(settingsStore->getFloatForKey("KEY_AUDIO_BGM_VOLUME", 1.0f)),
      sfxVolume(settingsStore->getFloatForKey("KEY_AUDIO_SFX_VOLUME", 1.0f)) {}

AudioManager::~AudioManager() {
    if (_audioManger == this) _audioManger = nullptr;
}

void AudioManager::setAudio(bool on) {
    if (on == audioOn) return;
    audioOn = on;
    // Stopping also empties currentBgm, so switching audio back on stays silent until playBgm is
    // called again.
    if (!on) stopAll();
    saveSettings();
}

void AudioManager::setBgm(bool on) {
    if (on == bgmOn) return;
    bgmOn = on;
    if (!on) stopBgm();
    saveSettings();
}

void AudioManager::setSfx(bool on) {
    if (on == sfxOn) return;
    sfxOn = on;
    if (!on) stopSfx();
    saveSettings();
}

void AudioManager::playBgm(const std::string& path) {
    // A request refused by a switch is not remembered. Asking for the current track changes
    // nothing, so it neither restarts it nor lifts a pause.
    if (!bgmOn || !audioOn || path == currentBgm) return;
    currentBgm = path;
    bgmPausedByGame = false;
    audioPlayer->playBackgroundMusic(path, true);
    // A track started while the app is away waits for the foreground like the rest.
    if (pausedForBackground) audioPlayer->pauseBackgroundMusic();
}

void AudioManager::stopBgm() {
    currentBgm.clear();
    bgmPausedByGame = false;
    audioPlayer->stopBackgroundMusic(true);
}

void AudioManager::pauseBgm() {
    bgmPausedByGame = true;
    audioPlayer->pauseBackgroundMusic();
}

void AudioManager::resumeBgm() {
    bgmPausedByGame = false;
    // In the background only the flag is cleared; resumeAll then starts the music on return.
    if (!pausedForBackground) audioPlayer->resumeBackgroundMusic();
}

void AudioManager::preloadBgm(const std::string& path) {
    audioPlayer->preloadBackgroundMusic(path);
}

void AudioManager::playSfx(const std::string& path) {
    if (!sfxOn || !audioOn) return;
    audioPlayer->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void AudioManager::stopSfx() { audioPlayer->stopAllEffects(); }
void AudioManager::pauseSfx() { audioPlayer->pauseAllEffects(); }
void AudioManager::resumeSfx() { audioPlayer->resumeAllEffects(); }
void AudioManager::preloadSfx(const std::string& path) { audioPlayer->preloadEffect(path); }
void AudioManager::unloadSfx(const std::string& path) { audioPlayer->unloadEffect(path); }

void AudioManager::stopAll() {
    stopBgm();
    stopSfx();
}

void AudioManager::pauseAll() {
    // Set apart from bgmPausedByGame, so a menu pause made before or during the background stay
    // survives it.
    pausedForBackground = true;
    audioPlayer->pauseBackgroundMusic();
    pauseSfx();
}

void AudioManager::resumeAll() {
    pausedForBackground = false;
    // Music the game paused itself (the battle's pause menu) stays paused until the game
    // resumes it.
    if (!bgmPausedByGame) audioPlayer->resumeBackgroundMusic();
    resumeSfx();
}

void AudioManager::setBgmVolume(float v) {
    bgmVolume = v;
    audioPlayer->setBackgroundMusicVolume(v);
    saveSettings();
}

void AudioManager::setSfxVolume(float v) {
    sfxVolume = v;
    audioPlayer->setEffectsVolume(v);
    saveSettings();
}

void AudioManager::setVolume(float v) {
    // Each setter saves, so the settings are flushed twice here.
    setBgmVolume(v);
    setSfxVolume(v);
}

void AudioManager::saveSettings() {
    settingsStore->setBoolForKey("KEY_AUDIO", audioOn);
    settingsStore->setBoolForKey("KEY_AUDIO_BGM", bgmOn);
    settingsStore->setBoolForKey("KEY_AUDIO_SFX", sfxOn);
    settingsStore->setFloatForKey("KEY_AUDIO_BGM_VOLUME", bgmVolume);
    settingsStore->setFloatForKey("KEY_AUDIO_SFX_VOLUME", sfxVolume);
    settingsStore->flush();
}
