#pragma once

#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
class JsonValue;
}  // namespace engine

// Client of the maker's backend: the device login at start, which saves the device id and hands
// the house-ad and dialog-ad settings to the AdsManager.
class VORMA {
public:
    static VORMA* getInstance();
    // Tests: deletes the client, so the next getInstance logs in afresh; an answer still on its
    // way is dropped.
    static void destroyInstance();

    // The login answer holds a user id and six small ad candidates; anything bigger is not one.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    // Starts the login; does nothing while one is on its way. The answer comes later, on the
    // main thread.
    void logIn();
    bool isLoggingIn() const { return loggingIn; }
    bool isConfigured() const { return configured; }

    // The form body the login sends (values URL-encoded).
    static std::string loginBody(const std::string& packageName, const std::string& version,
                                 const std::string& osVersion, const std::string& language,
                                 const std::string& model, int deviceId);

    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // The answer's checks and use (status, size, JSON shape; then the id and the ads), whatever
    // the login's state: the handler above calls it, the fuzz target feeds it directly.
    void readAnswer(engine::HttpResponse* response);
    bool getHouseAds(const engine::JsonValue& candidate);
    bool getDialogAds(const engine::JsonValue& candidate);

private:
    VORMA() = default;
    ~VORMA();

    static VORMA* _instance;
    bool loggingIn = false;
    bool configured = false;
};
