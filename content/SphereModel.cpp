/*
 * Builds the puzzle's places by starting from the marker of every patch on a movable piece and
 * following each ring's quarter turn until no new place appears. From fills the tables in
 * parallel, so one index names the same place in points, slotOf, solved and every row of turn.
 * Apply then works on indices alone, moving colours along a row of turn without any geometry.
 */
#include "content/SphereModel.h"

#include <stdexcept>
#include <string>

#include "content/SphereMesher.h"
#include "platform/engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

namespace content {

Vector3 PatchMarker(const PatchDesign& patch) { return RegionMiddle(patch.region); }

int SphereModel::Find(Vector3 p, float tolerance) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (Vector3::Distance(points[i], p) < tolerance) return static_cast<int>(i);
    return -1;
}

SphereModel SphereModel::From(const SphereDesign& design) {
    SphereModel m;
    m.colours = static_cast<int>(design.sides.size());
    // Fixed pieces are passed over, so a point lying only in their cells gets -1, which From
    // rejects at the end.
    auto slotAt = [&](Vector3 p) {
        for (size_t i = 0; i < design.pieces.size(); ++i)
            if (!design.pieces[i].fixed && RegionContains(design.pieces[i].cell, p)) return static_cast<int>(i);
        return -1;
    };
    for (const PieceDesign& piece : design.pieces) {
        if (piece.fixed) continue;
        for (const PatchDesign& patch : piece.patches) {
            Vector3 p = PatchMarker(patch);
            m.points.push_back(p);
            m.slotOf.push_back(slotAt(p));
            m.solved.push_back(static_cast<int8_t>(patch.side));
        }
    }
    std::vector<Quaternion> quarter;
    for (const GroupDesign& g : design.groups) quarter.push_back(Quaternion::AngleAxis(90.0f, g.axis));
    m.turn.assign(design.groups.size(), {});
    // Close the places under every turn: a part may rest wherever a turn can take it.
    for (size_t i = 0; i < m.points.size(); ++i) {
        // Places found here join the end of points, and the outer loop reads its size again, so
        // they are turned in their own time. The loop ends because quarter turns about the
        // coordinate axes take a point to at most 24 places, and Find recognises one already
        // listed despite rounding.
        for (size_t g = 0; g < design.groups.size(); ++g) {
            const auto& members = design.groups[g].pieces;
            bool member = false;
            for (int s : members) member = member || s == m.slotOf[i];
            int image = static_cast<int>(i);
            if (member) {
                Vector3 q = quarter[g] * m.points[i];
                image = m.Find(q);
                if (image < 0) {
                    image = static_cast<int>(m.points.size());
                    m.points.push_back(q);
                    m.slotOf.push_back(slotAt(q));
                    m.solved.push_back(-1);
                }
            }
            // points may just have grown, so the row is lengthened before it is written; -1 marks
            // places not yet reached by the loop.
            m.turn[g].resize(m.points.size(), -1);
            m.turn[g][i] = image;
        }
    }
    for (auto& t : m.turn) t.resize(m.points.size(), -1);
    for (size_t i = 0; i < m.points.size(); ++i)
        if (m.slotOf[i] < 0) throw std::logic_error("a marker place of " + design.name + " lies in no slot");
    return m;
}

std::vector<int8_t> SphereModel::Apply(const std::vector<int8_t>& state, int group, int quarterTurns) const {
    // Brings any count into 0 to 3: -1 becomes 3 and 5 becomes 1.
    int k = ((quarterTurns % 4) + 4) % 4;
    std::vector<int8_t> s = state;
    for (int r = 0; r < k; ++r) {
        std::vector<int8_t> next = s;
        for (size_t i = 0; i < s.size(); ++i)
            if (turn[static_cast<size_t>(group)][i] != static_cast<int>(i)) next[static_cast<size_t>(turn[static_cast<size_t>(group)][i])] = s[i];
        s = std::move(next);
    }
    return s;
}

} // namespace content
