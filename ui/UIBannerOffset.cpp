/*
 * Moves each element by Offset when the banner's state changes, and back when it changes again.
 * The static calls record the state in bannerShown and pass it to every element in list; the call
 * on one element compares it with applied, so a repeated report moves nothing.
 */
#include "ui/UIBannerOffset.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/RectTransform.h"

using engine::Vector2;
using engine::Vector3;

void UIBannerOffset::Awake() {
    list.push_back(this);
    // An element made while a banner is up takes the shift at once.
    OnBannerShown(bannerShown);
}

void UIBannerOffset::OnDestroy() { std::erase(list, this); }

void UIBannerOffset::OnBannerShown(bool shown) {
    if (shown == applied) return;
    // Offset must not change while applied is true, or the way back differs from the way out.
    const float sign = applied ? -1.0f : 1.0f;
    const Vector3 delta = Vector3(0.0f, 1.0f, 0.0f) * Offset * sign;
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (auto* panel = gameObject().GetComponent<engine::PanelTween>()) {
        engine::PanelTween::Positions p = panel->positions();
        Vector2 end{p.end.x + delta.x, p.end.y + delta.y};
        // The closed position stays: a closed panel moves when it next opens.
        panel->setPositions(p.start, end);
        if (panel->isOpen() && rect) rect->setLocalPosition(rect->localPosition() + delta);
    } else if (rect) {
        rect->setLocalPosition(rect->localPosition() + delta);
    }
    applied = !applied;
}

void UIBannerOffset::OnBannerShown() {
    bannerShown = true;
    // Looping over a copy keeps the iteration valid if list changes meanwhile.
    for (UIBannerOffset* element : std::vector<UIBannerOffset*>(list)) element->OnBannerShown(true);
}

void UIBannerOffset::OnBannerHidden() {
    bannerShown = false;
    for (UIBannerOffset* element : std::vector<UIBannerOffset*>(list)) element->OnBannerShown(false);
}
