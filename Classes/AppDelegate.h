#pragma once

#include "engine/application.h"
#include "engine/jni.h"

// The application object: the engine calls it for the context attributes, the launch, and each
// time the app goes to the background or comes back.
class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // Minutes until the day since the gift was taken is over: (86400 - elapsed) / 60, truncated,
    // kept between 1 minute (the day is already over) and one day.
    static int reminderDelayMinutes(long long now, long long giftTime);
};

// The library's initialiser, as the platform glue calls it when the library is loaded: logs
// under "main" and creates the application object (once; later calls return the same object).
AppDelegate* torvanelle_app_init(engine::JNIEnv* env);
