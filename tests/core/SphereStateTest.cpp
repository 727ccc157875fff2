// Save, Load, Reset and the JSON text of a sphere's state.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "session/SphereInnerColorController.h"
#include "tests/core/CoreChecks.h"
#include "tests/support/SphereHarness.h"

using engine::Vector2;
using testsupport::SphereHarness;

namespace {

// Three moves on crossing rings, so memberships and directions have moved about.
void scrambleByHand(SphereHarness& h) {
    // The first and third drags are opposite and would cancel if they followed each other
    // directly; the vertical one between them moves pieces across rings. Each drag leaves one undo
    // record, so tests start from three.
    h.SlowTurn({-10, 0}, 9);
    h.SlowTurn({0, 10}, 18);
    h.SlowTurn({10, 0}, 9);
}

// A failed read is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then goes on with an empty state.
SphereState throughText(const SphereState& s) {
    SphereState out;
    std::string error;
    EXPECT_TRUE(SphereState::FromJson(s.ToJson(), out, &error)) << error;
    return out;
}

} // namespace

TEST(SphereStateJson, ExactTextWithKeysInOrder) {
    SphereState s;
    SphereSegmentState seg;
    seg.SegmentName = "a";
    seg.LocalRotation = {0, 0.70710677f, 0, 0.70710677f};
    seg.IDs = {3};
    // Vectors runs parallel to IDs: entry i holds the directions of ID i. The entries are shared
    // pointers, so copies of a state share the lists themselves.
    auto w = std::make_shared<SphereSegment::ListWrapper>();
    w->List = {{0.1f, -1, 0}};
    seg.Vectors = {w};
    seg.GroupIDs = {3, 4};
    s.SegmentStates = {seg};
    s.GroupStates = {{3, 90.0f}, {4, -0.5f}};
    s.Rotations = 12;
    s.TimeElapsed = 61.25f;
    // The text is fixed to the letter because spheres are also compared by it. Floats take just
    // the digits needed to read back the same float (0.1, not 0.10000000149) and keep a ".0" when
    // whole; counts and IDs have no fraction.
    EXPECT_EQ(s.ToJson(),
              R"({"SegmentStates":[{"SegmentName":"a","LocalRotation":{"x":0.0,"y":0.70710677,"z":0.0,"w":0.70710677},)"
              R"("IDs":[3],"Vectors":[{"List":[{"x":0.1,"y":-1.0,"z":0.0}]}],"GroupIDs":[3,4]}],)"
              R"("GroupStates":[{"ID":3,"Angle":90.0},{"ID":4,"Angle":-0.5}],"Rotations":12,"TimeElapsed":61.25})");
}

TEST(SphereStateJson, SphereTextHasEveryKeyInOrderAndAVectorsEntryPerID) {
    SphereHarness h;
    scrambleByHand(h);
    // The expected key lists are not alphabetical, so these checks need a Json type that walks an
    // object in the order of its text.
    engine::Json j = engine::Json::parse(h.sphere().Save().ToJson());
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"SegmentStates", "GroupStates", "Rotations", "TimeElapsed"}));
    ASSERT_EQ(j["SegmentStates"].size(), 6u);
    for (auto& seg : j["SegmentStates"]) {
        keys.clear();
        for (auto& [k, v] : seg.items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"SegmentName", "LocalRotation", "IDs", "Vectors", "GroupIDs"}));
        keys.clear();
        for (auto& [k, v] : seg["LocalRotation"].items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"x", "y", "z", "w"}));
        EXPECT_EQ(seg["IDs"].size(), seg["Vectors"].size());
        for (auto& w : seg["Vectors"]) {
            ASSERT_TRUE(w.contains("List"));
            for (auto& v : w["List"]) {
                keys.clear();
                for (auto& [k, x] : v.items()) keys.push_back(k);
                EXPECT_EQ(keys, (std::vector<std::string>{"x", "y", "z"}));
            }
        }
    }
    keys.clear();
    for (auto& [k, v] : j["GroupStates"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"ID", "Angle"}));
}

TEST(SphereStateJson, ReaderAcceptsAnyKeyOrderAndNumberForm) {
    // A float may come as a whole number or with an exponent: 5 reads as 5.0, 9e1 as 90, -1E0 as
    // -1. The reverse does not hold: a count of 1.5 is refused in the next test.
    const char* text = R"({"TimeElapsed":5,"Rotations":2,"GroupStates":[{"Angle":9e1,"ID":1}],
        "SegmentStates":[{"GroupIDs":[1],"Vectors":[{"List":[{"z":1,"y":0.0,"x":-1E0}]}],"IDs":[1],
        "LocalRotation":{"w":1,"z":0,"y":0,"x":0},"SegmentName":"s"}]})";
    SphereState s;
    ASSERT_TRUE(SphereState::FromJson(text, s));
    EXPECT_EQ(s.Rotations, 2);
    EXPECT_EQ(s.TimeElapsed, 5.0f);
    EXPECT_EQ(s.GroupStates[0].Angle, 90.0f);
    EXPECT_EQ(s.SegmentStates[0].Vectors[0]->List[0].x, -1.0f);
}

