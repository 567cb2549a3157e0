/*
 * Tests the desktop's imitation of the game's Java half through the JNI calls a bridge would make.
 * The helpers look a static method up by name and signature, call it and release their references;
 * the fixtures install a new JavaSide for each test. In recording mode the tests script answers
 * and inspect the call log, and in desktop mode they step frames and watch when delayed answers
 * arrive. Calls back into C++ go through natives registered by the tests. Registry, clock, queue
 * and recorded events are process-wide, so tests reset what they use.
 */
#include "platform/java_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/testing/test_hooks.h"
#include "temp_folder.h"

namespace {

using engine::JNIEnv;
using engine::JniHelper;
using engine::JniMethodInfo;
using platform::JavaSide;
using platform::kBridgeClass;

// Calls the way the game's bridge does: look up, convert, call, release every local reference.
std::string callText(const char* method) {
    // An empty result has three possible causes: the method was not found, Java returned null, or
    // the text is empty. A failed lookup leaves no class reference to release, so the early return
    // may skip the rest.
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kBridgeClass, method, "()Ljava/lang/String;")) return "";
    auto s = static_cast<engine::jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID));
    t.env->DeleteLocalRef(t.classID);
    if (!s) return "";
    // The characters are valid until they are released, so they are copied into out before the
    // release and before the string's reference goes.
    const char* chars = t.env->GetStringUTFChars(s, nullptr);
    std::string out = chars;
    t.env->ReleaseStringUTFChars(s, chars);
    t.env->DeleteLocalRef(s);
    return out;
}

// A failed lookup answers false, which is also a valid answer, so a test of a missing method has
// to script true first.
bool callBool(const char* method) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kBridgeClass, method, "()Z")) return false;
    bool r = t.env->CallStaticBooleanMethod(t.classID, t.methodID) != 0;
    t.env->DeleteLocalRef(t.classID);
    return r;
}

int callInt(const char* method) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kBridgeClass, method, "()I")) return 0;
    int r = t.env->CallStaticIntMethod(t.classID, t.methodID);
    t.env->DeleteLocalRef(t.classID);
    return r;
}

// The J in the signature is a 64-bit long; read through the int call, the value would be cut.
int64_t callLong(const char* method) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kBridgeClass, method, "()J")) return 0;
    int64_t r = t.env->CallStaticLongMethod(t.classID, t.methodID);
    t.env->DeleteLocalRef(t.classID);
    return r;
}

// A missing method is passed over in silence. An exception thrown by the method stays pending for
// the caller; JNI allows DeleteLocalRef in that state.
void callVoid(const char* method) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kBridgeClass, method, "()V")) return;
    t.env->CallStaticVoidMethod(t.classID, t.methodID);
    t.env->DeleteLocalRef(t.classID);
}

bool callBoolWithText(const char* method, const std::string& text) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kBridgeClass, method, "(Ljava/lang/String;)Z"))
        return false;
    engine::jstring s = t.env->NewStringUTF(text.c_str());
    bool r = t.env->CallStaticBooleanMethod(t.classID, t.methodID, s) != 0;
    t.env->DeleteLocalRef(s);
    t.env->DeleteLocalRef(t.classID);
    return r;
}

// Calls a void method whose parameters are all strings; sig must name as many of them as there are
// texts. ASSERT_TRUE and FAIL end this helper, not the test that called it.
void callWithTexts(const char* method, const char* sig, std::vector<std::string> texts) {
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, method, sig));
    std::vector<engine::jstring> s;
    for (auto& x : texts) s.push_back(t.env->NewStringUTF(x.c_str()));
    // A variadic call needs its argument count fixed in the source, hence one case for each length
    // in use; three texts, for example, end in FAIL.
    switch (s.size()) {
        case 1:
            t.env->CallStaticVoidMethod(t.classID, t.methodID, s[0]);
            break;
        case 2:
            t.env->CallStaticVoidMethod(t.classID, t.methodID, s[0], s[1]);
            break;
        case 4:
            t.env->CallStaticVoidMethod(t.classID, t.methodID, s[0], s[1], s[2], s[3]);
            break;
        case 5:
            t.env->CallStaticVoidMethod(t.classID, t.methodID, s[0], s[1], s[2], s[3], s[4]);
            break;
        default:
            FAIL();
    }
    for (auto x : s) t.env->DeleteLocalRef(x);
    t.env->DeleteLocalRef(t.classID);
}

