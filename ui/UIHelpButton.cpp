/*
 * Runs the help overlay from opening to closing. ShowHelp raises HelpActive, stops the game clock,
 * starts the coroutine that lowers the model sphere and schedules hideSphere. HideHelp brings the
 * real sphere back and closes the panels; hideHelp follows after the longest panel duration and
 * only then clears HelpActive and restarts the clock. All the waiting is on real time, because
 * game time stands still.
 */
#include "ui/UIHelpButton.h"

#include <algorithm>

#include "core/Sphere.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/CanvasGroup.h"

bool UIHelpButton::CanHelp() const {
    const Sphere* s = currentSphere();
    return s && !s->Animating;
}

void UIHelpButton::Start() {
    // The panels are collected once, so one added under Help later is neither timed nor closed
    // here.
    if (Help) helpTweens = Help->GetComponentsInChildren<engine::PanelTween>(true);
}

void UIHelpButton::Update() {
    // Under the overlay the button would only show through its title panel.
    const bool shown = CanHelp() && !GateFlags::HelpActive;
    if (HelpButtonTween && HelpButtonTween->isOpen() != shown) HelpButtonTween->toggle();
}

engine::GameObject* UIHelpButton::HelpSphere(int level) {
    if (!Levels::Contains(level)) return nullptr;
    // A reference to the array entry, so a sphere made here is kept for later openings. If the
    // maker returns null, the next call asks again.
    engine::GameObject*& model = HelpSpheres[static_cast<size_t>(level)];
    if (!model && MakeHelpSphere) model = MakeHelpSphere(level);
    return model;
}

engine::GameObject* UIHelpButton::helpSphereOfCurrent() {
    const int type = CurrentSphereType ? CurrentSphereType() : 0;
    // Types count from 1 and entries from 0: type 3 takes entry 2, and type 0 in the menu gives
    // null.
    return type >= 1 && type <= 3 ? HelpSphere(type - 1) : nullptr;
}

void UIHelpButton::ShowHelp() {
    // Up already, or still closing: the overlay owns the screen until it is gone.
    // Not while the pause menu is up or still closing: its closing would restart the clock
    // under the overlay.
    if (!CanHelp() || GateFlags::HelpActive || GateFlags::Paused) return;
    GateFlags::HelpActive = true;
    engine::Time::setTimeScale(0.0f);
    if (Sphere* s = currentSphere()) s->OnPause();
    if (PauseCamera) PauseCamera();
    showCovered(false);
    if (Help) Help->SetActive(true);
    float d = 0.0f;
    for (engine::PanelTween* t : helpTweens) d = std::max(d, t->duration());
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(showHelp(d));
    CancelInvoke("hideSphere");
    Invoke("hideSphere", [this] { hideSphere(); }, d, engine::TimeBase::Real);
}

engine::Routine UIHelpButton::showHelp(float duration) {
    duration /= DurationDivisor;
    engine::GameObject* h = helpSphereOfCurrent();
    if (!h) co_return;
    h->transform().setLocalPosition({0.0f, StartHeight, 0.0f});
    float time = engine::Time::realtimeSinceStartup();
    const float startTime = time;
    bool toggled = false;
    const float toggleTime = duration / VisibilityDivisor;
    while (h->transform().localPosition().y > 0.0f) {
        co_await engine::NextFrame{};
        const float now = engine::Time::realtimeSinceStartup();
        const float dt = now - time;
        time = now;
        if (!toggled && now > startTime + toggleTime) {
            h->SetActive(true);
            toggled = true;
        }
        // With no panels to wait for the sphere is at rest at once.
        const float fall = duration > 0.0f ? dt * StartHeight / duration : StartHeight;
        engine::Vector3 p = h->transform().localPosition();
        p.y -= fall;
        h->transform().setLocalPosition(p);
    }
    // The last step can carry the sphere below 0, so it is set exactly in place.
    h->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
}

void UIHelpButton::hideSphere() {
    if (Sphere* s = currentSphere()) s->gameObject().SetActive(false);
}

void UIHelpButton::HideHelp() {
    // A second press during the closing must not start the delay again.
    if (!GateFlags::HelpActive || IsInvoking("hideHelp")) return;
    for (engine::GameObject* h : HelpSpheres)
        if (h) h->SetActive(false);
    if (Sphere* s = currentSphere()) s->gameObject().SetActive(true);
    showCovered(true);
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    // If the overlay closes before its panels have opened, a hideSphere still waiting would hide
    // the sphere that was just shown again.
    CancelInvoke("hideSphere");
    float delay = 0.0f;
    // Closed, not toggled: the panels' companions leave them reading closed while open.
    for (engine::PanelTween* t : helpTweens) {
        delay = std::max(delay, t->duration());
        t->close();
    }
    Invoke("hideHelp", [this] { hideHelp(); }, delay, engine::TimeBase::Real);
}

// Layers come back at full opacity, not at whatever they had before.
void UIHelpButton::showCovered(bool shown) {
    for (engine::CanvasGroup* g : HiddenWhileOpen)
        if (g) g->alpha = shown ? 1.0f : 0.0f;
}

// Releases the game only after the panels' closing time, so ShowHelp is refused until then.
void UIHelpButton::hideHelp() {
    GateFlags::HelpActive = false;
    engine::Time::setTimeScale(1.0f);
    if (Help) Help->SetActive(false);
}
