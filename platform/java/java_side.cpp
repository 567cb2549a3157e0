/*
 * Plays the Java half of the bridge: each static call arrives through a lambda that
 * registerMethods() puts in the engine's registry, is added to the call log, and is then looked up
 * by name in a handler table. The one installed side keeps its state under mutex_, and because
 * that mutex is not recursive, code that logs, raises natives or locks again mostly lets go of it
 * first. In Desktop mode handlers also start follow-up events, which later() posts to the
 * main-thread queue; in Recording mode they stop at the state change. install() has to run before
 * the bridge is called, and the destructor takes the lambdas out again.
 */
#include "platform/java_side.h"

#include <sys/utsname.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"

namespace platform {
namespace {

constexpr const char* kTag = "JavaSide";
// Call history kept: a desktop run only needs the latest calls for inspection; tests read long
// flows back.
constexpr size_t kDesktopCallLimit = 512;
constexpr size_t kRecordingCallLimit = 100000;

using engine::JavaValue;

// Owner of the single side. Replacing or clearing this pointer runs the destructor, which is what
// unregisters the methods.
std::unique_ptr<JavaSide>& installed() {
    static std::unique_ptr<JavaSide> side;
    return side;
}

// System name and release joined by a space, such as "Linux 6.1.0"; when uname() fails the answer
// is just "Linux", so it is never empty.
std::string osVersionOfThisMachine() {
    utsname u{};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

// A missing argument reads as an empty string, so handlers can pick arguments by position without
// checking how many came.
std::string text(const std::vector<JavaValue>& a, size_t i) {
    return i < a.size() ? a[i].text : std::string();
}
// Same rule as text(): a missing argument counts as 0.
int32_t int32At(const std::vector<JavaValue>& a, size_t i) {
    return i < a.size() ? a[i].asInt() : 0;
}

}  // namespace

std::string JavaSide::Call::describe() const {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].describe();
    return out + ")";
}

// Any reference or pointer to an earlier side dangles after this call, so callers should take the
// returned one.
JavaSide& JavaSide::install(Mode mode) {
    installed().reset();
    installed().reset(new JavaSide(mode));
    // Comes after the old side is destroyed: its destructor removes the same names and signatures,
    // and would take the new registrations with it if it ran later.
    installed()->registerMethods();
    return *installed();
}

// The pointer holds until the next install() or uninstall().
JavaSide* JavaSide::current() { return installed().get(); }

void JavaSide::uninstall() { installed().reset(); }

// The OS version is read once here and the tablet flag starts from the settings; setOSVersion()
// and setTablet() replace them later.
JavaSide::JavaSide(Mode mode) : mode_(mode), osVersion_(osVersionOfThisMachine()) {
    tablet_ = engine::Settings::instance().getBool(engine::setting::kTablet, false);
}

// The registered lambdas hold a plain `this`, so every one must leave the registry before the
// members go. alive_ is declared last and is therefore destroyed first, which turns the answers
// still queued into no-ops.
JavaSide::~JavaSide() {
    auto& registry = engine::JavaRegistry::instance();
    for (const auto& m : bridgeMethods())
        registry.removeStaticMethod(kBridgeClass, m.name, m.signature);
}

void JavaSide::registerMethods() {
    auto& registry = engine::JavaRegistry::instance();
    registry.defineClass(kBridgeClass);
    // The missing and throwing switches live in the registry, not in the side, so they are cleared
    // here and below; otherwise a switch set for an earlier side would still apply to this one.
    registry.setClassMissing(kBridgeClass, false);
    for (const auto& m : bridgeMethods()) {
        std::string name = m.name;
        registry.setMethodMissing(kBridgeClass, name, false);
        registry.setMethodThrows(kBridgeClass, name, false);
        // The lambda keeps its own copy of the name, used both for the call log and for the
        // handler lookup.
        registry.registerStaticMethod(
            kBridgeClass, name, m.signature, [this, name](const std::vector<JavaValue>& args) {
                {
                    // Confined to its own block because answer() locks mutex_ again; still holding
                    // it there would deadlock. The call is logged before it is answered, so it
                    // shows up even if its handler does nothing.
                    std::lock_guard<std::mutex> lock(mutex_);
                    const size_t limit =
                        mode_ == Mode::Desktop ? kDesktopCallLimit : kRecordingCallLimit;
                    // A full log drops its older half in one go instead of shifting everything on
                    // each call. On desktop the 513th call finds 512 entries, erases the oldest
                    // 256 and is then appended, leaving 257.
                    if (calls_.size() >= limit)
                        calls_.erase(calls_.begin(), calls_.begin() + limit / 2);
                    calls_.push_back({name, args});
                }
                return answer(name, args);
            });
    }
}

// Takes the lock and hands it to the handler, which may return with it held or released; the
// unique_lock copes with both.
JavaValue JavaSide::answer(const std::string& m, const Args& a) {
    Lock lock(mutex_);
    const auto& table = handlers();
    if (const auto it = table.find(m); it != table.end()) return it->second(*this, a, lock);
    // Other ad networks: logged by name only (their ids are configuration, never logged).
    lock.unlock();
    engine::platformLog(engine::LogLevel::Debug, kTag, "%s", m.c_str());
    return JavaValue::none();
}

// Each handler starts under the lock and releases it before it logs or calls out.
const std::map<std::string_view, JavaSide::Handler, std::less<>>& JavaSide::handlers() {
    using S = JavaSide;
    // Never destroyed: a worker thread may still call in while the process exits.
    static const auto* table = new std::map<std::string_view, Handler, std::less<>>{
        // Device facts.
        {"getPackageName",
         [](S& s, const Args&, Lock&) { return JavaValue::string(s.packageName_); }},
        {"getPackageVersion",
         [](S& s, const Args&, Lock&) { return JavaValue::string(s.packageVersion_); }},
        {"getOSVersion", [](S& s, const Args&, Lock&) { return JavaValue::string(s.osVersion_); }},
        {"getModelName", [](S& s, const Args&, Lock&) { return JavaValue::string(s.modelName_); }},
        {"getCurrentTime", [](S& s, const Args&, Lock& lock) { return s.currentTime(lock); }},
        {"isAppInstalled",
         [](S& s, const Args& a, Lock&) {
             // Exact package name match. The set starts empty, so every app counts as not
             // installed until setInstalledApps() is called.
             return JavaValue::boolean(s.installedApps_.count(text(a, 0)) > 0);
         }},
        {"isTablet", [](S& s, const Args&, Lock&) { return JavaValue::boolean(s.tablet_); }},

        // Local notifications.
        {"scheduleNotification",
         [](S& s, const Args& a, Lock& lock) { return s.scheduleNotification(a, lock); }},
        {"isNotificationScheduled",
         [](S& s, const Args& a, Lock&) {
             // The notification helpers do not lock by themselves; they rely on the lock the
             // handler was called with.
             return JavaValue::boolean(s.isNotificationScheduled(text(a, 0)));
         }},
        {"getScheduledNotifications",
         [](S& s, const Args&, Lock&) { return JavaValue::string(s.scheduledTags()); }},
        {"cancelNotification",
         [](S& s, const Args& a, Lock&) {
             s.removeNotification(text(a, 0));
             return JavaValue::none();
         }},
        {"cancelAllNotifications",
         [](S& s, const Args&, Lock&) {
             s.notifications_.clear();
             return JavaValue::none();
         }},

        // Sharing.
        {"setGameShareInfo",
         [](S& s, const Args& a, Lock&) {
             s.share_ = {text(a, 0), text(a, 1), text(a, 2), text(a, 3)};
             return JavaValue::none();
         }},
        {"showGameShare", [](S& s, const Args&, Lock& lock) { return s.shareVia("sheet", lock); }},
        {"showGameShareMail",
         [](S& s, const Args&, Lock& lock) { return s.shareVia("Mail", lock); }},
        {"showGameShareTwitter",
         [](S& s, const Args&, Lock& lock) { return s.shareVia("Twitter", lock); }},
        {"showGameShareFacebook",
         [](S& s, const Args&, Lock& lock) { return s.shareVia("Facebook", lock); }},
        {"showGameShareLine",
         [](S& s, const Args&, Lock& lock) { return s.shareVia("Line", lock); }},

        // Play Games bridge (never called by the game; kept consistent).
        {"signInGooglePlayServices",
         [](S& s, const Args&, Lock&) {
             // In Recording mode the request is only logged and the flag stays false.
             if (s.mode_ == Mode::Desktop) s.signedIn_ = true;
             return JavaValue::none();
         }},
        {"signOutGooglePlayServices",
         [](S& s, const Args&, Lock&) {
             s.signedIn_ = false;
             return JavaValue::none();
         }},
        {"isSignedInGooglePlayServices",
         [](S& s, const Args&, Lock&) { return JavaValue::boolean(s.signedIn_); }},

        // Alerts.
        {"showAlertDialog", [](S& s, const Args& a, Lock& lock) { return s.alertDialog(a, lock); }},
        {"showDialogAds", [](S& s, const Args& a, Lock& lock) { return s.dialogAd(a, lock); }},
        {"resetAlertFlag",
         [](S& s, const Args&, Lock&) {
             // Opening an alert does not clear the flag, so a caller that polls getAlertFlag for a
             // new alert must reset it first, or it sees the closing of an earlier one.
             s.alertFlag_ = false;
             return JavaValue::none();
         }},
        {"getAlertFlag", [](S& s, const Args&, Lock&) { return JavaValue::boolean(s.alertFlag_); }},

        // Rank.
        {"refreshRank",
         [](S& s, const Args&, Lock&) {
             // On desktop getRank answers 0 until the first refresh copies the simulated rank
             // over. In Recording mode setRank() writes the answer directly and a refresh changes
             // nothing.
             if (s.mode_ == Mode::Desktop) {
                 s.rank_ = s.simulatedRank_;
                 s.rankRefreshed_ = true;
             }
             return JavaValue::none();
         }},
        {"getRank", [](S& s, const Args&, Lock&) { return JavaValue::int32(s.rank_); }},

        // Rewarded videos.
        {"initAdfurikunVideo",
         [](S& s, const Args&, Lock& lock) { return s.initVideo("adfurikun", lock); }},
        {"initSmaadVideo",
         [](S& s, const Args&, Lock& lock) { return s.initVideo("smaad", lock); }},
        {"isAdfurikunVideoReady",
         [](S& s, const Args&, Lock&) { return JavaValue::boolean(s.videoReady_["adfurikun"]); }},
        {"isSmaadVideoReady",
         [](S& s, const Args&, Lock&) { return JavaValue::boolean(s.videoReady_["smaad"]); }},
        {"showAdfurikunVideo",
         [](S& s, const Args&, Lock& lock) { return s.showVideo("adfurikun", lock); }},
        {"showSmaadVideo",
         [](S& s, const Args&, Lock& lock) { return s.showVideo("smaad", lock); }},

        // Adstir banners: logged with their spot.
        {"showAdstirBanner",
         [](S&, const Args& a, Lock& lock) { return logSpotCall("showAdstirBanner", a, lock); }},
        {"hideAdstirBanner",
         [](S&, const Args& a, Lock& lock) { return logSpotCall("hideAdstirBanner", a, lock); }},
    };
    return *table;
}

JavaValue JavaSide::currentTime(Lock& lock) {
    // Copied so that the clock function runs without the lock; a scripted clock may then use the
    // side itself.
    auto clock = clock_;
    lock.unlock();
    if (clock) return JavaValue::int64(clock());
    return JavaValue::int64(engine::Clock::instance().nowSeconds());
}

// Stores the notification under its tag. Its delay is only recorded: the entry stays listed until
// it is cancelled or its tag is scheduled again.
JavaValue JavaSide::scheduleNotification(const Args& a, Lock& lock) {
    Notification n{
        text(a, 0),   text(a, 1), int32At(a, 2), int32At(a, 3), a.size() > 4 && a[4].asBool(),
        int32At(a, 5)};
    // Keeps tags unique. Scheduling "a", "b" and then "a" again leaves "b,a", with the new text
    // and delay for "a".
    removeNotification(n.tag);
    notifications_.push_back(n);
    lock.unlock();
    // Reads the local copy, since the list may change once the lock is released. A negative delay
    // is logged as 0 but stored as it was passed.
    engine::platformLog(engine::LogLevel::Info, kTag,
                        "Notification \"%s\" scheduled in %d minutes: %s", n.tag.c_str(),
                        std::max(0, n.delayMinutes), n.text.c_str());
    return JavaValue::none();
}

bool JavaSide::isNotificationScheduled(const std::string& tag) const {
    return std::any_of(notifications_.begin(), notifications_.end(),
                       [&](const Notification& n) { return n.tag == tag; });
}

// Tags in scheduling order, joined by commas without spaces; an empty list gives an empty string.
std::string JavaSide::scheduledTags() const {
    std::string tags;
    for (const auto& n : notifications_) tags += (tags.empty() ? "" : ",") + n.tag;
    return tags;
}

// `tag` must not refer to an element of notifications_, because remove_if moves the elements while
// it still compares against it.
void JavaSide::removeNotification(const std::string& tag) {
    notifications_.erase(std::remove_if(notifications_.begin(), notifications_.end(),
                                        [&](const Notification& n) { return n.tag == tag; }),
                         notifications_.end());
}

JavaValue JavaSide::shareVia(const std::string& service, Lock& lock) {
    // showShare() locks mutex_ again through shareInfo(), so the lock has to go first. mode_ can
    // be read without it, as it is set only in the constructor.
    lock.unlock();
    engine::platformLog(engine::LogLevel::Info, kTag, "Share via %s", service.c_str());
    if (mode_ == Mode::Desktop) showShare(service);
    return JavaValue::none();
}

JavaValue JavaSide::alertDialog(const Args& a, Lock& lock) {
    Alert alert{"alert", {text(a, 0), text(a, 1)}};
    // Released before openAlert(), which takes the lock itself.
    lock.unlock();
    engine::platformLog(engine::LogLevel::Info, kTag, "Alert: %s [%s]", alert.texts[0].c_str(),
                        alert.texts[1].c_str());
    openAlert(std::move(alert));
    return JavaValue::none();
}

JavaValue JavaSide::dialogAd(const Args& a, Lock& lock) {
    // There are five texts whatever the call passed, missing ones being empty. The last is the
    // link that closeTopAlert() opens on install; it is left out of the log line below.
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

JavaValue JavaSide::initVideo(const std::string& network, Lock& lock) {
    videoInitialised_[network] = true;
    // Read while the lock is held, as setDelays() may change it from another thread.
    const int delay = videoReadyMs_;
    lock.unlock();
    engine::platformLog(engine::LogLevel::Info, kTag, "%s video initialised", network.c_str());
    if (mode_ == Mode::Desktop) {
        // Captures the network by value, because the parameter is gone by the time the task runs.
        // In Recording mode nothing is posted and readiness comes from setVideoReady().
        later(delay, [this, network] {
            {
                // Set before the native is raised and released in between, so that a listener
                // which asks at once whether a video is ready gets true and does not deadlock.
                std::lock_guard<std::mutex> l(mutex_);
                videoReady_[network] = true;
            }
            raiseFromJava(kNativeVideoReady);
        });
    }
    return JavaValue::none();
}

JavaValue JavaSide::showVideo(const std::string& network, Lock& lock) {
    lock.unlock();
    if (mode_ == Mode::Desktop) playVideo(network);
    return JavaValue::none();
}

JavaValue JavaSide::logSpotCall(const char* method, const Args& a, Lock& lock) {
    lock.unlock();
    engine::platformLog(engine::LogLevel::Info, kTag, "%s(spot %d)", method, int32At(a, 0));
    return JavaValue::none();
}

// Must be called without the lock. It works on a snapshot of the share info, so a later
// setGameShareInfo does not affect a share under way.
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
    // Success is reported only for a file that was written, and through the queue, never inside
    // the call that asked for the share.
    later(delay, [this] { raiseFromJava(kNativeShareSuccess); });
}

// Must be called without the lock. All three steps are timed from this call: with the default
// delays the video starts at 0 ms, pays out and closes at 3000 ms, and the next one is ready at
// 4500 ms.
void JavaSide::playVideo(const std::string& network) {
    int play, ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!videoReady_[network]) {
            engine::platformLog(engine::LogLevel::Info, kTag, "No %s video ready", network.c_str());
            return;
        }
        // Used up at the start, so a second show request during playback finds no video and ends
        // above without raising anything.
        videoReady_[network] = false;
        play = videoPlayMs_;
        ready = videoReadyMs_;
    }
    engine::platformLog(engine::LogLevel::Info, kTag, "Playing a %s video", network.c_str());
    // Posted even with no delay, so the game does not get the event in the middle of its own show
    // call.
    later(0, [this] { raiseFromJava(kNativeVideoStarted); });
    // One task raises both, which fixes the order: the reward comes before the close.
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

