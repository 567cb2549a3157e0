/*
 * Declares the listener and the static calls for social login, with events for sharing and friends
 * as well. The game registers one listener, then asks for login or logout; both return nothing,
 * and isLoggedIn gives the current state.
 */
#pragma once

#include <string>

namespace platform {

// Events of the social-login service.
class SocialLoginListener {
public:
    virtual ~SocialLoginListener() = default;
    // Every event is pure virtual, so a listener has to implement them all before it can be
    // created, unlike PlayGamesListener with its empty defaults.
    virtual void onLogin(bool isLogin, const std::string& message) = 0;
    virtual void onSharedSuccess(const std::string& message) = 0;
    virtual void onSharedFailed(const std::string& message) = 0;
    virtual void onSharedCancel() = 0;
    virtual void onAPI(const std::string& key, const std::string& jsonData) = 0;
    virtual void onPermission(bool isLogin, const std::string& message) = 0;
    virtual void onFetchFriends(bool ok, const std::string& message) = 0;
    virtual void onRequestInvitableFriends(const std::string& friendsJson) = 0;
    virtual void onInviteFriendsWithInviteIdsResult(bool result, const std::string& message) = 0;
    virtual void onInviteFriendsResult(bool result, const std::string& message) = 0;
    virtual void onGetUserInfo(const std::string& userInfoJson) = 0;
};

class SocialLogin {
public:
    static void init();
    static void setListener(SocialLoginListener* listener);
    static SocialLoginListener* getListener();
    // Passes null, so code that uses getListener has to expect null.
    static void removeListener() { setListener(nullptr); }
    static void login();
    static void logout();
    static bool isLoggedIn();
    // Tests: forgets the simulated state and the listener.
    static void resetSimulation();
};

}  // namespace platform
