// The three spheres as built into the scene: their geometry makes a sound puzzle for the
// real puzzle core. Every check runs over the table of the three spheres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/SphereArrangement.h"
#include "content/SphereBuilder.h"
#include "content/SphereDesign.h"
#include "content/SphereModel.h"
#include "content/SpherePalette.h"
#include "content/StillPieceFeedback.h"
#include "core/SideHelper.h"
#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "core/SphereSegmentGroup.h"
#include "core/SphereState.h"
#include "core/WinHelper.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/SphereInnerColorController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/SphereHarness.h"

using engine::Vector3;

namespace {

// One sphere in a scene of its own, with the session controller the win test needs.
struct Built {
    explicit Built(LevelType kind) : design(content::Design(kind)) {
        testsupport::ResetGateFlags();
        auto& scene = eng.scene();
        scene.BeginLoad();
        scene.CreateObject("Session")->AddComponent<SphereSwitcher>();
        b = content::BuildSphere(scene, kind);
        scene.EndLoad();
        eng.Frame();
    }
    ~Built() {
        eng.Shutdown();
        testsupport::ResetGateFlags();
    }
    engine::HeadlessBackend backend;
    engine::Engine eng{backend};
    const content::SphereDesign& design;
    content::BuiltSphere b;

    Sphere& sphere() const { return *b.sphere; }
    SphereSegmentGroup* group(size_t i) const { return sphere().SegmentGroups[i].get(); }

    // A completed turn, as the snap and the scramble end one.
    void Turn(size_t g, int quarterTurns) {
        SphereSegmentGroup* grp = group(g);
        sphere().states.clear();
        for (SphereSegment* s : grp->Segments) sphere().states.push_back(sphere().Snapshot(s));
        grp->SetAngle(grp->Angle() + 90.0f * static_cast<float>(quarterTurns));
        sphere().UpdateSegmentGroups(grp);
    }

    // Every coloured surface of the sphere, sampled at its triangles' middles, lies in the
    // box of the side of its colour: the sphere looks solved. Independent of the markers.
    bool LooksSolved() const {
        std::vector<engine::Color> tints;
        for (const auto& side : design.sides) tints.push_back(content::SideTint(side.color));
        for (auto* r : b.object->GetComponentsInChildren<engine::MeshRenderer>()) {
            if (!r->material || !r->mesh || r->mesh->triangles.empty()) continue;
            auto it = std::find(tints.begin(), tints.end(), r->material->color());
            if (it == tints.end()) continue;  // not a coloured part
            const auto& side = design.sides[static_cast<size_t>(it - tints.begin())];
            engine::Bounds box = engine::Bounds::FromMinMax(side.boxMin - Vector3::one() * 1e-4f,
                                                            side.boxMax + Vector3::one() * 1e-4f);
            engine::Matrix4x4 w = r->transform().localToWorldMatrix();
            const auto& m = *r->mesh;
            for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
                Vector3 mid = (m.vertices[m.triangles[t]] + m.vertices[m.triangles[t + 1]] + m.vertices[m.triangles[t + 2]]) / 3.0f;
                if (!box.Contains(w.MultiplyPoint(mid))) return false;
            }
        }
        return true;
    }

    // The slot whose rest centre a segment's centre is at now.
    int SlotAt(Vector3 c, const std::vector<Vector3>& rest) const {
        for (size_t i = 0; i < rest.size(); ++i)
            if (Vector3::Distance(c, rest[i]) < 0.1f) return static_cast<int>(i);
        return -1;
    }
};

class SphereContent : public ::testing::TestWithParam<LevelType> {};

std::string kindName(const ::testing::TestParamInfo<LevelType>& info) {
    switch (info.param) {
    case LevelType::TwoColors: return "TwoColors";
    case LevelType::FourColors: return "FourColors";
    case LevelType::EightColors: return "EightColors";
    case LevelType::None: break;
    }
    return "Unknown";
}

