#include "platform/java_side.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/settings.h"

namespace platform {
namespace {

constexpr const char* kTag = "JavaSide";
// Call history kept: a desktop run only needs the latest calls for inspection; tests read long
// flows back.
constexpr size_t kDesktopCallLimit = 512;
constexpr size_t kRecordingCallLimit = 100000;

using engine::JavaValue;

std::unique_ptr<JavaSide>& installed() {
    static std::unique_ptr<JavaSide> side;
    return side;
}

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string osVersionOfThisMachine() {
    utsname u{};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string text(const std::vector<JavaValue>& a, size_t i) {
    return i < a.size() ? a[i].text : std::string();
}
int32_t int32At(const std::vector<JavaValue>& a, size_t i) {
    return i < a.size() ? a[i].asInt() : 0;
}

}  // namespace

std::string JavaSide::Call::describe() const {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].describe();
    return out + ")";
}

JavaSide& JavaSide::install(Mode mode) {
    installed().reset();
    installed().reset(new JavaSide(mode));
    installed()->registerMethods();
    return *installed();
}

JavaSide* JavaSide::current() { return installed().get(); }

void JavaSide::uninstall() { installed().reset(); }

JavaSide::JavaSide(Mode mode) : mode_(mode), osVersion_(osVersionOfThisMachine()) {
    tablet_ = engine::Settings::instance().getBool(engine::setting::kTablet, false);
}

JavaSide::~JavaSide() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (javaThread_.joinable()) javaThread_.join();
    auto& registry = engine::JavaRegistry::instance();
    for (const auto& m : bridgeMethods())
        registry.removeStaticMethod(kBridgeClass, m.name, m.signature);
}

void JavaSide::registerMethods() {
    auto& registry = engine::JavaRegistry::instance();
    registry.defineClass(kBridgeClass);
    registry.setClassMissing(kBridgeClass, false);
    for (const auto& m : bridgeMethods()) {
        std::string name = m.name;
        registry.setMethodMissing(kBridgeClass, name, false);
        registry.setMethodThrows(kBridgeClass, name, false);
        registry.registerStaticMethod(
            kBridgeClass, name, m.signature, [this, name](const std::vector<JavaValue>& args) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    const size_t limit =
                        mode_ == Mode::Desktop ? kDesktopCallLimit : kRecordingCallLimit;
                    if (calls_.size() >= limit)
                        calls_.erase(calls_.begin(), calls_.begin() + limit / 2);
                    calls_.push_back({name, args});
                }
                return answer(name, args);
            });
    }
}

