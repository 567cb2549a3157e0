#pragma once

#include <string>

namespace engine {
class UserDefault;
}

// A switch in front of the Java side's local notifications.
class NotificationManager {
public:
    static NotificationManager* getInstance();
    static void destroyInstance();

    bool getNotification() const { return notificationOn; }
    // Not saved: the switch is read from "KEY_NOTIF" at start only.
    void setNotification(bool on);

    void cancelAllNotifications();
    // Passed on unchanged, only while notifications are on.
    void scheduleNotification(const std::string& text, const std::string& tag, int delayMinutes,
                              int repeat, bool sound, int badge);
    void cancelNotification(const std::string& tag);
    bool isNotificationScheduled(const std::string& tag);
    std::string getScheduledNotifications();

private:
    NotificationManager();
    ~NotificationManager();

    static NotificationManager* _notificationManager;
    engine::UserDefault* settingsStore;
    bool notificationOn;
};