TEST(SphereStateJson, UnreadableTextsFail) {
    const char* bad[] = {
        "not json",
        "[]",
        R"({"GroupStates":[],"Rotations":0,"TimeElapsed":0})",
        R"({"SegmentStates":[],"GroupStates":[{"ID":1,"Angle":"abc"}],"Rotations":0,"TimeElapsed":0})",
        R"({"SegmentStates":[],"GroupStates":[{"ID":1,"Angle":null}],"Rotations":0,"TimeElapsed":0})",
        R"({"SegmentStates":[],"GroupStates":[],"Rotations":1.5,"TimeElapsed":0})",
        R"({"SegmentStates":[{"SegmentName":"s"}],"GroupStates":[],"Rotations":0,"TimeElapsed":0})",
    };
    for (const char* t : bad) {
        SphereState s;
        // A marker value: a failed read must leave the caller's state alone, even when the fault
        // comes after parts that read well, as with the count of 1.5 behind two good arrays.
        s.Rotations = 77;
        std::string error;
        EXPECT_FALSE(SphereState::FromJson(t, s, &error)) << t;
        EXPECT_FALSE(error.empty()) << t;
        EXPECT_EQ(s.Rotations, 77) << t;
    }
}

TEST(SphereStateJson, FloatsReadBackToTheSameValue) {
    SphereHarness h;
    scrambleByHand(h);
    // About 0.1000001, which six digits would cut to 0.1. The comparisons use EXPECT_EQ because
    // EXPECT_FLOAT_EQ would let a difference of up to four float steps pass.
    h.sphere().TimeElapsed = 0.1f + 1e-7f;
    SphereState a = h.sphere().Save();
    SphereState b = throughText(a);
    for (size_t i = 0; i < a.SegmentStates.size(); ++i) {
        EXPECT_EQ(a.SegmentStates[i].LocalRotation.x, b.SegmentStates[i].LocalRotation.x);
        EXPECT_EQ(a.SegmentStates[i].LocalRotation.w, b.SegmentStates[i].LocalRotation.w);
    }
    EXPECT_EQ(a.TimeElapsed, b.TimeElapsed);
}

