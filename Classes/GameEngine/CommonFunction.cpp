/*
 * Bridges the game to the static methods of one Java class over JNI. Outgoing calls go through the
 * callVoid, callBool, callInt, callLong and callString templates, which look the method up,
 * convert the arguments, make the call and turn a failure into an empty default. Incoming events
 * take the opposite path: a native registered on the Java class posts a task to the main-thread
 * queue, and the task runs the stored callback. Text is converted in both directions, because
 * Java's UTF form may differ from the standard one.
 */
#include "GameEngine/CommonFunction.h"

#include <cstdint>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/text_scan.h"

using engine::appendUtf8;
using engine::decodeUtf8;
using engine::JNIEnv;
using engine::JniHelper;
using engine::JniMethodInfo;

CommonFunction* CommonFunction::_instance = nullptr;

namespace {

constexpr const char* kClass = CommonFunction::kClassPath;

// --- Text conversion --------------------------------------------------------------------

constexpr uint32_t kReplacement = 0xFFFD;

// UTF-16 writes a code point above 0xFFFF as a high half followed by a low half. Neither half is a
// character by itself.
bool isHighSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool isLowSurrogate(uint32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

#ifdef __ANDROID__
// Android's NewStringUTF expects modified UTF-8, where a code point above 0xFFFF is two separately
// encoded surrogates instead of one four-byte sequence.
constexpr bool kModifiedUtf8 = true;
#else
// The desktop's Java side takes standard UTF-8.
constexpr bool kModifiedUtf8 = false;
#endif

// --- One Java call ----------------------------------------------------------------------

// A local reference released at the end of the call's full expression.
template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        // The reference is null when creating the string or array failed, and then there is
        // nothing to release.
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    // A copy would release the same reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }

private:
    JNIEnv* env_;
    T ref_;
};

// Returns null when Java cannot allocate the array. The values are first copied into jint
// elements, the type SetIntArrayRegion reads.
engine::jintArray newIntArray(JNIEnv* env, const std::vector<int>& values) {
    engine::jintArray array = env->NewIntArray(static_cast<engine::jsize>(values.size()));
    if (!array) return nullptr;
    std::vector<engine::jint> buffer(values.begin(), values.end());
    env->SetIntArrayRegion(array, 0, static_cast<engine::jsize>(buffer.size()), buffer.data());
    return array;
}

// Numbers pass as they are (floats are promoted to double by the variable arguments).
template <class T>
struct JavaArg {
    // A plain const char* would also match this general form and reach Java as a raw pointer, so C
    // strings must go through textOf first and become std::string.
    JavaArg(JNIEnv*, T v) : value(v) {}
    T get() const { return value; }
    T value;
};
template <>
struct JavaArg<bool> {
    // JNI has its own boolean type, so a C++ bool is mapped to JNI_TRUE or JNI_FALSE explicitly.
    JavaArg(JNIEnv*, bool v) : value(v ? engine::JNI_TRUE : engine::JNI_FALSE) {}
    engine::jboolean get() const { return value; }
    engine::jboolean value;
};
// Texts and int arrays become new local references that live for the call.
template <>
struct JavaArg<std::string> : LocalRef<engine::jstring> {
    // The converted text is a temporary that lasts until NewStringUTF returns, which is long
    // enough because Java makes its own copy.
    JavaArg(JNIEnv* env, const std::string& text)
        : LocalRef(env, env->NewStringUTF(CommonFunction::toJavaText(text).c_str())) {}
};
template <>
struct JavaArg<std::vector<int>> : LocalRef<engine::jintArray> {
    JavaArg(JNIEnv* env, const std::vector<int>& values)
        : LocalRef(env, newIntArray(env, values)) {}
};

// The method's lookup; owns the class reference.
class StaticMethod {
public:
    // Only the pointer to the name is kept, for later log lines, so it must outlive this object;
    // the callers pass literals.
    StaticMethod(const char* name, const char* signature) : name_(name) {
        found_ = JniHelper::getStaticMethodInfo(info_, kClass, name, signature);
        if (!found_) {
            // A failed lookup can leave a Java exception pending, and most JNI calls are not
            // allowed until it is cleared. The environment itself may be missing, hence the test.
            if (JNIEnv* env = JniHelper::getEnv(); env && env->ExceptionCheck()) {
                env->ExceptionClear();
            }
            engine::log("CommonFunction: %s is not available.", name);
        }
    }
    ~StaticMethod() {
        // Each call looks the class up anew, so without this release the class references would
        // pile up in the thread's local reference table.
        if (found_ && info_.classID) info_.env->DeleteLocalRef(info_.classID);
    }
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const { return found_; }
    JNIEnv* env() const { return info_.env; }
    engine::jclass cls() const { return info_.classID; }
    engine::jmethodID id() const { return info_.methodID; }

