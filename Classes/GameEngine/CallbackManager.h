#pragma once

// Receives the rewarded-video events that CallbackManager forwards; override what you need.
class CallbackHandler {
public:
    virtual ~CallbackHandler() = default;
    virtual void adsVideoStarted() {}
    virtual void adsVideoReward() {}
    virtual void adsVideoClosed() {}
};

// Forwards three rewarded-video events to one handler (not owned).
class CallbackManager {
public:
    // Never null: the manager is a plain process-wide object.
    static CallbackManager* getInstance();

    void setHandler(CallbackHandler* handler) { currentHandler = handler; }
    CallbackHandler* getHandler() const { return currentHandler; }

    void adsVideoStarted();
    void adsVideoReward();
    void adsVideoClosed();

private:
    CallbackManager() = default;
    CallbackHandler* currentHandler = nullptr;
};
