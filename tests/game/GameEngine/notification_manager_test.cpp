/*
 * Checks NotificationManager as a switch in front of the Java side, whose calls are recorded.
 * Scheduling passes through only while the switch is on, whereas cancelling and asking about a tag
 * pass through in both states. The switch starts from KEY_NOTIF in the store, or on if that is
 * absent, and setNotification changes it in memory only.
 */
#include <gtest/gtest.h>

#include "GameEngine/NotificationManager.h"
#include "engine/log.h"
#include "engine/user_default.h"
#include "platform/java_side.h"
#include "shell_env.h"

namespace {

using platform::JavaSide;

class NotificationTest : public testing::Test {
protected:
    ShellFolders folders;
    // Installed while the fixture is built, so the recorder is in place before a test body first
    // touches the manager.
    JavaSide& side = JavaSide::install(JavaSide::Mode::Recording);
};

TEST_F(NotificationTest, OnByDefaultAndPassesEverythingThrough) {
    NotificationManager* n = NotificationManager::getInstance();
    EXPECT_TRUE(n->getNotification());
    n->scheduleNotification("Your gift", "DAY_1", 1380, 0, false, 0);
    ASSERT_EQ(1u, side.notifications().size());
    EXPECT_EQ("Your gift", side.notifications()[0].text);
    EXPECT_EQ("DAY_1", side.notifications()[0].tag);
    EXPECT_EQ(1380, side.notifications()[0].delayMinutes);
    EXPECT_TRUE(n->isNotificationScheduled("DAY_1"));
    n->cancelNotification("DAY_1");
    EXPECT_FALSE(n->isNotificationScheduled("DAY_1"));
}

TEST_F(NotificationTest, SwitchedOffSchedulesNothingButStillCancels) {
    // Has to come before getInstance, because the manager takes its switch from the store when it
    // is created.
    engine::UserDefault::getInstance()->setBoolForKey("KEY_NOTIF", false);
    engine::LogCapture log;
    NotificationManager* n = NotificationManager::getInstance();
    EXPECT_FALSE(n->getNotification());
    n->scheduleNotification("x", "DAY_1", 5, 0, false, 0);
    EXPECT_TRUE(side.callsTo("scheduleNotification").empty());
    EXPECT_EQ("NotificationManager is OFF.", n->getScheduledNotifications());
    n->cancelAllNotifications();
    EXPECT_EQ(1u, side.callsTo("cancelAllNotifications").size());
    EXPECT_TRUE(log.contains("NotificationManager: Cancel all notifications."));
    n->isNotificationScheduled("x");
    EXPECT_EQ(1u, side.callsTo("isNotificationScheduled").size()) << "asked whatever the switch";
}

TEST_F(NotificationTest, SettingTheSwitchLogsCancelsAndSavesNothing) {
    engine::LogCapture log;
    NotificationManager* n = NotificationManager::getInstance();
    const int flushes = engine::UserDefault::getInstance()->flushCount();
    n->setNotification(false);
    EXPECT_TRUE(log.contains("NotificationManager: Set disable."));
    EXPECT_EQ(1u, side.callsTo("cancelAllNotifications").size());
    EXPECT_FALSE(n->getNotification());
    n->setNotification(true);
    EXPECT_TRUE(log.contains("NotificationManager: Set enable."));
    // The count stays at 1 because only switching off cancels.
    EXPECT_EQ(1u, side.callsTo("cancelAllNotifications").size());
    EXPECT_EQ(flushes, engine::UserDefault::getInstance()->flushCount());
    // Nothing was written, so a caller that wants the choice to last must save KEY_NOTIF itself.
    EXPECT_FALSE(engine::UserDefault::getInstance()->rawValue("KEY_NOTIF").has_value());
}

TEST_F(NotificationTest, DestroyAndRecreate) {
    NotificationManager* first = NotificationManager::getInstance();
    first->setNotification(false);
    NotificationManager::destroyInstance();
    // The off state lived only in the destroyed object and KEY_NOTIF was never stored, so the new
    // instance starts switched on.
    EXPECT_TRUE(NotificationManager::getInstance()->getNotification())
        << "read from the store again";
}

}  // namespace
