#include "stats/UIStatsLoadingText.h"

#include <algorithm>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

void UIStatsLoadingText::OnEnable() {
    if (!taken) {
        taken = true;
        Text = gameObject().GetComponent<engine::Text>();
        if (Text) text = Text->text;
    }
    // The routine stops with the object; the label goes on from the dots it has.
    StartCoroutine(dots());
}

bool UIStatsLoadingText::InSight() const {
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return true;
    const engine::UIRect r = engine::UIRect::Around(rect->ScreenCorners());
    return r.max().x > 0.0f && r.max().y > 0.0f && r.x < static_cast<float>(engine::Screen::width()) &&
           r.y < static_cast<float>(engine::Screen::height());
}

engine::Routine UIStatsLoadingText::dots() {
    for (;;) {
        co_await engine::WaitForSeconds{Delay};
        if (!Text) continue;
        if (!InSight()) {
            // A screen hides the label by moving it away: dots ticking there would redraw
            // the screen for nothing. Back in sight, the next dot comes a Delay later.
            co_await engine::WaitUntil{[this] { return InSight(); }};
            continue;
        }
        const std::string& shown = Text->text;
        if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0)
            Text->text = text;
        else
            Text->text += ".";
    }
}
