#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jni.h"
#include "platform/bridge_class.h"

namespace platform {

// The simulated Java side of the bridge class. It answers every static method under its exact
// name and signature and raises the library's natives.
//
// Desktop mode: device facts of this machine, notifications kept and logged, shares written to
// "share.txt" in the data folder followed by "onShareSuccess", alerts logged and closed after a
// moment, a simulated rank, and rewarded videos that become ready and then play (started, reward,
// closed). These timed answers are timed by the engine's Clock and delivered on the main thread
// through the main-thread queue, so with the frame clock each lands in the same frame on every
// run, however fast the machine is.
// Recording mode (tests): the same answers, scripted; nothing happens by itself. Alerts stay open
// until closeTopAlert(), natives are raised by raiseNative().
class JavaSide {
public:
    enum class Mode { Desktop, Recording };
    enum class Thread { Main, Worker };

    // Registers every method on the bridge class (replacing what was there) and returns the side.
    static JavaSide& install(Mode mode);
    // The installed side, or null.
    static JavaSide* current();
    // Removes the side; its timed answers still queued do nothing.
    static void uninstall();
    ~JavaSide();

    Mode mode() const { return mode_; }

    // Scripted answers.
    void setPackageName(const std::string& v);
    void setPackageVersion(const std::string& v);
    void setOSVersion(const std::string& v);
    void setModelName(const std::string& v);
    void setTablet(bool v);
    void setInstalledApps(const std::set<std::string>& packages);
    void setClock(std::function<int64_t()> clock);  // getCurrentTime; empty: the engine's Clock
    void setCurrentTime(int64_t seconds);
    void setRank(int rank);  // what getRank answers (desktop: after refreshRank)
    void setVideoReady(const std::string& network, bool ready);  // "adfurikun" or "smaad"
    bool isVideoReady(const std::string& network) const;

    // Desktop timings, in milliseconds of the engine's Clock.
    void setDelays(int videoReadyMs, int videoPlayMs, int alertCloseMs, int shareMs);

    // Switches.
    void setClassMissing(bool missing);
    void setMethodMissing(const std::string& method, bool missing);
    void setMethodThrows(const std::string& method, bool throws);

    // The call log: every call with its exact arguments, oldest first.
    struct Call {
        std::string method;
        std::vector<engine::JavaValue> args;
        std::string describe() const;  // e.g. sendLeaderboard(5, "board")
    };
    std::vector<Call> calls() const;
    std::vector<Call> callsTo(const std::string& method) const;
    void clearCalls();

    struct Notification {
        std::string text, tag;
        int delayMinutes = 0;
        int second = 0;
        bool third = false;
        int fourth = 0;
    };
    std::vector<Notification> notifications() const;

    struct ShareInfo {
        std::string title, text, link, picture;
    };
    ShareInfo shareInfo() const;

    struct Alert {
        std::string kind;  // "alert" or "dialogAds"
        std::vector<std::string> texts;
    };
    std::vector<Alert> openAlerts() const;
    // Closes the newest alert and raises the alert flag. For a dialog ad, install opens its link.
    bool closeTopAlert(bool install = false);
    bool alertFlag() const;

    // Natives the library registered on the bridge class.
    std::vector<engine::JavaRegistry::NativeRegistration> nativeRegistrations() const;
    int nativeRegistrationCount() const;
    // Calls a registered native on the main (calling) thread or on a second thread (joined before
    // returning). False when the native is not registered.
    bool raiseNative(const std::string& name, Thread thread);

private:
    using Args = std::vector<engine::JavaValue>;
    using Lock = std::unique_lock<std::mutex>;
    // What one static method does. It is called holding `lock` (on mutex_).
    using Handler = engine::JavaValue (*)(JavaSide& side, const Args& a, Lock& lock);

    explicit JavaSide(Mode mode);
    void registerMethods();
    engine::JavaValue answer(const std::string& method, const Args& a);
    // By method name; a method without a handler is only logged.
    static const std::map<std::string_view, Handler, std::less<>>& handlers();
    engine::JavaValue currentTime(Lock& lock);
    engine::JavaValue scheduleNotification(const Args& a, Lock& lock);
    bool isNotificationScheduled(const std::string& tag) const;
    std::string scheduledTags() const;
    void removeNotification(const std::string& tag);
    engine::JavaValue shareVia(const std::string& service, Lock& lock);
    engine::JavaValue alertDialog(const Args& a, Lock& lock);
    engine::JavaValue dialogAd(const Args& a, Lock& lock);
    engine::JavaValue initVideo(const std::string& network, Lock& lock);
    engine::JavaValue showVideo(const std::string& network, Lock& lock);
    static engine::JavaValue logSpotCall(const char* method, const Args& a, Lock& lock);
    // Runs `task` on the main thread once the Clock has gone `delayMs` on, unless the side is gone.
    void later(int delayMs, std::function<void()> task);
    void raiseFromJava(const char* native);
    void showShare(const std::string& service);
    void playVideo(const std::string& network);
    void openAlert(Alert alert);

    Mode mode_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;  // bounded: desktop runs keep a short history, tests a long one
    std::string packageName_ = "com.quendrake.torvanelle";
    std::string packageVersion_ = "1.0.0";
    std::string osVersion_;
    std::string modelName_ = "Desktop";
    bool tablet_ = false;
    std::set<std::string> installedApps_;
    std::function<int64_t()> clock_;
    int rank_ = 0;
    bool rankRefreshed_ = false;
    int simulatedRank_ = 1;
    std::map<std::string, bool> videoReady_;
    std::map<std::string, bool> videoInitialised_;
    bool signedIn_ = false;
    std::vector<Notification> notifications_;
    ShareInfo share_;
    std::vector<Alert> alerts_;
    bool alertFlag_ = false;
    int videoReadyMs_ = 1500, videoPlayMs_ = 3000, alertCloseMs_ = 1500, shareMs_ = 500;

    // Timed answers hold a weak reference: once the side is gone they do nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace platform
