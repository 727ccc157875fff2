/*
 * Sends results to an online leaderboard service and gathers statistics from it through one
 * transport, created in Awake. A submission runs its callback once the time and the moves are both
 * marked done, by an answer or because that part was not sent. A statistics request sends up to
 * five queries; their answers fill the current request's Container and set marks, and CheckSuccess
 * hands the result over when the marks are complete. A failed query is logged and leaves its mark
 * unset, so that completion does not run. Ticket and solve calls, by contrast, report failure to
 * their callbacks.
 */
#include "stats/LeaderboardClient.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/Sphere.h"
#include "platform/engine/scene/Engine.h"
#include "platform/services/LeaderboardAddress.h"
#include "platform/services/LeaderboardLog.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace {

// Tells an explicit choice of no endpoint from no choice at all: after UseEndpoint with an empty
// value, Awake does not fall back to the settings.
bool endpointChosen = false;
std::optional<engine::LeaderboardEndpoint> chosenEndpoint;
engine::LeaderboardTransport::Limits chosenLimits;

void logException(const std::string& error) { engine::LeaderboardLog::Console("Exception : " + error); }

// The service refuses an empty user name at the call itself; that must not take the game
// down, so it is logged and the rest of the operation is skipped, as after any refusal.
void logRefusedCall(const std::invalid_argument& error) {
    engine::Log::Error(std::string("Leaderboard call refused: ") + error.what());
}

int rankOf(const engine::LeaderboardScore& score) {
    // A rank beyond the int range is held at INT_MAX rather than cast to a wrong number.
    return score.Rank > INT_MAX ? INT_MAX : static_cast<int>(score.Rank);
}

// The first score of an answer, when it carried any.
const engine::LeaderboardScore* firstScore(const engine::LeaderboardResponse& response) {
    // Absent and empty lists look the same from here; applyUnranked is the one that tells them
    // apart.
    if (!response.Scores || response.Scores->empty()) return nullptr;
    return &response.Scores->front();
}

// Runs `apply` on the current request and then checks it, keeping it alive meanwhile.
template <class Apply>
void applyToCurrent(const engine::LeaderboardResponse& response, Apply apply) {
    const engine::LeaderboardScore* first = firstScore(response);
    if (!first || !LeaderboardClient::I) return;
    // The shared pointer matters because CheckSuccess may run a completion that starts a new
    // request and replaces this one.
    std::shared_ptr<LeaderboardClient::Statistics> current = LeaderboardClient::I->CurrentStatisticsShared();
    if (!current) return;
    apply(*current, *first);
    current->CheckSuccess();
}

// The player's own rank asked for, and the service holds no result of the player (a
// best under the minimums is never sent): the place stays 0, and the request goes on.
// True when the answer was such an empty list.
template <class Mark>
bool applyUnranked(const engine::LeaderboardResponse& response, Mark mark) {
    if (!response.Scores || !response.Scores->empty() || !LeaderboardClient::I) return false;
    std::shared_ptr<LeaderboardClient::Statistics> current = LeaderboardClient::I->CurrentStatisticsShared();
    // Still true without a current request: the answer was an empty list and there is nothing left
    // to apply.
    if (!current) return true;
    mark(*current);
    current->CheckSuccess();
    return true;
}

} // namespace

// Only logs, as registering a user has no completion to run.
class LeaderboardClient::ScoreSavedCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse&) override { engine::LeaderboardLog::Console("Score saved"); }
    void OnException(const std::string& error) override { logException(error); }
};

// The time and moves answers may come in either order; the one that finds the other's mark already
// set confirms the submission. A failure sets no mark, so the caller's completion does not run.
class LeaderboardClient::SentTimeCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse&) override {
        if (!I) return;
        I->timeSent = true;
        if (I->movesSent) I->submissionConfirmed();
    }
    void OnException(const std::string& error) override { logException(error); }
};

// The counterpart of SentTimeCallBack, with the two marks exchanged.
class LeaderboardClient::SentMovesCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse&) override {
        if (!I) return;
        I->movesSent = true;
        if (I->timeSent) I->submissionConfirmed();
    }
    void OnException(const std::string& error) override { logException(error); }
};

