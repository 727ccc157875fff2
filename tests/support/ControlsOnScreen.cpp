/*
 * Filters the scene's selectables down to those a player could use at this moment, then measures
 * them against the screen. The tap check stands apart: it asks the raycaster what lies at a
 * control's centre, and takes the control it is given without filtering it first.
 */
#include "tests/support/ControlsOnScreen.h"

#include <sstream>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Selectable.h"
#include "platform/engine/widgets/UIRaycaster.h"
#include "stats/UIStatitsicsScreen.h"

namespace testing_support {
namespace {

// Walks from the object up to the root, because a panel that moves or is put aside carries
// everything below it along.
bool atRest(const engine::GameObject& o) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->localPosition().x == UIStatitsicsScreen::HiddenX) return false;
        for (const engine::PanelTween* p : t->gameObject().GetComponents<engine::PanelTween>())
            if (p->enabled() && (p->isPlaying() || p->isClosing())) return false;
    }
    return true;
}

} // namespace

std::vector<engine::Selectable*> ShownControls(const engine::Scene& scene) {
    std::vector<engine::Selectable*> out;
    for (engine::Selectable* c : scene.FindObjectsOfType<engine::Selectable>()) {
        const engine::GameObject& o = c->gameObject();
        // The RectTransform check here is what lets ControlsOffScreen use that component without
        // testing for null.
        if (!c->IsInteractable() || !o.GetComponent<engine::RectTransform>()) continue;
        if (engine::CanvasGroup::EffectiveAlpha(o) <= 0.01f || !atRest(o)) continue;
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> ControlsOffScreen(const engine::Scene& scene) {
    std::vector<std::string> out;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    for (engine::Selectable* c : ShownControls(scene)) {
        const engine::UIRect r = engine::UIRect::Around(c->gameObject().GetComponent<engine::RectTransform>()->ScreenCorners());
        const float slack = 0.5f;
        // Half a pixel of slack absorbs rounding: on a width of 1080 a right edge at 1080.4 passes
        // and one at 1080.6 is listed.
        if (r.x >= -slack && r.y >= -slack && r.x + r.width <= w + slack && r.y + r.height <= h + slack) continue;
        std::ostringstream s;
        s << c->name() << " at (" << r.x << ", " << r.y << ")-(" << r.x + r.width << ", " << r.y + r.height << ") on "
          << w << " x " << h;
        out.push_back(s.str());
    }
    return out;
}

bool TapReaches(const engine::Scene& scene, const engine::Selectable& control) {
    auto* rect = control.gameObject().GetComponent<engine::RectTransform>();
    // Without a RectTransform there is no centre to tap, so the answer is false.
    return rect && engine::UIRaycaster::FindTapTarget(scene, rect->ScreenCenter()) == &control;
}

} // namespace testing_support
