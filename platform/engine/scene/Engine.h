#pragma once
// The frame loop. One Engine runs at a time and is what the static accessors (Time, Input,
// Screen) read. Order of one Frame():
//   1. work posted from other threads runs (MainThreadQueue)
//   2. input events become this frame's touches and keys; a new screen size lays the user
//      interface out again (ScreenLayout); focus changes reach components
//   3. clocks advance (game time by the scaled, capped frame time)
//   4. Start for components that are active and not started yet
//   5. FixedUpdate for each fixed step that fits in the game time (none at time scale 0)
//   6. Update
//   7. due delayed calls (Invoke), then routines, then tweens, then animators
//   8. LateUpdate
//   9. objects destroyed during the frame go
//  10. the backend presents the frame and paces to the next one
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/FrameRequest.h"
#include "platform/engine/input/InputTracker.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/scene/MainThreadQueue.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/time/Time.h"

namespace engine {

class Component;
class TweenManager;
class Animator;

class Engine {
public:
    explicit Engine(Backend& backend);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& Current();
    static bool HasCurrent();

    Backend& backend() const { return *backend_; }
    Scene& scene() { return *scene_; }
    TimeState& time() { return time_; }
    const InputTracker& input() const { return input_; }
    FramePacing& pacing() { return pacing_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    TweenManager& tweens() { return *tweens_; }

    void Frame();
    // When the game next needs a frame, after the last one: Now while anything moves,
    // counts or waits a frame (input held, a tween, an animator, a routine's condition, a
    // component that says so), At the earliest timed wait (a delayed call, a routine's
    // seconds, a tween's delay), on the backend's clock, or None. A backend may skip
    // frames until then, or until input or posted work arrives. Waits on game time come at
    // most a maximum frame time apart, as that is all the game clock takes from one frame.
    FrameRequest FrameWanted() const;
    // Lays the user interface out again if the backend's screen size differs from the one it
    // was laid out for; every frame does this first, and so does every rectangle before it
    // reads or sets a place, so nothing is placed on one size and moved for another.
    void FollowScreenSize();
    // Sends OnApplicationQuit, then destroys every object (OnDisable, OnDestroy). Idempotent.
    void Shutdown();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool hasFocus() const { return hasFocus_; }
    // A full-screen panel of the app's own covers the game as another app's screen would
    // (an interstitial ad): the game hears of it as a loss of focus, and of its end as the
    // focus coming back, at the next frame's focus step.
    void SetCovered(bool covered) { covered_ = covered; }
    bool covered() const { return covered_; }

    // Component registry, in creation order; used for the per-frame calls.
    void Register(Component* c);
    void Unregister(Component* c);

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Component* owner);

    void AddInvoke(Component* owner, const std::string& name, std::function<void()> fn, float delay, TimeBase base);
    void CancelInvokes(Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    void RegisterAnimator(Animator* a);
    void UnregisterAnimator(Animator* a);

private:
    void sendFocus(bool focus);
    void runInvokes();
    void runRoutines();
    template <class Fn>
    void forEachLive(Fn&& fn);

    struct RoutineEntry {
        long long id;
        Component* owner;
        std::unique_ptr<Routine> routine;
        bool dead = false;
    };
    struct InvokeEntry {
        Component* owner;
        std::string name;
        std::function<void()> fn;
        double due;
        TimeBase base;
        bool dead = false;
    };

    Backend* backend_;
    Engine* previous_ = nullptr;
    TimeState time_;
    InputTracker input_;
    FramePacing pacing_;
    MainThreadQueue mainThread_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<Component*> components_;
    bool componentsDirty_ = false;
    std::vector<Animator*> animators_;
    std::vector<RoutineEntry> routines_;
    long long nextRoutine_ = 1;
    std::vector<InvokeEntry> invokes_;
    bool shutDown_ = false;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
    bool windowFocus_ = true;
    bool covered_ = false;
    bool firstFrame_ = true;
    double lastNow_ = 0.0;
    double startNow_ = 0.0;
    Vector2 layoutScreen_;
};

} // namespace engine
