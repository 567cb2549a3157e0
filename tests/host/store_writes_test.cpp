// The host runs the store with write-behind on: a save is on disk once the application has gone
// to the background, and when the program ends.

#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/user_default.h"
#include "host_input.h"
#include "host_run.h"
#include "temp_folder.h"

namespace host {
namespace {

using engine::UserDefault;

std::string valueOnDisk(const std::string& path, const std::string& key) {
    UserDefault::ParseResult parsed = UserDefault::parse(readWhole(path));
    auto it = parsed.values.find(key);
    return parsed.intact && it != parsed.values.end() ? it->second.text : "";
}

// Saves a run of values as it goes to the background, as the game's own hook may.
class SavingApp : public engine::Application {
public:
    void applicationDidEnterBackground() override {
        auto* store = UserDefault::getInstance();
        for (int i = 1; i <= kSaves; ++i) {
            store->setIntegerForKey("V", i);
            store->setStringForKey("PAD", std::string(static_cast<size_t>(i) * 1000, 'p'));
            store->flush();
        }
    }
    static constexpr int kSaves = 20;
};

TEST(HostStoreWrites, EverySaveIsOnDiskOnceTheApplicationIsInTheBackground) {
    TempFolder folder;
    const std::string path = folder.file("store.txt");
    auto* store = UserDefault::getInstance();
    store->setFilePath(path);
    store->setWriteBehind(true);
    SavingApp app;
    HostInput input(app, nullptr);
    input.background();
    EXPECT_EQ(valueOnDisk(path, "V"), std::to_string(SavingApp::kSaves));
    EXPECT_EQ(valueOnDisk(path, "PAD").size(), SavingApp::kSaves * 1000u);
    store->setWriteBehind(false);
}

// The title, then lane taps in the tutorial, which saves: the run ends right after.
TEST(HostStoreWrites, AHeadlessRunEndsWithItsSavesOnDisk) {
    TempFolder temp;
    std::string script =
        "200 down 320 600\n202 up 320 600\n260 down 320 600\n262 up 320 600\n"
        "320 down 320 600\n322 up 320 600\n";
    const char* lanes[] = {"100 180", "170 310", "320 370", "460 310", "540 180"};
    for (int frame = 400, i = 0; frame < 430; frame += 3, ++i) {
        script += std::to_string(frame) + " down " + lanes[i % 5] + "\n";
        script += std::to_string(frame + 1) + " up " + lanes[i % 5] + "\n";
    }
    writeWhole(temp.file("taps.txt"), script);
    HostRun run = runHost("--headless --seed 7 --frames 440 --input '" + temp.file("taps.txt") +
                          "' --data-dir '" + temp.file("data") + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    UserDefault::ParseResult parsed = UserDefault::parse(readWhole(temp.file("data/store.txt")));
    EXPECT_TRUE(parsed.intact) << parsed.problem;
    EXPECT_FALSE(parsed.values.empty());
}

}  // namespace
}  // namespace host