// The recording-mode fixture doubles as a leak check: a test passes only if the number of live
// local references ends where it began.
class JavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        side = &JavaSide::install(JavaSide::Mode::Recording);
        baselineRefs = engine::JavaRegistry::instance().liveLocalRefs();
    }
    void TearDown() override {
        EXPECT_EQ(engine::JavaRegistry::instance().liveLocalRefs(), baselineRefs);
    }
    JavaSide* side = nullptr;
    size_t baselineRefs = 0;
};

// The loop checks the table against the registry; the lookups written out below it pin some names
// and signatures independently of the table.
TEST_F(JavaSideTest, AnswersEveryBridgeMethodUnderItsExactSignature) {
    auto& registry = engine::JavaRegistry::instance();
    ASSERT_EQ(platform::bridgeMethods().size(), 55u);
    for (const auto& m : platform::bridgeMethods())
        EXPECT_TRUE(registry.hasStaticMethod(kBridgeClass, m.name, m.signature)) << m.name;
    EXPECT_TRUE(
        registry.hasStaticMethod(kBridgeClass, "sendLeaderboard", "(ILjava/lang/String;)V"));
    EXPECT_TRUE(registry.hasStaticMethod(kBridgeClass, "resetAlertFlag", "()V"));
    EXPECT_TRUE(registry.hasStaticMethod(kBridgeClass, "getAlertFlag", "()Z"));
    // The return type is part of the match: getCurrentTime gives a long, so asking for an int
    // finds nothing.
    EXPECT_FALSE(registry.hasStaticMethod(kBridgeClass, "getCurrentTime", "()I"));
}

TEST_F(JavaSideTest, ScriptedAnswersComeBackThroughTheCalls) {
    side->setPackageName("com.example.game");
    side->setTablet(true);
    // Beyond 32 bits on purpose: cut to an int, the value would come back as 5.
    side->setCurrentTime((int64_t{1} << 40) + 5);
    side->setRank(-1);
    side->setVideoReady("adfurikun", true);
    EXPECT_EQ(callText("getPackageName"), "com.example.game");
    EXPECT_TRUE(callBool("isTablet"));
    EXPECT_EQ(callLong("getCurrentTime"), (int64_t{1} << 40) + 5);
    EXPECT_EQ(callInt("getRank"), -1);
    EXPECT_TRUE(callBool("isAdfurikunVideoReady"));
    EXPECT_FALSE(callBool("isSmaadVideoReady"));
}

// Each answer comes from its own method's entry: distinct values catch rows that are swapped.
TEST_F(JavaSideTest, EachDeviceFactAnswersItsOwnScriptedValue) {
    side->setPackageName("com.example.p");
    side->setPackageVersion("9.8.7");
    side->setOSVersion("Android 14");
    side->setModelName("Pixel");
    const std::pair<const char*, const char*> answers[] = {
        {"getPackageName", "com.example.p"},
        {"getPackageVersion", "9.8.7"},
        {"getOSVersion", "Android 14"},
        {"getModelName", "Pixel"},
    };
    for (const auto& [method, value] : answers) EXPECT_EQ(callText(method), value) << method;
    // The game's own package is not in the list of installed apps, so it counts as not installed:
    // the answer comes from the list alone.
    side->setInstalledApps({"com.example.other"});
    EXPECT_TRUE(callBoolWithText("isAppInstalled", "com.example.other"));
    EXPECT_FALSE(callBoolWithText("isAppInstalled", "com.example.p"));
}