TEST_P(SphereContent, SphereAtOriginUnrotatedWithInnerBody) {
    Built w(GetParam());
    EXPECT_EQ(w.b.object->transform().position(), Vector3::zero());
    EXPECT_EQ(w.b.object->transform().rotation(), engine::Quaternion::identity());
    ASSERT_NE(w.b.innerBody, nullptr);
    EXPECT_NE(w.b.innerBody->GetComponent<SphereInnerColorController>(), nullptr);
    EXPECT_EQ(w.b.innerBody->GetComponentInParent<SphereSegment>(), nullptr);
    auto* r = w.b.innerBody->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r && r->material);
    EXPECT_EQ(r->material->GetColor("_Color"), engine::Color::black());
    for (SphereSegment* s : w.sphere().segments) {
        EXPECT_EQ(s->Position(), Vector3::zero()) << s->gameObject().name();
        EXPECT_EQ(s->LocalRotation(), engine::Quaternion::identity());
    }
    for (const auto& g : w.sphere().SegmentGroups) EXPECT_EQ(g->Angle(), 0.0f);
    // The hierarchy order is the design's, so the saved order never changes by accident.
    EXPECT_EQ(w.sphere().segments, w.b.segments);
}

TEST_P(SphereContent, RestCentresApartAndNamesUnique) {
    Built w(GetParam());
    const auto& segs = w.sphere().segments;
    std::set<std::string> names;
    for (size_t i = 0; i < segs.size(); ++i) {
        EXPECT_TRUE(names.insert(segs[i]->gameObject().name()).second) << segs[i]->gameObject().name();
        for (size_t j = i + 1; j < segs.size(); ++j)
            EXPECT_GT(Vector3::Distance(segs[i]->Center(), segs[j]->Center()), 0.1f)
                << segs[i]->gameObject().name() << " " << segs[j]->gameObject().name();
    }
}

TEST_P(SphereContent, QuarterTurnsTakeMembersOntoTheRingsSlots) {
    Built w(GetParam());
    for (size_t g = 0; g < w.sphere().SegmentGroups.size(); ++g) {
        SphereSegmentGroup* grp = w.group(g);
        std::vector<Vector3> rest;
        for (SphereSegment* s : grp->Segments) rest.push_back(s->Center());
        for (int k = 1; k <= 4; ++k) {
            grp->SetAngle(90.0f * static_cast<float>(k));
            std::set<int> hit;
            for (SphereSegment* s : grp->Segments) {
                int slot = w.SlotAt(s->Center(), rest);
                EXPECT_GE(slot, 0) << "ring " << grp->ID << " turn " << k << " " << s->gameObject().name();
                hit.insert(slot);
            }
            EXPECT_EQ(hit.size(), grp->Segments.size()) << "two members in one slot";
        }
        grp->SetAngle(0.0f);
    }
}

TEST_P(SphereContent, DragDirectionsForEveryRingOfEverySegment) {
    Built w(GetParam());
    for (SphereSegment* s : w.sphere().segments) {
        Vector3 c = s->Center();
        std::set<int32_t> ringIDs;
        for (const auto& g : w.sphere().SegmentGroups) {
            if (!g->Contains(s)) continue;
            ringIDs.insert(g->ID);
            // On the axis the segment would only spin, and the drag would have no direction.
            EXPECT_GT(Vector3::Cross(g->RotationAxis, c).magnitude(), 0.1f * c.magnitude()) << s->gameObject().name();
            ASSERT_TRUE(s->ContainsID(g->ID)) << s->gameObject().name();
            const auto& dirs = s->GetDirections(g->ID);
            ASSERT_FALSE(dirs.empty());
            for (Vector3 d : dirs) {
                EXPECT_NEAR(d.magnitude(), 1.0f, 1e-4f);
                EXPECT_LT(Vector3::Distance(d, Vector3::Cross(g->RotationAxis, c).normalized()), 1e-4f);
            }
        }
        EXPECT_EQ(std::set<int32_t>(s->_directionIDs.begin(), s->_directionIDs.end()), ringIDs) << s->gameObject().name();
        EXPECT_EQ(s->_directionIDs.size(), s->_directionVectors.size());
        EXPECT_FALSE(ringIDs.empty()) << s->gameObject().name() << " belongs to no ring";
    }
}

