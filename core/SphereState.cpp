/*
 * Converts a saved game to JSON text and back. Writing walks the segments, then the groups, and
 * adds the two totals to one root object. Reading goes the same way through small helpers that
 * return false on the first missing or unreadable value, which ends the whole read. Each reader
 * fills a local value and hands it over only when complete, so a failure deep inside a record
 * leaves the caller's state as it was. Key names are spelled out on both sides and must stay the
 * same in each.
 */
#include "core/SphereState.h"

#include "platform/services/Json.h"

using engine::Json;

namespace {

Json vectorJson(engine::Vector3 v) {
    Json o = Json::object();
    o["x"] = engine::JsonFromFloat(v.x);
    o["y"] = engine::JsonFromFloat(v.y);
    o["z"] = engine::JsonFromFloat(v.z);
    return o;
}

Json quaternionJson(engine::Quaternion q) {
    Json o = Json::object();
    o["x"] = engine::JsonFromFloat(q.x);
    o["y"] = engine::JsonFromFloat(q.y);
    o["z"] = engine::JsonFromFloat(q.z);
    o["w"] = engine::JsonFromFloat(q.w);
    return o;
}

Json intArray(const std::vector<int32_t>& v) {
    Json a = Json::array();
    for (int32_t i : v) a.push_back(i);
    return a;
}

// Returns false so that a caller can report and leave in one statement. The error pointer may be
// null, in which case the reason is dropped.
bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// Gives null for an absent key. The pointer refers into the given object, so it is good only while
// that object lives unchanged. Callers make sure they hold an object before they ask.
const Json* member(const Json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

bool readVector(const Json& o, engine::Vector3& out) {
    // Components go into a local first, so a vector with a good x but no y does not leave the
    // output half written.
    engine::Vector3 v;
    if (!o.is_object() || !engine::ReadFloat(o, "x", v.x) || !engine::ReadFloat(o, "y", v.y) ||
        !engine::ReadFloat(o, "z", v.z))
        return false;
    out = v;
    return true;
}

bool readQuaternion(const Json& o, engine::Quaternion& out) {
    engine::Quaternion q;
    if (!o.is_object() || !engine::ReadFloat(o, "x", q.x) || !engine::ReadFloat(o, "y", q.y) ||
        !engine::ReadFloat(o, "z", q.z) || !engine::ReadFloat(o, "w", q.w))
        return false;
    out = q;
    return true;
}

// Fails when the key is absent, its value is not an array, or a single element is not a readable
// integer. An empty array is valid and gives an empty list.
bool readIntArray(const Json& o, const char* key, std::vector<int32_t>& out) {
    const Json* a = member(o, key);
    if (!a || !a->is_array()) return false;
    std::vector<int32_t> v;
    v.reserve(a->size());
    for (const Json& e : *a) {
        int32_t i = 0;
        if (!engine::ReadInt32(e, i)) return false;
        v.push_back(i);
    }
    out = std::move(v);
    return true;
}

bool readSegment(const Json& o, SphereSegmentState& out, std::string* error) {
    if (!o.is_object()) return fail(error, "a segment record is not an object");
    SphereSegmentState s;
    // The name is read first because the later failure messages quote it.
    if (!engine::ReadString(o, "SegmentName", s.SegmentName)) return fail(error, "a segment record has no name");
    const std::string& n = s.SegmentName;
    const Json* q = member(o, "LocalRotation");
    if (!q || !readQuaternion(*q, s.LocalRotation)) return fail(error, "segment " + n + " has no valid rotation");
    if (!readIntArray(o, "IDs", s.IDs)) return fail(error, "segment " + n + " has no valid IDs");
    if (!readIntArray(o, "GroupIDs", s.GroupIDs)) return fail(error, "segment " + n + " has no valid GroupIDs");
    const Json* vs = member(o, "Vectors");
    if (!vs || !vs->is_array()) return fail(error, "segment " + n + " has no Vectors");
    for (const Json& w : *vs) {
        // Each element must be an object holding its own array, as in {"List": [{"x": 0, "y": 1,
        // "z": 0}]}. An empty array is accepted and still adds a wrapper, so the lists after it
        // keep their index.
        const Json* list = w.is_object() ? member(w, "List") : nullptr;
        if (!list || !list->is_array()) return fail(error, "segment " + n + " has a direction list without List");
        // Every list read gets a wrapper of its own; sharing between segments is not carried
        // through the text.
        auto wrapper = std::make_shared<SphereSegment::ListWrapper>();
        wrapper->List.reserve(list->size());
        for (const Json& v : *list) {
            engine::Vector3 d;
            if (!readVector(v, d)) return fail(error, "segment " + n + " has an unreadable direction");
            wrapper->List.push_back(d);
        }
        s.Vectors.push_back(std::move(wrapper));
    }
    out = std::move(s);
    return true;
}

} // namespace

std::string SphereState::ToJson() const {
    Json segs = Json::array();
    for (const SphereSegmentState& s : SegmentStates) {
        Json o = Json::object();
        o["SegmentName"] = s.SegmentName;
        o["LocalRotation"] = quaternionJson(s.LocalRotation);
        o["IDs"] = intArray(s.IDs);
        Json vectors = Json::array();
        for (const auto& w : s.Vectors) {
            Json list = Json::array();
            // A null wrapper is written as an empty list rather than skipped, since a list is
            // matched to its ID by index. For IDs [3, 5] with a null first wrapper, the output is
            // an empty List followed by the one for 5; skipping would put 5's directions under 3.
            if (w)
                for (engine::Vector3 v : w->List) list.push_back(vectorJson(v));
            Json wrapper = Json::object();
            wrapper["List"] = std::move(list);
            vectors.push_back(std::move(wrapper));
        }
        o["Vectors"] = std::move(vectors);
        o["GroupIDs"] = intArray(s.GroupIDs);
        segs.push_back(std::move(o));
    }
    Json groups = Json::array();
    for (const SegmentGroupState& g : GroupStates) {
        Json o = Json::object();
        o["ID"] = g.ID;
        o["Angle"] = engine::JsonFromFloat(g.Angle);
        groups.push_back(std::move(o));
    }
    Json root = Json::object();
    root["SegmentStates"] = std::move(segs);
    root["GroupStates"] = std::move(groups);
    root["Rotations"] = Rotations;
    root["TimeElapsed"] = engine::JsonFromFloat(TimeElapsed);
    return engine::DumpJson(root);
}

bool SphereState::FromJson(std::string_view text, SphereState& out, std::string* error) {
    Json root;
    std::string reason;
    if (!engine::ParseJson(text, root, &reason)) return fail(error, "the saved sphere is not JSON: " + reason);
    if (!root.is_object()) return fail(error, "the saved sphere is not a JSON object");
    // The state is built here and moved to the output only after the last field has been read, so
    // a missing play time discards the segments and groups already parsed.
    SphereState st;
    const Json* segs = member(root, "SegmentStates");
    if (!segs || !segs->is_array()) return fail(error, "the saved sphere has no SegmentStates");
    for (const Json& s : *segs) {
        SphereSegmentState seg;
        // readSegment() has already set the reason, so it is passed on untouched.
        if (!readSegment(s, seg, error)) return false;
        st.SegmentStates.push_back(std::move(seg));
    }
    const Json* groups = member(root, "GroupStates");
    if (!groups || !groups->is_array()) return fail(error, "the saved sphere has no GroupStates");
    for (const Json& g : *groups) {
        SegmentGroupState gs;
        if (!g.is_object() || !engine::ReadInt32(g, "ID", gs.ID) || !engine::ReadFloat(g, "Angle", gs.Angle))
            return fail(error, "a group record of the saved sphere is unreadable");
        st.GroupStates.push_back(gs);
    }
    if (!engine::ReadInt32(root, "Rotations", st.Rotations)) return fail(error, "the saved sphere has no move count");
    if (!engine::ReadFloat(root, "TimeElapsed", st.TimeElapsed)) return fail(error, "the saved sphere has no play time");
    out = std::move(st);
    return true;
}