JavaValue JavaSide::answer(const std::string& m, const std::vector<JavaValue>& a) {
    const bool desktop = mode_ == Mode::Desktop;
    std::unique_lock<std::mutex> lock(mutex_);
    // Device facts.
    if (m == "getPackageName") return JavaValue::string(packageName_);
    if (m == "getPackageVersion") return JavaValue::string(packageVersion_);
    if (m == "getOSVersion") return JavaValue::string(osVersion_);
    if (m == "getModelName") return JavaValue::string(modelName_);
    if (m == "getCurrentTime") {
        auto clock = clock_;
        lock.unlock();
        if (clock) return JavaValue::int64(clock());
        using namespace std::chrono;
        return JavaValue::int64(
            duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    }
    if (m == "isAppInstalled") return JavaValue::boolean(installedApps_.count(text(a, 0)) > 0);
    if (m == "isTablet") return JavaValue::boolean(tablet_);

    // Local notifications.
    if (m == "scheduleNotification") {
        Notification n{
            text(a, 0),   text(a, 1), int32At(a, 2), int32At(a, 3), a.size() > 4 && a[4].asBool(),
            int32At(a, 5)};
        notifications_.erase(std::remove_if(notifications_.begin(), notifications_.end(),
                                            [&](const Notification& o) { return o.tag == n.tag; }),
                             notifications_.end());
        notifications_.push_back(n);
        lock.unlock();
        engine::platformLog(engine::LogLevel::Info, kTag,
                            "Notification \"%s\" scheduled in %d minutes: %s", n.tag.c_str(),
                            std::max(0, n.delayMinutes), n.text.c_str());
        return JavaValue::none();
    }
    if (m == "isNotificationScheduled") {
        std::string tag = text(a, 0);
        return JavaValue::boolean(std::any_of(notifications_.begin(), notifications_.end(),
                                              [&](const Notification& n) { return n.tag == tag; }));
    }
    if (m == "getScheduledNotifications") {
        std::string tags;
        for (const auto& n : notifications_) tags += (tags.empty() ? "" : ",") + n.tag;
        return JavaValue::string(tags);
    }
    if (m == "cancelNotification") {
        std::string tag = text(a, 0);
        notifications_.erase(std::remove_if(notifications_.begin(), notifications_.end(),
                                            [&](const Notification& n) { return n.tag == tag; }),
                             notifications_.end());
        return JavaValue::none();
    }
    if (m == "cancelAllNotifications") {
        notifications_.clear();
        return JavaValue::none();
    }

    // Sharing.
    if (m == "setGameShareInfo") {
        share_ = {text(a, 0), text(a, 1), text(a, 2), text(a, 3)};
        return JavaValue::none();
    }
    if (m.rfind("showGameShare", 0) == 0) {
        lock.unlock();
        std::string service = m == "showGameShare" ? "sheet" : m.substr(13);
        engine::platformLog(engine::LogLevel::Info, kTag, "Share via %s", service.c_str());
        if (desktop) showShare(service);
        return JavaValue::none();
    }

    // Play Games bridge (never called by the game; kept consistent).
    if (m == "signInGooglePlayServices") {
        if (desktop) signedIn_ = true;
        return JavaValue::none();
    }
    if (m == "signOutGooglePlayServices") {
        signedIn_ = false;
        return JavaValue::none();
    }
    if (m == "isSignedInGooglePlayServices") return JavaValue::boolean(signedIn_);

    // Alerts.
    if (m == "showAlertDialog") {
        Alert alert{"alert", {text(a, 0), text(a, 1)}};
        lock.unlock();
        engine::platformLog(engine::LogLevel::Info, kTag, "Alert: %s [%s]", alert.texts[0].c_str(),
                            alert.texts[1].c_str());
        openAlert(std::move(alert));
        return JavaValue::none();
    }
    if (m == "showDialogAds") {
        Alert alert{"dialogAds", {text(a, 0), text(a, 1), text(a, 2), text(a, 3), text(a, 4)}};
        lock.unlock();
        // The backend's text among them.
        engine::platformLog(
            engine::LogLevel::Info, kTag, "Dialog ad: %s: %s [%s] [%s]",
            engine::logText(alert.texts[0]).c_str(), engine::logText(alert.texts[1]).c_str(),
            engine::logText(alert.texts[2]).c_str(), engine::logText(alert.texts[3]).c_str());
        openAlert(std::move(alert));
        return JavaValue::none();
    }
    if (m == "resetAlertFlag") {
        alertFlag_ = false;
        return JavaValue::none();
    }
    if (m == "getAlertFlag") return JavaValue::boolean(alertFlag_);

    // Rank.
    if (m == "refreshRank") {
        if (desktop) {
            rank_ = simulatedRank_;
            rankRefreshed_ = true;
        }
        return JavaValue::none();
    }
    if (m == "getRank") return JavaValue::int32(rank_);

    // Rewarded videos.
    if (m == "initAdfurikunVideo" || m == "initSmaadVideo") {
        std::string network = m == "initAdfurikunVideo" ? "adfurikun" : "smaad";
        videoInitialised_[network] = true;
        int delay = videoReadyMs_;
        lock.unlock();
        engine::platformLog(engine::LogLevel::Info, kTag, "%s video initialised", network.c_str());
        if (desktop) {
            later(delay, [this, network] {
                {
                    std::lock_guard<std::mutex> l(mutex_);
                    videoReady_[network] = true;
                }
                raiseFromJava(kNativeVideoReady);
            });
        }
        return JavaValue::none();
    }
    if (m == "isAdfurikunVideoReady") return JavaValue::boolean(videoReady_["adfurikun"]);
    if (m == "isSmaadVideoReady") return JavaValue::boolean(videoReady_["smaad"]);
    if (m == "showAdfurikunVideo" || m == "showSmaadVideo") {
        lock.unlock();
        if (desktop) playVideo(m == "showAdfurikunVideo" ? "adfurikun" : "smaad");
        return JavaValue::none();
    }

    // Other ad networks: logged by name only (their ids are configuration, never logged).
    lock.unlock();
    if (m == "showAdstirBanner" || m == "hideAdstirBanner")
        engine::platformLog(engine::LogLevel::Info, kTag, "%s(spot %d)", m.c_str(), int32At(a, 0));
    else
        engine::platformLog(engine::LogLevel::Debug, kTag, "%s", m.c_str());
    return JavaValue::none();
}

void JavaSide::showShare(const std::string& service) {
    ShareInfo info = shareInfo();
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "share.txt";
    std::string body = "service: " + service + "\ntitle: " + info.title + "\ntext: " + info.text +
                       "\nlink: " + info.link + "\npicture: " + info.picture + "\n";
    if (!engine::FileUtils::getInstance()->writeStringToFile(body, path)) {
        // Nothing was shared: no success to report.
        engine::platformLog(engine::LogLevel::Warn, kTag, "Share failed: %s could not be written",
                            path.c_str());
        return;
    }
    engine::platformLog(engine::LogLevel::Info, kTag, "Share written to %s", path.c_str());
    int delay;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        delay = shareMs_;
    }
    later(delay, [this] { raiseFromJava(kNativeShareSuccess); });
}

