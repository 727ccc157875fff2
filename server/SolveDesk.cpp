/*
 * Issues scramble tickets and turns a returned solve into stored scores. Submit checks the body's
 * size and JSON shape first, then the record's own text, the ticket's signature and age, and last
 * the replay, which borrows a sphere from the verifier. Nothing is written until the replay
 * accepts; then up to three scores are saved, the players score first because its nonce marks the
 * ticket as used. Both calls take the current time as an argument, in the same seconds as the
 * ticket's issue time.
 */
#include "server/SolveDesk.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/LeaderboardContract.h"
#include "core/SolveCheck.h"
#include "core/SolveRecord.h"
#include "platform/services/LeaderboardProtocol.h"
#include "server/NameRules.h"

namespace leaderboard {

using nlohmann::json;

namespace {

// The refusal keeps the pointer `code` itself, so pass a literal or a name that outlives the
// Outcome. Without a reason, the operator's log gets the code.
SolveDesk::Outcome refused(int status, const char* code, std::string message, std::string reason = {}) {
    SolveDesk::Outcome o;
    o.Refused = SolveDesk::Refusal{status, code, std::move(message), reason.empty() ? code : std::move(reason)};
    return o;
}

// A claimed time may run past the ticket's age by the rounding of whole seconds.
constexpr std::int64_t TicketAgeSlack = 2;

} // namespace

// `tickets_` reads the key from `options_`, since the parameter has been moved from by then; this
// relies on `options_` being declared before `tickets_`.
SolveDesk::SolveDesk(SolveDeskOptions options, std::shared_ptr<ScoreStore> store)
    : options_(std::move(options)), store_(std::move(store)), tickets_(options_.TicketKey) {
    if (!options_.Verifier) throw std::invalid_argument("Verified solves need a solve verifier");
    if (!store_) throw std::invalid_argument("Verified solves need a score store");
}

SolveDesk::Outcome SolveDesk::Ticket(const std::string& body, std::int64_t now) const {
    // With exceptions off, text that is not JSON gives a discarded value, which the is_object test
    // refuses.
    const json doc = json::parse(body, nullptr, false);
    auto level = doc.is_object() ? doc.find("level") : doc.end();
    // Contains takes an int, so the value is also compared with its own narrowed copy: 4294967296
    // would otherwise narrow to 0 and pass for level 0.
    if (!doc.is_object() || level == doc.end() || !level->is_number_integer() ||
        !Levels::Contains(static_cast<int>(level->get<std::int64_t>())) || level->get<std::int64_t>() != static_cast<int>(level->get<std::int64_t>()))
        return refused(400, "bad_level", "\"level\" must be a level index.");
    const SolveTicket t = tickets_.Issue(static_cast<int>(level->get<std::int64_t>()), now);
    char seed[17];
    // Sent as 16 hex digits in a string, because many JSON readers hold numbers as doubles and
    // would round a 64-bit seed.
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(t.Seed));
    Outcome o;
    o.Body = json{{"ticket", t.Text}, {"seed", seed}, {"issued", t.Issued}, {"turns", SolveCheck::ScrambleTurns}}.dump();
    return o;
}