class LeaderboardClient::Statistics::PlayersCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse& response) override {
        applyToCurrent(response, [](Statistics& s, const engine::LeaderboardScore& first) {
            // The bottom player ranks below every real one, so its rank less one is the number of
            // players: rank 41 means 40 players, rank 1 means none.
            s.Container.Players = rankOf(first) - 1;
            s.playersReceived = true;
        });
    }
    void OnException(const std::string& error) override { logException(error); }
};

class LeaderboardClient::Statistics::WinnersCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse& response) override {
        applyToCurrent(response, [](Statistics& s, const engine::LeaderboardScore& first) {
            // The same count on the time board, where an entry stands for a submitted time.
            s.Container.Winners = rankOf(first) - 1;
            s.winnersReceived = true;
        });
    }
    void OnException(const std::string& error) override { logException(error); }
};

class LeaderboardClient::Statistics::WorldTimeCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse& response) override {
        // A player's score no game could send (the clock runs 0 to 599940 s) is the
        // service's fault: logged as a failed query rather than shown. The bottom player's
        // lies below every real one, whatever it is.
        const engine::LeaderboardScore* first = firstScore(response);
        // With no real result on the board the bottom player comes first, and its score must pass
        // this check so that the request can still complete.
        if (first && first->UserName != BottomPlayerName && !IsTimeScore(first->Value)) {
            logException("The leaderboard service sent a best time score out of range");
            return;
        }
        applyToCurrent(response, [](Statistics& s, const engine::LeaderboardScore& first) {
            s.Container.WorldBestTime = WorldBestTimeFromScore(first.Value);
            s.worldTimeReceived = true;
        });
    }
    void OnException(const std::string& error) override { logException(error); }
};

class LeaderboardClient::Statistics::SlowerPlayersCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse& response) override {
        // Tried first, because applyToCurrent ignores an empty list and the mark would stay unset.
        if (applyUnranked(response, [](Statistics& s) { s.slowerReceived = true; })) return;
        applyToCurrent(response, [](Statistics& s, const engine::LeaderboardScore& first) {
            // The rank is the place itself; nothing is subtracted as it is for the counts.
            s.Container.TimePlace = rankOf(first);
            s.slowerReceived = true;
        });
    }
    void OnException(const std::string& error) override { logException(error); }
};

// Asked in pro mode alone; otherwise the request starts with placeReceived already set.
class LeaderboardClient::Statistics::MovesPlaceCallBack : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse& response) override {
        if (applyUnranked(response, [](Statistics& s) { s.placeReceived = true; })) return;
        applyToCurrent(response, [](Statistics& s, const engine::LeaderboardScore& first) {
            s.Container.MovesPlace = rankOf(first);
            s.placeReceived = true;
        });
    }
    void OnException(const std::string& error) override { logException(error); }
};

// --- score arithmetic -------------------------------------------------------------------

double LeaderboardClient::TimeScore(float time) { return LeaderboardContract::TimeScore(time); }

double LeaderboardClient::MovesScore(int moves) { return LeaderboardContract::MovesScore(moves); }

bool LeaderboardClient::IsTimeScore(double score) {
    // Both ends are included, and a NaN fails the comparisons and so is no time score.
    return score >= static_cast<double>(TimeMod - Sphere::MaximumTimeElapsed) && score <= static_cast<double>(TimeMod);
}

float LeaderboardClient::WorldBestTimeFromScore(double score) {
    // Narrowing a double beyond float range is undefined; no score of a player lies
    // outside this, and the bottom player's reads as the longest time.
    const double valid = std::isnan(score) ? 0.0 : std::clamp(score, 0.0, static_cast<double>(TimeMod));
    const float narrowed = static_cast<float>(valid);
    return TimeMod - narrowed;
}

// --- lifecycle --------------------------------------------------------------------------

void LeaderboardClient::UseEndpoint(std::optional<engine::LeaderboardEndpoint> endpoint) {
    UseEndpoint(std::move(endpoint), engine::LeaderboardTransport::Limits{});
}

void LeaderboardClient::UseEndpoint(std::optional<engine::LeaderboardEndpoint> endpoint,
                                    engine::LeaderboardTransport::Limits limits) {
    // Must run before Awake, which reads the choice once when it builds the transport.
    endpointChosen = true;
    chosenEndpoint = std::move(endpoint);
    chosenLimits = limits;
}

