/*
 * Each frame, refits two hint layers to the current screen size: the sphere layer by scale, the
 * text layer by a shift upwards. Sizes in pixels are divided by the canvas scale factor to get
 * canvas units.
 */
#include "content/TutorialHintsLayout.h"

#include <algorithm>

#include "content/CameraFraming.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/RectTransform.h"

namespace content {

void TutorialHintsLayout::LateUpdate() {
    if (!Canvas || !Framing) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const float s = Canvas->scaleFactor();
    if (w <= 0.0f || h <= 0.0f || s <= 0.0f || ReferenceWidth <= 0.0f) return;
    const float narrow = std::min(w, h);
    if (SphereLayer) {
        // With a reference width of 720, a narrow side of 1080 pixels and a canvas scale of 1, k
        // is 1.5.
        const float k = narrow / ReferenceWidth / s;
        SphereLayer->transform().setLocalScale({k, k, 1.0f});
    }
    if (TextLayer) {
        // The sphere's top edge, in canvas units below the screen's top edge.
        const float sphereTop = (h * 0.5f - Framing->Fill * narrow * 0.5f) / s;
        // For plates laid out from 250 to 410 with a margin of 16, a sphere top at 300 gives a
        // lift of 126. It stops at 234, where the plate is a margin from the screen's top.
        const float lift = std::clamp(PlateBottom + Margin - sphereTop, 0.0f, std::max(0.0f, PlateTop - Margin));
        TextLayer->setAnchoredPosition({0.0f, lift});
    }
}

} // namespace content
