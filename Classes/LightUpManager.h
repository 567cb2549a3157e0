#pragma once

// Whether a flash lights the field (every actor then shows its shade variant) and which lane's fire
// line shows. The battle scene and the tutorial each construct one; the last constructed is the one
// getInstance returns.
class LightUpManager {
public:
    LightUpManager();
    virtual ~LightUpManager();

    static LightUpManager* getInstance();

    bool isLightUp() const { return lightUpFlag; }
    // Switching off also forgets the lit lane.
    void setLightUpFlag(bool on);
    // Clears the flag only; the lit lane stays.
    void reset();

    bool lightUpFlag = false;
    int litLane = -1;  // written by the battle scene after every player shot

private:
    static LightUpManager* _instance;
};
