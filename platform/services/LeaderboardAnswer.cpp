/*
 * Sorts an answer into success or failure by status first and content second. Any status but 200
 * is a failure whose text borrows the service's own message when there is one. A 200 must hold a
 * JSON object, and its score list, if present, must be sound in every entry. The outcome starts as
 * not ok, so each early return is a failure.
 */
#include "platform/services/LeaderboardAnswer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/services/Json.h"
#include "platform/services/LeaderboardProtocol.h"

namespace engine {

using nlohmann::json;

LeaderboardAnswer ReadLeaderboardAnswer(int status, const std::string& body) {
    LeaderboardAnswer outcome;
    const std::string unreadable = "The leaderboard service sent an answer that could not be read (HTTP " +
                                   std::to_string(status) + ")";
    json answer;
    // A discarded value is not an object, so a body that fails to parse falls through the checks
    // below: a refusal still reports its status, and a 200 becomes unreadable.
    if (!ParseJson(body, answer, nullptr, {LeaderboardProtocol::MaxAnswerBytes, LeaderboardProtocol::MaxJsonDepth}))
        answer = json(json::value_t::discarded);
    if (status != 200) {
        std::string reason;
        if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
            const json& error = answer["error"];
            if (error.contains("message") && error["message"].is_string()) {
                reason = ": " + error["message"].get<std::string>();
            }
        }
        outcome.error = "The leaderboard service refused the request (HTTP " +
                        std::to_string(status) + ")" + reason;
        return outcome;
    }
    if (!answer.is_object()) {
        outcome.error = unreadable;
        return outcome;
    }
    auto scores = answer.find("scores");
    // A missing list is no failure, since other calls answer without one; Scores then stays
    // absent, whereas an empty array gives a list that is present but empty.
    if (scores != answer.end()) {
        if (!scores->is_array()) {
            outcome.error = unreadable;
            return outcome;
        }
        // Filled apart from the outcome, so one bad entry fails the whole answer without leaving
        // half a list behind.
        std::vector<LeaderboardScore> list;
        for (const json& entry : *scores) {
            if (!entry.is_object()) {
                outcome.error = unreadable;
                return outcome;
            }
            auto user = entry.find("user");
            auto score = entry.find("score");
            auto rank = entry.find("rank");
            if (user == entry.end() || !user->is_string() || score == entry.end() ||
                !score->is_number() || !std::isfinite(score->get<double>()) || rank == entry.end() || !rank->is_number_integer() ||
                rank->get<long long>() < 1) {
                outcome.error = unreadable;
                return outcome;
            }
            list.push_back({user->get<std::string>(), score->get<double>(), rank->get<long long>()});
        }
        outcome.response.Scores = std::move(list);
    }
    outcome.response.Body = body;
    outcome.ok = true;
    return outcome;
}

} // namespace engine
