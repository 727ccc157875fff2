#include "stats/UIStatsLoadingText.h"

#include "platform/engine/scene/GameObject.h"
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

engine::Routine UIStatsLoadingText::dots() {
    for (;;) {
        co_await engine::WaitForSeconds{Delay};
        if (!Text) continue;
        const std::string& shown = Text->text;
        if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0)
            Text->text = text;
        else
            Text->text += ".";
    }
}
