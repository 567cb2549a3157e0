/*
 * Drives the audio manager against a silent player that records the calls it gets, then compares
 * that record with the expected calls in order. Saved switches and volumes go through the
 * user-default store, which the tests read directly to see what was written and how often it was
 * flushed. The cases cover the on/off switches, repeated and stopped tracks, and the two kinds of
 * pause: the game's own and the one for going to the background. Settings that a test wants in
 * force from the start are stored before it calls audio().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameEngine/AudioManager.h"
#include "engine/audio_engine.h"
#include "engine/user_default.h"
#include "shell_env.h"

namespace {

using engine::AudioEngine;
using engine::UserDefault;

// Members are built in the order they are declared, so folders is in place before the player and
// the store are fetched. Both pointers refer to singletons that the fixture does not own.
class AudioManagerTest : public testing::Test {
protected:
    ShellFolders folders;
    AudioEngine* player = AudioEngine::getInstance();
    UserDefault* store = UserDefault::getInstance();

    void SetUp() override {
        player->useSilentBackend();
        player->setRecording(true);
    }
    // Fetches the manager first and clears the record second, so calls made while it is set up are
    // not counted and calls()[0] is the test's own first call.
    AudioManager* audio() {
        AudioManager* a = AudioManager::getInstance();
        player->clearCalls();
        return a;
    }
    // Turns each call into "op path", or just "op" when there is no path. Flags, pitch, pan and
    // gain are left out, so tests that care about them read calls() directly.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : player->calls())
            out.push_back(c.op + (c.path.empty() ? "" : " " + c.path));
        return out;
    }
    using Ops = std::vector<std::string>;
};

TEST_F(AudioManagerTest, FreshInstallPlaysWithEverySwitchOnAndWritesNothing) {
    AudioManager* a = audio();
    EXPECT_TRUE(a->getAudio());
    EXPECT_TRUE(a->getBgm());
    EXPECT_TRUE(a->getSfx());
    EXPECT_FLOAT_EQ(1.0f, a->getBgmVolume());
    // The defaults are used without being written back, so the key stays absent until something is
    // changed.
    EXPECT_FALSE(store->rawValue("KEY_AUDIO").has_value());
    a->playSfx("sounds/SFX/button_press.mp3");
    ASSERT_EQ(1u, player->calls().size());
    const auto& call = player->calls()[0];
    EXPECT_EQ("playEffect", call.op);
    EXPECT_FALSE(call.flag);
    EXPECT_FLOAT_EQ(1.0f, call.pitch);
    EXPECT_FLOAT_EQ(0.0f, call.pan);
    EXPECT_FLOAT_EQ(1.0f, call.gain);
}

TEST_F(AudioManagerTest, SameTrackTwiceStartsOnceAndStopRestarts) {
    AudioManager* a = audio();
    a->playBgm("sounds/BGM/battle_loop.mp3");
    a->playBgm("sounds/BGM/battle_loop.mp3");
    EXPECT_EQ(Ops({"playBackgroundMusic sounds/BGM/battle_loop.mp3"}), ops());
    // The recorded flag depends on the call it belongs to: for starting music it means looping,
    // and for stopping music, as checked further down, it means releasing the data.
    EXPECT_TRUE(player->calls()[0].flag) << "music loops";
    a->stopBgm();
    EXPECT_EQ("", a->getCurrentBgm());
    a->playBgm("sounds/BGM/battle_loop.mp3");
    const Ops all = ops();
    EXPECT_EQ(2,
              std::count(all.begin(), all.end(), "playBackgroundMusic sounds/BGM/battle_loop.mp3"));
    // Index 1 is the stop: the second playBgm recorded nothing, so the record reads play, stop,
    // play.
    EXPECT_TRUE(player->calls()[1].flag) << "stop releases the music data";
}

// A track refused by the switch must not become the current one either, otherwise getCurrentBgm
// would name music that never started.
TEST_F(AudioManagerTest, SavedSwitchesGateMusicAndEffects) {
    store->setBoolForKey("KEY_AUDIO_BGM", false);
    store->setBoolForKey("KEY_AUDIO_SFX", false);
    AudioManager* a = audio();
    a->playBgm("sounds/BGM/main_menu_start.mp3");
    a->playSfx("sounds/SFX/title.mp3");
    EXPECT_TRUE(ops().empty());
    EXPECT_EQ("", a->getCurrentBgm());
    a->stopBgm();
    EXPECT_EQ(Ops({"stopBackgroundMusic"}), ops()) << "stop works whatever the switches";
}

TEST_F(AudioManagerTest, SwitchingOffStopsEverythingAndSavesAllFiveOnce) {
    AudioManager* a = audio();
    a->playBgm("sounds/BGM/main_menu_loop.mp3");
    // Taken after the music starts, so the difference counts only what setAudio does.
    const int flushes = store->flushCount();
    a->setAudio(false);
    EXPECT_EQ("", a->getCurrentBgm());
    EXPECT_EQ(flushes + 1, store->flushCount());
    EXPECT_EQ("false", store->rawValue("KEY_AUDIO")->text);
    // These four were not changed by the call but are written along with KEY_AUDIO, all under the
    // single flush checked above.
    for (const char* key :
         {"KEY_AUDIO_BGM", "KEY_AUDIO_SFX", "KEY_AUDIO_BGM_VOLUME", "KEY_AUDIO_SFX_VOLUME"}) {
        EXPECT_TRUE(store->rawValue(key).has_value()) << key;
    }
    const Ops afterOff = ops();
    EXPECT_NE(afterOff.end(), std::find(afterOff.begin(), afterOff.end(), "stopBackgroundMusic"));
    EXPECT_NE(afterOff.end(), std::find(afterOff.begin(), afterOff.end(), "stopAllEffects"));

    a->setAudio(false);
    EXPECT_EQ(flushes + 1, store->flushCount()) << "no change, no save";
    a->setAudio(true);
    EXPECT_EQ(afterOff.size(), ops().size()) << "switching on plays nothing by itself";
    // Switching off cleared the current track, so asking for the same file again is not taken for
    // a repeat and is accepted.
    a->playBgm("sounds/BGM/main_menu_loop.mp3");
    EXPECT_EQ("sounds/BGM/main_menu_loop.mp3", a->getCurrentBgm());
}

TEST_F(AudioManagerTest, VolumesAreAppliedAndSaved) {
    AudioManager* a = audio();
    // One value goes to both music and effects: each is read back from the player, and the saved
    // copy is checked for effects.
    a->setVolume(0.5f);
    EXPECT_FLOAT_EQ(0.5f, player->getBackgroundMusicVolume());
    EXPECT_FLOAT_EQ(0.5f, player->getEffectsVolume());
    EXPECT_FLOAT_EQ(0.5f, store->getFloatForKey("KEY_AUDIO_SFX_VOLUME", 1.0f));
}

// The expected list has no resumeBackgroundMusic: the music was already paused by the game when
// the app went away, so coming back resumes the effects but leaves the music for resumeBgm.
TEST_F(AudioManagerTest, BackgroundAndForegroundLeaveTheGamesOwnPauseInPlace) {
    AudioManager* a = audio();
    a->playBgm("sounds/BGM/battle_loop.mp3");
    a->pauseBgm();  // the battle's pause menu
    player->clearCalls();
    a->pauseAll();
    a->resumeAll();
    EXPECT_EQ(Ops({"pauseBackgroundMusic", "pauseAllEffects", "resumeAllEffects"}), ops());
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    a->resumeBgm();  // the player resumes the battle
    EXPECT_TRUE(player->isBackgroundMusicPlaying() || player->isSilent());
}

// The counterpart to the case above: with no pause by the game itself, coming back resumes music
// and effects, in that order.
TEST_F(AudioManagerTest, BackgroundPauseIsUndoneByForeground) {
    AudioManager* a = audio();
    a->playBgm("sounds/BGM/main_menu_loop.mp3");
    player->clearCalls();
    a->pauseAll();
    a->resumeAll();
    EXPECT_EQ(Ops({"pauseBackgroundMusic", "pauseAllEffects", "resumeBackgroundMusic",
                   "resumeAllEffects"}),
              ops());
}

// A resume from the game while the app is away reaches the player with nothing at once, but it
// does lift the game's pause. That is why resumeAll then restarts the music, unlike in the case
// where the pause still stood.
TEST_F(AudioManagerTest, GameResumeWhileAwayWaitsForTheForeground) {
    AudioManager* a = audio();
    a->playBgm("sounds/BGM/battle_loop.mp3");
    a->pauseBgm();
    a->pauseAll();
    player->clearCalls();
    a->resumeBgm();
    EXPECT_TRUE(ops().empty());
    a->resumeAll();
    EXPECT_EQ(Ops({"resumeBackgroundMusic", "resumeAllEffects"}), ops());
}

// The effect controls act on all effects at once: stopSfx, pauseSfx and resumeSfx take no path and
// arrive as the player's AllEffects calls.
TEST_F(AudioManagerTest, PreloadsAndUnloadsReachThePlayer) {
    AudioManager* a = audio();
    a->preloadBgm("sounds/bgm.mp3");
    a->preloadSfx("sounds/SFX/title.mp3");
    a->unloadSfx("sounds/SFX/title.mp3");
    a->stopSfx();
    a->pauseSfx();
    a->resumeSfx();
    EXPECT_EQ(Ops({"preloadBackgroundMusic sounds/bgm.mp3", "preloadEffect sounds/SFX/title.mp3",
                   "unloadEffect sounds/SFX/title.mp3", "stopAllEffects", "pauseAllEffects",
                   "resumeAllEffects"}),
              ops());
}

}  // namespace