    // True when the call left no Java exception behind; a pending one is logged and cleared.
    bool succeeded() const {
        // Valid only after found() returned true, and meant to run directly after the Java call,
        // before any JNI function that does not tolerate a pending exception.
        if (!info_.env->ExceptionCheck()) return true;
        engine::log("CommonFunction: %s threw a Java exception.", name_);
        info_.env->ExceptionClear();
        return false;
    }

private:
    const char* name_;
    JniMethodInfo info_;
    bool found_ = false;
};

// The signature must match the arguments by hand in order and type, since the variable-argument
// call is not checked by the compiler. For example, "(ILjava/lang/String;)V" needs an int and then
// a string.
template <class... Args>
void callVoid(const char* name, const char* signature, const Args&... args) {
    StaticMethod m(name, signature);
    if (!m.found()) return;
    // The JavaArg temporaries live to the end of this statement, so their references stay valid
    // during the call and are gone before the exception check.
    m.env()->CallStaticVoidMethod(m.cls(), m.id(), JavaArg<Args>(m.env(), args).get()...);
    m.succeeded();
}

template <class... Args>
bool callBool(const char* name, const char* signature, const Args&... args) {
    StaticMethod m(name, signature);
    if (!m.found()) return false;
    const engine::jboolean result =
        m.env()->CallStaticBooleanMethod(m.cls(), m.id(), JavaArg<Args>(m.env(), args).get()...);
    // After an exception the returned value means nothing, so the check comes first and the caller
    // gets false.
    return m.succeeded() && result != 0;
}

// Returns 0 when the method is missing or threw, which the caller cannot tell from a real 0.
template <class... Args>
int callInt(const char* name, const char* signature, const Args&... args) {
    StaticMethod m(name, signature);
    if (!m.found()) return 0;
    const engine::jint result =
        m.env()->CallStaticIntMethod(m.cls(), m.id(), JavaArg<Args>(m.env(), args).get()...);
    return m.succeeded() ? result : 0;
}

// Same path as callInt for Java's 64-bit long, also with 0 on failure.
template <class... Args>
long long callLong(const char* name, const char* signature, const Args&... args) {
    StaticMethod m(name, signature);
    if (!m.found()) return 0;
    const engine::jlong result =
        m.env()->CallStaticLongMethod(m.cls(), m.id(), JavaArg<Args>(m.env(), args).get()...);
    return m.succeeded() ? result : 0;
}

// Returns the converted text, or an empty string when the method is missing, throws, returns null
// or its characters cannot be read.
template <class... Args>
std::string callString(const char* name, const char* signature, const Args&... args) {
    StaticMethod m(name, signature);
    if (!m.found()) return "";
    auto* returned = static_cast<engine::jstring>(
        m.env()->CallStaticObjectMethod(m.cls(), m.id(), JavaArg<Args>(m.env(), args).get()...));
    if (!m.succeeded() || !returned) {
        if (returned) m.env()->DeleteLocalRef(returned);
        return "";
    }
    std::string text;
    // The characters belong to Java until released, so they are converted into our own string
    // before ReleaseStringUTFChars.
    if (const char* chars = m.env()->GetStringUTFChars(returned, nullptr)) {
        text = CommonFunction::fromJavaText(chars);
        m.env()->ReleaseStringUTFChars(returned, chars);
    }
    m.env()->DeleteLocalRef(returned);
    return text;
}

// Turns null into an empty string, because building a std::string from a null pointer is
// undefined.
std::string textOf(const char* text) { return text ? text : ""; }

// --- Natives ----------------------------------------------------------------------------

void registerNatives(const engine::JNINativeMethod* methods, engine::jint count) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        engine::log("CommonFunction: no Java environment, natives not registered.");
        return;
    }
    engine::jclass cls = env->FindClass(kClass);
    if (!cls) {
        // FindClass reports a missing class by an exception as well as by null, and it must not
        // stay pending.
        if (env->ExceptionCheck()) env->ExceptionClear();
        engine::log("CommonFunction: %s is missing, natives not registered.", kClass);
        return;
    }
    // RegisterNatives returns a negative number on failure, for instance when the class declares
    // no native method with that name and signature.
    if (env->RegisterNatives(cls, methods, count) < 0) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        engine::log("CommonFunction: registering natives failed.");
    }
    env->DeleteLocalRef(cls);
}

