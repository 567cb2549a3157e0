/*
 * Exercises the audio engine with a recording silent backend and with the real mixer on a dummy
 * driver. The fixture writes a generated WAV into a temporary resource root, and the tests name
 * sounds by paths relative to it. The engine and the file utilities are singletons that outlive a
 * test, so each test picks its backend first, and those that open the mixer end on the silent one.
 */
#include "engine/audio_engine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "temp_folder.h"

namespace {

using engine::AudioEngine;

// A short silent mono 16-bit WAV.
engine::Bytes silentWav(int samples = 4410) {
    // Builds a 44-byte header followed by the samples. The default 4410 samples last 0.1 s and
    // take 8820 bytes, so the RIFF size field is 8856 and the whole file 8864 bytes.
    engine::Bytes out;
    auto put32 = [&](uint32_t v) {
        // WAV numbers are little-endian: 44100 is 0xAC44 and goes out as 44 AC 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        // Copies exactly four letters without the terminator, which is why "fmt " needs its
        // trailing space.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
    };
    uint32_t dataSize = static_cast<uint32_t>(samples) * 2;
    tag("RIFF");
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    // The format chunk is 16 bytes: PCM, one channel, 44100 samples a second, 88200 bytes a
    // second, 2 bytes a frame and 16 bits a sample. The rates must agree with each other.
    put32(16);
    put16(1);
    put16(1);
    put32(44100);
    put32(88200);
    put16(2);
    put16(16);
    tag("data");
    put32(dataSize);
    // Zero is silence for signed 16-bit samples.
    out.resize(out.size() + dataSize, 0);
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(root.path());
        engine::FileUtils::getInstance()->writeDataToFile(silentWav(),
                                                          root.file("sounds/SFX/a.wav"));
    }
    TempFolder root;
};

TEST_F(AudioTest, SilentBackendRecordsEveryCallWithItsArguments) {
    auto* audio = AudioEngine::getInstance();
    audio->useSilentBackend();
    // The record lives in the shared engine and may hold calls from an earlier test, which would
    // shift the indexes below.
    audio->clearCalls();
    audio->playBackgroundMusic("sounds/SFX/a.wav", true);
    audio->playEffect("sounds/SFX/a.wav", false, 1.0f, -0.5f, 0.25f);
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
    const auto& calls = audio->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "playBackgroundMusic");
    EXPECT_TRUE(calls[0].flag);
    EXPECT_EQ(calls[1].op, "playEffect");
    EXPECT_EQ(calls[1].path, "sounds/SFX/a.wav");
    // Exact comparison works because -0.5 and 0.25 have exact float values.
    EXPECT_EQ(calls[1].pan, -0.5f);
    EXPECT_EQ(calls[1].gain, 0.25f);
    EXPECT_EQ(calls[2].op, "stopAllEffects");
    EXPECT_EQ(calls[3].op, "stopBackgroundMusic");
    EXPECT_TRUE(calls[3].flag);
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(AudioTest, MissingFileIsLoggedOnceAndHarmless) {
    auto* audio = AudioEngine::getInstance();
    audio->useSilentBackend();
    engine::LogCapture log;
    // The fixture does not create this file. Preload, music and effect each meet the missing path,
    // yet one log line is expected for all three.
    audio->preloadBackgroundMusic("sounds/bgm.mp3");
    audio->playBackgroundMusic("sounds/bgm.mp3", true);
    audio->playEffect("sounds/bgm.mp3");
    EXPECT_EQ(log.count("Sound file missing: sounds/bgm.mp3"), 1u);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MixerPlaysWithTheDummyDriverAndSurvivesBadFiles) {
    auto* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->useMixerBackend());  // SDL_AUDIODRIVER=dummy in tests
    // This file exists but cannot be decoded, a different failure from a missing path.
    engine::FileUtils::getInstance()->writeStringToFile("not audio", root.file("bad.mp3"));
    audio->preloadEffect("sounds/SFX/a.wav");
    audio->playEffect("sounds/SFX/a.wav", true, 1.0f, 0.5f, 0.5f);
    audio->playBackgroundMusic("sounds/SFX/a.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->playEffect("bad.mp3");
    audio->playBackgroundMusic("bad.mp3", true);
    // The good music was playing until the call above, so a failed start must also leave the old
    // track stopped.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The looping effect has not been stopped yet, so its sound is unloaded while still in use.
    audio->unloadEffect("sounds/SFX/a.wav");
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
    audio->useSilentBackend();
}

// Shutdown closes the device while sounds play (its thread ends); later calls are harmless.
TEST_F(AudioTest, EndClosesThePlayingDeviceAndLaterCallsAreSilent) {
    auto* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->useMixerBackend());
    audio->playEffect("sounds/SFX/a.wav", true, 1.0f, 0.0f, 1.0f);
    audio->playBackgroundMusic("sounds/SFX/a.wav", true);
    audio->end();
    EXPECT_TRUE(audio->isSilent());
    audio->playEffect("sounds/SFX/a.wav");
    audio->stopBackgroundMusic(true);
    audio->end();  // twice is fine
    audio->useSilentBackend();
}

}  // namespace