void JavaSide::playVideo(const std::string& network) {
    int play, ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!videoReady_[network]) {
            engine::platformLog(engine::LogLevel::Info, kTag, "No %s video ready", network.c_str());
            return;
        }
        videoReady_[network] = false;
        play = videoPlayMs_;
        ready = videoReadyMs_;
    }
    engine::platformLog(engine::LogLevel::Info, kTag, "Playing a %s video", network.c_str());
    later(0, [this] { raiseFromJava(kNativeVideoStarted); });
    later(play, [this] {
        raiseFromJava(kNativeVideoReward);
        raiseFromJava(kNativeVideoClosed);
    });
    later(play + ready, [this, network] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            videoReady_[network] = true;
        }
        raiseFromJava(kNativeVideoReady);
    });
}

void JavaSide::openAlert(Alert alert) {
    int delay;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        alerts_.push_back(std::move(alert));
        delay = alertCloseMs_;
    }
    if (mode_ == Mode::Desktop) later(delay, [this] { closeTopAlert(false); });
}

bool JavaSide::closeTopAlert(bool install) {
    Alert alert;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (alerts_.empty()) return false;
        alert = alerts_.back();
        alerts_.pop_back();
        alertFlag_ = true;
    }
    if (alert.kind == "dialogAds" && install && alert.texts.size() > 4)
        engine::openURL(alert.texts[4]);  // refused unless http or https
    return true;
}

bool JavaSide::alertFlag() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return alertFlag_;
}

void JavaSide::raiseFromJava(const char* native) {
    if (!engine::JavaRegistry::instance().invokeNative(kBridgeClass, native))
        engine::platformLog(engine::LogLevel::Debug, kTag, "Native %s not registered", native);
}

bool JavaSide::raiseNative(const std::string& name, Thread thread) {
    if (thread == Thread::Main)
        return engine::JavaRegistry::instance().invokeNative(kBridgeClass, name);
    bool found = false;
    std::thread worker(
        [&] { found = engine::JavaRegistry::instance().invokeNative(kBridgeClass, name); });
    worker.join();
    return found;
}