// The four calls cover int, string, boolean, float and int array arguments. The references are
// released before the log is read, so the log must hold the values themselves and not references.
TEST_F(JavaSideTest, CallLogKeepsExactArgumentsInSignatureOrder) {
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, "sendLeaderboard",
                                               "(ILjava/lang/String;)V"));
    engine::jstring id = t.env->NewStringUTF("board");
    t.env->CallStaticVoidMethod(t.classID, t.methodID, 5, id);
    t.env->DeleteLocalRef(id);
    t.env->DeleteLocalRef(t.classID);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, "scheduleNotification",
                                               "(Ljava/lang/String;Ljava/lang/String;IIZI)V"));
    engine::jstring text = t.env->NewStringUTF("Come back \xF0\x9F\x8E\x81");
    engine::jstring tag = t.env->NewStringUTF("DAY_1");
    // A jboolean travels through the variadic call as an int; the Z in the signature is what lets
    // the log print false where the neighbouring zeros print as 0.
    t.env->CallStaticVoidMethod(t.classID, t.methodID, text, tag, 1440, 0,
                                static_cast<engine::jboolean>(false), 0);
    t.env->DeleteLocalRef(text);
    t.env->DeleteLocalRef(tag);
    t.env->DeleteLocalRef(t.classID);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, "initAdstirBanner",
                                               "(Ljava/lang/String;IFFFFFFFFLjava/lang/String;)V"));
    engine::jstring media = t.env->NewStringUTF("MEDIA");
    engine::jstring align = t.env->NewStringUTF("bottom");
    float x = 320.0f, y = 50.0f;
    // Floats widen to double in a variadic call, and the F in the signature says they must be
    // fetched that way. Whole values print without decimals, 320.0f as 320.
    t.env->CallStaticVoidMethod(t.classID, t.methodID, media, 1, x, y, 320.0f, 50.0f, 640.0f,
                                960.0f, 640.0f, 960.0f, align);
    t.env->DeleteLocalRef(media);
    t.env->DeleteLocalRef(align);
    t.env->DeleteLocalRef(t.classID);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, "prepareAdstirMedia",
                                               "(Ljava/lang/String;[I)V"));
    engine::jintArray spots = t.env->NewIntArray(2);
    engine::jint values[] = {1, 2};
    t.env->SetIntArrayRegion(spots, 0, 2, values);
    media = t.env->NewStringUTF("M");
    t.env->CallStaticVoidMethod(t.classID, t.methodID, media, spots);
    t.env->DeleteLocalRef(media);
    t.env->DeleteLocalRef(spots);
    t.env->DeleteLocalRef(t.classID);

    auto calls = side->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].describe(), "sendLeaderboard(5, \"board\")");
    EXPECT_EQ(calls[1].describe(),
              "scheduleNotification(\"Come back \xF0\x9F\x8E\x81\", \"DAY_1\", 1440, 0, false, 0)");
    EXPECT_EQ(calls[2].describe(),
              "initAdstirBanner(\"MEDIA\", 1, 320, 50, 320, 50, 640, 960, 640, 960, \"bottom\")");
    EXPECT_EQ(calls[3].describe(), "prepareAdstirMedia(\"M\", [1,2])");
    ASSERT_EQ(side->notifications().size(), 1u);
    EXPECT_EQ(side->notifications()[0].text, "Come back \xF0\x9F\x8E\x81");
}

// Name, tablet and rank are scripted to differ from the defaults, so the empty text, false and 0
// show that the missing class decided. The failed lookups leave no exception pending and log no
// call.
TEST_F(JavaSideTest, MissingClassGivesDefaultsAndNoPendingException) {
    side->setPackageName("p");
    side->setTablet(true);
    side->setRank(7);
    side->setClassMissing(true);
    EXPECT_EQ(callText("getPackageName"), "");
    EXPECT_FALSE(callBool("isTablet"));
    EXPECT_EQ(callInt("getRank"), 0);
    EXPECT_EQ(callLong("getCurrentTime"), 0);
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    EXPECT_EQ(JniHelper::getEnv()->FindClass(kBridgeClass), nullptr);
    EXPECT_TRUE(side->calls().empty());
}

// Availability is switched by method name and can be switched back: getRank gives 0 while missing,
// and the scripted 3 is still there afterwards.
TEST_F(JavaSideTest, OneMissingMethodGivesItsDefaultWhileOthersAnswer) {
    side->setRank(3);
    side->setTablet(true);
    side->setMethodMissing("getRank", true);
    EXPECT_EQ(callInt("getRank"), 0);
    EXPECT_TRUE(callBool("isTablet"));
    side->setMethodMissing("getRank", false);
    EXPECT_EQ(callInt("getRank"), 3);
}