// Must be called without the lock. A Recording alert stays in the list until a test closes it.
void JavaSide::openAlert(Alert alert) {
    int delay;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        alerts_.push_back(std::move(alert));
        delay = alertCloseMs_;
    }
    // The timer is not tied to this alert: it closes whichever is newest when it fires, and does
    // nothing if none is open. Passing false means a timed close never opens an ad's link.
    if (mode_ == Mode::Desktop) later(delay, [this] { closeTopAlert(false); });
}

// Returns false only when no alert was open; the result says nothing about whether a link was
// opened.
bool JavaSide::closeTopAlert(bool install) {
    Alert alert;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (alerts_.empty()) return false;
        alert = alerts_.back();
        alerts_.pop_back();
        alertFlag_ = true;
    }
    // Works on the copy, after the lock is released, so opening the link does not hold up other
    // calls into the side.
    if (alert.kind == "dialogAds" && install && alert.texts.size() > 4)
        engine::openURL(alert.texts[4]);  // refused unless http or https
    return true;
}

bool JavaSide::alertFlag() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return alertFlag_;
}

// Call it without mutex_: the native runs inside this call and may come straight back through the
// bridge, which locks. An unregistered native is only logged.
void JavaSide::raiseFromJava(const char* native) {
    if (!engine::JavaRegistry::instance().invokeNative(kBridgeClass, native))
        engine::platformLog(engine::LogLevel::Debug, kTag, "Native %s not registered", native);
}

