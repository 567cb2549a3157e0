#pragma once

#include <memory>
#include <string>

#include "engine/ref.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

// The refill clock of the hearts: the reference time from which the next heart is counted, and
// the guard against a device clock moved forward, which compares the device time with the
// time service's answer. All times are seconds since the epoch.
class HeartManager {
public:
    static constexpr int STATUS_READY = 0;
    static constexpr int STATUS_NO_REFERENCE = 1;
    static constexpr int STATUS_WAITING = 2;

    HeartManager();
    ~HeartManager();
    HeartManager(const HeartManager&) = delete;
    HeartManager& operator=(const HeartManager&) = delete;

    void loadData();
    // Only the reference time, or also the recorded device-minus-server offset.
    void saveData(bool onlyReferenceTime);

    // The service's base URL, its page and the credential text "user:password".
    void setServerInform(const std::string& url, const std::string& page,
                         const std::string& credential);
    void setServerAuth();
    void setCanGetServerTime(bool on);
    void updateServerTime();
    void updateCurrentTimeFromServer();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // 2 while a server request is out, 1 without a reference time, else 0.
    int getStatus() const;
    int updateCurrentTimeFromLocal();
    int getNewHeartsCount(int period);
    int getNextHeartTime(int period);
    void saveToCurrentTime();
    // n periods on; n and period both negative (or no reference yet): the reference becomes now.
    void addLastSaveTime(int n, int period);

    bool getCanGetServerTime() const { return canGetServerTime; }
    bool getHasDiffTimeRecord() const { return hasDiffTimeRecord; }
    int getDiffTime() const { return diffTime; }
    int getCheatTime() const { return cheatTime; }
    int getLastSaveTime() const { return lastSaveTime; }
    bool isWaitingForServer() const { return waitingForServer; }
    int getLocalTime() const { return localTime; }
    int getServerTime() const { return serverTime; }
    const std::string& getServerUrl() const { return serverUrl; }
    const std::string& getServerPage() const { return serverPage; }

private:
    // The cheat offset while the latest server answer of this run succeeded, else 0.
    int correction() const;
    void failServerCheck();

    bool canGetServerTime = false;
    bool hasDiffTimeRecord = false;
    int diffTime = 0;
    int cheatTime = 0;
    int lastSaveTime = 0;
    bool waitingForServer = false;
    int localTime = 0;
    int serverTime = 0;
    std::string serverUrl;
    std::string serverPage;
    std::string serverAuth;  // never logged
    engine::RefPtr<engine::HttpRequest> timeRequest;
    // Cleared by the destructor, so an answer that arrives after it is dropped.
    std::shared_ptr<HeartManager*> self;
};
