#include <gtest/gtest.h>

#include "AppDelegate.h"

namespace {

TEST(ReminderDelay, MinutesLeftOfTheDaySinceTheGift) {
    const long long taken = 1'700'000'000;
    struct Case {
        long long sinceTaken;
        int minutes;
    } cases[] = {
        {3600, 1380},      // an hour after: 23 hours left
        {0, 1440},         // just taken
        {86400 - 120, 2},  // two minutes left
        {86400 - 59, 1},   // under a minute left: remind at once, not "in 0 minutes"
        {86400, 1},        // the day is over
        {10 * 86400, 1},   // long over (also an unreadable gift time)
        {-7200, 1440},     // the clock went back: never more than a day
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.minutes, AppDelegate::reminderDelayMinutes(taken + c.sinceTaken, taken))
            << c.sinceTaken;
    }
    EXPECT_EQ(1, AppDelegate::reminderDelayMinutes(taken, 0)) << "no gift time at all";
}

}  // namespace