TEST_P(SphereContent, SolvedSidesHoldExactlyTheirOwnMarkers) {
    Built w(GetParam());
    ASSERT_EQ(w.b.sides.size(), w.design.sides.size());
    std::map<const WinHelper*, int> owners;
    for (size_t k = 0; k < w.b.sides.size(); ++k) {
        SideHelper* side = w.b.sides[k];
        EXPECT_EQ(side->gameObject().GetComponentInParent<SphereSegment>(), nullptr) << "a side would turn";
        EXPECT_EQ(side->_color, w.design.sides[k].color);
        EXPECT_FALSE(side->helpers.empty());
        auto box = side->gameObject().GetComponent<engine::MeshRenderer>()->bounds();
        for (const WinHelper* h : side->helpers) {
            EXPECT_EQ(h->color, side->_color);
            EXPECT_TRUE(box.Contains(h->position()));
            owners[h]++;
        }
        // No marker of another colour lies in the box.
        for (const WinHelper* h : w.b.markers) {
            if (!box.Contains(h->position())) continue;
            EXPECT_EQ(h->color, side->_color);
        }
    }
    EXPECT_EQ(owners.size(), w.b.markers.size());
    for (const auto& [h, n] : owners) EXPECT_EQ(n, 1);
    EXPECT_TRUE(w.sphere().SphereAssembled());
    EXPECT_TRUE(w.LooksSolved());
}

TEST_P(SphereContent, HandOverKeepsMembershipsOfTheGeometry) {
    Built w(GetParam());
    const auto& segs = w.sphere().segments;
    std::vector<Vector3> rest;
    std::vector<std::set<int32_t>> restRings(segs.size());
    std::vector<std::vector<int32_t>> restIDs(segs.size());
    for (size_t i = 0; i < segs.size(); ++i) {
        rest.push_back(segs[i]->Center());
        restIDs[i] = segs[i]->GetIDs();
        for (const auto& g : w.sphere().SegmentGroups)
            if (g->Contains(segs[i])) restRings[i].insert(g->ID);
    }
    std::mt19937 rng(7);
    for (int seq = 0; seq < 20; ++seq) {
        for (int t = 0; t < 12; ++t)
            w.Turn(rng() % w.sphere().SegmentGroups.size(), 1 + static_cast<int>(rng() % 3));
        for (SphereSegment* s : segs) {
            int slot = w.SlotAt(s->Center(), rest);
            ASSERT_GE(slot, 0) << s->gameObject().name() << " is between slots";
            std::set<int32_t> rings;
            for (const auto& g : w.sphere().SegmentGroups)
                if (g->Contains(s)) rings.insert(g->ID);
            EXPECT_EQ(rings, restRings[static_cast<size_t>(slot)]) << s->gameObject().name();
            EXPECT_EQ(s->GetIDs(), restIDs[static_cast<size_t>(slot)]);
        }
    }
}

TEST_P(SphereContent, WinTestAgreesWithTheColoursAfterRandomTurns) {
    Built w(GetParam());
    std::mt19937 rng(11);
    int agreeSolved = 0;
    for (int seq = 0; seq < 40; ++seq) {
        std::vector<std::pair<size_t, int>> done;
        for (int t = 0; t < 10; ++t) {
            size_t g = rng() % w.sphere().SegmentGroups.size();
            int k = 1 + static_cast<int>(rng() % 3);
            w.Turn(g, k);
            done.push_back({g, k});
            ASSERT_EQ(w.sphere().SphereAssembled(), w.LooksSolved()) << "sequence " << seq << " turn " << t;
        }
        // Back the same way: solved again, by both tests.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            w.Turn(it->first, -it->second);
            ASSERT_EQ(w.sphere().SphereAssembled(), w.LooksSolved());
        }
        EXPECT_TRUE(w.sphere().SphereAssembled());
        agreeSolved += w.LooksSolved();
    }
    EXPECT_EQ(agreeSolved, 40);
}

TEST_P(SphereContent, ScrambleTurnsLeaveEverySegmentInASlot) {
    Built w(GetParam());
    std::vector<Vector3> rest;
    for (SphereSegment* s : w.sphere().segments) rest.push_back(s->Center());
    w.sphere().Animating = true;
    for (int t = 0; t < 20; ++t) {
        w.sphere().RotateRandomGroup();
        for (int f = 0; f < 8; ++f) w.eng.Frame();
    }
    for (int f = 0; f < 30 && w.sphere().randomRotatingGroup; ++f) w.eng.Frame();
    ASSERT_EQ(w.sphere().randomRotatingGroup, nullptr);
    std::set<int> slots;
    for (SphereSegment* s : w.sphere().segments) {
        engine::Quaternion q = s->LocalRotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        int slot = w.SlotAt(s->Center(), rest);
        EXPECT_GE(slot, 0) << s->gameObject().name();
        slots.insert(slot);
    }
    EXPECT_EQ(slots.size(), rest.size());
}

