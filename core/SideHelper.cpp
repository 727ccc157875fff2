/*
 * Tests whether the markers of a side lie in its renderer's bounds, and rebuilds the marker list
 * that this test reads.
 */
#include "core/SideHelper.h"

#include "core/WinHelper.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/Scene.h"

bool SideHelper::IsPassed() const {
    auto* r = gameObject().GetComponent<engine::MeshRenderer>();
    // Without a renderer the side has no region, so no marker can be inside it.
    if (!r) return helpers.empty();
    // A null marker fails the side, while an empty list passes it.
    engine::Bounds box = r->bounds();
    for (const WinHelper* h : helpers)
        if (!h || !box.Contains(h->position())) return false;
    return true;
}

void SideHelper::UpdateWinHelpers() {
    // The old list goes first, so repeated calls add no marker twice.
    helpers.clear();
    auto* r = gameObject().GetComponent<engine::MeshRenderer>();
    if (!r) return;
    engine::Bounds box = r->bounds();
    for (WinHelper* h : gameObject().scene().FindObjectsOfType<WinHelper>(true)) {
        if (!box.Contains(h->position())) continue;
        h->color = _color;
        helpers.push_back(h);
    }
}
