/*
 * Logs the device in to the backend with a form POST and turns the JSON answer into a saved device
 * id and ad settings. logIn collects the device's details and sends them; onHttpRequestCompleted
 * ends the login and passes the answer to readAnswer, unless an earlier answer was already
 * accepted. readAnswer tries the ad candidates in order, and getHouseAds and getDialogAds hand a
 * usable one to the AdsManager. A failed answer leaves configured false, so a later logIn can
 * still supply the settings.
 */
#include "GameEngine/VORMA.h"

#include <climits>
#include <cstdlib>

#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/base64.h"
#include "engine/http_client.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/user_default.h"

VORMA* VORMA::_instance = nullptr;

namespace {

constexpr int kMaxLoginAnswerDepth = 4;
// The device's own texts (package, version, OS, model) are answers from outside the game too.
constexpr size_t kLoggedBodyChars = 200;

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for values above 127 and
    // indexes the hex table correctly. A space, 0x20, becomes "%20".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// A candidate's member as text; anything that is not a string reads as "NULL".
std::string member(const engine::JsonValue& candidate, const char* name) {
    const engine::JsonValue value = candidate[name];
    return value.isString() ? value.getString() : "NULL";
}

// Reads the number a text begins with: "12abc" gives 12. Text without a leading number, such as
// the "NULL" of a missing member, and negative numbers give 0; larger values stop at INT_MAX.
int leadingInt(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || value < 0) return 0;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// A candidate counts only when it names a URL scheme and no app for that scheme is installed, so
// an app the player already has is not advertised.
bool usable(const std::string& scheme) {
    return scheme != "NULL" && !CommonFunction::getInstance()->isAppInstalled(scheme);
}

}  // namespace

VORMA* VORMA::getInstance() {
    if (!_instance) _instance = new VORMA();
    return _instance;
}

// The destructor sets _instance back to null; without that, getInstance would go on returning the
// deleted client.
void VORMA::destroyInstance() { delete _instance; }

VORMA::~VORMA() {
    if (_instance == this) _instance = nullptr;
}

std::string VORMA::loginBody(const std::string& packageName, const std::string& version,
                             const std::string& osVersion, const std::string& language,
                             const std::string& model, int deviceId) {
    std::string body = "pn=" + urlEncode(packageName) + "&pv=" + urlEncode(version) +
                       "&ov=" + urlEncode(osVersion) + "&lang=" + urlEncode(language) +
                       "&model=" + urlEncode(model) + "&json=1";
    // The id is left out until the backend has assigned one: logIn reads 0 when no "device_id" is
    // stored.
    if (deviceId >= 1) body += "&id=" + std::to_string(deviceId);
    return body;
}

void VORMA::logIn() {
    if (loggingIn) return;
    loggingIn = true;

    const std::string credentials = service_settings::get(service_settings::kBackendCredentials);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl("http://" + service_settings::get(service_settings::kBackendHost) +
                    "/vorma/post/post_android.php");
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setResponseCallback([this](engine::HttpClient* client, engine::HttpResponse* r) {
        if (_instance == this) onHttpRequestCompleted(client, r);
    });
    request->setHeaders({"Authorization: Basic " + engine::base64Encode(credentials)});

    CommonFunction* bridge = CommonFunction::getInstance();
    const int deviceId = engine::UserDefault::getInstance()->getIntegerForKey("device_id", 0);
    const std::string body =
        loginBody(bridge->getPackageName(), bridge->getPackageVersion(), bridge->getOSVersion(),
                  Game::isJapaneseDevice() ? "ja" : "en", bridge->getModelName(), deviceId);
    // The encoded body is full of percent signs, so it must be an argument to "%s" and not the
    // format itself.
    engine::log("%s", engine::logText(body, kLoggedBodyChars).c_str());
    request->setRequestData(body.data(), body.size());
    request->setTag("VORMA");
    request->setMaxResponseBytes(kMaxAnswerBytes);
    engine::HttpClient::getInstance()->send(request);
}

void VORMA::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // Cleared before the other checks, so that logIn can be called again after a failed answer
    // too.
    loggingIn = false;
    if (!response) return;
    engine::log("VORMA login success!");
    if (configured) return;
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    engine::log("VORMA HTTP Status Code: %ld, tag = %s", response->getResponseCode(), tag.c_str());
    readAnswer(response);
}

void VORMA::readAnswer(engine::HttpResponse* response) {
    // A transfer cut short, timed out or over the cap may still carry a 200 and part of a body.
    if (!response->isSucceed() || response->getResponseCode() != 200) {
        engine::log("VORMA HTTP response failed, error buffer: %s",
                    engine::logText(response->getErrorBuffer()).c_str());
        return;
    }
    const std::string text = response->getResponseDataString();
    engine::log("VORMA json: %s", response->bodyPreview().c_str());
    const std::optional<engine::JsonDocument> document =
        engine::JsonDocument::parse(text, "VORMA", kMaxLoginAnswerDepth);
    if (!document || !document->isObject()) {
        engine::log("VORMA: the answer is not a JSON object, ignored.");
        return;
    }
    // An id that is missing or not an integer leaves the stored one as it was. A saved id goes out
    // with the next login.
    if ((*document)["USERID"].isInt()) {
        engine::UserDefault::getInstance()->setIntegerForKey("device_id",
                                                             (*document)["USERID"].getInt());
    }
    // The order of the names is the order of preference: if the app of HOUSEAD is installed,
    // HOUSEAD2 is tried, and the first one taken ends the search. When none is usable, setHouseAds
    // is not called.
    for (const char* name : {"HOUSEAD", "HOUSEAD2", "HOUSEAD3"}) {
        const engine::JsonValue candidate = (*document)[name];
        if (candidate.isObject() && getHouseAds(candidate)) break;
    }
    for (const char* name : {"DIALOGAD", "DIALOGAD2", "DIALOGAD3"}) {
        const engine::JsonValue candidate = (*document)[name];
        if (candidate.isObject() && getDialogAds(candidate)) break;
    }
    engine::UserDefault::getInstance()->flush();
    // Reached for any answer that is a JSON object, even when no ad candidate was taken; from here
    // on onHttpRequestCompleted ignores further answers.
    configured = true;
}

bool VORMA::getHouseAds(const engine::JsonValue& candidate) {
    if (!usable(member(candidate, "URL_SCHEME"))) return false;
    // FREQUENCY has to arrive as a JSON string: "5" gives 5, but a bare number 5 reads as "NULL"
    // through member() and so gives 0.
    AdsManager::getInstance()->setHouseAds(member(candidate, "IMG_URL"),
                                           member(candidate, "LINK_URL"),
                                           leadingInt(member(candidate, "FREQUENCY")));
    return true;
}

bool VORMA::getDialogAds(const engine::JsonValue& candidate) {
    if (!usable(member(candidate, "URL_SCHEME"))) return false;
    AdsManager::getInstance()->setDialogAds(member(candidate, "TEXT"),
                                            member(candidate, "LINK_URL"),
                                            leadingInt(member(candidate, "FREQUENCY")));
    return true;
}
