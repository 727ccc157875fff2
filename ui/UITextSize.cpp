#include "ui/UITextSize.h"

#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Text.h"

void UITextSize::Apply(float scale) {
    scale_ = scale;
    for (engine::GameObject* root : Roots) {
        if (!root) continue;
        for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true)) {
            auto [it, added] = laidOut_.try_emplace(t, t->fontSize);
            t->fontSize = static_cast<int>(std::lround(static_cast<float>(it->second) * scale));
            t->layoutFontSize = t->fontSize > it->second ? it->second : 0;
        }
    }
}

int UITextSize::LaidOutSize(const engine::Text& text) const {
    auto it = laidOut_.find(&text);
    return it == laidOut_.end() ? text.fontSize : it->second;
}