// A throwing method still counts as called. Its exception stays pending until ExceptionClear, so
// the test clears it rather than leave it to whatever uses the environment next.
TEST_F(JavaSideTest, ThrowingMethodLeavesAnExceptionToCheckAndClear) {
    side->setMethodThrows("showAIDDialog", true);
    callVoid("showAIDDialog");
    JNIEnv* env = JniHelper::getEnv();
    EXPECT_TRUE(env->ExceptionCheck());
    env->ExceptionClear();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(side->callsTo("showAIDDialog").size(), 1u);
}

// The flag reports that an alert has closed, not that one is open: false while it shows, true from
// the close until resetAlertFlag. Closing with nothing open returns false.
TEST_F(JavaSideTest, OneAlertFlagRaisedWhenAnAlertCloses) {
    callWithTexts("showAlertDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                  {"Ranked!", "Close"});
    ASSERT_EQ(side->openAlerts().size(), 1u);
    EXPECT_FALSE(callBool("getAlertFlag"));
    EXPECT_TRUE(side->closeTopAlert());
    EXPECT_TRUE(callBool("getAlertFlag"));
    EXPECT_TRUE(callBool("getAlertFlag"));  // stays up until reset
    callVoid("resetAlertFlag");
    EXPECT_FALSE(callBool("getAlertFlag"));
    EXPECT_FALSE(side->closeTopAlert());
}

// Closing with true opens the ad's link if it is a web link. Both closes succeed and the flag goes
// up, yet just the http link reaches the handler.
TEST_F(JavaSideTest, DialogAdInstallOpensOnlyWebLinks) {
    std::vector<std::string> opened;
    engine::setOpenURLHandler([&](const std::string& u) { opened.push_back(u); });
    const char* sig =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;)V";
    callWithTexts("showDialogAds", sig, {"T", "Play!", "Cancel", "Install", "javascript:evil()"});
    callWithTexts("showDialogAds", sig,
                  {"T", "Play!", "Cancel", "Install", "http://shop.example/x"});
    EXPECT_TRUE(side->closeTopAlert(true));
    EXPECT_TRUE(side->closeTopAlert(true));
    EXPECT_EQ(opened, std::vector<std::string>{"http://shop.example/x"});
    EXPECT_TRUE(side->alertFlag());
    // The handler holds a reference to the local opened, so it has to be gone before the test
    // returns.
    engine::setOpenURLHandler(nullptr);
}

TEST_F(JavaSideTest, NotificationsAcceptAnyDelayAndCancelAllEmptiesTheList) {
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, "scheduleNotification",
                                               "(Ljava/lang/String;Ljava/lang/String;IIZI)V"));
    // The delay -5 gets tag A and 0 gets tag B; both are accepted and listed in scheduling order.
    for (int delay : {-5, 0}) {
        engine::jstring text = t.env->NewStringUTF("x");
        engine::jstring tag = t.env->NewStringUTF(delay ? "A" : "B");
        t.env->CallStaticVoidMethod(t.classID, t.methodID, text, tag, delay, 0, 0, 0);
        t.env->DeleteLocalRef(text);
        t.env->DeleteLocalRef(tag);
    }
    t.env->DeleteLocalRef(t.classID);
    EXPECT_EQ(side->notifications().size(), 2u);
    EXPECT_EQ(callText("getScheduledNotifications"), "A,B");
    callVoid("cancelAllNotifications");
    EXPECT_TRUE(side->notifications().empty());
}

TEST_F(JavaSideTest, OneNotificationIsCancelledByItsTag) {
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kBridgeClass, "scheduleNotification",
                                               "(Ljava/lang/String;Ljava/lang/String;IIZI)V"));
    for (const char* name : {"A", "B"}) {
        engine::jstring text = t.env->NewStringUTF("x");
        engine::jstring tag = t.env->NewStringUTF(name);
        t.env->CallStaticVoidMethod(t.classID, t.methodID, text, tag, 60, 0, 0, 0);
        t.env->DeleteLocalRef(text);
        t.env->DeleteLocalRef(tag);
    }
    t.env->DeleteLocalRef(t.classID);
    EXPECT_TRUE(callBoolWithText("isNotificationScheduled", "A"));
    callWithTexts("cancelNotification", "(Ljava/lang/String;)V", {"A"});
    EXPECT_FALSE(callBoolWithText("isNotificationScheduled", "A"));
    EXPECT_TRUE(callBoolWithText("isNotificationScheduled", "B"));
    EXPECT_EQ(callText("getScheduledNotifications"), "B");
}

