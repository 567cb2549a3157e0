/*
 * Puts an on/off switch in front of the notification calls of CommonFunction. The single instance
 * is made on first use and reads its starting state from the user settings. The switch holds back
 * new notifications and the listing, while cancelling and asking about a tag go through in either
 * state.
 */
#include "GameEngine/NotificationManager.h"

#include "GameEngine/CommonFunction.h"
#include "engine/log.h"
#include "engine/user_default.h"

NotificationManager* NotificationManager::_notificationManager = nullptr;

NotificationManager* NotificationManager::getInstance() {
    if (!_notificationManager) _notificationManager = new NotificationManager();
    return _notificationManager;
}

void NotificationManager::destroyInstance() {
    delete _notificationManager;
    _notificationManager = nullptr;
}

// Members are initialised in declaration order, so settingsStore must stay declared before
// notificationOn, which reads through it. Without a stored setting, notifications start on.
NotificationManager::NotificationManager()
    : settingsStore(engine::UserDefault::getInstance()),
      notificationOn(settingsStore->getBoolForKey("KEY_NOTIF", true)) {}

NotificationManager::~NotificationManager() {
    if (_notificationManager == this) _notificationManager = nullptr;
}

void NotificationManager::setNotification(bool on) {
    engine::log("NotificationManager: Set %s.", on ? "enable" : "disable");
    // Switching off also removes what is already scheduled, which the check in
    // scheduleNotification could not stop. Switching on again does not bring those back.
    if (!on) cancelAllNotifications();
    notificationOn = on;
}

void NotificationManager::cancelAllNotifications() {
    engine::log("NotificationManager: Cancel all notifications.");
    CommonFunction::getInstance()->cancelAllNotifications();
}

void NotificationManager::scheduleNotification(const std::string& text, const std::string& tag,
                                               int delayMinutes, int repeat, bool sound,
                                               int badge) {
    if (!notificationOn) return;
    CommonFunction::getInstance()->scheduleNotification(text, tag, delayMinutes, repeat, sound,
                                                        badge);
}

void NotificationManager::cancelNotification(const std::string& tag) {
    CommonFunction::getInstance()->cancelNotification(tag);
}

bool NotificationManager::isNotificationScheduled(const std::string& tag) {
    return CommonFunction::getInstance()->isNotificationScheduled(tag);
}

std::string NotificationManager::getScheduledNotifications() {
    // When off, the caller gets this fixed sentence instead of a list, so code that parses the
    // result must allow for it.
    if (!notificationOn) return "NotificationManager is OFF.";
    return CommonFunction::getInstance()->getScheduledNotifications();
}