TEST_P(SphereContent, SaveAndLoadRoundTrip) {
    Built w(GetParam());
    std::mt19937 rng(3);
    for (int t = 0; t < 15; ++t) w.Turn(rng() % w.sphere().SegmentGroups.size(), 1 + static_cast<int>(rng() % 3));
    w.sphere().Rotations = 15;
    w.sphere().TimeElapsed = 42.5f;
    std::string text = w.sphere().Save().ToJson();
    bool solved = w.sphere().SphereAssembled();
    std::vector<Vector3> centres;
    for (SphereSegment* s : w.sphere().segments) centres.push_back(s->Center());

    w.sphere().Reset();
    EXPECT_TRUE(w.sphere().SphereAssembled());
    SphereState state;
    std::string error;
    ASSERT_TRUE(SphereState::FromJson(text, state, &error)) << error;
    ASSERT_TRUE(w.sphere().Load(state, &error)) << error;
    EXPECT_EQ(w.sphere().Save().ToJson(), text);
    EXPECT_EQ(w.sphere().SphereAssembled(), solved);
    for (size_t i = 0; i < centres.size(); ++i) EXPECT_LT(Vector3::Distance(w.sphere().segments[i]->Center(), centres[i]), 1e-3f);
}

TEST_P(SphereContent, FingerRayReachesEverySegment) {
    Built w(GetParam());
    for (SphereSegment* s : w.sphere().segments) {
        // A little off the piece's middle, which lies on the grid's lines of symmetry.
        Vector3 dir = (s->Center().normalized() + Vector3(0.013f, -0.021f, 0.017f)).normalized();
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({dir * 5.0f, -dir}, hit, 10.0f)) << s->gameObject().name();
        EXPECT_EQ(hit.transform->gameObject().GetComponentInParent<SphereSegment>(), s) << s->gameObject().name();
    }
    // In a gap the ray stops at a piece beside it, not the inner body, nor a piece on the
    // far side.
    const auto& d = w.design;
    float side = std::sqrt((1.0f - d.cut * d.cut) / 2.0f);
    Vector3 gapDir = d.cut > 0.0f ? Vector3(d.cut, side, side + 0.01f).normalized() : Vector3(0.002f, 0.6f, 0.8f).normalized();
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({gapDir * 5.0f, -gapDir}, hit, 10.0f));
    auto it = std::find(w.b.pieces.begin(), w.b.pieces.end(), &hit.transform->gameObject());
    ASSERT_NE(it, w.b.pieces.end());
    EXPECT_TRUE(content::RegionContains(d.pieces[static_cast<size_t>(it - w.b.pieces.begin())].cell, gapDir, 0.02f));
}

TEST_P(SphereContent, ArrangementTextLoadsTheArrangementOfItsMoves) {
    const auto kind = GetParam();
    std::vector<content::SphereMove> moves = {{0, 1}, {1, -1}, {1, 2}, {0, 3}};
    Built w(kind);
    // Written while the game's scene is up, it leaves the game's sphere its colour controller.
    auto* innerColor = SphereInnerColorController::Instance;
    ASSERT_EQ(innerColor, w.b.innerBody->GetComponent<SphereInnerColorController>());
    std::string text = content::ArrangementJson(kind, moves);
    EXPECT_EQ(SphereInnerColorController::Instance, innerColor);
    for (const auto& m : moves) w.Turn(static_cast<size_t>(m.GroupID), m.QuarterTurns);
    std::string expected = w.sphere().Save().ToJson();
    EXPECT_EQ(text, expected);

    Built fresh(kind);
    SphereState state;
    ASSERT_TRUE(SphereState::FromJson(text, state));
    ASSERT_TRUE(fresh.sphere().Load(state));
    EXPECT_FALSE(fresh.sphere().SphereAssembled());
    EXPECT_EQ(fresh.sphere().Rotations, 0);
    // No moves: the solved sphere.
    ASSERT_TRUE(SphereState::FromJson(content::ArrangementJson(kind, {}), state));
    ASSERT_TRUE(fresh.sphere().Load(state));
    EXPECT_TRUE(fresh.sphere().SphereAssembled());
}