// --- natives ---

std::atomic<int> readyCount{0};
// Needs no atomic: the posted function writes it during drain, on the thread that reads it
// afterwards.
std::thread::id readyThread;
std::atomic<int> shareCount{0};

// A game-style native: it never runs game code on the Java thread, it posts.
void nativeReady(JNIEnv*, engine::jclass) {
    engine::MainThreadQueue::instance().post([] {
        readyThread = std::this_thread::get_id();
        ++readyCount;
    });
}
void nativeShare(JNIEnv*, engine::jclass) { ++shareCount; }

// Registers the table on the bridge class and expects JNI's success code 0. Later raiseNative
// calls find these functions by name.
void registerNatives(std::vector<engine::JNINativeMethod> table) {
    JNIEnv* env = JniHelper::getEnv();
    engine::jclass cls = env->FindClass(kBridgeClass);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(env->RegisterNatives(cls, table.data(), static_cast<engine::jint>(table.size())), 0);
    env->DeleteLocalRef(cls);
}

TEST_F(JavaSideTest, NativesFromASecondThreadRunOnTheMainThreadThroughTheQueue) {
    readyCount = 0;
    registerNatives({{"onAdsVideoReady", "()V", reinterpret_cast<void*>(&nativeReady)}});
    ASSERT_TRUE(side->raiseNative("onAdsVideoReady", JavaSide::Thread::Worker));
    EXPECT_EQ(readyCount, 0);  // posted, not run
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(readyThread, std::this_thread::get_id());
    EXPECT_FALSE(side->raiseNative("onAdsVideoClosed", JavaSide::Thread::Main));
}

// Two registrations under one name and signature count as 2 but leave one entry, the later one, so
// raising the native moves shareCount.
TEST_F(JavaSideTest, RegisteringAgainReplacesAndIsCounted) {
    shareCount = 0;
    registerNatives({{"onShareSuccess", "()V", reinterpret_cast<void*>(&nativeReady)}});
    registerNatives({{"onShareSuccess", "()V", reinterpret_cast<void*>(&nativeShare)}});
    EXPECT_EQ(side->nativeRegistrationCount(), 2);
    auto natives = side->nativeRegistrations();
    ASSERT_EQ(natives.size(), 1u);
    EXPECT_EQ(natives[0].function, &nativeShare);
    side->raiseNative("onShareSuccess", JavaSide::Thread::Main);
    EXPECT_EQ(shareCount, 1);
    engine::MainThreadQueue::instance().drain();
}

// One thing is wrong at a time: first the class is null with a good entry, then the class is good
// and the function is null. Either gives a negative code.
TEST_F(JavaSideTest, RegisterNativesOnAMissingClassFails) {
    JNIEnv* env = JniHelper::getEnv();
    engine::JNINativeMethod entry{"onShareSuccess", "()V", reinterpret_cast<void*>(&nativeShare)};
    EXPECT_LT(env->RegisterNatives(nullptr, &entry, 1), 0);
    engine::jclass cls = env->FindClass(kBridgeClass);
    entry.fnPtr = nullptr;
    EXPECT_LT(env->RegisterNatives(cls, &entry, 1), 0);
    env->DeleteLocalRef(cls);
}

TEST_F(JavaSideTest, StringsPassFourByteSequencesAndBadRefsReadEmpty) {
    JNIEnv* env = JniHelper::getEnv();
    const char* emoji = "\xF0\x9F\x98\x80\xE3\x81\x82";
    engine::jstring s = env->NewStringUTF(emoji);
    EXPECT_STREQ(env->GetStringUTFChars(s, nullptr), emoji);
    // The length is in UTF-8 bytes, not characters: one sequence of four and one of three make 7.
    EXPECT_EQ(env->GetStringUTFLength(s), 7);
    env->DeleteLocalRef(s);
    EXPECT_STREQ(env->GetStringUTFChars(s, nullptr), "");  // stale
    EXPECT_STREQ(env->GetStringUTFChars(nullptr, nullptr), "");
    engine::jintArray a = env->NewIntArray(1);
    engine::jint v[2] = {1, 2};
    // Two values do not fit an array of length 1, so the call leaves an exception pending, which
    // has to be cleared before other tests use the environment.
    env->SetIntArrayRegion(a, 0, 2, v);
    EXPECT_TRUE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(a);
}

