#pragma once
// Base of everything attached to a scene object. The engine calls, in this order:
//   Awake        once, when the object is first active in the hierarchy (at scene load for
//                objects built active; component values set by the scene builder are in place)
//   OnEnable     each time the component becomes active and enabled
//   Start        once, before the first frame in which it is active and enabled
//   FixedUpdate  on each fixed step of game time (none while the time scale is 0)
//   Update       once a frame; then due delayed calls, routines and tweens run
//   LateUpdate   once a frame, after all of the above
//   OnDisable    each time it stops being active and enabled (its routines stop with the object)
//   OnApplicationFocus(bool), OnApplicationPause(bool), OnApplicationQuit
//                (a loss of focus comes again when an app already out of focus goes to
//                the background, so its handlers save whatever came first)
//   OnDestroy    once, when destroyed (also at shutdown), if Awake ran
// Frame order is documented in Engine.h.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/scene/FrameRequest.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/time/TimeBase.h"

namespace engine {

class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Routines live until they end, are stopped, or the object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Named delayed calls on this component; CancelInvoke(name) drops every pending call of that name.
    void Invoke(const std::string& name, std::function<void()> fn, float delaySeconds, TimeBase base = TimeBase::Game);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // For scripted runs and diagnostics: writes the named field's value as text and returns
    // true, for the fields a component chooses to expose.
    virtual bool InspectField(std::string_view /*field*/, std::string& /*out*/) const { return false; }

    // When this component next has work that changes what is seen or counted, if nothing
    // else happens first (input, a tween, a routine, a delayed call: the engine knows
    // those). A component whose Update animates or counts time says so here, or the game
    // may stand still between frames the backend chose not to run.
    virtual FrameRequest FrameWanted() const { return FrameRequest::None(); }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNow_ = false;  // OnEnable called without a matching OnDisable
    bool destroyed_ = false;
};

} // namespace engine
