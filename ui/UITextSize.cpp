/*
 * Scales texts from their laid-out size, not their current one, so repeated enlargements do not
 * add up.
 */
#include "ui/UITextSize.h"

#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Text.h"

void UITextSize::Apply(float scale) {
    scale_ = scale;
    for (engine::GameObject* root : Roots) {
        if (!root) continue;
        for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true)) {
            const int laidOut = LaidOutSize(*t);
            t->fontSize = static_cast<int>(std::lround(static_cast<float>(laidOut) * scale));
            // Laid out at 20, a scale of 1.25 gives 25 and keeps 20 here; back at 1.0 it gives 20
            // and 0.
            t->layoutFontSize = t->fontSize > laidOut ? laidOut : 0;
        }
    }
}

int UITextSize::LaidOutSize(const engine::Text& text) {
    return text.layoutFontSize > 0 ? text.layoutFontSize : text.fontSize;
}