TEST(SphereState, SaveAndLoadRoundTrip) {
    SphereHarness h;
    scrambleByHand(h);
    h.sphere().Revert();
    h.RunUntilIdle();  // one undo: Cancels 1, two records left
    SphereState saved = throughText(h.sphere().Save());
    // Back to solved first, so that a Load that did nothing could not pass as a match.
    h.sphere().Reset();
    std::string error;
    ASSERT_TRUE(h.sphere().Load(saved, &error)) << error;
    EXPECT_TRUE(SameArrangement(saved, h.sphere().Save()));
    EXPECT_TRUE(h.sphere().revertStates.empty());
    EXPECT_EQ(h.sphere().Cancels, 0);
    // An undo does not lower the count: three turns and one undo still save as 3. The undo records
    // and Cancels have no key in the saved text, so a loaded game starts without them.
    EXPECT_EQ(h.sphere().Rotations, 3);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
    // And it plays on: a move from the loaded arrangement hands slots over correctly.
    h.SlowTurn({0, -10}, 9);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

TEST(SphereState, SaveMidDragGivesTheArrangementBeforeTheDrag) {
    SphereHarness h;
    scrambleByHand(h);
    SphereState before = h.sphere().Save();
    h.Press(h.f.ScreenPoint({0, 0, -1}));
    h.Move({-10, 0}, 6);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    SphereState mid = throughText(h.sphere().Save());
    // Play time runs on during the drag, so it is evened out before comparing; everything else
    // must match. A half-turned ring must not get into a save, because Load refuses rotations
    // between quarter turns.
    EXPECT_TRUE(SameArrangement(before, [&] { SphereState m = mid; m.TimeElapsed = before.TimeElapsed; return m; }()));
    h.Release();  // the snap starts; a save now still gives the same
    EXPECT_TRUE(SameArrangement(mid, [&] { SphereState m = h.sphere().Save(); m.TimeElapsed = mid.TimeElapsed; return m; }()));
    h.RunUntilIdle();
    h.sphere().Reset();
    ASSERT_TRUE(h.sphere().Load(mid));
    EXPECT_TRUE(SameArrangement(mid, h.sphere().Save()));
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

TEST(SphereState, SaveMidUndoGivesTheMoveNotUndone) {
    SphereHarness h;
    scrambleByHand(h);
    SphereState before = h.sphere().Save();
    h.sphere().Revert();
    h.Frames(3);
    // Guards the timing: if three frames were enough to end the undo, the save below would hold
    // the finished undo and the test would check something else.
    ASSERT_TRUE(h.sphere().reverting);
    SphereState mid = throughText(h.sphere().Save());
    mid.TimeElapsed = before.TimeElapsed;
    EXPECT_TRUE(SameArrangement(before, mid));
    // Loading mid-undo stops the undo without restoring anything.
    ASSERT_TRUE(h.sphere().Load(mid));
    EXPECT_FALSE(h.sphere().reverting);
    EXPECT_TRUE(SameArrangement(mid, h.sphere().Save()));
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

TEST(SphereState, RecordsAreFoundByName) {
    SphereHarness h;
    scrambleByHand(h);
    SphereState saved = h.sphere().Save();
    SphereState shuffled = saved;
    std::reverse(shuffled.SegmentStates.begin(), shuffled.SegmentStates.end());
    // Seven records for six pieces. Load goes through its own pieces and looks each up by name, so
    // the extra one is passed over together with its group 99, a number that would fail the load
    // on a real piece.
    SphereSegmentState stranger = shuffled.SegmentStates[0];
    stranger.SegmentName = "not on this sphere";
    stranger.GroupIDs = {99};
    shuffled.SegmentStates.push_back(stranger);
    h.sphere().Reset();
    std::string error;
    ASSERT_TRUE(h.sphere().Load(shuffled, &error)) << error;
    EXPECT_TRUE(SameArrangement(saved, h.sphere().Save()));
}

namespace {

// The spoilers below are kept as plain function pointers, so they cannot capture the harness and
// reach it through this. It is set anew for each case and must not be used once that case's
// harness is gone.
SphereHarness* fixture = nullptr;

// A quarter-turn rotation that brings segment `piece` onto the place segment `onto` is on.
engine::Quaternion ontoPlaceOf(const SphereState& s, size_t piece, size_t onto) {
    const auto& start = fixture->sphere().startStates;
    // Center in startStates is the solved position, so turning it by the saved rotation gives
    // where the piece is now. Both lists are in the same segment order, which lets one index serve
    // for both.
    const engine::Vector3 target = s.SegmentStates[onto].LocalRotation * start[onto].Center;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c) {
                // The 64 angle triples cover all 24 quarter-turn orientations, some more than
                // once. The first that fits is taken; how the piece is twisted in its place does
                // not matter here.
                engine::Quaternion q = engine::Quaternion::Euler(90.0f * a, 90.0f * b, 90.0f * c);
                if (engine::Vector3::Distance(q * start[piece].Center, target) < 0.01f) return q;
            }
    ADD_FAILURE() << "no quarter turn brings the piece there";
    return {};
}

// The record of a piece whose place differs from record i's in its groups.
SphereSegmentState& otherPlace(SphereState& s, size_t i) {
    // Opposite pieces lie on the same rings: -Z and +Z are both on rings 0 and 1. Swapping groups
    // between them would change nothing and Load would rightly accept it, so both lists have to
    // differ. The result refers into `s`, so a swap alters the state itself.
    for (SphereSegmentState& r : s.SegmentStates)
        if (r.GroupIDs != s.SegmentStates[i].GroupIDs && r.IDs != s.SegmentStates[i].IDs) return r;
    ADD_FAILURE() << "every place has the same groups";
    return s.SegmentStates[i];
}

} // namespace

TEST(SphereState, ARecordThatDoesNotFitLeavesTheSphereUnchanged) {
    struct Case { const char* what; void (*spoil)(SphereState&); };
    const Case cases[] = {
        {"a group record missing", [](SphereState& s) { s.GroupStates.pop_back(); }},
        {"a segment record missing", [](SphereState& s) { s.SegmentStates.erase(s.SegmentStates.begin() + 2); }},
        {"an unknown group in GroupIDs", [](SphereState& s) { s.SegmentStates[0].GroupIDs.push_back(42); }},
        {"a group named twice", [](SphereState& s) { s.SegmentStates[0].GroupIDs.push_back(s.SegmentStates[0].GroupIDs[0]); }},
        {"directions without their IDs", [](SphereState& s) { s.SegmentStates[1].IDs.pop_back(); }},
        {"an ID twice", [](SphereState& s) { s.SegmentStates[1].IDs[1] = s.SegmentStates[1].IDs[0]; }},
        {"a zero rotation", [](SphereState& s) { s.SegmentStates[3].LocalRotation = {0, 0, 0, 0}; }},
        // What only a damaged file holds: pieces off the places, two in one, memberships
        // and directions of another place, angles between quarter turns, counts out of range.
        {"a rotation between quarter turns", [](SphereState& s) {
             // Multiplied from the left, the 30 degrees are added about the sphere's Y axis after
             // the piece's own rotation. The quaternion keeps its length, so this is not the
             // zero-rotation case again.
             s.SegmentStates[2].LocalRotation = engine::Quaternion::AngleAxis(30, {0, 1, 0}) * s.SegmentStates[2].LocalRotation;
         }},
        {"two pieces in one place", [](SphereState& s) { s.SegmentStates[1].LocalRotation = ontoPlaceOf(s, 1, 0); }},
        {"a segment in no group", [](SphereState& s) { s.SegmentStates[0].GroupIDs.clear(); }},
        {"the groups of another place", [](SphereState& s) { std::swap(s.SegmentStates[0].GroupIDs, otherPlace(s, 0).GroupIDs); }},
        {"the directions of another place", [](SphereState& s) { std::swap(s.SegmentStates[0].Vectors, otherPlace(s, 0).Vectors); }},
        {"a group at 45 degrees", [](SphereState& s) { s.GroupStates[0].Angle = 45.0f; }},
        {"a group at 360 degrees", [](SphereState& s) { s.GroupStates[1].Angle = 360.0f; }},
        {"minus seven moves", [](SphereState& s) { s.Rotations = -7; }},
        {"more moves than a game can count", [](SphereState& s) { s.Rotations = Sphere::MaximumRotations + 1; }},
        {"a play time of 1e30 seconds", [](SphereState& s) { s.TimeElapsed = 1e30f; }},
        {"a negative play time", [](SphereState& s) { s.TimeElapsed = -1.0f; }},
    };
    for (const Case& c : cases) {
        SphereHarness h;
        fixture = &h;
        scrambleByHand(h);
        h.Press(h.f.ScreenPoint({0, 0, -1}));  // a touch in progress stays too
        ASSERT_NE(h.sphere().selectedSegment, nullptr) << c.what;
        SphereState good = h.sphere().Save();
        // The copy shares its direction lists with `good`. A spoiler may swap or replace entries
        // of Vectors, but writing into a List would change `good` as well and hide the damage.
        SphereState bad = good;
        c.spoil(bad);
        std::string error;
        EXPECT_FALSE(h.sphere().Load(bad, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(SameArrangement(good, h.sphere().Save())) << c.what;
        // A load that succeeds empties the undo records, so three left here, with the touch still
        // held, show that Load checks the whole state before it changes anything.
        EXPECT_EQ(h.sphere().revertStates.size(), 3u) << c.what;
        EXPECT_NE(h.sphere().selectedSegment, nullptr) << c.what;
    }
}

TEST(SphereState, ResetGivesTheSolvedSphereAndClearsCounters) {
    SphereHarness h;
    auto* inner = h.engine.scene().CreateObject("Inner");
    auto* r = inner->AddComponent<engine::MeshRenderer>();
    // White at first, so the red of 0 at the end cannot be the colour it was given.
    r->material = std::make_shared<engine::Material>(engine::Color{1, 1, 1, 1});
    inner->AddComponent<SphereInnerColorController>();
    SphereState solved = h.sphere().Save();
    scrambleByHand(h);
    h.sphere().RotateRandomGroup();
    h.Frames(2);
    // Comes two frames into a random turn, which Reset has to drop as well, or it would go on
    // turning the solved sphere.
    h.sphere().Reset();
    EXPECT_EQ(h.sphere().randomRotatingGroup, nullptr);
    SphereState now = h.sphere().Save();
    solved.TimeElapsed = 0;
    EXPECT_TRUE(SameArrangement(solved, now));
    for (SphereSegment* s : h.f.segment) EXPECT_TRUE(s->LocalRotation() == engine::Quaternion::identity());
    EXPECT_EQ(h.sphere().Rotations, 0);
    EXPECT_EQ(h.sphere().Cancels, 0);
    EXPECT_EQ(h.sphere().TimeElapsed, 0.0f);
    EXPECT_TRUE(h.sphere().revertStates.empty());
    EXPECT_EQ(h.sphere().currentRotation, 1);  // the scramble record stays
    EXPECT_EQ(r->material->color().r, 0.0f);
}

TEST(SphereState, KKeyLogsTheState) {
    SphereHarness h;
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    h.backend.KeyPress(engine::KeyCode::K);
    h.Frames(1);
    // Removed before the first ASSERT, which leaves the test on failure: the sink refers to
    // `lines` and must not outlive it.
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    SphereState logged;
    ASSERT_TRUE(SphereState::FromJson(lines[0], logged));
    SphereState now = h.sphere().Save();
    now.TimeElapsed = logged.TimeElapsed;  // the frame counted its time after the log
    EXPECT_TRUE(SameArrangement(logged, now));
}