// --- desktop behaviour ---

// Desktop answers under the frame clock, at the default timings: 1.5 s is 90 frames.
class DesktopJavaSideTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1'800'000'000;
    // The path and the clock are set before the install, so the desktop side starts on this test's
    // folder and on frame 0. At 60 frames per second its delays become frame counts.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(folder);
        engine::Clock::instance().useFrameTime(kStart, 60);
        side = &JavaSide::install(JavaSide::Mode::Desktop);
    }
    // Whole frames, as the host runs them.
    static void frames(int count) {
        // Each step moves the frame clock by one, so timing depends on the count and not on how
        // long the machine takes.
        for (int i = 0; i < count; ++i) engine::test::step(1.0f / 60);
    }
    TempFolder temp;
    std::string folder = temp.path();
    JavaSide* side = nullptr;
};

// "name@frame" of each native the desktop side raised, and whether any came on another thread.
std::vector<std::string> events;
std::mutex eventsMutex;
std::atomic<bool> offMainThread{false};
std::thread::id mainThread;
// A static native gets just the environment and the class, so the template number gives each one a
// separate function that knows its own name. N indexes names, and recordAllNatives has to pair the
// functions with Java names in that same order.
template <int N>
void recordEvent(JNIEnv*, engine::jclass) {
    static const char* names[] = {"share", "ready", "started", "reward", "closed"};
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.push_back(std::string(names[N]) + "@" +
                     std::to_string(engine::Clock::instance().frames()));
    if (std::this_thread::get_id() != mainThread) offMainThread = true;
}

// Call it on the test's thread before the action under test: it notes that thread as the main one
// and drops events left by an earlier test.
void recordAllNatives() {
    mainThread = std::this_thread::get_id();
    events.clear();
    offMainThread = false;
    registerNatives({{"onShareSuccess", "()V", reinterpret_cast<void*>(&recordEvent<0>)},
                     {"onAdsVideoReady", "()V", reinterpret_cast<void*>(&recordEvent<1>)},
                     {"onAdsVideoStarted", "()V", reinterpret_cast<void*>(&recordEvent<2>)},
                     {"onAdsVideoReward", "()V", reinterpret_cast<void*>(&recordEvent<3>)},
                     {"onAdsVideoClosed", "()V", reinterpret_cast<void*>(&recordEvent<4>)}});
}

// The file is there as soon as the call returns, before a frame has run. The report is due after
// 0.5 s, 30 frames at 60 per second: after 30 steps the count stands at 30, and the 31st step
// delivers it while the count is still 30, hence share@30.
TEST_F(DesktopJavaSideTest, ShareIsWrittenToAFileAndReportedOnTheMainThreadThirtyFramesLater) {
    recordAllNatives();
    callWithTexts("setGameShareInfo",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                  {"Title", "Desc", "http://example.invalid", "share.png"});
    callVoid("showGameShareTwitter");
    std::ifstream in(folder + "/share.txt");
    std::string body((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(body.find("service: Twitter"), std::string::npos);
    EXPECT_NE(body.find("picture: share.png"), std::string::npos);
    frames(30);
    EXPECT_TRUE(events.empty()) << "0.5 s have not passed";
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"share@30"});
    EXPECT_FALSE(offMainThread);
}

// Ready 90 frames after the set-up; a show started in frame 100 plays for 180 frames and is
// ready again 90 frames after it closed: the same frames however long the frames take.
TEST_F(DesktopJavaSideTest, VideoBecomesReadyThenPlaysAndPaysOutOnItsFrames) {
    recordAllNatives();
    EXPECT_FALSE(callBool("isAdfurikunVideoReady"));
    callWithTexts("initAdfurikunVideo", "(Ljava/lang/String;)V", {"APP"});
    // The answer due at frame 90 comes in the 91st step, so 90 steps are not enough and 100 are.
    frames(90);
    EXPECT_FALSE(callBool("isAdfurikunVideoReady"));
    frames(10);
    EXPECT_TRUE(callBool("isAdfurikunVideoReady"));
    callVoid("showAdfurikunVideo");
    EXPECT_FALSE(callBool("isAdfurikunVideoReady"));
    // Runs on to frame 500, well past the last event at 370, so an extra one would show up too.
    // Reward and closing share frame 280, in that order.
    frames(400);
    EXPECT_EQ(events, (std::vector<std::string>{"ready@90", "started@100", "reward@280",
                                                "closed@280", "ready@370"}));
    EXPECT_FALSE(offMainThread);
}