// Even points over the unit sphere.
std::vector<Vector3> spherePoints(int n) {
    std::vector<Vector3> out;
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < n; ++i) {
        float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        float r = std::sqrt(std::fmax(0.0f, 1.0f - y * y));
        float a = golden * static_cast<float>(i);
        out.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return out;
}

// The pieces whose cell, where the scene has turned it, holds p (widened by slack).
std::vector<size_t> piecesAt(const Built& w, Vector3 p, float slack) {
    std::vector<size_t> out;
    for (size_t i = 0; i < w.design.pieces.size(); ++i) {
        Vector3 local = engine::Quaternion::Inverse(w.b.pieces[i]->transform().rotation()) * p;
        if (content::RegionContains(w.design.pieces[i].cell, local, slack)) out.push_back(i);
    }
    return out;
}

// Whatever turns with a ring is bounded by a circle about the ring's axis: part-way
// through a quarter turn no moving piece covers a still one, and no hole opens between.
TEST_P(SphereContent, TurningRingsNeitherOverlapNorOpen) {
    Built w(GetParam());
    ASSERT_EQ(w.b.pieces.size(), w.design.pieces.size());
    const auto points = spherePoints(3000);
    const float edge = 0.004f;
    for (size_t g = 0; g < w.sphere().SegmentGroups.size(); ++g) {
        for (float angle : {7.0f, 22.5f, 45.0f, 66.0f, 90.0f}) {
            w.group(g)->SetAngle(angle);
            w.eng.Frame();  // pieces that follow the ring catch up
            int overlaps = 0, holes = 0;
            for (Vector3 p : points) {
                overlaps += piecesAt(w, p, -edge).size() > 1;
                holes += piecesAt(w, p, edge).empty();
            }
            EXPECT_EQ(overlaps, 0) << "group " << g << " at " << angle << " degrees";
            EXPECT_EQ(holes, 0) << "group " << g << " at " << angle << " degrees";
        }
        w.group(g)->SetAngle(0.0f);
        w.eng.Frame();
    }
}

// No turn of the whole solved sphere that the rings could make looks solved without
// being solved: a turn that moves every movable piece into a slot its rings can take it
// to, and under which every still piece looks the same, must leave the win test passed.
TEST_P(SphereContent, NoTurnOfTheWholeSphereLooksSolvedUnlessSolved) {
    Built w(GetParam());
    const auto& pieces = w.design.pieces;
    const size_t n = pieces.size();
    auto pieceAt = [&](Vector3 dir) {
        for (size_t i = 0; i < n; ++i)
            if (!pieces[i].fixed && Vector3::Distance(pieces[i].direction, dir) < 1e-3f) return static_cast<int>(i);
        return -1;
    };
    // Which slots a piece can reach by ring turns.
    std::vector<int> orbit(n);
    for (size_t i = 0; i < n; ++i) orbit[i] = static_cast<int>(i);
    std::function<int(int)> root = [&](int i) { return orbit[static_cast<size_t>(i)] == i ? i : root(orbit[static_cast<size_t>(i)]); };
    for (const auto& g : w.design.groups)
        for (int i : g.pieces) {
            int j = pieceAt(engine::Quaternion::AngleAxis(90.0f, g.axis) * pieces[static_cast<size_t>(i)].direction);
            ASSERT_GE(j, 0);
            orbit[static_cast<size_t>(root(i))] = root(j);
        }
    // The colour a still piece shows at a point: its patch's side, -1 outside its patches.
    auto shown = [&](size_t i, Vector3 p) {
        for (const auto& patch : pieces[i].patches)
            if (content::RegionContains(patch.region, p, -0.01f)) return patch.side;
        for (const auto& patch : pieces[i].patches)
            if (content::RegionContains(patch.region, p, 0.01f)) return -2;  // on an edge: either
        return -1;
    };
    const auto points = spherePoints(4000);
    // The 24 turns of a cube, closed from two quarter turns.
    std::vector<engine::Quaternion> turns{engine::Quaternion::identity()};
    for (size_t k = 0; k < turns.size(); ++k)
        for (Vector3 axis : {Vector3(1, 0, 0), Vector3(0, 1, 0)}) {
            engine::Quaternion t = engine::Quaternion::AngleAxis(90.0f, axis) * turns[k];
            bool known = false;
            for (const auto& u : turns) known = known || std::fabs(engine::Quaternion::Dot(t, u)) > 0.999f;
            if (!known) turns.push_back(t);
        }
    ASSERT_EQ(turns.size(), 24u);
    int candidates = 0;
    for (size_t k = 1; k < turns.size(); ++k) {
        const engine::Quaternion r = turns[k];
        bool possible = true;
        for (size_t i = 0; i < n && possible; ++i) {
            int j = pieceAt(r * pieces[i].direction);
            if (pieces[i].fixed) continue;
            possible = j >= 0 && root(j) == root(static_cast<int>(i));
        }
        for (size_t i = 0; i < n && possible; ++i) {
            if (!pieces[i].fixed || pieces[i].follows >= 0) continue;
            for (Vector3 p : points) {
                if (!content::RegionContains(pieces[i].cell, p)) continue;
                Vector3 from = engine::Quaternion::Inverse(r) * p;
                int j = -1;
                for (size_t m = 0; m < n; ++m)
                    if (pieces[m].fixed && content::RegionContains(pieces[m].cell, from)) j = static_cast<int>(m);
                int here = shown(i, p), there = j >= 0 ? shown(static_cast<size_t>(j), from) : -1;
                if (here != -2 && there != -2 && here != there) {
                    possible = false;
                    break;
                }
            }
        }
        if (!possible) continue;
        ++candidates;
        for (SphereSegment* s : w.sphere().segments) s->SetRotation(r);
        EXPECT_TRUE(w.sphere().SphereAssembled()) << "a whole turn looks solved but is not";
        w.sphere().Reset();
    }
    RecordProperty("candidates", candidates);
}