void LeaderboardClient::Awake() {
    I = this;
    std::optional<engine::LeaderboardEndpoint> endpoint = chosenEndpoint;
    std::string source;  // where an operator finds the address, when it is a setting
    if (!endpointChosen) {
        const engine::Settings& settings = engine::Settings::Current();
        // An empty address in the settings leaves the endpoint unset, which turns online
        // statistics off below.
        if (!settings.LeaderboardUrl().empty()) {
            endpoint = engine::LeaderboardEndpoint{settings.LeaderboardUrl(), settings.LeaderboardApiKey(),
                                                   settings.LeaderboardSecretKey()};
            using Key = engine::Settings::Key;
            // Worded for the log: the environment variable's name when it overrides the setting,
            // else the key in the settings file.
            source = settings.IsOverridden(Key::LeaderboardUrl)
                         ? std::string(engine::Settings::EnvironmentVariable(Key::LeaderboardUrl))
                         : std::string("\"") + engine::Settings::FileKey(Key::LeaderboardUrl) + "\" in the settings file";
        }
    }
    if (!endpoint) {
        engine::Log::Info("No leaderboard service is set up; online statistics are off.");
        return;
    }
    // The transport is given the running engine's main thread, so without an engine none is built.
    if (!engine::Engine::HasCurrent()) return;
    // When the constructor refuses the endpoint, scoreBoard stays null and the sending methods
    // return at their first check.
    try {
        scoreBoard = std::make_unique<engine::LeaderboardTransport>(*endpoint, engine::Engine::Current().MainThread(),
                                                                  chosenLimits);
    } catch (const std::invalid_argument& error) {
        std::string why = error.what();
        // The source is named only when the address itself cannot be read, so a refusal for
        // another reason is not blamed on that setting.
        if (!source.empty() && !engine::ReadLeaderboardAddress(endpoint->Url)) why += " (set by " + source + ")";
        engine::Log::Error("The leaderboard service cannot be used: " + why + "; online statistics are off.");
    }
}

void LeaderboardClient::OnDestroy() {
    // Answers still on their way are dropped with the transport.
    scoreBoard.reset();
    statistics.reset();
    if (I == this) I = nullptr;
}

// --- registration and submissions ---------------------------------------------------------

void LeaderboardClient::SendNewUser(const std::string& userID, int sphere) {
    // The level check also guards the index into the board names; the other methods that take a
    // level do the same.
    if (!scoreBoard || !Levels::Contains(sphere)) return;
    try {
        // Every user is saved with the same constant score, so this board serves to count players.
        scoreBoard->SaveUserScore(PlayersGameName[sphere], userID, LeaderboardContract::PlayersScore, std::make_shared<ScoreSavedCallBack>());
    } catch (const std::invalid_argument& error) {
        logRefusedCall(error);
    }
}

void LeaderboardClient::SendUserTimeAndMoves(const std::string& userID, int sphere, float time, int moves,
                                             std::function<void()> callback) {
    if (!scoreBoard || !Levels::Contains(sphere)) return;
    sentCallback = std::move(callback);
    // Both marks are cleared before anything is sent, so leftovers from an earlier submission
    // cannot confirm this one.
    timeSent = false;
    movesSent = false;
    try {
        const bool timeGone = SendUserTime(userID, sphere, time);
        const bool movesGone = SendUserMoves(userID, sphere, moves);
        // If the time is not one to submit but the moves are, the time is marked done here and the
        // moves answer alone completes the submission. If neither goes out, the callback runs
        // within this call.
        confirmUnsent(timeGone, movesGone);
    } catch (const std::invalid_argument& error) {
        logRefusedCall(error);
    }
}

void LeaderboardClient::SendUserTime(const std::string& userID, int sphere, float time,
                                     std::function<void()> callback) {
    if (!scoreBoard || !Levels::Contains(sphere)) return;
    sentCallback = std::move(callback);
    timeSent = false;
    // Preset because no moves are sent, so the answer for the time is enough to confirm.
    movesSent = true;
    try {
        confirmUnsent(SendUserTime(userID, sphere, time), false);
    } catch (const std::invalid_argument& error) {
        logRefusedCall(error);
    }
}