SolveDesk::Outcome SolveDesk::Submit(const std::string& body, std::int64_t now) const {
    if (body.size() > engine::LeaderboardProtocol::MaxSolveBodyBytes)
        return refused(413, "record_too_large", "The solve record is larger than any solve.");
    const json doc = json::parse(body, nullptr, false);
    if (!doc.is_object()) return refused(400, "malformed_solve", "The solve is not a JSON object.");
    auto field = [&](const char* name) { return doc.find(name); };
    auto user = field("user"), ticket = field("ticket"), time = field("time"), moves = field("moves"),
         pro = field("pro"), recordText = field("record");
    // The bottom player's name is refused as well: a real score under it would move the marker
    // that users are counted from.
    if (user == doc.end() || !user->is_string() || !NameRules::IsValidUserName(user->get<std::string>()) ||
        user->get<std::string>() == LeaderboardContract::BottomPlayerName)
        return refused(400, "bad_user", "\"user\" must be a player's name.");
    // Types are tested before values are read, as get throws on a wrong one. `pro` alone may be
    // missing.
    if (ticket == doc.end() || !ticket->is_string() || time == doc.end() || !time->is_number() ||
        !std::isfinite(time->get<double>()) || time->get<double>() < 0.0 || time->get<double>() > Sphere::MaximumTimeElapsed ||
        moves == doc.end() || !moves->is_number_integer() || moves->get<std::int64_t>() < 0 ||
        moves->get<std::int64_t>() > Sphere::MaximumRotations || (pro != doc.end() && !pro->is_boolean()) ||
        recordText == doc.end() || !recordText->is_string())
        return refused(400, "malformed_solve", "The solve needs \"ticket\", \"time\", \"moves\" and \"record\".");
    if (recordText->get_ref<const std::string&>().size() > SolveRecord::MaxTextBytes)
        return refused(413, "record_too_large", "The solve record is larger than any solve.");
    SolveRecord record;
    std::string why;
    if (!SolveRecord::FromJson(recordText->get_ref<const std::string&>(), record, &why)) {
        // The status hangs on the wording of `why`: a message with "more moves" or "longer" gives
        // 413, any other 400, so rewording SolveRecord's messages can change the answer.
        const bool tooBig = why.find("more moves") != std::string::npos || why.find("longer") != std::string::npos;
        return refused(tooBig ? 413 : 400, tooBig ? "record_too_large" : "malformed_record",
                       "The solve record could not be read.", "malformed record: " + why);
    }

    const auto t = tickets_.Read(ticket->get_ref<const std::string&>());
    // The record names its ticket too, so a record made for one ticket cannot be sent with
    // another. With a slack of 2, an issue time of 1002 passes at 1000 and 1003 does not.
    if (!t || record.Ticket != t->Text || t->Issued > now + TicketAgeSlack)
        return refused(403, "bad_ticket", "The solve's ticket was not issued by this service.");
    const std::int64_t age = now - t->Issued;
    if (age > options_.TicketLifetime.count())
        return refused(410, "ticket_expired", "The solve's ticket has expired.",
                       "ticket expired " + std::to_string(age - options_.TicketLifetime.count()) + " s ago");
    const float claimed = static_cast<float>(time->get<double>());
    // A ticket 60 s old allows a claim of 62 s, but not 62.5 s.
    if (static_cast<double>(claimed) > static_cast<double>(age + TicketAgeSlack))
        return refused(422, "longer_than_ticket", "The solve claims more time than has passed since its ticket.",
                       "claimed " + std::to_string(claimed) + " s, ticket issued " + std::to_string(age) + " s ago");

    SolveCheck::Claim claim;
    // Seed and level come from the signed ticket, not from the body, so the replay starts from the
    // scramble that was issued.
    claim.Seed = t->Seed;
    claim.Record = &record;
    claim.Time = claimed;
    claim.Moves = static_cast<int>(moves->get<std::int64_t>());
    const SolveCheck::Verdict verdict = options_.Verifier->Check(t->Level, claim);
    if (verdict != SolveCheck::Verdict::Accepted) {
        const int status = verdict == SolveCheck::Verdict::UnknownRing || verdict == SolveCheck::Verdict::UnmatchedUndo ? 400 : 422;
        return refused(status, SolveCheck::Name(verdict), "The solve record does not stand up to its replay.",
                       std::string("replay: ") + SolveCheck::Name(verdict));
    }

    // The ticket is used up by the first score written, in the store's own nonce log, so
    // a second submission of it is refused on every store the services share.
    const LevelGames& games = LeaderboardContract::Games[static_cast<std::size_t>(t->Level)];
    const std::string userName = user->get<std::string>();
    const std::string mac = t->Text.substr(t->Text.rfind('.') + 1, 48);
    // By default twice 7 days plus an hour, well past the age limit above, so the mark outlives
    // the ticket.
    const auto keep = std::chrono::duration_cast<std::chrono::milliseconds>(options_.TicketLifetime * 2 + std::chrono::hours(1));
    // Filed under the ticket's own second, so a store that groups nonces by time keeps a
    // ticket's marks together and lets them go with it.
    const RequestNonce used{"solve-" + mac, keep, t->Issued};
    double best = 0.0;
    const StoreStatus first = store_->SaveScore(used, games.Players, userName, LeaderboardContract::PlayersScore, best);
    if (first == StoreStatus::Replayed) return refused(409, "ticket_used", "This solve's ticket has been used already.");
    if (first != StoreStatus::Ok) return refused(404, "unknown_game", "The level's games are not set up.");
    const float sentTime = LeaderboardContract::RoundedTime(claimed);
    json answer = {{"verified", true}, {"time", sentTime}, {"moves", claim.Moves}};
    if (!(sentTime < LeaderboardContract::MinTime)) {
        // This score needs a nonce of its own, since the store would refuse the first one as
        // replayed.
        store_->SaveScore({used.Value + "-t", keep, t->Issued}, games.Time, userName, LeaderboardContract::TimeScore(sentTime), best);
    }
    const bool proMode = pro != doc.end() && pro->get<bool>();
    // A solve that is not pro, or has too few moves, is still answered as verified; it just leaves
    // the moves game alone.
    if (proMode && claim.Moves >= LeaderboardContract::MinMoves) {
        store_->SaveScore({used.Value + "-m", keep, t->Issued}, games.Moves, userName, LeaderboardContract::MovesScore(claim.Moves), best);
    }
    Outcome o;
    o.Body = answer.dump();
    return o;
}

} // namespace leaderboard
