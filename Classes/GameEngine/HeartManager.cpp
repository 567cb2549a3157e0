/*
 * Counts refill steps from a saved reference time and shifts them by how far the device clock has
 * moved against the server clock since their first comparison. setServerInform must come first, as
 * it builds the request that updateCurrentTimeFromServer sends, one at a time. The answer returns
 * through onHttpRequestCompleted, which sets serverTime and cheatTime; correction() then carries
 * them into the counting methods and addLastSaveTime. While an answer is awaited,
 * getNewHeartsCount and getNextHeartTime give 0. DataManager keeps the reference time and the
 * recorded clock offset between runs.
 */
#include "GameEngine/HeartManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "engine/base64.h"
#include "engine/http_client.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/log_text.h"

namespace {

constexpr const char* kLastSaveTimeKey = "HM_LAST_SAVE_TIME";
constexpr const char* kHasDiffTimeRecordKey = "HM_HAS_DT_RECORD";
constexpr const char* kDiffTimeKey = "HM_DIFF_TIME";
// The time service answers one small object.
constexpr size_t kMaxTimeAnswerBytes = 4096;
constexpr int kMaxTimeAnswerDepth = 2;

int clampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Whole decimal text (an optional sign, then digits only); anything else is refused.
bool parseDecimal(const std::string& text, int& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // For "12x" the end pointer stops at 'x', so the text is refused rather than read as 12.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
    if (value > INT_MAX || value < INT_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

// A saved time; a damaged text gives 0 with a log line.
int loadTime(const char* key) {
    // A key that was never saved gives "0", which parses without a log line; as a reference time,
    // 0 means none is set.
    const std::string text = DataManager::getInstance()->loadData(key, "0", true);
    int value = 0;
    if (!parseDecimal(text, value)) {
        engine::log("HeartManager - saved %s is not a number, 0 used", key);
        return 0;
    }
    return value;
}

int deviceTime() { return clampToInt(CommonFunction::getInstance()->getCurrentTime()); }

}  // namespace

HeartManager::HeartManager() : self(std::make_shared<HeartManager*>(this)) { loadData(); }

HeartManager::~HeartManager() {
    self.reset();
    timeRequest.reset();
}

void HeartManager::loadData() {
    lastSaveTime = loadTime(kLastSaveTimeKey);
    hasDiffTimeRecord = DataManager::getInstance()->loadData(kHasDiffTimeRecordKey, false, true);
    diffTime = loadTime(kDiffTimeKey);
}

void HeartManager::saveData(bool onlyReferenceTime) {
    DataManager* data = DataManager::getInstance();
    data->saveData(kLastSaveTimeKey, std::to_string(lastSaveTime), true);
    if (onlyReferenceTime) return;
    data->saveData(kHasDiffTimeRecordKey, hasDiffTimeRecord, true);
    data->saveData(kDiffTimeKey, std::to_string(diffTime), true);
}

void HeartManager::setServerInform(const std::string& url, const std::string& page,
                                   const std::string& credential) {
    serverUrl = url;
    serverPage = page;
    serverAuth = credential;
    setServerAuth();
}

// Builds the one request that each later time check sends again; a changed URL or credential takes
// effect only through this method.
void HeartManager::setServerAuth() {
    timeRequest = engine::HttpRequest::create();
    timeRequest->setUrl(serverUrl + serverPage);
    timeRequest->setRequestType(engine::HttpRequest::Type::POST);
    std::weak_ptr<HeartManager*> owner = self;
    timeRequest->setResponseCallback(
        [owner](engine::HttpClient* client, engine::HttpResponse* response) {
            if (const std::shared_ptr<HeartManager*> alive = owner.lock())
                (*alive)->onHttpRequestCompleted(client, response);
        });
    timeRequest->setHeaders({"Authorization: Basic " + engine::base64Encode(serverAuth)});
    timeRequest->setMaxResponseBytes(kMaxTimeAnswerBytes);
}

void HeartManager::setCanGetServerTime(bool on) {
    canGetServerTime = on;
    updateServerTime();
}

void HeartManager::updateServerTime() {
    if (canGetServerTime) updateCurrentTimeFromServer();
}

void HeartManager::updateCurrentTimeFromServer() {
    if (waitingForServer) return;
    if (!timeRequest) {
        engine::log("HeartManager - no time service set");
        return;
    }
    // Set before sending, so that an answer delivered during the call would still be able to clear
    // it.
    waitingForServer = true;
    engine::HttpClient::getInstance()->send(timeRequest.get());
}

// A serverTime of 0 marks a failed check and makes correction() return 0, while the recorded
// diffTime stays for the next good answer.
void HeartManager::failServerCheck() { serverTime = 0; }

void HeartManager::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // Cleared ahead of the early returns; left set, it would block further requests and hold the
    // status at waiting.
    waitingForServer = false;
    if (!response) return;
    if (!response->isSucceed()) {
        engine::log("error buffer: %s", engine::logText(response->getErrorBuffer()).c_str());
        failServerCheck();
        return;
    }
    const std::optional<engine::JsonDocument> document = engine::JsonDocument::parse(
        response->getResponseDataString(), "HeartManager", kMaxTimeAnswerDepth);
    const engine::JsonValue member =
        document && document->isObject() ? (*document)["timeInString"] : engine::JsonValue();
    int answered = 0;
    if (!member.isString() || !parseDecimal(member.getString(), answered) || answered <= 0) {
        // 48 bytes: a binary body prints four characters a byte and the line stays under 300.
        engine::log("HeartManager - the time service's answer holds no usable time, ignored: %s",
                    response->bodyPreview(48).c_str());
        failServerCheck();
        return;
    }
    serverTime = answered;
    localTime = deviceTime();
    engine::log("current server time: %ld", static_cast<long>(serverTime));
    engine::log("current local time: %ld", static_cast<long>(localTime));
    // The first good answer records the usual gap between the clocks, and later ones are measured
    // against it. Device 1000 and server 900 record a diffTime of 100; at device 5000 and server
    // 1300, cheatTime is 5000 - 100 - 1300 = 3600. A device clock set back gives a negative value.
    if (hasDiffTimeRecord) {
        cheatTime = clampToInt(static_cast<long long>(localTime) - diffTime - serverTime);
        engine::log("HeartManager - cheat time: %ld", static_cast<long>(cheatTime));
    } else {
        hasDiffTimeRecord = true;
        diffTime = clampToInt(static_cast<long long>(localTime) - serverTime);
        cheatTime = 0;
    }
    saveData(false);
}

int HeartManager::getStatus() const {
    if (waitingForServer) return STATUS_WAITING;
    return lastSaveTime == 0 ? STATUS_NO_REFERENCE : STATUS_READY;
}

int HeartManager::correction() const {
    return hasDiffTimeRecord && canGetServerTime && serverTime != 0 ? cheatTime : 0;
}

int HeartManager::updateCurrentTimeFromLocal() {
    localTime = deviceTime();
    return localTime;
}

int HeartManager::getNewHeartsCount(int period) {
    if (getStatus() != STATUS_READY) return 0;
    updateCurrentTimeFromLocal();
    // A period of 0 or less would make every step due at once: no hearts rather than endless.
    if (period <= 0) return 0;
    // With reference 1000, period 1800 and no correction the first heart is due at 2800, so at
    // 6400 the count is 3600 / 1800 + 1 = 3. The 1 is the heart due at firstDue itself. The sum is
    // formed in long long because it can exceed int.
    const long long firstDue = static_cast<long long>(lastSaveTime) + period + correction();
    if (firstDue > localTime) return 0;
    return clampToInt((localTime - firstDue) / period + 1);
}

// Gives the seconds left until the next step, zero or negative once that step is due.
int HeartManager::getNextHeartTime(int period) {
    if (getStatus() == STATUS_WAITING) return 0;
    updateCurrentTimeFromLocal();
    return clampToInt(static_cast<long long>(period) + lastSaveTime + correction() - localTime);
}

void HeartManager::saveToCurrentTime() { addLastSaveTime(-1, -1); }

void HeartManager::addLastSaveTime(int n, int period) {
    updateCurrentTimeFromLocal();
    if (lastSaveTime == 0 || (n < 0 && period < 0)) {
        // The correction is taken off here because the counting methods add it again. At device
        // time 5000 with a correction of 3600 the reference is 1400, and a period of 1800 makes
        // the next heart due at 1400 + 1800 + 3600 = 6800, one full period away.
        lastSaveTime = clampToInt(static_cast<long long>(localTime) - correction());
    } else {
        // Moving on by whole periods keeps the time already waited: from 1000, one period of 1800
        // gives 2800, so at 3000 the next heart has 200 seconds behind it.
        lastSaveTime = clampToInt(lastSaveTime + static_cast<long long>(n) * period);
    }
    saveData(true);
}
