#pragma once

#include <memory>
#include <string>

#include "GameEngine/HeartManager.h"

// A lives counter with a timed refill: below the maximum, one heart comes back every
// secondPerHeart seconds, counted by the owned HeartManager.
class Heart {
public:
    Heart();
    ~Heart();
    Heart(const Heart&) = delete;
    Heart& operator=(const Heart&) = delete;

    void init(int maxHeart, int secondPerHeart);
    void loadData();
    void saveData();
    // At most one heart per call.
    void tick();
    // advanceClock moves the reference time on by n periods while the count stays below the max.
    void addHeart(int n, bool advanceClock);
    // False, and nothing changes, for n <= 0 or more than there are.
    bool removeHeart(int n);
    int getTimerCountToNextHeart();

    void setMaxHeart(int n) { maxHeart = n; }
    void setSecondPerHeart(int n) { secondPerHeart = n; }
    int getMaxHeart() const { return maxHeart; }
    int getSecondPerHeart() const { return secondPerHeart; }
    int getHeartCount() const { return heartCount; }

    void setServerInform(const std::string& url, const std::string& page,
                         const std::string& credential);
    void setCanGetServerTime(bool on);
    void updateServerTime();

    HeartManager* getHeartManager() const { return heartManager.get(); }

private:
    std::unique_ptr<HeartManager> heartManager;
    int maxHeart = 5;
    int secondPerHeart = 1800;
    int heartCount = 0;
};