void LeaderboardClient::SendUserMoves(const std::string& userID, int sphere, int moves,
                                      std::function<void()> callback) {
    if (!scoreBoard || !Levels::Contains(sphere)) return;
    sentCallback = std::move(callback);
    // Preset in the same way for a submission of moves alone.
    timeSent = true;
    movesSent = false;
    try {
        confirmUnsent(false, SendUserMoves(userID, sphere, moves));
    } catch (const std::invalid_argument& error) {
        logRefusedCall(error);
    }
}

// Returns whether a request went out, which confirmUnsent needs. It does not check the transport
// or the level, so callers must have done so.
bool LeaderboardClient::SendUserTime(const std::string& userID, int sphere, float time) {
    if (!IsTimeSubmitted(time)) return false;
    scoreBoard->SaveUserScore(TimeGameName[sphere], userID, TimeScore(time), std::make_shared<SentTimeCallBack>());
    return true;
}

bool LeaderboardClient::SendUserMoves(const std::string& userID, int sphere, int moves) {
    if (!AreMovesSubmitted(moves)) return false;
    scoreBoard->SaveUserScore(MovesGameName[sphere], userID, MovesScore(moves), std::make_shared<SentMovesCallBack>());
    return true;
}

void LeaderboardClient::confirmUnsent(bool timeGone, bool movesGone) {
    if (!timeGone) timeSent = true;
    if (!movesGone) movesSent = true;
    // Answers come between frames: both marks set now means nothing went out to wait for.
    if (timeSent && movesSent) submissionConfirmed();
}

void LeaderboardClient::submissionConfirmed() {
    // Cleared before the callback, which may start another submission; clearing afterwards would
    // wipe the marks that one has set.
    timeSent = false;
    movesSent = false;
    // A copy, since the completion may start the next submission and replace sentCallback.
    if (std::function<void()> callback = sentCallback) callback();
}

// --- statistics ----------------------------------------------------------------------------

void LeaderboardClient::RequestStatistics(const std::string& userID, int sphere, bool proMode,
                                          std::function<void(StatisticsContainer)> callback) {
    if (!scoreBoard || !Levels::Contains(sphere)) return;
    // The constructor sends the queries before statistics points to the new request. This works
    // because answers arrive between frames, when the assignment is done.
    statistics = std::make_shared<Statistics>(userID, sphere, proMode, std::move(callback));
}

LeaderboardClient::Statistics::Statistics(const std::string& userID, int sphere, bool proMode,
                                          std::function<void(StatisticsContainer)> callback)
    : sphere(sphere), successCallback(std::move(callback)) {
    playersReceived = false;
    winnersReceived = false;
    worldTimeReceived = false;
    slowerReceived = false;
    // Outside pro mode the moves place is not asked for, so it counts as received.
    placeReceived = !proMode;
    // A query not asked counts as answered from the start.
    if (userID.empty()) slowerReceived = true;
    if (!I || !I->scoreBoard || !Levels::Contains(sphere)) return;
    // A refusal skips the queries after it; their marks stay unset and the completion does not
    // run.
    try {
        GetPlayers();
        GetWinners();
        GetWorldTime();
        if (!userID.empty()) GetSlowerPlayers(userID);
        if (proMode) GetPlace(userID);
    } catch (const std::invalid_argument& error) {
        logRefusedCall(error);
    }
}

void LeaderboardClient::Statistics::GetPlayers() {
    // Asks for the bottom player's rank, from which PlayersCallBack derives the number of players.
    I->scoreBoard->GetUserRanking(I->PlayersGameName[sphere], BottomPlayerName, std::make_shared<PlayersCallBack>());
}

void LeaderboardClient::Statistics::GetWinners() {
    I->scoreBoard->GetUserRanking(I->TimeGameName[sphere], BottomPlayerName, std::make_shared<WinnersCallBack>());
}

void LeaderboardClient::Statistics::GetWorldTime() {
    // One entry is enough, since the best time is the top score of the board.
    I->scoreBoard->GetTopRankers(I->TimeGameName[sphere], 1, std::make_shared<WorldTimeCallBack>());
}

void LeaderboardClient::Statistics::GetSlowerPlayers(const std::string& userID) {
    // Asks for the player's own rank on the time board, which becomes TimePlace.
    I->scoreBoard->GetUserRanking(I->TimeGameName[sphere], userID, std::make_shared<SlowerPlayersCallBack>());
}

void LeaderboardClient::Statistics::GetPlace(const std::string& userID) {
    I->scoreBoard->GetUserRanking(I->MovesGameName[sphere], userID, std::make_shared<MovesPlaceCallBack>());
}