void JavaSide::later(int delayMs, std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        timed_.push_back({steadyMs() + std::max(0, delayMs), nextOrder_++, std::move(task)});
        if (!running_) {
            running_ = true;
            javaThread_ = std::thread([this] { javaThreadLoop(); });
        }
    }
    wake_.notify_all();
}

void JavaSide::javaThreadLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (timed_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        auto next =
            std::min_element(timed_.begin(), timed_.end(), [](const Timed& x, const Timed& y) {
                return x.dueMs != y.dueMs ? x.dueMs < y.dueMs : x.order < y.order;
            });
        int64_t now = steadyMs();
        if (next->dueMs > now) {
            wake_.wait_for(lock, std::chrono::milliseconds(next->dueMs - now));
            continue;
        }
        auto task = std::move(next->task);
        timed_.erase(next);
        busy_ = true;
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
    }
    idle_.notify_all();
}

void JavaSide::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait_for(lock, std::chrono::seconds(30),
                   [this] { return (timed_.empty() && !busy_) || stop_; });
}

// --- scripted answers and switches ---

void JavaSide::setPackageName(const std::string& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    packageName_ = v;
}
void JavaSide::setPackageVersion(const std::string& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    packageVersion_ = v;
}
void JavaSide::setOSVersion(const std::string& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    osVersion_ = v;
}
void JavaSide::setModelName(const std::string& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    modelName_ = v;
}
void JavaSide::setTablet(bool v) {
    std::lock_guard<std::mutex> lock(mutex_);
    tablet_ = v;
}
void JavaSide::setInstalledApps(const std::set<std::string>& packages) {
    std::lock_guard<std::mutex> lock(mutex_);
    installedApps_ = packages;
}
void JavaSide::setClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}
void JavaSide::setCurrentTime(int64_t seconds) {
    setClock([seconds] { return seconds; });
}
void JavaSide::setRank(int rank) {
    std::lock_guard<std::mutex> lock(mutex_);
    simulatedRank_ = rank;
    if (mode_ == Mode::Recording || rankRefreshed_) rank_ = rank;
}
void JavaSide::setVideoReady(const std::string& network, bool ready) {
    std::lock_guard<std::mutex> lock(mutex_);
    videoReady_[network] = ready;
}
bool JavaSide::isVideoReady(const std::string& network) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = videoReady_.find(network);
    return it != videoReady_.end() && it->second;
}
void JavaSide::setDelays(int videoReadyMs, int videoPlayMs, int alertCloseMs, int shareMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    videoReadyMs_ = videoReadyMs;
    videoPlayMs_ = videoPlayMs;
    alertCloseMs_ = alertCloseMs;
    shareMs_ = shareMs;
}

void JavaSide::setClassMissing(bool missing) {
    engine::JavaRegistry::instance().setClassMissing(kBridgeClass, missing);
}
void JavaSide::setMethodMissing(const std::string& method, bool missing) {
    engine::JavaRegistry::instance().setMethodMissing(kBridgeClass, method, missing);
}
void JavaSide::setMethodThrows(const std::string& method, bool throws) {
    engine::JavaRegistry::instance().setMethodThrows(kBridgeClass, method, throws);
}

std::vector<JavaSide::Call> JavaSide::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}
std::vector<JavaSide::Call> JavaSide::callsTo(const std::string& method) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}
void JavaSide::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}
std::vector<JavaSide::Notification> JavaSide::notifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notifications_;
}
JavaSide::ShareInfo JavaSide::shareInfo() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return share_;
}
std::vector<JavaSide::Alert> JavaSide::openAlerts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return alerts_;
}
std::vector<engine::JavaRegistry::NativeRegistration> JavaSide::nativeRegistrations() const {
    return engine::JavaRegistry::instance().natives(kBridgeClass);
}
int JavaSide::nativeRegistrationCount() const {
    return engine::JavaRegistry::instance().registrationCount(kBridgeClass);
}

}  // namespace platform
