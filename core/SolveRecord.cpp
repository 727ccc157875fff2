/*
 * Writes a solve record as compact JSON and reads it back under strict limits. FromJson() checks
 * sizes, types and ranges while filling a local record, and each refusal passes through fail(),
 * which stores the reason if the caller asked for one.
 */
#include "core/SolveRecord.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
} // namespace

std::string SolveRecord::ToJson() const {
    nlohmann::json moves = nlohmann::json::array();
    // The undo flag is written as 1 or 0 because FromJson() accepts only an integer there.
    for (const Move& m : Moves) moves.push_back({m.Ring, m.QuarterTurns, m.Time, m.Undo ? 1 : 0});
    return nlohmann::json{{"ticket", Ticket}, {"local", LocalOnly}, {"moves", std::move(moves)}}.dump();
}

bool SolveRecord::FromJson(std::string_view text, SolveRecord& out, std::string* error) {
    if (text.size() > MaxTextBytes) return fail(error, "the record is longer than any solve");
    // With exceptions turned off, broken text yields a discarded value, which the object test
    // below refuses.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return fail(error, "the record is not a JSON object");
    SolveRecord r;
    auto ticket = doc.find("ticket");
    if (ticket != doc.end()) {
        if (!ticket->is_string()) return fail(error, "\"ticket\" is not text");
        r.Ticket = ticket->get<std::string>();
        if (r.Ticket.size() > MaxTicketBytes) return fail(error, "\"ticket\" is too long");
    }
    auto local = doc.find("local");
    if (local != doc.end()) {
        if (!local->is_boolean()) return fail(error, "\"local\" is not true or false");
        r.LocalOnly = local->get<bool>();
    }
    auto moves = doc.find("moves");
    if (moves == doc.end() || !moves->is_array()) return fail(error, "\"moves\" is not a list");
    if (moves->size() > MaxEntries) return fail(error, "the record has more moves than any solve");
    r.Moves.reserve(moves->size());
    for (const auto& m : *moves) {
        if (!m.is_array() || m.size() != 4 || !m[0].is_number_integer() || !m[1].is_number_integer() ||
            !m[2].is_number() || !m[3].is_number_integer())
            return fail(error, "a move is not [ring, quarter turns, time, undo]");
        // Read as 64 bits so that a ring of 4294967296 is refused by the range test instead of
        // being cut to 0.
        const auto ring = m[0].get<int64_t>();
        const auto turns = m[1].get<int64_t>();
        const double time = m[2].get<double>();
        const auto undo = m[3].get<int64_t>();
        if (ring < INT32_MIN || ring > INT32_MAX || turns < -1 || turns > 2 || (undo != 0 && undo != 1) ||
            !std::isfinite(time) || time < 0.0 || time > 1e7)
            return fail(error, "a move is out of range");
        r.Moves.push_back({static_cast<int32_t>(ring), static_cast<int32_t>(turns), static_cast<float>(time), undo == 1});
    }
    // Assigned only after all checks, so a refused text leaves out as it was.
    out = std::move(r);
    return true;
}
