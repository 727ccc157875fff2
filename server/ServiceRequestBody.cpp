/*
 * Turns the text of a request body into checked fields, or into a refusal with a status, a code
 * and a message. The operation decides what is required beyond the game name: a user for
 * everything but a top list, a score for a save, a count for a top list. The checks stop at the
 * first failure, so a client hears of one problem at a time.
 */
#include "server/ServiceRequestBody.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/services/Json.h"
#include "platform/services/LeaderboardProtocol.h"
#include "server/NameRules.h"

namespace leaderboard {

using engine::LeaderboardProtocol;
using nlohmann::json;

std::optional<ServiceRequestBody::Refusal> ServiceRequestBody::Read(Operation operation, std::string_view text,
                                                                    ServiceRequestBody& out) {
    auto refuse = [](int status, const char* code, std::string message) {
        return std::optional<Refusal>(Refusal{status, code, std::move(message)});
    };
    json body;
    // An array or a bare number is valid JSON, yet the lookups by name below need an object.
    if (!engine::ParseJson(text, body, nullptr, {LeaderboardProtocol::MaxBodyBytes, LeaderboardProtocol::MaxJsonDepth}) ||
        !body.is_object()) {
        return refuse(400, "bad_json", "The request body must be a JSON object.");
    }
    // Collected in a local and moved out only after the last check, so a refusal leaves the
    // caller's object unchanged.
    ServiceRequestBody read;
    auto game = body.find("game");
    if (game == body.end() || !game->is_string() || !NameRules::IsValidGameName(game->get_ref<const std::string&>())) {
        return refuse(400, "bad_game_name",
                      "\"game\" must be 1 to 64 letters, digits, spaces, '-', '_', '.' or '\\''.");
    }
    read.Game = game->get<std::string>();
    if (operation != Operation::Top) {
        auto user = body.find("user");
        if (user == body.end() || !user->is_string() || !NameRules::IsValidUserName(user->get_ref<const std::string&>())) {
            return refuse(400, "bad_user_name", "\"user\" must be 1 to 64 letters, digits, '-' or '_'.");
        }
        read.User = user->get<std::string>();
    }
    if (operation == Operation::Save) {
        auto value = body.find("score");
        if (value == body.end() || !value->is_number() || !std::isfinite(value->get<double>())) {
            return refuse(400, "bad_score", "\"score\" must be a finite number.");
        }
        read.Score = value->get<double>();
        // Tested for saves only, so a rank request may still name this user. The status is 403
        // because the body itself is well formed.
        if (read.User == NameRules::BottomPlayerName) {
            return refuse(403, "reserved_user", "Only the operator sets the scores of \"bottomplayer\".");
        }
    }
    if (operation == Operation::Top) {
        auto value = body.find("count");
        // Even 10.0 is refused, as it is stored as a floating-point number. The range is tested as
        // long long, before the narrowing: cut to 32 bits first, 4294967297 would pass as 1.
        if (value == body.end() || !value->is_number_integer() || value->get<long long>() < 1 ||
            value->get<long long>() > LeaderboardProtocol::MaxTopCount) {
            return refuse(400, "bad_count",
                          "\"count\" must be a whole number from 1 to " +
                              std::to_string(LeaderboardProtocol::MaxTopCount) + ".");
        }
        read.Count = static_cast<int>(value->get<long long>());
    }
    out = std::move(read);
    return std::nullopt;
}

} // namespace leaderboard