// A press anywhere on the sphere's disc lands on the piece under the finger, or on one
// beside the seam, from any side: nowhere is the inner body in the way.
TEST_P(SphereContent, EveryPressOnTheDiscPicksThePieceUnderIt) {
    Built w(GetParam());
    auto* camObj = w.eng.scene().CreateObject("Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    const Vector3 views[] = {{0, 0, -1}, Vector3(1, 1, -1).normalized(), Vector3(-0.6f, 0.35f, -0.7f).normalized(),
                             Vector3(0.2f, -0.9f, 0.4f).normalized()};
    for (Vector3 view : views) {
        camObj->transform().setPosition(view * 5.0f);
        camObj->transform().LookAt(Vector3::zero(), std::fabs(view.y) > 0.8f ? Vector3::forward() : Vector3::up());
        Vector3 mid = cam->WorldToScreenPoint(Vector3::zero());
        int wrong = 0, dead = 0, presses = 0;
        std::vector<std::pair<engine::Vector2, std::vector<size_t>>> seams;
        for (float y = mid.y - 260; y <= mid.y + 260; y += 4)
            for (float x = mid.x - 260; x <= mid.x + 260; x += 4) {
                engine::Ray ray = cam->ScreenPointToRay({x, y, 0});
                // On the disc a hair inside the rim; q is where the ray meets the surface.
                float bq = Vector3::Dot(ray.origin, ray.direction);
                float c2 = ray.origin.sqrMagnitude();
                if (bq * bq - (c2 - 0.995f * 0.995f) < 0.0f) continue;
                Vector3 q = ray.GetPoint(-bq - std::sqrt(bq * bq - (c2 - 1.0f))).normalized();
                ++presses;
                engine::RaycastHit hit;
                if (!engine::Physics::Raycast(ray, hit, 10.0f)) {
                    ++dead;
                    continue;
                }
                auto it = std::find(w.b.pieces.begin(), w.b.pieces.end(), &hit.transform->gameObject());
                if (it == w.b.pieces.end()) {
                    ++dead;
                    continue;
                }
                size_t piece = static_cast<size_t>(it - w.b.pieces.begin());
                auto under = piecesAt(w, q, 0.02f);
                if (std::find(under.begin(), under.end(), piece) == under.end()) ++wrong;
                bool between = under.size() > 1;
                for (size_t u : under) between = between && !w.design.pieces[u].fixed;
                if (between && seams.size() < 12) seams.push_back({{x, y}, under});
            }
        EXPECT_GT(presses, 1000);
        EXPECT_EQ(dead, 0) << "view " << view.x << "," << view.y << "," << view.z;
        EXPECT_EQ(wrong, 0) << "view " << view.x << "," << view.y << "," << view.z;
        // The game's own pick, through a finger on the seams.
        for (const auto& [at, under] : seams) {
            w.backend.PointerDown(0, at);
            w.eng.Frame();
            w.eng.Frame();
            SphereSegment* picked = w.sphere().selectedSegment;
            ASSERT_NE(picked, nullptr);
            size_t piece = static_cast<size_t>(std::find(w.b.pieces.begin(), w.b.pieces.end(), &picked->gameObject()) - w.b.pieces.begin());
            EXPECT_NE(std::find(under.begin(), under.end(), piece), under.end());
            w.backend.PointerUp(0, at);
            w.eng.Frame();
            w.eng.Frame();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Spheres, SphereContent,
                         ::testing::Values(LevelType::TwoColors, LevelType::FourColors, LevelType::EightColors), kindName);

// Every arrangement within a number of moves of solved (all of them for the two-colour
// sphere), each reached by its fewest moves found on the permutation model and played on
// the scene: the marker test says solved exactly when the colours do, and only the one
// solved arrangement looks solved.
struct NearCase {
    LevelType kind;
    int depth;
    size_t arrangements;  // how many the model finds within that depth
};

class NearSolved : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearSolved, WinTestSoundOverEveryArrangementNearby) {
    const auto c = GetParam();
    const auto& design = content::Design(c.kind);
    content::SphereModel model = content::SphereModel::From(design);
    std::map<std::vector<int8_t>, std::vector<std::pair<int, int>>> paths{{model.solved, {}}};
    std::vector<std::vector<int8_t>> frontier{model.solved};
    for (int d = 0; d < c.depth && !frontier.empty(); ++d) {
        std::vector<std::vector<int8_t>> next;
        for (const auto& s : frontier)
            for (int g = 0; g < static_cast<int>(design.groups.size()); ++g)
                for (int k = 1; k <= 3; ++k) {
                    auto t = model.Apply(s, g, k);
                    if (paths.count(t)) continue;
                    auto p = paths[s];
                    p.push_back({g, k});
                    paths[t] = p;
                    next.push_back(t);
                }
        frontier = std::move(next);
    }
    EXPECT_EQ(paths.size(), c.arrangements);
    Built w(c.kind);
    int solved = 0;
    for (const auto& [state, path] : paths) {
        w.sphere().Reset();
        for (auto [g, k] : path) w.Turn(static_cast<size_t>(g), k);
        bool looks = w.LooksSolved();
        EXPECT_EQ(w.sphere().SphereAssembled(), looks);
        EXPECT_EQ(looks, state == model.solved);
        solved += looks;
    }
    EXPECT_EQ(solved, 1);
}

INSTANTIATE_TEST_SUITE_P(Spheres, NearSolved,
                         ::testing::Values(NearCase{LevelType::TwoColors, 99, 20}, NearCase{LevelType::FourColors, 3, 385},
                                           NearCase{LevelType::EightColors, 2, 262}),
                         [](const auto& info) { return kindName({info.param.kind, info.index}); });

// The four-colour sphere's fixed octant shows which way up it is; turning the whole
// sphere is not possible, so a sphere that looks solved is solved.
TEST(FourColorSphere, OneOctantStaysFixed) {
    Built w(LevelType::FourColors);
    ASSERT_EQ(w.b.fixedPieces.size(), 1u);
    EXPECT_EQ(w.b.fixedPieces[0]->GetComponent<SphereSegment>(), nullptr);
    EXPECT_EQ(w.sphere().segments.size(), 7u);
}

// Where nothing can turn, the piece under the finger dims while it is held: a press on
// the eight-colour sphere's face centre, and a drag sideways along its equator. A drag
// that turns a ring dims nothing, and letting go brings the colours back.
TEST(EightColorSphere, StillPiecesDimUnderTheFinger) {
    Built w(LevelType::EightColors);
    auto* camObj = w.eng.scene().CreateObject("Camera");
    camObj->transform().setPosition({0, 0, -5});
    auto* cam = camObj->AddComponent<engine::Camera>();
    auto* feedback = w.b.object->GetComponent<content::StillPieceFeedback>();
    ASSERT_NE(feedback, nullptr);
    auto pieceNamed = [&](const std::string& name) {
        for (auto* o : w.b.pieces)
            if (o->name() == name) return o;
        return static_cast<engine::GameObject*>(nullptr);
    };
    auto colourOf = [](engine::GameObject* o) {
        float sum = 0;
        for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>()) sum += r->material->color().r + r->material->color().g + r->material->color().b;
        return sum;
    };
    auto screen = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return engine::Vector2{s.x, s.y};
    };
    engine::GameObject* cap = pieceNamed("Fixed Segment(0,0,-)");
    ASSERT_NE(cap, nullptr);
    const float capColour = colourOf(cap);

    // A press on the face centre.
    engine::Vector2 at = screen(Vector3(0.05f, 0.08f, -1.0f).normalized());
    w.backend.PointerDown(0, at);
    for (int i = 0; i < 4; ++i) w.eng.Frame();
    EXPECT_EQ(feedback->dimmed(), cap);
    EXPECT_LT(colourOf(cap), capColour * 0.8f);
    w.backend.PointerUp(0, at);
    for (int i = 0; i < 4; ++i) w.eng.Frame();
    EXPECT_EQ(feedback->dimmed(), nullptr);
    EXPECT_FLOAT_EQ(colourOf(cap), capColour);

    // Sideways along the equator on the piece right of the face centre: no ring follows.
    engine::GameObject* edge = pieceNamed("Segment(+,0,-)");
    ASSERT_NE(edge, nullptr);
    at = screen(Vector3(0.7f, 0.02f, -0.7f).normalized());
    w.backend.PointerDown(0, at);
    for (int i = 0; i < 3; ++i) w.eng.Frame();
    ASSERT_EQ(&w.sphere().selectedSegment->gameObject(), edge);
    for (int i = 0; i < 30; ++i) {
        at.x -= 4.0f;
        w.backend.PointerMove(0, at);
        w.eng.Frame();
    }
    EXPECT_EQ(feedback->dimmed(), edge);
    w.backend.PointerUp(0, at);
    for (int i = 0; i < 120 && (w.sphere().snapping || w.sphere().selectedGroup); ++i) w.eng.Frame();
    EXPECT_EQ(feedback->dimmed(), nullptr);

    // Up and down on the same piece turns its ring: nothing dims.
    at = screen(Vector3(0.7f, 0.02f, -0.7f).normalized());
    w.backend.PointerDown(0, at);
    for (int i = 0; i < 3; ++i) w.eng.Frame();
    for (int i = 0; i < 30; ++i) {
        at.y += 4.0f;
        w.backend.PointerMove(0, at);
        w.eng.Frame();
        EXPECT_EQ(feedback->dimmed(), nullptr);
    }
    EXPECT_NE(w.sphere().selectedGroup, nullptr);
    w.backend.PointerUp(0, at);
    for (int i = 0; i < 120 && (w.sphere().snapping || w.sphere().selectedGroup); ++i) w.eng.Frame();
}

} // namespace

// The whole scene holds the three spheres at once; the switcher reaches each by its name.
TEST(AllSpheres, SwitcherHoldsTheThreeSpheres) {
    engine::HeadlessBackend backend;
    engine::Engine eng{backend};
    auto& scene = eng.scene();
    scene.BeginLoad();
    auto* switcher = scene.CreateObject("Session")->AddComponent<SphereSwitcher>();
    auto spheres = content::BuildSpheres(scene);
    content::AssignSpheres(*switcher, spheres);
    scene.EndLoad();
    eng.Frame();
    ASSERT_NE(switcher->Sphere2Colors, nullptr);
    ASSERT_NE(switcher->Sphere4Colors, nullptr);
    ASSERT_NE(switcher->Sphere8Colors, nullptr);
    EXPECT_EQ(switcher->Sphere2Colors->name(), "Sphere2Colors");
    EXPECT_EQ(switcher->Sphere4Colors->name(), "Sphere4Colors");
    EXPECT_EQ(switcher->Sphere8Colors->name(), "Sphere8Colors");
    EXPECT_EQ(switcher->Sphere8Colors->segments.size(), 20u);
    eng.Shutdown();
}
