/*
 * Installs the whole set of engine and platform services, once with desktop options and once for
 * tests, then reads the result back through each service's own global accessor. The fixture
 * supplies a temporary folder, so the stored data and the settings file stay apart from real ones.
 */
#include "platform/services_setup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio_engine.h"
#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/user_default.h"
#include "platform/java_side.h"
#include "platform/kit_simulator.h"
#include "temp_folder.h"

namespace {

class SetupTest : public ::testing::Test {
protected:
    // Must be declared before folder, whose initializer calls temp.path().
    TempFolder temp;
    std::string folder = temp.path();
};

TEST_F(SetupTest, DesktopOptionsReachEveryService) {
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // install reads it.
    std::ofstream(folder + "/settings.txt") << "# hosts\nservice.ad_host = 127.0.0.1:8080\n";
    platform::DesktopServicesOptions options;
    options.dataFolder = folder + "/data";
    options.language = "ja";
    options.settingsFile = folder + "/settings.txt";
    options.seed = 42;
    options.headless = true;
    EXPECT_TRUE(platform::installDesktopServices(options));
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), folder + "/data/");
    EXPECT_EQ(engine::UserDefault::getInstance()->getFilePath(), folder + "/data/store.txt");
    EXPECT_TRUE(engine::UserDefault::getInstance()->writeBehind());
    EXPECT_EQ(engine::Device::getCurrentLanguage(), engine::LanguageType::JAPANESE);
    EXPECT_EQ(engine::Settings::instance().getString(engine::setting::kAdHost), "127.0.0.1:8080");
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isSilent());
    EXPECT_EQ(platform::JavaSide::current()->mode(), platform::JavaSide::Mode::Desktop);
    EXPECT_EQ(engine::arc4random(), 0xa15c02b7u);
    // The game's own clock seeding does not undo --seed.
    engine::srand48(1735000000);
    // Seeding with 1735000000 and then with 42 gives the same first draw: once a seed option is
    // set, srand48 restarts the fixed sequence whatever its argument.
    long first = engine::lrand48();
    engine::srand48(42);
    EXPECT_EQ(engine::lrand48(), first);
}

TEST_F(SetupTest, TestServicesAreRecordingAndScripted) {
    platform::installTestServices(folder);
    EXPECT_FALSE(engine::UserDefault::getInstance()->writeBehind());  // flush() has written
    EXPECT_EQ(platform::JavaSide::current()->mode(), platform::JavaSide::Mode::Recording);
    EXPECT_EQ(platform::KitSimulator::instance().mode(), platform::KitSimulator::Mode::Scripted);
    EXPECT_EQ(engine::Device::getCurrentLanguage(), engine::LanguageType::ENGLISH);
}

}  // namespace