// Tests use Worker to see how a native behaves away from the calling thread.
bool JavaSide::raiseNative(const std::string& name, Thread thread) {
    if (thread == Thread::Main)
        return engine::JavaRegistry::instance().invokeNative(kBridgeClass, name);
    bool found = false;
    std::thread worker(
        [&] { found = engine::JavaRegistry::instance().invokeNative(kBridgeClass, name); });
    // The join keeps the captured references valid and makes the worker's result visible before it
    // is read. The caller is blocked meanwhile, so a native that waits for this thread would never
    // return.
    worker.join();
    return found;
}

// Negative delays count as 0.
void JavaSide::later(int delayMs, std::function<void()> task) {
    engine::MainThreadQueue::instance().postAfter(
        std::max(0, delayMs), [alive = std::weak_ptr<const bool>(alive_), task = std::move(task)] {
            // Tasks carry a plain `this`, and this check is what stops them after the side is
            // gone. It does not keep the side alive while the task runs, so the side should be
            // destroyed on the main thread, where the tasks run.
            if (!alive.expired()) task();
        });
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
// Freezes the time: every getCurrentTime answers this value until setClock() or another call here
// replaces it.
void JavaSide::setCurrentTime(int64_t seconds) {
    setClock([seconds] { return seconds; });
}
void JavaSide::setRank(int rank) {
    std::lock_guard<std::mutex> lock(mutex_);
    simulatedRank_ = rank;
    // On desktop a rank set before the first refresh stays hidden. With setRank(7), getRank still
    // answers 0; after refreshRank it answers 7, and a later setRank(9) shows at once.
    if (mode_ == Mode::Recording || rankRefreshed_) rank_ = rank;
}
// Changes only the flag; a test that also wants the ready event raises the native itself.
void JavaSide::setVideoReady(const std::string& network, bool ready) {
    std::lock_guard<std::mutex> lock(mutex_);
    videoReady_[network] = ready;
}
bool JavaSide::isVideoReady(const std::string& network) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looks up without inserting, so an unknown network is simply not ready and the map stays
    // unchanged in this const method.
    auto it = videoReady_.find(network);
    return it != videoReady_.end() && it->second;
}
// Delays are read when an answer is posted, so answers already queued keep their old timing.
void JavaSide::setDelays(int videoReadyMs, int videoPlayMs, int alertCloseMs, int shareMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    videoReadyMs_ = videoReadyMs;
    videoPlayMs_ = videoPlayMs;
    alertCloseMs_ = alertCloseMs;
    shareMs_ = shareMs;
}

// This switch and the two below act on the registry and are cleared by the next install(), so set
// them after installing.
void JavaSide::setClassMissing(bool missing) {
    engine::JavaRegistry::instance().setClassMissing(kBridgeClass, missing);
}
void JavaSide::setMethodMissing(const std::string& method, bool missing) {
    engine::JavaRegistry::instance().setMethodMissing(kBridgeClass, method, missing);
}
void JavaSide::setMethodThrows(const std::string& method, bool throws) {
    engine::JavaRegistry::instance().setMethodThrows(kBridgeClass, method, throws);
}

// This and the getters below return copies, which a test can walk through while further calls come
// in.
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
// Natives belong to the registry, and the side's destructor removes only the static methods.
std::vector<engine::JavaRegistry::NativeRegistration> JavaSide::nativeRegistrations() const {
    return engine::JavaRegistry::instance().natives(kBridgeClass);
}
int JavaSide::nativeRegistrationCount() const {
    return engine::JavaRegistry::instance().registrationCount(kBridgeClass);
}

}  // namespace platform
