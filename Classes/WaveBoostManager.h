#pragma once

#include <string>

// The one active five-wave boost (BoostID 0-6, -1 for none).
class WaveBoostManager {
public:
    WaveBoostManager();
    virtual ~WaveBoostManager();

    static WaveBoostManager* getInstance();
    // The active boost of the registered instance, -1 when there is none.
    static int activeBoostOrNone();

    int getActiveBoostID() const { return activeBoostId; }
    void turnOnWaveBoost(int id) { activeBoostId = id; }
    void turnOffWaveBoost() { activeBoostId = -1; }
    void resetWaveBoost() { activeBoostId = -1; }

    // Text of the boost in the device language; empty for an id outside the table.
    std::string getDescByID(int id) const;
    int getCostByID(int id) const;
    // A boost other than `id` (-1 lets any boost through).
    int getRandomBoostIDExceptThis(int id) const;

private:
    int activeBoostId = -1;
    static WaveBoostManager* _instance;
};
