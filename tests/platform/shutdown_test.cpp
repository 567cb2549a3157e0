// Exit while the simulated Java side has answers on their way and a name lookup hangs: every
// service thread is stopped before what it posts to is freed, the queued answers are dropped,
// nothing waits for the lookup, and the process ends within a second without a sanitizer report.
// Each round is a child process that calls exit() like the host does, so the real exit handlers
// run.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/http_client.h"
#include "engine/jni.h"
#include "engine/main_thread_queue.h"
#include "platform/bridge_class.h"
#include "platform/java_side.h"
#include "platform/services_setup.h"
#include "temp_folder.h"

namespace {

constexpr const char* kSlowHost = "slow.resolver.test";

}  // namespace

// A resolver that takes 20 s for one name, as a machine without network does; every other name
// goes to the real one. The test binary's definition is the one libcurl's resolver thread calls.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    if (node && std::strcmp(node, kSlowHost) == 0) {
        ::sleep(20);
        return EAI_NONAME;
    }
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, res) : EAI_FAIL;
}

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

std::atomic<int> eventsRaised{0};

void startVideoInit() {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, platform::kBridgeClass, "initAdfurikunVideo",
                                        "(Ljava/lang/String;)V"))
        return;
    engine::jstring id = t.env->NewStringUTF("video-id");
    t.env->CallStaticVoidMethod(t.classID, t.methodID, id);
    t.env->DeleteLocalRef(id);
    t.env->DeleteLocalRef(t.classID);
}

// Raised by the Java side's timed answer: posts to the main thread, as the game's natives do, and
// asks for the next answer at once, so answers are on their way while the process exits.
void onVideoReady(engine::JNIEnv*, engine::jclass) {
    ++eventsRaised;
    engine::MainThreadQueue::instance().post([] { ++eventsRaised; });
    startVideoInit();
}

void registerReadyNative() {
    engine::JNIEnv* env = JniHelper::getEnv();
    engine::jclass cls = env->FindClass(platform::kBridgeClass);
    engine::JNINativeMethod table[] = {
        {"onAdsVideoReady", "()V", reinterpret_cast<void*>(&onVideoReady)}};
    env->RegisterNatives(cls, table, 1);
    env->DeleteLocalRef(cls);
}

// The child: desktop services, an event storm from the Java side, a transfer stuck in its name
// lookup, then exit(). Writes one byte to `ready` just before exiting.
[[noreturn]] void runAndExit(const std::string& folder, int ready) {
    engine::HttpClient::setLoopbackOnly(false);  // the slow name never reaches a real resolver
    platform::DesktopServicesOptions options;
    options.dataFolder = folder;
    options.headless = true;
    platform::installDesktopServices(options);
    platform::JavaSide::current()->setDelays(0, 0, 0, 0);
    registerReadyNative();

    auto* request = engine::HttpRequest::create();
    request->setUrl(std::string("http://") + kSlowHost + "/login");
    request->setTag("slow");
    request->setResponseCallback([](engine::HttpClient*, engine::HttpResponse*) {});
    engine::HttpClient::getInstance()->send(request);
    engine::HttpClient::getInstance()->pump();  // the lookup starts on curl's resolver thread

    startVideoInit();
    while (eventsRaised < 50) {
        engine::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::HttpClient::getInstance()->pump();
    char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(4);
    std::exit(0);
}

std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

TEST(Shutdown, ExitDuringJavaEventsAndAHangingLookupIsCleanAndQuick) {
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder folder;
        int ready[2], errors[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(errors), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(30);  // never outlive a broken round
            ::close(ready[0]);
            ::close(errors[0]);
            ::dup2(errors[1], STDERR_FILENO);
            runAndExit(folder.path(), ready[1]);
        }
        ::close(ready[1]);
        ::close(errors[1]);

        char byte = 0;
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1 || ::read(ready[0], &byte, 1) != 1) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            FAIL() << "round " << round << ": the child never got going\n" << readAll(errors[0]);
        }
        const auto exitStarted = std::chrono::steady_clock::now();
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - exitStarted < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto took = std::chrono::steady_clock::now() - exitStarted;
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        const std::string log = readAll(errors[0]);
        ::close(ready[0]);
        ::close(errors[0]);

        EXPECT_LT(took, std::chrono::seconds(1)) << "round " << round;
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round << "\n" << log;
        EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << "round " << round << "\n" << log;
        EXPECT_EQ(log.find("runtime error"), std::string::npos) << "round " << round << "\n" << log;
    }
}

}  // namespace