// The parameter type admits only functions that take the environment and class and return nothing,
// the shape of a static native with signature "()V". The cast alone would accept any function.
void* nativeFunction(void (*fn)(JNIEnv*, engine::jclass)) { return reinterpret_cast<void*>(fn); }

// Runs the callback stored in `field` on the main thread, as it stands when the task runs.
void postCallback(std::atomic<CommonFunction::Callback> CommonFunction::*field) {
    // Only the pointer to the member is captured. The instance is fetched inside the task, so if
    // it has yet to be created, that happens on the main thread and not on the Java thread.
    engine::MainThreadQueue::instance().post([field] {
        // The callback is loaded once into fn, so the null test and the call see the same value
        // even if another thread stores a new one in between.
        if (CommonFunction::Callback fn = (CommonFunction::getInstance()->*field).load()) fn();
    });
}

}  // namespace

// --- Text conversion --------------------------------------------------------------------

std::string CommonFunction::toJavaText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The index has no step of its own here: a successful decode moves it past the sequence, and
    // the failure branch moves it by hand. Without that step a bad byte would loop forever.
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        if (!decodeUtf8(text, i, cp)) {
            ++i;  // a malformed sequence is replaced one byte at a time
            cp = kReplacement;
        } else if (isHighSurrogate(cp) || isLowSurrogate(cp)) {
            // A surrogate that arrives already encoded is not valid in standard UTF-8. It is
            // replaced so that the only halves in the result are the pairs made below.
            cp = kReplacement;
        }
        if (cp >= 0x10000 && kModifiedUtf8) {
            // Splits the code point into two halves of ten bits. For U+1F600, v is 0xF600; v >> 10
            // is 0x3D, giving 0xD83D, and v & 0x3FF is 0x200, giving 0xDE00.
            const uint32_t v = cp - 0x10000;
            appendUtf8(out, 0xD800 + (v >> 10));
            appendUtf8(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendUtf8(out, cp);
        }
    }
    return out;
}

