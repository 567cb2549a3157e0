// Exit while the simulated Java side has answers on their way and a name lookup hangs: every
// service thread is stopped before what it posts to is freed, the queued answers are dropped,
// nothing waits for the lookup, and the exit takes little work, without a sanitizer report. Each
// round is a child process that calls exit() like the host does, so the real exit handlers run.
// The lookup is held until the child is gone, so an exit that waited for it would never end (the
// child's alarm ends it); the exit's cost is the processor time it took, which a loaded machine
// does not inflate as it does wall time.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

// Read end of a pipe whose write end only the test holds: the slow lookup waits on it.
int lookupGate = -1;

}  // namespace

// A resolver that hangs on one name, as a machine without network does, until the test lets it
// go; every other name goes to the real one. The test binary's definition is the one libcurl's
// resolver thread calls.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    if (node && std::strcmp(node, kSlowHost) == 0) {
        char byte;
        if (lookupGate < 0) ::sleep(20);
        while (lookupGate >= 0 && ::read(lookupGate, &byte, 1) < 0 && errno == EINTR) {
        }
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

int64_t processorMicroseconds(const rusage& usage) {
    const auto us = [](const timeval& t) { return int64_t{t.tv_sec} * 1000000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// The child: desktop services, an event storm from the Java side, a transfer stuck in its name
// lookup, then exit(). Just before exiting it writes the processor time it has used so far to
// `ready`.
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
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const int64_t used = processorMicroseconds(usage);
    if (::write(ready, &used, sizeof used) != sizeof used) ::_exit(4);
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
    constexpr int64_t kExitProcessorBudgetUs = 1000000;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder folder;
        int ready[2], gate[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(gate), 0);
        // A file, not a pipe: the child's log never waits for the test to read it.
        const std::string logPath = folder.file("child.log");
        const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(logFd, 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60);  // never outlive a broken round, however loaded the machine
            ::close(ready[0]);
            ::close(gate[1]);
            lookupGate = gate[0];
            ::dup2(logFd, STDERR_FILENO);
            runAndExit(folder.path(), ready[1]);
        }
        ::close(ready[1]);
        ::close(gate[0]);
        ::close(logFd);

        // Ends when the child has written it or is gone, whatever happened to it.
        int64_t usedBeforeExit = -1;
        const bool gotGoing = ::read(ready[0], &usedBeforeExit, sizeof usedBeforeExit) ==
                              static_cast<ssize_t>(sizeof usedBeforeExit);
        int status = 0;
        rusage usage{};
        const pid_t done = ::wait4(child, &status, 0, &usage);
        ::close(gate[1]);  // only now may the lookup end
        ::close(ready[0]);
        const int logRead = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
        const std::string log = logRead >= 0 ? readAll(logRead) : "";
        if (logRead >= 0) ::close(logRead);

        ASSERT_EQ(done, child);
        ASSERT_TRUE(gotGoing) << "round " << round << ": the child never got going\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": the exit did not end (signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round << "\n" << log;
        EXPECT_LT(processorMicroseconds(usage) - usedBeforeExit, kExitProcessorBudgetUs)
            << "round " << round;
        EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << "round " << round << "\n" << log;
        EXPECT_EQ(log.find("runtime error"), std::string::npos) << "round " << round << "\n" << log;
    }
}

}  // namespace
