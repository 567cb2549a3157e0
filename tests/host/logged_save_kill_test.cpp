// The game logs a save's success right after it saved: a host killed (SIGKILL) the moment that
// line appears still has the value in its store file. The test reads the host's output as it comes
// and kills it on the line, without waiting for anything else.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameEngine/DataManager.h"
#include "engine/user_default.h"
#include "host_run.h"
#include "http_test_server.h"
#include "temp_folder.h"

namespace host {
namespace {

using engine::UserDefault;

struct KilledRun {
    bool lineSeen = false;
    bool killed = false;  // by our signal, not ended on its own first
    std::string output;
};

// Starts the host with args, reads its output line by line and kills it as soon as a line holds
// `line`. A host that ends without the line is reaped as it is.
KilledRun killHostAtLine(const std::vector<std::string>& args, const std::string& line) {
    std::vector<std::string> argvText = {TORVANELLE_HOST_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Built before fork: the child only calls what is safe there.
    std::vector<std::string> envText = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("TORVANELLE_", 0) != 0 && entry.rfind("SDL_", 0) != 0)
            envText.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    KilledRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    size_t scanned = 0;
    for (ssize_t n; !run.lineSeen;) {
        n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        run.output.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = run.output.find('\n', scanned)) != std::string::npos;) {
            if (run.output.substr(scanned, end - scanned).find(line) != std::string::npos) {
                run.lineSeen = true;
                ::kill(child, SIGKILL);
                break;
            }
            scanned = end + 1;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

// The store file as the next start reads it.
class StoreOnDisk {
public:
    explicit StoreOnDisk(const std::string& path) {
        UserDefault::getInstance()->setFilePath(path);
        parsed_ = UserDefault::parse(readWhole(path));
    }
    bool intact() const { return parsed_.intact; }
    const std::string& problem() const { return parsed_.problem; }

private:
    UserDefault::ParseResult parsed_;
};

TEST(LoggedSaveKill, TheFinishedTutorialIsOnDiskWhenTheHostIsKilledAtItsLogLine) {
    TempFolder temp;
    const std::string data = temp.file("data");
    const KilledRun run = killHostAtLine(
        {"--headless", "--frames", "3000", "--seed", "1", "--data-dir", data, "--input",
         std::string(TORVANELLE_TEST_FIXTURES) + "/tutorial/first_run_input.txt"},
        "tutorial completed, starting the battle");
    ASSERT_TRUE(run.lineSeen) << run.output;
    EXPECT_TRUE(run.killed);

    StoreOnDisk store(data + "/store.txt");
    EXPECT_TRUE(store.intact()) << store.problem();
    EXPECT_EQ(DataManager::getInstance()->loadData("KEY_TUTORIAL_STATUS", 0, true), 101);
}

std::string packPicture(const std::string& name) {
    std::ifstream in(std::string(TORVANELLE_PACK_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The backend login names a house ad; its picture is downloaded, written as houseads.png and
// marked downloaded in the store before the line is logged.
TEST(LoggedSaveKill, TheHouseAdPictureAndItsMarkAreOnDiskWhenTheHostIsKilledAtItsLogLine) {
    TempFolder temp;
    HttpTestServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const std::string picture = packPicture("UI/ready.png");
    ASSERT_GT(picture.size(), 8u);
    server.route("/house.png", {200, {}, picture});
    server.route(
        "/vorma/post/post_android.php",
        {200,
         {},
         R"({"USERID": 5, "HOUSEAD": {"URL_SCHEME": "com.other.app", "IMG_URL": ")" + host +
             R"(/house.png", "LINK_URL": "shop.example/app", "FREQUENCY": "60"}})"});
    writeWhole(temp.file("settings.conf"), "service.backend_host = " + host + "\n");
    const std::string data = temp.file("data");
    const KilledRun run = killHostAtLine({"--headless", "--frames", "600", "--data-dir", data,
                                          "--settings", temp.file("settings.conf")},
                                         "Save house ads image success.");
    ASSERT_TRUE(run.lineSeen) << run.output;
    EXPECT_TRUE(run.killed);

    EXPECT_EQ(readWhole(data + "/houseads.png"), picture);
    StoreOnDisk store(data + "/store.txt");
    EXPECT_TRUE(store.intact()) << store.problem();
    auto* values = UserDefault::getInstance();
    EXPECT_TRUE(values->getBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", false));
    EXPECT_EQ(values->getStringForKey("HOUSE_ADS_IMAGE_LINK"), host + "/house.png");
    EXPECT_EQ(values->getIntegerForKey("device_id", 0), 5);
}

}  // namespace
}  // namespace host
