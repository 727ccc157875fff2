#pragma once
// Game time (scaled, stands still at time scale 0), real time, and frame counts, read
// through static accessors of the running engine.
namespace engine {

struct TimeState {
    double time = 0.0;                 // game seconds since start
    double unscaledTime = 0.0;         // seconds since start, ignoring the time scale
    double realtimeSinceStartup = 0.0; // the backend's clock
    float deltaTime = 0.0f;            // game seconds of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;      // fixed step length in game seconds
    float maximumDeltaTime = 1.0f / 3.0f; // a long stall counts as at most this much game time
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    bool inFixedTimeStep = false;
    long long frameCount = 0;
};

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static float fixedTime();
    static long long frameCount();
};

// Frame pacing that the backend honours.
struct FramePacing {
    int vSyncCount = 1;      // 0 = no vertical sync
    int maxQueuedFrames = 2; // frames the driver may queue ahead
    int targetFrameRate = -1; // -1 = as fast as allowed
};

struct Application {
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static void Quit();
};

struct QualitySettings {
    static int vSyncCount();
    static void setVSyncCount(int count);
    static int maxQueuedFrames();
    static void setMaxQueuedFrames(int frames);
};

} // namespace engine