// The alert closes by itself, in the 91st step. The rank is 0 until refreshRank is called and then
// 1 at once, without a frame in between.
TEST_F(DesktopJavaSideTest, AlertClosesAfterNinetyFramesAndRankIsSimulated) {
    callWithTexts("showAlertDialog", "(Ljava/lang/String;Ljava/lang/String;)V", {"Gift!", "Close"});
    frames(90);
    EXPECT_FALSE(callBool("getAlertFlag"));
    EXPECT_EQ(side->openAlerts().size(), 1u);
    frames(1);
    EXPECT_TRUE(callBool("getAlertFlag"));
    EXPECT_TRUE(side->openAlerts().empty());
    EXPECT_EQ(callInt("getRank"), 0);
    JniMethodInfo t;
    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(t, kBridgeClass, "refreshRank", "(Ljava/lang/String;I)V"));
    engine::jstring id = t.env->NewStringUTF("board");
    t.env->CallStaticVoidMethod(t.classID, t.methodID, id, 0);
    t.env->DeleteLocalRef(id);
    t.env->DeleteLocalRef(t.classID);
    EXPECT_EQ(callInt("getRank"), 1);
    EXPECT_FALSE(callText("getOSVersion").empty());
}

// The current time is the engine's clock: the frame clock's start plus the frames run.
TEST_F(DesktopJavaSideTest, CurrentTimeFollowsTheEngineClock) {
    EXPECT_EQ(callLong("getCurrentTime"), kStart);
    // Seconds are whole and rounded down: 119 frames make 1, 120 make 2.
    frames(119);
    EXPECT_EQ(callLong("getCurrentTime"), kStart + 1);
    frames(1);
    EXPECT_EQ(callLong("getCurrentTime"), kStart + 2);
    engine::Clock::instance().useRealTime();
    // Real time keeps moving, so the test settles for a lower bound.
    EXPECT_GT(callLong("getCurrentTime"), 1700000000);
}

// A side replaced while its answers are on their way: they do nothing, and the new side's alert
// flag stays down.
TEST_F(DesktopJavaSideTest, AnswersOfARemovedSideAreDropped) {
    recordAllNatives();
    callWithTexts("showAlertDialog", "(Ljava/lang/String;Ljava/lang/String;)V", {"Gift!", "Close"});
    callVoid("showGameShare");
    JavaSide& next = JavaSide::install(JavaSide::Mode::Desktop);
    // The new side needs natives as well: without them a late share would go unseen and the empty
    // event list would prove nothing.
    recordAllNatives();
    // Longer than both waits, 30 frames for the share and 90 for the alert.
    frames(120);
    EXPECT_FALSE(next.alertFlag());
    EXPECT_TRUE(events.empty());
}

TEST_F(DesktopJavaSideTest, AShareThatCannotBeWrittenIsNotReportedAsASuccess) {
    recordAllNatives();
    std::filesystem::create_directory(folder + "/share.txt");  // a folder in the file's place
    engine::LogCapture log;
    callVoid("showGameShareTwitter");
    // Twice the 30 frames a good share takes, so a false success would have arrived by now.
    frames(60);
    EXPECT_TRUE(log.contains("Share failed"));
    EXPECT_TRUE(events.empty());
}

// A long desktop run keeps only the latest calls; tests (recording mode) keep long flows.
TEST_F(DesktopJavaSideTest, CallHistoryStaysShortInDesktopRuns) {
    for (int i = 0; i < 5000; ++i) callBool("isTablet");
    // The bounds leave open how often old calls are dropped: after 5000 calls, anything from 256
    // to 512 may remain.
    EXPECT_LE(side->calls().size(), 512u);
    EXPECT_GE(side->calls().size(), 256u);
    EXPECT_EQ(side->calls().back().method, "isTablet");
    JavaSide& recording = JavaSide::install(JavaSide::Mode::Recording);
    for (int i = 0; i < 5000; ++i) callBool("isTablet");
    EXPECT_EQ(recording.calls().size(), 5000u);
}

}  // namespace
