#include "content/RingGuide.h"

#include <algorithm>

#include "core/GateFlags.h"
#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/GameObject.h"

namespace content {

std::vector<const SphereSegmentGroup*> RingGuide::wanted() const {
    std::vector<const SphereSegmentGroup*> rings;
    // Only a finger held on the sphere and picked onto a piece; a snap or an undo moving
    // the sphere is not the finger's doing.
    if (!sphere || sphere->_touchId < 0 || !sphere->mousePressed || !sphere->raycast || sphere->Snapping()) return rings;
    if (sphere->selectedGroup) {
        rings.push_back(sphere->selectedGroup);
        return rings;
    }
    const SphereSegment* held = sphere->selectedSegment;
    if (!held) return rings;
    // The same candidates the drag chooses among: the rings holding the piece that give
    // it directions to move in.
    // A tutorial step turns one ring only; the others would refuse the drag.
    const bool gated = GateFlags::TutorialPlaying && GateFlags::SphereControlsEnabled;
    for (const auto& g : sphere->SegmentGroups) {
        if (!g || !held->ContainsID(g->ID) || held->GetDirections(g->ID).empty()) continue;
        if (gated && g->ID != GateFlags::TutorialGroupID()) continue;
        if (std::find(g->Segments.begin(), g->Segments.end(), held) != g->Segments.end()) rings.push_back(g.get());
    }
    return rings;
}

void RingGuide::LateUpdate() { show(wanted()); }

void RingGuide::OnDisable() { show({}); }

void RingGuide::show(const std::vector<const SphereSegmentGroup*>& rings) {
    if (rings == lit_) return;
    lit_ = rings;
    for (const Veil& v : veils) {
        if (!v.object) continue;
        bool on = false;
        for (const SphereSegmentGroup* g : rings)
            on = on || std::find(g->Segments.begin(), g->Segments.end(), v.segment) != g->Segments.end();
        if (v.object->activeSelf() != on) v.object->SetActive(on);
    }
}

} // namespace content