void LeaderboardClient::Statistics::CheckSuccess() {
    // For a known user outside pro mode, four answers are awaited, and whichever comes last gets
    // past this line.
    if (!(playersReceived && winnersReceived && worldTimeReceived && slowerReceived && placeReceived)) return;
    // Clearing the marks makes the completion run once: a further answer sets one mark again,
    // which is not enough to pass the check.
    playersReceived = false;
    winnersReceived = false;
    worldTimeReceived = false;
    slowerReceived = false;
    placeReceived = false;
    if (successCallback) {
        // Copies: the completion may start a new request that replaces this one.
        std::function<void(StatisticsContainer)> callback = successCallback;
        callback(Container);
    }
}

namespace {

// A call answered to a plain function, on the main thread.
class FunctionCallBack : public engine::LeaderboardCallBack {
public:
    FunctionCallBack(std::function<void(const engine::LeaderboardResponse*)> done) : done_(std::move(done)) {}
    void OnSuccess(const engine::LeaderboardResponse& response) override { done_(&response); }
    void OnException(const std::string& error) override {
        logException(error);
        // A null response stands for failure, so the caller hears of it instead of waiting.
        done_(nullptr);
    }

private:
    std::function<void(const engine::LeaderboardResponse*)> done_;
};

bool readHexSeed(const std::string& text, uint64_t& out) {
    // Exactly 16 digits of 4 bits fill the 64-bit value, so the shifts lose nothing.
    if (text.size() != 16) return false;
    uint64_t v = 0;
    for (char c : text) {
        // Lowercase digits only: a text ending in "ff" after zeros gives 255, while "FF" is
        // refused. On a refusal out keeps its old value.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

} // namespace

void LeaderboardClient::RequestSolveTicket(int sphere, std::function<void(std::optional<SolveTicket>)> callback) {
    // Without a transport or with an unknown level the callback is not called at all.
    if (!scoreBoard || !Levels::Contains(sphere)) return;
    auto done = [callback = std::move(callback)](const engine::LeaderboardResponse* response) {
        if (!response) return callback(std::nullopt);
        // Parsing with exceptions off turns a malformed body into a discarded value, which the
        // object test below rejects.
        const nlohmann::json answer = nlohmann::json::parse(response->Body, nullptr, false);
        SolveTicket t;
        // The order matters: value() throws on anything but an object, and the strings are read
        // only after their types are checked. A missing field defaults to null and so fails its
        // type test.
        if (!answer.is_object() || !answer.value("ticket", nlohmann::json()).is_string() ||
            !answer.value("seed", nlohmann::json()).is_string() || !answer.value("turns", nlohmann::json()).is_number_integer() ||
            !readHexSeed(answer["seed"].get<std::string>(), t.Seed) || answer["ticket"].get<std::string>().size() > SolveRecord::MaxTicketBytes) {
            logException("The leaderboard service sent a solve ticket that could not be read");
            return callback(std::nullopt);
        }
        t.Text = answer["ticket"].get<std::string>();
        t.Turns = answer["turns"].get<int>();
        callback(std::move(t));
    };
    scoreBoard->PostCall(engine::LeaderboardProtocol::TicketPath, nlohmann::json{{"level", sphere}}.dump(),
                         std::make_shared<FunctionCallBack>(std::move(done)));
}

void LeaderboardClient::SubmitSolve(const std::string& userID, const SolveRecord& record, float time, int moves,
                                    bool proMode, std::function<void(bool verified)> callback) {
    if (!scoreBoard) return;
    // The claimed time and moves travel beside the record of the solve and the ticket it was
    // played under.
    const nlohmann::json body = {{"user", userID}, {"ticket", record.Ticket}, {"time", time},
                                 {"moves", moves}, {"pro", proMode}, {"record", record.ToJson()}};
    scoreBoard->PostCall(engine::LeaderboardProtocol::SolvePath, body.dump(),
                         std::make_shared<FunctionCallBack>([callback = std::move(callback)](const engine::LeaderboardResponse* r) {
                             if (r) engine::LeaderboardLog::Console("Solve verified");
                             // True means the service answered the call; a failure of any kind
                             // arrives as a null response and gives false.
                             callback(r != nullptr);
                         }));
}