// Reverses toJavaText by joining surrogate pairs into one code point. Ordinary four-byte sequences
// pass through unchanged, so the same code serves both text forms.
std::string CommonFunction::fromJavaText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        if (!decodeUtf8(text, i, cp)) {
            ++i;
            appendUtf8(out, kReplacement);
            continue;
        }
        if (isHighSurrogate(cp)) {
            // Looks ahead with a separate index. If no low half follows, i still points just after
            // the high half, and whatever comes next is decoded by itself: a lone high half before
            // "A" gives the replacement character and then "A".
            size_t next = i;
            uint32_t low = 0;
            if (next < text.size() && decodeUtf8(text, next, low) && isLowSurrogate(low)) {
                // For 0xD83D and 0xDE00 this is 0x10000 + 0xF400 + 0x200, which is 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            } else {
                cp = kReplacement;
            }
        } else if (isLowSurrogate(cp)) {
            // A low half met here had no high half before it, since a proper pair is consumed
            // whole above.
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// --- The bridge ---------------------------------------------------------------------------

CommonFunction* CommonFunction::getInstance() {
    if (!_instance) _instance = new CommonFunction();
    return _instance;
}

std::string CommonFunction::getPackageName() {
    return callString("getPackageName", "()Ljava/lang/String;");
}
std::string CommonFunction::getPackageVersion() {
    return callString("getPackageVersion", "()Ljava/lang/String;");
}
std::string CommonFunction::getOSVersion() {
    return callString("getOSVersion", "()Ljava/lang/String;");
}
std::string CommonFunction::getModelName() {
    return callString("getModelName", "()Ljava/lang/String;");
}
long long CommonFunction::getCurrentTime() { return callLong("getCurrentTime", "()J"); }
// False also covers a failed call, so it does not prove that the app is absent.
bool CommonFunction::isAppInstalled(const std::string& packageName) {
    return callBool("isAppInstalled", "(Ljava/lang/String;)Z", packageName);
}
bool CommonFunction::isTablet() { return callBool("isTablet", "()Z"); }

void CommonFunction::scheduleNotification(const std::string& text, const std::string& tag,
                                          int delayMinutes, int repeat, bool sound, int badge) {
    // The letters IIZI stand for the delay, the repeat value, the sound flag and the badge, in
    // that order; swapping two of the ints would compile and go unnoticed.
    callVoid("scheduleNotification", "(Ljava/lang/String;Ljava/lang/String;IIZI)V", text, tag,
             delayMinutes, repeat, sound, badge);
}
bool CommonFunction::isNotificationScheduled(const std::string& tag) {
    return callBool("isNotificationScheduled", "(Ljava/lang/String;)Z", tag);
}
std::string CommonFunction::getScheduledNotifications() {
    return callString("getScheduledNotifications", "()Ljava/lang/String;");
}
void CommonFunction::cancelNotification(const std::string& tag) {
    callVoid("cancelNotification", "(Ljava/lang/String;)V", tag);
}
void CommonFunction::cancelAllNotifications() { callVoid("cancelAllNotifications", "()V"); }

void CommonFunction::initGameShare() { callVoid("initGameShare", "()V"); }
void CommonFunction::setGameShareInfo(const char* title, const char* text, const char* link,
                                      const char* picturePath) {
    // Null is accepted for all four texts and reaches Java as an empty string.
    callVoid("setGameShareInfo",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             textOf(title), textOf(text), textOf(link), textOf(picturePath));
}
void CommonFunction::showGameShare() { callVoid("showGameShare", "()V"); }
void CommonFunction::showGameShareMail() { callVoid("showGameShareMail", "()V"); }
void CommonFunction::showGameShareTwitter() { callVoid("showGameShareTwitter", "()V"); }
void CommonFunction::showGameShareFacebook() { callVoid("showGameShareFacebook", "()V"); }
void CommonFunction::showGameShareLine() { callVoid("showGameShareLine", "()V"); }

void CommonFunction::setShareCallback(Callback callback) {
    // Stored before the native is registered, so an event that arrives right after registration
    // already finds it.
    shareCallback.store(callback);
    static const engine::JNINativeMethod methods[] = {
        {"onShareSuccess", "()V", nativeFunction(&CommonFunction::nativeOnShareSuccess)},
    };
    // The count must equal the number of entries in the table. Calling this again registers the
    // same function once more and changes only the stored callback.
    registerNatives(methods, 1);
}

void CommonFunction::initGameCenter() { callVoid("initGameCenter", "()V"); }
void CommonFunction::signInGooglePlayServices() { callVoid("signInGooglePlayServices", "()V"); }
void CommonFunction::signOutGooglePlayServices() { callVoid("signOutGooglePlayServices", "()V"); }
bool CommonFunction::isSignedInGooglePlayServices() {
    return callBool("isSignedInGooglePlayServices", "()Z");
}
void CommonFunction::showLeaderboard(const std::string& leaderboardId) {
    callVoid("showLeaderboard", "(Ljava/lang/String;)V", leaderboardId);
}
void CommonFunction::sendLeaderboard(const std::string& leaderboardId, int score) {
    // The Java method takes the score first.
    callVoid("sendLeaderboard", "(ILjava/lang/String;)V", score, leaderboardId);
}
void CommonFunction::showAchievements() { callVoid("showAchievements", "()V"); }
void CommonFunction::sendAchievement(const std::string& achievementId, float value) {
    // F in the signature is a Java float, but C variable arguments carry it as a double, so that
    // is what is passed.
    callVoid("sendAchievement", "(Ljava/lang/String;F)V", achievementId,
             static_cast<double>(value));
}

void CommonFunction::initAmazon(const std::string& text, bool flag) {
    callVoid("initAmazon", "(Ljava/lang/String;Z)V", text, flag);
}
void CommonFunction::showAmazon() { callVoid("showAmazon", "()V"); }
void CommonFunction::hideAmazon() { callVoid("hideAmazon", "()V"); }
void CommonFunction::showAmazonDialog() { callVoid("showAmazonDialog", "()V"); }

void CommonFunction::showDialogAds(const std::string& title, const std::string& text,
                                   const std::string& cancelLabel, const std::string& installLabel,
                                   const std::string& link) {
    callVoid("showDialogAds",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
             "String;)V",
             title, text, cancelLabel, installLabel, link);
}

void CommonFunction::prepareAdstirMedia(const std::string& mediaId, const std::vector<int>& spots) {
    // "[I" is a Java int array; the vector is copied into one that is released after the call.
    callVoid("prepareAdstirMedia", "(Ljava/lang/String;[I)V", mediaId, spots);
}
void CommonFunction::initAdstirBanner(const std::string& mediaId, int spot, float x, float y,
                                      float width, float height, float screenWidth,
                                      float screenHeight, float frameWidth, float frameHeight,
                                      const std::string& alignment) {
    // Casts to the double that variable arguments use anyway. The eight converted values must line
    // up with the eight F letters in the signature.
    const auto d = [](float v) { return static_cast<double>(v); };
    callVoid("initAdstirBanner", "(Ljava/lang/String;IFFFFFFFFLjava/lang/String;)V", mediaId, spot,
             d(x), d(y), d(width), d(height), d(screenWidth), d(screenHeight), d(frameWidth),
             d(frameHeight), alignment);
}
void CommonFunction::showAdstirBanner(int spot) { callVoid("showAdstirBanner", "(I)V", spot); }
void CommonFunction::hideAdstirBanner(int spot) { callVoid("hideAdstirBanner", "(I)V", spot); }
void CommonFunction::initAdstirInterstitial(const std::string& mediaId, int spot) {
    callVoid("initAdstirInterstitial", "(Ljava/lang/String;I)V", mediaId, spot);
}
void CommonFunction::showAdstirInterstitial() { callVoid("showAdstirInterstitial", "()V"); }

void CommonFunction::initAID(const std::string& text) {
    callVoid("initAID", "(Ljava/lang/String;)V", text);
}
void CommonFunction::startAIDLoading() { callVoid("startAIDLoading", "()V"); }
void CommonFunction::stopAIDLoading() { callVoid("stopAIDLoading", "()V"); }
void CommonFunction::showAIDDialog() { callVoid("showAIDDialog", "()V"); }

void CommonFunction::initNendInterstitial(const std::string& apiKey, const std::string& spotId) {
    callVoid("initNendInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V", apiKey, spotId);
}
void CommonFunction::showNendInterstitial() { callVoid("showNendInterstitial", "()V"); }

void CommonFunction::initImobile(const std::string&, const std::string&, const std::string&) {}
void CommonFunction::showImobileInterstitial() {}
bool CommonFunction::isImobileInterstitialShowing() { return false; }

void CommonFunction::setAdsVideoCallback(Callback ready, Callback started, Callback reward,
                                         Callback closed) {
    // The four are stored one by one, before registration. Any of them may be null, in which case
    // its event is dropped when the task runs.
    videoReadyCallback.store(ready);
    videoStartedCallback.store(started);
    videoRewardCallback.store(reward);
    videoClosedCallback.store(closed);
    // Built once and shared by later calls, which replace the callbacks but register the same four
    // functions.
    static const engine::JNINativeMethod methods[] = {
        {"onAdsVideoReady", "()V", nativeFunction(&CommonFunction::nativeOnAdsVideoReady)},
        {"onAdsVideoStarted", "()V", nativeFunction(&CommonFunction::nativeOnAdsVideoStarted)},
        {"onAdsVideoReward", "()V", nativeFunction(&CommonFunction::nativeOnAdsVideoReward)},
        {"onAdsVideoClosed", "()V", nativeFunction(&CommonFunction::nativeOnAdsVideoClosed)},
    };
    registerNatives(methods, 4);
}

void CommonFunction::initAdfurikunVideo(const std::string& appId) {
    callVoid("initAdfurikunVideo", "(Ljava/lang/String;)V", appId);
}
// A missing Java method reads as false, so the video simply counts as not ready.
bool CommonFunction::isAdfurikunVideoReady() { return callBool("isAdfurikunVideoReady", "()Z"); }
void CommonFunction::showAdfurikunVideo() { callVoid("showAdfurikunVideo", "()V"); }
void CommonFunction::initSmaadVideo(const std::string& a, const std::string& b) {
    callVoid("initSmaadVideo", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}
bool CommonFunction::isSmaadVideoReady() { return callBool("isSmaadVideoReady", "()Z"); }
void CommonFunction::showSmaadVideo() { callVoid("showSmaadVideo", "()V"); }

void CommonFunction::initAlertDialog() {}
void CommonFunction::showAlertDialog(const char* message, const char* secondText) {
    // Either text may be null and is then shown to Java as an empty string.
    callVoid("showAlertDialog", "(Ljava/lang/String;Ljava/lang/String;)V", textOf(message),
             textOf(secondText));
}
// The Java methods behind this pair are named resetAlertFlag and getAlertFlag. The lookup goes by
// those strings, so renaming either side alone breaks it, with only a log line to show for it.
void CommonFunction::resetAlertCloseFlag() { callVoid("resetAlertFlag", "()V"); }
bool CommonFunction::getAlertCloseFlag() { return callBool("getAlertFlag", "()Z"); }
void CommonFunction::refreshRank(const std::string& leaderboardId, int value) {
    // The text comes first here, the reverse of sendLeaderboard, where the score leads.
    callVoid("refreshRank", "(Ljava/lang/String;I)V", leaderboardId, value);
}
// 0 is also the answer when the Java call fails, so it cannot be taken as a certain rank.
int CommonFunction::getRank() { return callInt("getRank", "()I"); }

// --- Natives: any thread in, main thread out ------------------------------------------------

void CommonFunction::nativeOnShareSuccess(JNIEnv*, engine::jclass) {
    postCallback(&CommonFunction::shareCallback);
}
void CommonFunction::nativeOnAdsVideoReady(JNIEnv*, engine::jclass) {
    postCallback(&CommonFunction::videoReadyCallback);
}
void CommonFunction::nativeOnAdsVideoStarted(JNIEnv*, engine::jclass) {
    postCallback(&CommonFunction::videoStartedCallback);
}
void CommonFunction::nativeOnAdsVideoReward(JNIEnv*, engine::jclass) {
    postCallback(&CommonFunction::videoRewardCallback);
}
void CommonFunction::nativeOnAdsVideoClosed(JNIEnv*, engine::jclass) {
    postCallback(&CommonFunction::videoClosedCallback);
}
